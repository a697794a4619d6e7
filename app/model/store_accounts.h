// The app model's reads and writes for the accounts place. Kept by
// CofferStore, which each operation runs through.
#pragma once

#include <QFuture>
#include <unordered_map>
#include <vector>

#include "app/model/read_result.h"
#include "core/accounts/account.h"
#include "core/dates/calendar_date.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

class StoreAccounts {
 public:
  explicit StoreAccounts(CofferStore& store) noexcept : store_(store) {}
  StoreAccounts(const StoreAccounts&) = delete;
  StoreAccounts& operator=(const StoreAccounts&) = delete;

  // The archived accounts that are not people, with their balances, in
  // display order. A failure is logged as "archived account load failed";
  // without an open space, NoOpenSpaceError.
  QFuture<ReadResult<std::vector<AccountBalance>>> archivedBalances();
  // Per reconciled account, its latest statement date, in one read.
  QFuture<ReadResult<std::unordered_map<Uuid, CalendarDate>>> latestStatementDates();
  // Sets only the stored account's archived flag, so a copy the screen took
  // earlier never undoes a later edit; true once stored, false with no space
  // open or a failed write (reported).
  QFuture<bool> setArchived(Uuid accountID, bool archived);

 private:
  CofferStore& store_;
};

}  // namespace coffer
