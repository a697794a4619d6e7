// The generic row operations of the sync store: rows to sync values, sync
// values into any synced table. They run on the connection of a transaction
// the caller opened and pass every database error on unchanged.
//
// Table names come from the sync catalogue only; column names reach SQL
// only when the table's own column list has them, and every value is bound.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "db/access/connection.h"
#include "db/sync/sql_sync_store.h"
#include "db/sync/sync_payload.h"

namespace coffer::detail {

// An identifier in double quotes (inner quotes doubled).
std::string quotedName(std::string_view name);

// The column names of each synced table, read once per store: the schema of
// an open database changes only by its migrations, before any store exists.
class SyncColumnCache {
 public:
  // Throws SqlSyncStore::Failure for a table outside the catalogue.
  const std::set<std::string>& columns(const std::string& table, Connection& db);

 private:
  std::mutex lock_;
  std::map<std::string, std::set<std::string>> tables_;
};

// Throws SqlSyncStore::Failure unless `table` is a main or child table of
// the catalogue.
void requireSyncedTable(std::string_view table);

// The current row of `row` as a row image, every column by its name.
SyncRow rowImage(const Statement& row);
// The later of the row's updatedAt and deletedAt texts (a tie goes to
// deletedAt), or none.
std::optional<std::string> modifiedAt(const Statement& row);
// Every foreign key in the database that points at `column` of `table` (or
// at its primary key), self references included.
std::vector<SqlSyncStore::Reference> references(const std::string& table, const std::string& column,
                                                Connection& db);

// Inserts the row, or updates the row with the same key. Only the columns
// the table has are written, in name order; an incoming null appImportId
// keeps the local one. A row without its key is refused (constraint, "no
// key") before anything is written.
void upsertRow(const SyncRow& row, const std::string& table, const std::string& key, Connection& db,
               SyncColumnCache& columns);
// Inserts the row's known columns. A row with no known column is refused
// (constraint, "no known column") rather than sent as an empty insert.
void insertRow(const SyncRow& row, const std::string& table, Connection& db,
               SyncColumnCache& columns);
// Deletes the row(s) whose `key` equals `recordID`; none is no error.
void deleteRecord(const std::string& recordID, const std::string& table, const std::string& key,
                  Connection& db);
// Queues an upsert of the record, or renews its entry (a deletion becomes
// an upsert).
void queueForSending(const std::string& recordType, const std::string& recordID, Connection& db);

}  // namespace coffer::detail
