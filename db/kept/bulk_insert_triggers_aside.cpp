#include "db/kept/bulk_insert_triggers_aside.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "db/kept/kept_statements.h"

namespace coffer {

namespace {

constexpr const char* kLastTransaction = "SELECT coalesce(max(rowid), 0) FROM ledgerTransaction";
// The full-text table answers an order by rowid without reading every row.
constexpr const char* kLastSearchRow =
    "SELECT rowid FROM transactionSearch ORDER BY rowid DESC LIMIT 1";
constexpr const char* kTransactionsSince =
    "SELECT count(*) FROM ledgerTransaction WHERE rowid > ?1";
constexpr const char* kSearchRowsSince = "SELECT count(*) FROM transactionSearch WHERE rowid > ?1";
// What the search rows' insert trigger writes for each new transaction, in
// the order it fired.
constexpr const char* kWriteSearchRows =
    "INSERT INTO transactionSearch (transactionId, memo)\n"
    "SELECT id, COALESCE(memo, '') FROM ledgerTransaction WHERE rowid > ?1 ORDER BY rowid";
constexpr const char* kWriteSearchKeys =
    "INSERT OR REPLACE INTO transactionSearchKey (transactionId, searchRowid)\n"
    "SELECT transactionId, rowid FROM transactionSearch WHERE rowid > ?1 ORDER BY rowid";
constexpr const char* kStoredTriggers =
    "SELECT sql FROM sqlite_schema WHERE type = 'trigger' AND tbl_name IN "
    "('entry', 'ledgerTransaction')";

// Whether a stored trigger's text names an insert before its body: a
// trigger on an update whose condition says INSERT counts too, which at
// worst keeps the multi-row statements.
bool firesOnInsert(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text.substr(0, text.find("BEGIN")).find("INSERT") != std::string::npos;
}

}  // namespace

bool BulkInsertTriggersAside::setAside() {
  if (isAside()) return true;
  if (!aside_.setAside({"transactionSearch_ai", "documentTransaction_transactionInsert",
                        "documentTransaction_entryInsert"}))
    return false;
  if (!syncRecords(db_) && firesOnlyWhileSyncRecords(aside_, "sync_ledgerTransaction_insert") &&
      firesOnlyWhileSyncRecords(aside_, "sync_entry_insert"))
    aside_.setAside({"sync_ledgerTransaction_insert", "sync_entry_insert"});
  return true;
}

bool BulkInsertTriggersAside::insertsFireNothing() {
  Statement rows = db_.prepare(kStoredTriggers);
  while (rows.step())
    if (firesOnInsert(rows.text(0))) return false;
  return true;
}

BulkInsertTriggersAside::Mark BulkInsertTriggersAside::mark() {
  Statement last = db_.prepare(kLastSearchRow);
  return {.transactionRowid = db_.queryInt64(kLastTransaction).value_or(0),
          .searchRowid = last.step() ? last.int64(0) : 0};
}

bool BulkInsertTriggersAside::catchUp(const Mark& mark, std::size_t transactions) {
  const auto want = static_cast<std::int64_t>(transactions);
  if (countAbove(db_, kTransactionsSince, mark.transactionRowid) != want ||
      countAbove(db_, kSearchRowsSince, mark.searchRowid) != 0)
    return false;
  // The documents' triggers would have done something for these.
  Statement documents = db_.prepare("SELECT 1 FROM ledgerTransaction AS t WHERE t.rowid > ?1 AND " +
                                    kept_sql::documentBearingTransaction("t.id") + " LIMIT 1");
  documents.bind(1, mark.transactionRowid);
  if (documents.step()) return false;

  db_.prepare(kWriteSearchRows).bind(1, mark.transactionRowid).run();
  if (countAbove(db_, kSearchRowsSince, mark.searchRowid) != want) return false;
  db_.prepare(kWriteSearchKeys).bind(1, mark.searchRowid).run();
  return true;
}

}  // namespace coffer
