// The sync tables (outbox, control flags, engine state, parked changes) and
// the change triggers that fill the outbox from every write to a synced table.
#include <stdexcept>
#include <string>
#include <string_view>

#include "db/access/connection.h"
#include "db/schema/schema.h"
#include "db/schema/sync_catalogue.h"

namespace coffer {

namespace {

// Catalogue names are code constants; anything but a plain identifier is a
// programming error and is refused before it can reach the SQL text.
void requireIdentifier(std::string_view name) {
  if (!isPlainIdentifier(name))
    throw std::invalid_argument("sync catalogue name is not a plain identifier: " +
                                std::string(name));
}

// Embedded quotes are not doubled, so a name must have passed requireIdentifier first.
std::string quoteIdentifier(std::string_view name) { return "\"" + std::string(name) + "\""; }

// SQLite evaluates this each time a trigger fires, so changing a flag takes effect without
// reinstalling triggers. If row 1 is missing the subquery is NULL, which WHEN treats as false, and
// nothing is recorded.
constexpr std::string_view guard =
    "(SELECT enabled AND NOT applying FROM syncControl WHERE id = 1)";

// One trigger: `CREATE TRIGGER sync_<table>_<suffix> <event> WHEN <guard>[ AND <condition>]`
// whose body writes (recordType, recordID, isDeletion) to the outbox.
std::string triggerText(std::string_view table, std::string_view suffix, const std::string& event,
                        const std::string& condition, std::string_view recordType,
                        const std::string& recordID, int isDeletion) {
  // The name is built from the table and suffix alone, so a table can appear only once in the
  // catalogue, as a main table or as a child; a second CREATE TRIGGER of the same name would fail.
  std::string sql =
      "CREATE TRIGGER sync_" + std::string(table) + "_" + std::string(suffix) + " " + event + "\n";
  sql += "WHEN " + std::string(guard);
  // The condition is joined without parentheses: a top-level OR in it would bind looser than this
  // AND and let the trigger fire past the guard.
  if (!condition.empty()) sql += " AND " + condition;
  sql += "\nBEGIN\n";
  sql += "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\nVALUES ('";
  // recordType goes in as a text literal, but recordID is an SQL expression such as NEW."id",
  // evaluated for the changed row.
  sql += std::string(recordType) + "', " + recordID + ", " + std::to_string(isDeletion);
  sql += ", strftime('%Y-%m-%d %H:%M:%f', 'now'))\n";
  // The outbox holds one row per record and the latest change wins: deleting a record and
  // inserting it again under the same key leaves isDeletion at 0.
  sql += "ON CONFLICT (recordType, recordID) DO UPDATE SET isDeletion = excluded.isDeletion, ";
  sql += "changedAt = excluded.changedAt;\n";
  sql += "END;";
  return sql;
}

}  // namespace

// Each table listed must exist when v030_sync runs, because CREATE TRIGGER fails on a missing one.
const std::vector<SyncCatalogue::RecordType>& v030RecordTypes() {
  static const std::vector<SyncCatalogue::RecordType> types = [] {
    auto plain = [](const char* table, const char* key = "id") {
      return SyncCatalogue::RecordType{table, key, {}};
    };
    return std::vector<SyncCatalogue::RecordType>{
        plain("accountType"),
        plain("category"),
        plain("customCurrency"),
        plain("payee"),
        plain("product"),
        plain("tag"),
        plain("account"),
        plain("scheduledTransaction"),
        plain("rule"),
        plain("savedView"),
        plain("ledgerSetting", "key"),
        plain("exchangeRate"),
        plain("budgetMode"),
        plain("declinedSuggestion"),
        plain("budgetAssignment"),
        plain("categoryTarget"),
        plain("payeeAlias"),
        plain("productAlias"),
        plain("receiptKindAlias"),
        {"ledgerTransaction",
         "id",
         {{"entry", "transactionId"},
          {"transactionTag", "transactionId"},
          {"receipt", "transactionId"},
          {"receiptLineItem", "transactionId"},
          {"transactionAttachment", "transactionId"},
          {"categoryCorrection", "transactionId"}}},
        {"reconciliation", "id", {{"reconciliationItem", "reconciliationId"}}},
        {"statementImport", "id", {{"statementImportItem", "importId"}}},
    };
  }();
  return types;
}

void installSyncTriggers(const SyncCatalogue::RecordType& type, Connection& db) {
  requireIdentifier(type.table);
  requireIdentifier(type.key);
  for (const auto& child : type.children) {
    requireIdentifier(child.table);
    requireIdentifier(child.parentColumn);
  }

  const std::string& T = type.table;
  const std::string table = quoteIdentifier(T);
  const std::string key = quoteIdentifier(type.key);

  // A main table gets three triggers and each child four, so ledgerTransaction with its six
  // children gets 27.
  db.exec(triggerText(T, "insert", "AFTER INSERT ON " + table, "", T, "NEW." + key, 0));
  db.exec(triggerText(T, "update", "AFTER UPDATE ON " + table, "", T, "NEW." + key, 0));
  db.exec(triggerText(T, "delete", "AFTER DELETE ON " + table, "", T, "OLD." + key, 1));

  for (const auto& child : type.children) {
    const std::string& C = child.table;
    const std::string childTable = quoteIdentifier(C);
    const std::string parent = quoteIdentifier(child.parentColumn);
    // A child removed once its parent is gone must not mark that parent: the upsert would turn its
    // recorded deletion from 1 back to 0.
    const std::string oldParentExists =
        "EXISTS (SELECT 1 FROM " + table + " WHERE " + key + " = OLD." + parent + ")";

    // Child triggers write the parent's type and id with isDeletion 0, even when a child row is
    // deleted, since the parent itself has only changed.
    db.exec(triggerText(C, "insert", "AFTER INSERT ON " + childTable, "", T, "NEW." + parent, 0));
    db.exec(triggerText(C, "update", "AFTER UPDATE ON " + childTable, "", T, "NEW." + parent, 0));
    // Moving an entry from transaction A to B changes both: the update trigger above marks B
    // through NEW, and this one marks A through OLD. IS NOT also compares NULLs, and skips updates
    // that set the column to its old value.
    db.exec(triggerText(C, "move", "AFTER UPDATE OF " + parent + " ON " + childTable,
                        "OLD." + parent + " IS NOT NEW." + parent + " AND " + oldParentExists, T,
                        "OLD." + parent, 0));
    db.exec(triggerText(C, "delete", "AFTER DELETE ON " + childTable, oldParentExists, T,
                        "OLD." + parent, 0));
  }
}

namespace schema {

void v030_sync(Connection& db) {
  // The control row starts with enabled at 0, so the triggers installed below record nothing until
  // it is set. The outbox's primary key is the conflict target their upsert needs.
  db.exec(R"sql(
CREATE TABLE syncOutbox (
  recordType TEXT NOT NULL,
  recordID TEXT NOT NULL,
  isDeletion BOOLEAN NOT NULL DEFAULT 0,
  changedAt DATETIME NOT NULL,
  PRIMARY KEY (recordType, recordID)
);
CREATE TABLE syncControl (
  id INTEGER PRIMARY KEY,
  enabled BOOLEAN NOT NULL DEFAULT 0,
  applying BOOLEAN NOT NULL DEFAULT 0
);
INSERT INTO syncControl (id, enabled, applying) VALUES (1, 0, 0);
CREATE TABLE syncState (
  key TEXT NOT NULL PRIMARY KEY,
  value BLOB NOT NULL,
  updatedAt DATETIME NOT NULL
);
CREATE TABLE syncParked (
  recordType TEXT NOT NULL,
  recordID TEXT NOT NULL,
  payload BLOB,
  isDeletion BOOLEAN NOT NULL,
  parkedAt DATETIME NOT NULL,
  PRIMARY KEY (recordType, recordID)
);
)sql");
  for (const auto& type : v030RecordTypes()) installSyncTriggers(type, db);
}

void v062_outboxOrder(Connection& db) {
  // The primary key orders the outbox by record, not time; this index lets it be read by changedAt
  // without a sort. The fixed-width timestamps the triggers write sort as text in time order.
  db.exec("CREATE INDEX idx_syncOutbox_changedAt ON syncOutbox(changedAt)");
}

}  // namespace schema

}  // namespace coffer
