/*
 * Switches sync on and off and keeps the outbox, the table of local changes waiting to be sent,
 * working through the database's writer. Seeding fills the outbox from the synced tables,
 * pendingChanges lists it oldest first, and entries leave once sent or when sync is turned off or
 * erased. Row 1 of syncControl holds two flags: enabled, the switch itself, and applying, raised
 * during an erase so that its deletes are not queued as local changes.
 */
#include "db/sync/sql_sync_store.h"

#include "db/schema/sync_catalogue.h"
#include "db/sync/sql_sync_store_internal.h"

namespace coffer {

namespace {

// Queues every row of every record type that has no outbox row yet.
void seedOutbox(Connection& db) {
  for (const auto& type : SyncCatalogue::recordTypes()) {
    // WHERE true is needed: without it SQLite takes the ON of ON CONFLICT for a join condition of
    // the SELECT. The time 'now' stands still within one statement, so the rows queued for one
    // type share a stamp.
    db.prepare("INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\nSELECT ?, " +
               detail::quotedName(type.key) + ", 0, strftime('%Y-%m-%d %H:%M:%f', 'now') FROM " +
               detail::quotedName(type.table) +
               "\nWHERE true\nON CONFLICT (recordType, recordID) DO NOTHING")
        .bind(1, type.table)
        .run();
  }
}

}  // namespace

// Copies of the store share one column cache through the pointer, and const methods can still fill
// it.
SqlSyncStore::SqlSyncStore(AppDatabase database)
    : database(std::move(database)), columns(std::make_shared<detail::SyncColumnCache>()) {}

bool SqlSyncStore::isEnabled() const {
  return database.writer().read([](Connection& db) {
    // A missing control row reads as off.
    return db.queryInt64("SELECT enabled FROM syncControl WHERE id = 1").value_or(0) != 0;
  });
}

bool SqlSyncStore::hasSyncedRows() const {
  return database.writer().read([](Connection& db) {
    for (const auto& type : SyncCatalogue::recordTypes()) {
      if (db.queryInt64("SELECT EXISTS (SELECT 1 FROM " + detail::quotedName(type.table) + ")")
              .value_or(0) != 0)
        return true;
    }
    return false;
  });
}

void SqlSyncStore::enable(bool seed) const {
  database.writer().write([&](Connection& db) {
    db.exec("UPDATE syncControl SET enabled = 1 WHERE id = 1");
    if (seed) seedOutbox(db);
  });
}

void SqlSyncStore::turnOff() const {
  database.writer().write([](Connection& db) {
    db.exec(
        "UPDATE syncControl SET enabled = 0 WHERE id = 1;"
        "DELETE FROM syncOutbox;"
        "DELETE FROM syncState;"
        "DELETE FROM syncParked;");
  });
}

void SqlSyncStore::eraseSyncedData() const {
  database.writer().write([](Connection& db) {
    // Calls sqlite3_exec directly and ignores its result, so lowering the flag cannot throw and
    // replace the error being passed on in the catch below.
    const auto lower = [&db] {
      sqlite3_exec(db.handle(), "UPDATE syncControl SET applying = 0 WHERE id = 1", nullptr,
                   nullptr, nullptr);
    };
    try {
      db.exec("UPDATE syncControl SET applying = 1 WHERE id = 1");
      const auto& types = SyncCatalogue::recordTypes();
      // A table's references to itself (a category's parent) would refuse
      // the delete of the rows they point at.
      for (const auto& type : types) {
        for (const auto& reference : detail::references(type.table, type.key, db)) {
          if (reference.table != type.table) continue;
          db.exec("UPDATE " + detail::quotedName(type.table) + " SET " +
                  detail::quotedName(reference.column) + " = NULL");
        }
      }
      // Goes backwards so that a type naming an earlier one is emptied first: for types A, B the
      // order is B's children, B, A's children, A.
      for (auto type = types.rbegin(); type != types.rend(); ++type) {
        for (auto child = type->children.rbegin(); child != type->children.rend(); ++child)
          db.exec("DELETE FROM " + detail::quotedName(child->table));
        db.exec("DELETE FROM " + detail::quotedName(type->table));
      }
      // Clearing syncState also drops the marks of deleted records, which would otherwise have
      // older downloaded copies refused.
      db.exec(
          "DELETE FROM syncOutbox;"
          "DELETE FROM syncParked;"
          "DELETE FROM syncState;"
          "UPDATE syncControl SET enabled = 1 WHERE id = 1;");
    } catch (...) {
      lower();
      throw;
    }
    lower();
  });
}

void SqlSyncStore::requeueEverything() const {
  database.writer().write([](Connection& db) {
    // Only these two groups of keys go; the marks of deleted records stay, so old copies of them
    // are still refused.
    db.exec("DELETE FROM syncState WHERE key LIKE 'fields.%' OR key LIKE 'file.%'");
    db.exec("UPDATE syncControl SET enabled = 1 WHERE id = 1");
    seedOutbox(db);
  });
}

std::vector<SqlSyncStore::PendingChange> SqlSyncStore::pendingChanges(std::int64_t limit) const {
  return database.writer().read([&](Connection& db) {
    std::vector<PendingChange> changes;
    // To SQLite a negative limit means no limit, and 0 gives an empty list.
    Statement rows = db.prepare(
        "SELECT recordType, recordID, isDeletion FROM syncOutbox ORDER BY changedAt LIMIT ?");
    rows.bind(1, limit);
    while (rows.step()) changes.push_back({rows.text(0), rows.text(1), rows.int64(2) != 0});
    return changes;
  });
}

void SqlSyncStore::markSent(const std::string& recordType, const std::string& recordID,
                            const std::optional<std::string>& noted) const {
  if (!noted) return;
  database.writer().write([&](Connection& db) {
    // If the entry was renewed during sending, say from 10:00:00.000 to 10:00:05.000, the old
    // stamp matches nothing and the newer change stays queued.
    db.prepare("DELETE FROM syncOutbox WHERE recordType = ? AND recordID = ? AND changedAt = ?")
        .bindAll(recordType, recordID, *noted)
        .run();
  });
}

void SqlSyncStore::dropSentDeletion(const std::string& recordType,
                                    const std::string& recordID) const {
  database.writer().write([&](Connection& db) {
    // The deletion's stamp stays as the record's mark: a copy no newer than
    // it that comes back is refused.
    Statement waiting = db.prepare(
        "SELECT changedAt FROM syncOutbox WHERE recordType = ? AND recordID = ? AND isDeletion = "
        "1");
    waiting.bindAll(recordType, recordID);
    if (!waiting.step()) return;
    const std::string stamp = waiting.isNull(0) ? std::string() : waiting.text(0);
    waiting.reset();
    // The mark is written in the same write that removes the entry, so a sent deletion does not
    // leave the outbox without one.
    detail::writeState(detail::goneKey(recordType, recordID),
                       std::vector<std::uint8_t>(stamp.begin(), stamp.end()), db);
    db.prepare("DELETE FROM syncOutbox WHERE recordType = ? AND recordID = ? AND isDeletion = 1")
        .bindAll(recordType, recordID)
        .run();
  });
}

bool SqlSyncStore::queueAgainIfHeld(const std::string& recordType,
                                    const std::string& recordID) const {
  const auto* type = SyncCatalogue::recordType(recordType);
  if (type == nullptr) return false;
  return database.writer().write([&](Connection& db) {
    Statement row = db.prepare("SELECT EXISTS (SELECT 1 FROM " + detail::quotedName(type->table) +
                               " WHERE " + detail::quotedName(type->key) + " = ?)");
    row.bind(1, recordID);
    const bool held = row.step() && row.int64(0) != 0;
    row.reset();
    // A deletion still waiting for this record becomes an upsert here.
    if (held) detail::queueForSending(type->table, recordID, db);
    return held;
  });
}

}  // namespace coffer
