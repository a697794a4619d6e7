// Internals of SqlTransactionRepository shared by its files: the filtered
// list's statement, the entries loader, the strict loads, the lookup of a
// row by id, stored stamps, the merge's snapshot,
// fingerprint and receipt check, and the text search's words and payees.
// Each runs inside the caller's open access.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/entry.h"
#include "core/ledger/ledger_transaction.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"
#include "db/access/connection.h"
#include "db/records/ledger_records.h"
#include "db/repositories/sql_transaction_repository.h"

namespace coffer::detail {

// Each transaction's entries in row order, keyed by its id text. A
// transaction without entries has no key; the list is read in batches of at most kMaximumInListSize
// ids. CofferDBError CorruptRow("entry", ...) for a row that does not read.
std::map<std::string, std::vector<Entry>, std::less<>> loadEntries(
    Connection& db, const std::vector<std::string>& transactionIDs);

// The rows with their entries, in the rows' order.
std::vector<LedgerTransaction> withEntries(Connection& db,
                                           const std::vector<TransactionRecord>& rows);

// The statement of filteredTransactions, bound: the live rows the filter
// keeps (every column), newest date first, then newest created.
Statement filteredRows(Connection& db, const TransactionFilter& filter, const CalendarDate& today);
// The same rows under another head ("SELECT ... FROM ledgerTransaction t
// WHERE ") and order (empty for none).
Statement filteredSelect(Connection& db, const TransactionFilter& filter, const CalendarDate& today,
                         std::string_view head, std::string_view order);

// The row of the id, live or not.
std::optional<TransactionRecord> storedRow(Connection& db, const Uuid& id);
// Whether a row, live or not, has the id.
bool rowExists(Connection& db, const Uuid& id);

// A transaction's stored row and entries, as storedRow and loadEntries read
// them for its id alone.
struct StoredTransaction {
  TransactionRecord row;
  std::vector<Entry> entries;
};
// The stored rows and entries of many distinct ids at once, keyed by the id
// text; an id without a row has no key. The reads fail
// as storedRow and loadEntries would for some id of the list.
std::map<std::string, StoredTransaction, std::less<>> storedTransactions(
    Connection& db, const std::vector<Uuid>& ids);
// The live transaction; CofferDBError UnknownTransaction with the id when
// its row is missing or deleted.
LedgerTransaction requireTransaction(Connection& db, const Uuid& id);
// In the order of the ids, duplicates included; the first failure ends it.
std::vector<LedgerTransaction> requireTransactions(Connection& db, const std::vector<Uuid>& ids);

// The timestamp column of a transaction row that a stamp is read from.
enum class StampColumn { updatedAt, deletedAt };

// The stored text of the column of the row with this id text; empty when
// there is no row or the value is NULL. Equal times give equal text, later
// times larger text.
std::string storedStamp(Connection& db, std::string_view idText, StampColumn column);

// Inside a merge's write, before any of its changes: the survivor's tag ids
// as stored and, for each consumed transaction in order, its attachments,
// receipts and receipt lines with their places. Rows whose id is not a UUID
// are skipped.
SqlTransactionRepository::BeforeMerge snapshotBeforeMerge(
    Connection& db, const LedgerTransaction& survivor,
    const std::vector<LedgerTransaction>& consumed);

// The stored state of a transaction as one text: its updatedAt, its entries
// (id, account, category, amount, currency), its tag ids and the id and
// updatedAt of its attachments, receipts and receipt lines, each list in id
// order; any later change of these changes the text.
std::string mergeFingerprint(Connection& db, std::string_view idText);

// The transaction's stored receipt lines must add up to its categories'
// amounts: the sums of its entries per category (MoneyError CurrencyMismatch
// for a category in two currencies), then SqlReceiptRepository::checkBalance.
// No lines: nothing to check.
void checkReceiptLines(Connection& db, const LedgerTransaction& transaction);

// The words of a typed text: folded (case and diacritics), every character
// that is not a letter, mark or number a break, empty pieces dropped.
std::vector<std::string> searchWords(std::string_view text);

// The live payees whose name, or one of whose aliases, holds every word
// (each text compared as its words joined by single spaces).
std::set<Uuid> matchingPayeeIDs(Connection& db, const std::vector<std::string>& words);

}  // namespace coffer::detail
