// Ledger transactions with their entries in a space's database: reading one
// by id, by filter and by typed text; the trash and permanent deletion.
//
// A row is live while its deletedAt is NULL, trashed when deletedAt alone
// is set, merged away when deletedAt equals updatedAt. Reads see live rows
// only. Identifiers are written as the canonical upper-case text of the
// UUID; a row or reference stored in all-lower-case text (older files,
// other devices) is found as well.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "core/ledger/ledger_transaction.h"
#include "core/ledger/trash.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlTransactionRepository {
 public:
  explicit SqlTransactionRepository(AppDatabase database) : database(std::move(database)) {}

  // Removes the row in any state, with what the schema ties to it; whether
  // there was one. InvestmentError OwnedByInvestments, deleting nothing,
  // when a trade names it or an entry is in a valuation category.
  bool deletePermanently(const Uuid& transactionID);
  // The live transaction goes to the trash (CofferDBError UnknownTransaction
  // otherwise; InvestmentError OwnedByInvestments when investments own it);
  // the stamp is its deletedAt as stored.
  TrashedTransaction trash(const Uuid& transactionID);
  // Only while the row still carries the stamp, else TransactionUndoError
  // NotTrashed.
  void restore(const TrashedTransaction& trashed);
  // Deleted for good only while the row still carries the stamp; whether it was.
  bool deleteTrashed(const TrashedTransaction& trashed);
  // Deletes what was trashed before `before`; merged-away rows stay. The
  // number of rows deleted.
  std::int64_t purgeTrash(Timestamp before);

  // None when no live row has the id.
  std::optional<LedgerTransaction> transaction(const Uuid& transactionID);
  // Newest date first, then newest created; today from the system clock.
  std::vector<LedgerTransaction> filteredTransactions(const TransactionFilter& filter);
  // The same with the caller's today, against which date windows resolve.
  std::vector<LedgerTransaction> filteredTransactionsAsOf(const TransactionFilter& filter,
                                                          const CalendarDate& today);
  // Transactions whose indexed text holds every typed word as a prefix, or
  // whose payee's name or one alias holds every word, ignoring case and
  // diacritics; newest first, at most `limit`. Text without a letter or a
  // digit finds nothing without reading.
  std::vector<LedgerTransaction> searchTransactions(std::string_view text, std::int64_t limit);
  // The commitment the row records an occurrence of, trashed rows included.
  std::optional<Uuid> scheduleID(const Uuid& transactionID);

 private:
  AppDatabase database;
};

}  // namespace coffer
