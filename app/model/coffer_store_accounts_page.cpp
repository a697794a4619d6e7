/*
 * Reads archived balances and statement dates and sets the archived flag, all through the
 * environment of the store it refers to. The reads hand their error to the caller in a ReadResult,
 * while the flag change answers with a bare bool.
 */
#include "app/model/coffer_store_internal.h"
#include "app/model/store_accounts.h"
#include "app/support/no_open_space.h"
#include "app/support/while_alive.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::readOrFailure;
using store_internal::ready;
using store_internal::reportedDone;

QFuture<ReadResult<std::vector<AccountBalance>>> StoreAccounts::archivedBalances() {
  using Balances = std::vector<AccountBalance>;
  if (!store_.environment_)
    return ready(ReadResult<Balances>(std::make_exception_ptr(NoOpenSpaceError())));
  return inBackground(
             store_,
             [accounts = store_.environment_->accounts] {
               Balances archived;
               // Filtering happens in the background too. Given an active account, an archived
               // person and another archived account, only the last is kept.
               for (AccountBalance& balance : accounts->balances(true)) {
                 if (balance.account.isArchived && balance.account.type != AccountType::person)
                   archived.push_back(std::move(balance));
               }
               return archived;
             })
      .then(
          uiThread(),
          whileAlive(&store_, [store = &store_](Attempt<Balances> outcome) -> ReadResult<Balances> {
            // The value may be dereferenced only once error is known to be null. This step runs on
            // the user-interface thread and captures the store pointer, guarded by whileAlive,
            // instead of this object.
            if (!outcome.error) return std::move(*outcome.value);
            store->logStoreFailure("archived account load failed");
            return outcome.error;
          }));
}

QFuture<ReadResult<std::unordered_map<Uuid, CalendarDate>>> StoreAccounts::latestStatementDates() {
  using Dates = std::unordered_map<Uuid, CalendarDate>;
  if (!store_.environment_)
    return ready(ReadResult<Dates>(std::make_exception_ptr(NoOpenSpaceError())));
  return readOrFailure(store_, [reconciliations = store_.environment_->reconciliations] {
    return reconciliations->latestStatementDates();
  });
}

QFuture<bool> StoreAccounts::setArchived(Uuid accountID, bool archived) {
  if (!store_.environment_) return ready(false);
  // The flag is passed through, so the same call also brings an account back from the archive.
  return reportedDone(store_, [accounts = store_.environment_->accounts, accountID, archived] {
    accounts->setArchived(accountID, archived);
  });
}

}  // namespace coffer
