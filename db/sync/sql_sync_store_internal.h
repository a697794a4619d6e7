// The generic row operations of the sync store: rows to sync values, sync
// values into any synced table. They run on the connection of a transaction
// the caller opened and pass every database error on unchanged.
//
// Table names come from the sync catalogue only; column names reach SQL
// only when the table's own column list has them, and every value is bound.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "db/access/connection.h"
#include "db/schema/sync_catalogue.h"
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
  // The text of the insert into `table` of the columns of `known` (its
  // list from columns()) whose positions there are the bits of `written`,
  // made once for each set of columns.
  const std::string& insertText(const std::string& table, const std::set<std::string>& known,
                                std::uint64_t written);

 private:
  std::mutex lock_;
  std::map<std::string, std::set<std::string>> tables_;
  std::map<std::pair<const std::set<std::string>*, std::uint64_t>, std::string> inserts_;
};

// Throws SqlSyncStore::Failure unless `table` is a main or child table of
// the catalogue.
void requireSyncedTable(std::string_view table);

// Binds a sync value; empty bytes bind an empty blob, never NULL. Texts and
// bytes are not copied: `value` must stay as it is until the statement is
// reset or ends.
void bindSyncValue(Statement& statement, int index, const SyncValue& value, Connection& db);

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
// (constraint, "no known column") rather than sent as an empty insert; with
// `key`, a row without that column is refused as upsertRow() refuses it.
void insertRow(const SyncRow& row, const std::string& table, Connection& db,
               SyncColumnCache& columns, const std::string* key = nullptr);
// Deletes the row(s) whose `key` equals `recordID`; none is no error.
void deleteRecord(const std::string& recordID, const std::string& table, const std::string& key,
                  Connection& db);
// Queues an upsert of the record, or renews its entry (a deletion becomes
// an upsert).
void queueForSending(const std::string& recordType, const std::string& recordID, Connection& db);
// Queues the record's deletion, whatever waits for it.
void queueDeletion(const std::string& recordType, const std::string& recordID, Connection& db);

// Writes one syncState entry with the current time.
void writeState(const std::string& key, const std::vector<std::uint8_t>& value, Connection& db);
// The bytes of one syncState entry, or none.
std::optional<std::vector<std::uint8_t>> readState(const std::string& key, Connection& db);
// The key of a deleted record's mark: the stamp of its last copy here, or of
// its deletion made here. A copy no newer that comes back is an old one.
inline std::string goneKey(const std::string& recordType, const std::string& recordID) {
  return "gone." + recordType + "." + recordID;
}
// The key of a record's keeping: when a deletion from elsewhere was given up
// here because rows still name the record. Its next copy sent says so.
inline std::string keptKey(const std::string& recordType, const std::string& recordID) {
  return "kept." + recordType + "." + recordID;
}

// Runs `work` with `applying` raised, so what it writes is not queued to be
// sent; the flag is lowered again on every way out.
template <class Work>
auto withApplying(Connection& db, Work&& work) {
  db.exec("UPDATE syncControl SET applying = 1 WHERE id = 1");
  try {
    auto result = work();
    db.exec("UPDATE syncControl SET applying = 0 WHERE id = 1");
    return result;
  } catch (...) {
    sqlite3_exec(db.handle(), "UPDATE syncControl SET applying = 0 WHERE id = 1", nullptr, nullptr,
                 nullptr);
    throw;
  }
}

// The record's main row and its children as a payload; none when the main
// row does not exist.
std::optional<SyncPayload> buildPayload(const SyncCatalogue::RecordType& type,
                                        const std::string& recordID, Connection& db);

// MARK: twins (rows made twice, colliding on a unique index)

// The key of a local row, other than `incomingKey`, equal to `row` on the
// columns of a unique index; none when no index finds one.
std::optional<std::string> findTwin(const SyncRow& row, const std::string& table,
                                    const std::string& key, const std::string& incomingKey,
                                    Connection& db);
// Moves every reference from the losing row to the surviving one (merging
// the referring rows that cannot move) and deletes the losing row, with the
// outbox triggers recording it.
void absorbTwin(const std::string& losing, const std::string& surviving, const std::string& table,
                const std::string& key, Connection& db);
// Constraint "dangling reference" (787) when the table or a table that
// refers to it holds a reference to a missing row.
void checkReferences(const std::string& table, const std::string& key, Connection& db);
// Merges the incoming row with its local twin: the smaller key survives,
// the newer content wins. "unresolved twin" (2067) when there is none.
void resolveTwin(const SyncRow& row, const std::string& table, const std::string& key,
                 const std::string& incomingKey, const std::optional<std::string>& incomingStamp,
                 Connection& db, SyncColumnCache& columns);

// MARK: applying

// Whether the rows have the record type's shape: one main row keyed by the
// record id, every child row naming it as its parent.
bool isWellFormed(const std::map<std::string, std::vector<SyncRow>>& rows,
                  const std::string& recordID, const SyncCatalogue::RecordType& type);
// What went in through changes applied as fresh inserts: transactions no
// row had, with their entries.
struct FreshInserts {
  std::size_t transactions = 0;
  std::size_t entries = 0;
  // Whether the record type had, when the run began, no parked change, no
  // refused one and nothing queued to be sent: each change's look-ups for
  // its own are then known to find nothing (the run's ids are distinct).
  bool noneParked = false;
  bool noneRefused = false;
  bool noneQueued = false;
};
// Thrown instead of merging a twin when a change applied as a fresh insert
// meets a stored row, and when fresh inserts wrote other rows than theirs.
struct NotFresh {};
// Applies one change inside the open transaction, counting it once. With
// `fresh`, the change is a transaction no row has: what it writes is counted
// there, and a collision with a stored row throws NotFresh.
void applyChange(const SyncChange& change, Connection& db, SqlSyncStore::Outcome& outcome,
                 bool mayPark, bool longParked, SyncColumnCache& columns,
                 FreshInserts* fresh = nullptr);
// Applies the changes in their order, as applyChange() one by one would.
// With `freshRuns`, a long run of transactions no row has yet goes in with
// the kept totals' insert triggers aside and the totals brought up to date
// for the run at once; NotFresh when that run wrote other rows, after which
// the caller undoes the write and applies the changes again without.
void applyChanges(const std::vector<const SyncChange*>& changes, Connection& db,
                  SqlSyncStore::Outcome& outcome, SyncColumnCache& columns, bool freshRuns);
// Writes or replaces the change's parked row (the first parking time stays).
void park(const SyncChange& change, Connection& db);
// Retries the parked changes in passes until a pass applies nothing.
void retryParked(Connection& db, SqlSyncStore::Outcome& outcome, SyncColumnCache& columns);

// The change with every id in the form stored ids take: its record's id and
// each text of a column that holds ids (`id`, or a name ending in `Id` or
// `ID`) that is a UUID in another letter case. Changes already in that form
// give none, so a batch is copied only when it must be.
std::optional<SyncChange> withCanonicalIds(const SyncChange& change);

}  // namespace coffer::detail
