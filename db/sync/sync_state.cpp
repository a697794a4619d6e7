// The sync store's key-value state and the transfer state of attachment
// files kept in it under "file." + the attachment's id: none (not handled
// yet), held (empty value), "waiting:" + a downloaded file's name, or
// "missing:" (the file was not on disk when it was to be sent).
#include <chrono>

#include "db/access/stored_time.h"
#include "db/sync/sql_sync_store.h"
#include "db/sync/sql_sync_store_internal.h"

namespace coffer {

namespace {

// The SQL below spells out both prefixes in its LIKE patterns, so a change here must be made there
// too.
constexpr std::string_view kWaiting = "waiting:";
constexpr std::string_view kMissing = "missing:";

// The "file." keys as a range of the key index: "file/" follows "file." in
// byte order, and every key of the family is written in lower case.
constexpr const char* kFileKeys = "key >= 'file.' AND key < 'file/'";

std::vector<std::uint8_t> bytesOf(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The prefix is five characters long, which is why the queries take the id with substr(key, 6):
// "file.ab" gives "ab".
std::string fileKey(const std::string& id) { return "file." + id; }

// The query must select the attachment's id first and its file name second.
std::vector<SqlSyncStore::FileToSend> filesOf(Statement& rows) {
  std::vector<SqlSyncStore::FileToSend> files;
  while (rows.step()) files.push_back({rows.text(0), rows.text(1)});
  return files;
}

}  // namespace

namespace detail {

// A missing key and a NULL value both give none, while a stored empty blob gives an empty vector.
// The difference matters for file keys, where empty means held and none means not handled yet.
std::optional<std::vector<std::uint8_t>> readState(const std::string& key, Connection& db) {
  Statement row = db.prepare("SELECT value FROM syncState WHERE key = ?");
  row.bind(1, key);
  if (!row.step() || row.isNull(0)) return std::nullopt;
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(row.handle(), 0));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row.handle(), 0));
  if (data == nullptr) return std::vector<std::uint8_t>{};
  return std::vector<std::uint8_t>(data, data + size);
}

// Writing the same value again still renews updatedAt, which fileWork measures the retry time of
// missing files from.
void writeState(const std::string& key, const std::vector<std::uint8_t>& value, Connection& db) {
  Statement statement = db.prepare(
      "INSERT INTO syncState (key, value, updatedAt) VALUES (?, ?, ?)\n"
      "ON CONFLICT (key) DO UPDATE SET value = excluded.value, updatedAt = excluded.updatedAt");
  statement.bind(1, key);
  // The column is NOT NULL: empty bytes bind as an empty blob, not NULL.
  const int rc = value.empty() ? sqlite3_bind_zeroblob(statement.handle(), 2, 0)
                               : sqlite3_bind_blob64(statement.handle(), 2, value.data(),
                                                     value.size(), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) throw connectionFailure(db.handle(), rc);
  statement.bind(3, storedTimestampNow());
  statement.run();
}

}  // namespace detail

std::optional<std::vector<std::uint8_t>> SqlSyncStore::stateValue(const std::string& key) const {
  return database.writer().read([&](Connection& db) { return detail::readState(key, db); });
}

// The value comes before the key here, the other way round from writeState.
void SqlSyncStore::setState(const std::vector<std::uint8_t>& value, const std::string& key) const {
  database.writer().write([&](Connection& db) { detail::writeState(key, value, db); });
}

// Settles waiting files whose attachment has arrived, then collects what to send and what to
// delete. The order matters: a file settled in the first step counts as held in the second.
SqlSyncStore::FileWork SqlSyncStore::fileWork() const {
  const std::string files(kFileKeys);
  const bool anyWaiting = database.writer().read([&](Connection& db) {
    return db.queryInt64("SELECT EXISTS (SELECT 1 FROM syncState WHERE " + files +
                         " AND CAST(value AS TEXT) LIKE 'waiting:%')")
               .value_or(0) != 0;
  });
  // The probe spares a write when nothing is waiting. A waiting file whose attachment row is still
  // absent stays as it is, and since its value is not empty it is not listed for deletion either.
  if (anyWaiting) {
    database.writer().write([&](Connection& db) {
      db.exec(
          "UPDATE syncState SET value = X'' WHERE " + files +
          " AND CAST(value AS TEXT) LIKE 'waiting:%'\n"
          "  AND EXISTS (SELECT 1 FROM transactionAttachment a WHERE a.id = substr(syncState.key, "
          "6))");
    });
  }
  // The cut-off is now less the retry time: a file marked missing 10 seconds ago with a retry time
  // of 60 is not yet older than it and is left out.
  const std::string retryBefore = storedTimestampText(
      timestampNow() - std::chrono::seconds(SqlSyncStore::missingFileRetrySeconds));
  return database.writer().read([&](Connection& db) {
    FileWork work;
    // A file found missing is offered again once its retry time has come,
    // so missing files never hold the window shut.
    Statement send = db.prepare(
        "SELECT a.id, a.fileName FROM transactionAttachment a\n"
        "LEFT JOIN syncState s ON s.key = 'file.' || a.id\n"
        "WHERE s.key IS NULL OR (CAST(s.value AS TEXT) LIKE 'missing:%' AND s.updatedAt < ?)\n"
        "ORDER BY a.createdAt LIMIT ?");
    // Oldest attachments come first, up to the batch limit. Held files match neither condition, so
    // the next call moves on once a batch is marked held.
    send.bindAll(retryBefore, fileBatchLimit);
    work.toSend = filesOf(send);
    // Held files whose attachment row is gone. The list has no limit, and a file stays on it until
    // its key is removed or changed.
    Statement gone = db.prepare(
        "SELECT substr(s.key, 6) FROM syncState s\n"
        "WHERE s.key >= 'file.' AND s.key < 'file/' AND length(s.value) = 0\n"
        "  AND NOT EXISTS (SELECT 1 FROM transactionAttachment a WHERE a.id = substr(s.key, 6))\n"
        "ORDER BY s.key");
    while (gone.step()) work.toDelete.push_back(gone.text(0));
    return work;
  });
}

std::vector<SqlSyncStore::FileToSend> SqlSyncStore::heldFiles() const {
  return database.writer().read([](Connection& db) {
    Statement rows = db.prepare(
        "SELECT a.id, a.fileName FROM transactionAttachment a\n"
        "JOIN syncState s ON s.key = 'file.' || a.id AND length(s.value) = 0\n"
        "ORDER BY a.createdAt");
    return filesOf(rows);
  });
}

std::set<std::string> SqlSyncStore::waitingFileNames() const {
  return database.writer().read([](Connection& db) {
    std::set<std::string> names;
    Statement rows = db.prepare(
        "SELECT CAST(value AS TEXT) FROM syncState WHERE key >= 'file.' AND key < 'file/' AND "
        "CAST(value AS TEXT) LIKE 'waiting:%'");
    while (rows.step()) names.insert(rows.text(0).substr(kWaiting.size()));
    return names;
  });
}

std::optional<std::string> SqlSyncStore::attachmentFileName(const std::string& id) const {
  return database.writer().read([&](Connection& db) -> std::optional<std::string> {
    Statement row = db.prepare("SELECT fileName FROM transactionAttachment WHERE id = ?");
    row.bind(1, id);
    if (!row.step()) return std::nullopt;
    return row.text(0);
  });
}

// Writes the pairs in the given order within one write, so for a repeated key the last value
// stays.
void SqlSyncStore::setStates(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& values) const {
  if (values.empty()) return;
  database.writer().write([&](Connection& db) {
    for (const auto& [key, value] : values) detail::writeState(key, value, db);
  });
}

// Records the outcome of a send: stores the fields, clears the outbox row or marks the file held,
// and drops the kept mark where one was sent.
void SqlSyncStore::noteSaved(const std::vector<SavedRecord>& saved) const {
  if (saved.empty()) return;
  database.writer().write([&](Connection& db) {
    Statement sent = db.prepare(
        "DELETE FROM syncOutbox WHERE recordType = ? AND recordID = ? AND changedAt = ?");
    for (const auto& record : saved) {
      detail::writeState(record.fieldsKey, record.fields, db);
      if (record.recordType == fileRecordType) {
        detail::writeState(fileKey(record.recordID), {}, db);
      } else if (!record.recordType.empty() && record.noted) {
        // The row goes only if its changedAt is still the noted one. If the record was queued
        // again in the meantime, the stamp differs, nothing is deleted and the newer change is
        // sent later.
        sent.bindAll(record.recordType, record.recordID, *record.noted);
        sent.run();
        // SQLite refuses new bindings on a statement that has run until it is reset, and the next
        // record reuses this one.
        sent.reset();
      }
      if (record.wasKept)
        db.prepare("DELETE FROM syncState WHERE key = ?")
            .bind(1, detail::keptKey(record.recordType, record.recordID))
            .run();
    }
  });
}

void SqlSyncStore::markFileHeld(const std::string& id) const { setState({}, fileKey(id)); }

// Marking a file missing again renews its stamp and so starts the retry time afresh.
void SqlSyncStore::markFileMissing(const std::string& id) const {
  setState(bytesOf(kMissing), fileKey(id));
}

// The file and its attachment row may arrive in either order. With the row present the file is
// held at once; otherwise its name is kept as waiting until fileWork finds the row.
void SqlSyncStore::noteFetchedFile(const std::string& id, const std::string& fileName) const {
  database.writer().write([&](Connection& db) {
    Statement exists =
        db.prepare("SELECT EXISTS (SELECT 1 FROM transactionAttachment WHERE id = ?)");
    exists.bind(1, id);
    const bool rowExists = exists.step() && exists.int64(0) != 0;
    exists.reset();
    detail::writeState(
        fileKey(id),
        rowExists ? std::vector<std::uint8_t>{} : bytesOf(std::string(kWaiting) + fileName), db);
  });
}

// Without a key the file counts as not handled: if its attachment row still exists, fileWork
// offers it for sending again.
void SqlSyncStore::forgetFile(const std::string& id) const {
  database.writer().write([&](Connection& db) {
    db.prepare("DELETE FROM syncState WHERE key = ?").bind(1, fileKey(id)).run();
  });
}

}  // namespace coffer
