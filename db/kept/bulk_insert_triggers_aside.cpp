#include "db/kept/bulk_insert_triggers_aside.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// What the sync's insert triggers on the two tables record for the new
// transactions and their entries: each transaction's record once, in the
// order the transactions went in.
constexpr const char* kWriteSyncChanges =
    "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\n"
    "SELECT 'ledgerTransaction', id, 0, strftime('%Y-%m-%d %H:%M:%f', 'now')\n"
    "FROM ledgerTransaction WHERE rowid > ?1 ORDER BY rowid\n"
    "ON CONFLICT (recordType, recordID) DO UPDATE SET isDeletion = excluded.isDeletion,\n"
    "  changedAt = excluded.changedAt";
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

// The sync's insert trigger on `table` as the schema makes it: while sync
// records, it records the change of the transaction `key` names.
std::string plainSyncInsert(const std::string& table, const std::string& key) {
  return "CREATE TRIGGER sync_" + table + "_insert AFTER INSERT ON \"" + table +
         "\"\nWHEN (SELECT enabled AND NOT applying FROM syncControl WHERE id = 1)\nBEGIN\n"
         "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\n"
         "VALUES ('ledgerTransaction', NEW.\"" +
         key +
         "\", 0, strftime('%Y-%m-%d %H:%M:%f', 'now'))\n"
         "ON CONFLICT (recordType, recordID) DO UPDATE SET isDeletion = excluded.isDeletion, "
         "changedAt = excluded.changedAt;\nEND";
}

}  // namespace

bool BulkInsertTriggersAside::setAside() {
  if (isAside()) return true;
  if (!aside_.setAside({"transactionSearch_ai", "documentTransaction_transactionInsert",
                        "documentTransaction_entryInsert"}))
    return false;
  const std::vector<std::string_view> sync{"sync_ledgerTransaction_insert", "sync_entry_insert"};
  if (!syncRecords(db_)) {
    if (firesOnlyWhileSyncRecords(aside_, sync[0]) && firesOnlyWhileSyncRecords(aside_, sync[1]))
      aside_.setAside(sync);
    return true;
  }
  // While sync records, only triggers that record exactly what catchUp
  // writes go aside.
  std::optional<TriggersAside::Found> found = aside_.find(sync);
  const auto plain = [&] {
    for (std::size_t at = 0; at < found->names.size(); ++at)
      if (found->texts[at] != (found->names[at] == sync[0]
                                   ? plainSyncInsert("ledgerTransaction", "id")
                                   : plainSyncInsert("entry", "transactionId")))
        return false;
    return true;
  };
  if (found && plain()) {
    aside_.drop(std::move(*found));
    recordsSync_ = true;
  }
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
  if (recordsSync_) db_.prepare(kWriteSyncChanges).bind(1, mark.transactionRowid).run();
  return true;
}

}  // namespace coffer
