/*
 * Turns stored rows into SyncRow maps and writes such maps back as SQL, with column names asked of
 * the database at run time. A row to be written first goes through writtenColumns, which drops
 * names the table lacks and fixes the order used for both the SQL text and the binding, so
 * placeholders and values line up. SyncColumnCache keeps column sets and insert texts under one
 * lock, the texts filed under the address of their set. Reading, finding references and queueing
 * in syncOutbox are separate helpers on the caller's connection.
 */
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "db/schema/sync_catalogue.h"
#include "db/sync/sql_sync_store_internal.h"

namespace coffer::detail {

namespace {

// The written columns: the row's names that the table has, in name order
// (a std::map keeps its keys sorted), and their positions among `known` as
// bits; no bits when the table has more than 64 columns.
std::optional<std::uint64_t> writtenColumns(const SyncRow& row, const std::set<std::string>& known,
                                            std::vector<const SyncRow::value_type*>& written) {
  // Both are in name order: one walk over the two.
  std::uint64_t bits = 0;
  // With known {amount, id, name} and a row {id, name, zzz}, id is at position 1 and name at 2, so
  // bits becomes 2 + 4 = 6 and `written` gets two entries; zzz runs past the end and is dropped.
  std::size_t position = 0;
  auto name = known.begin();
  for (const auto& entry : row) {
    while (name != known.end() && *name < entry.first) ++name, ++position;
    if (name == known.end()) break;
    if (*name != entry.first) continue;
    written.push_back(&entry);
    if (position < 64) bits |= std::uint64_t{1} << position;
  }
  // Tested last, so `written` is complete for a wide table too and insertRow can build its text
  // from that.
  if (known.size() > 64) return std::nullopt;
  return bits;
}

// Parameters count from 1 and follow `written`, the order in which columnList set the
// placeholders.
void bindWritten(Statement& statement, const std::vector<const SyncRow::value_type*>& written,
                 Connection& db) {
  int index = 0;
  for (const auto* entry : written) bindSyncValue(statement, ++index, entry->second, db);
}

// "name, ...) VALUES (?, ..." for the names `nameOf` gives of `items`.
template <class Items, class NameOf>
std::string columnList(const Items& items, NameOf nameOf) {
  std::string quoted, marks;
  for (const auto& item : items) {
    if (!quoted.empty()) {
      quoted += ", ";
      marks += ", ";
    }
    quoted += quotedName(nameOf(item));
    marks += "?";
  }
  return quoted + ") VALUES (" + marks;
}

std::string columnList(const std::vector<const SyncRow::value_type*>& written) {
  return columnList(
      written, [](const SyncRow::value_type* entry) -> const std::string& { return entry->first; });
}

std::string insertStatement(const std::string& table, const std::string& columns) {
  return "INSERT INTO " + quotedName(table) + " (" + columns + ")";
}

}  // namespace

// Text and non-empty blobs are bound without a copy, so `value` must stay alive and unchanged
// until the statement has run. `db` is used only to build the error.
void bindSyncValue(Statement& statement, int index, const SyncValue& value, Connection& db) {
  if (const auto* n = value.asInteger()) {
    statement.bind(index, *n);
  } else if (const auto* t = value.asText()) {
    // Not copied: the value outlives the statement's use.
    const int rc = sqlite3_bind_text64(statement.handle(), index, t->data(), t->size(),
                                       SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) throw connectionFailure(db.handle(), rc);
  } else if (const auto* b = value.asBlob()) {
    // A null pointer would bind NULL: empty bytes stay an empty blob.
    const int rc = b->empty() ? sqlite3_bind_zeroblob(statement.handle(), index, 0)
                              : sqlite3_bind_blob64(statement.handle(), index, b->data(), b->size(),
                                                    SQLITE_STATIC);
    if (rc != SQLITE_OK) throw connectionFailure(db.handle(), rc);
  } else {
    statement.bindNull(index);
  }
}

// Identifiers cannot be bound as parameters, so they go into the SQL text in double quotes, with a
// quote inside doubled: a"b becomes "a""b".
std::string quotedName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void requireSyncedTable(std::string_view table) {
  for (const auto& type : SyncCatalogue::recordTypes()) {
    if (type.table == table) return;
    for (const auto& child : type.children)
      if (child.table == table) return;
  }
  throw SqlSyncStore::Failure(SqlSyncStore::Failure::UnknownTable{std::string(table)});
}

// The table is checked before the lock is taken, so an unknown name throws without touching the
// cache. The first call for a table reads its columns from the database while holding the lock;
// later calls find them in tables_.
const std::set<std::string>& SyncColumnCache::columns(const std::string& table, Connection& db) {
  requireSyncedTable(table);
  std::lock_guard guard(lock_);
  auto it = tables_.find(table);
  if (it != tables_.end()) return it->second;
  std::set<std::string> names;
  Statement info = db.prepare("PRAGMA table_info(" + quotedName(table) + ")");
  const int nameColumn = info.columnIndex("name");
  while (info.step()) names.insert(info.text(nameColumn));
  return tables_.emplace(table, std::move(names)).first->second;
}

// `known` must be the set that columns() returned, not a copy, because its address is part of the
// cache key. The bits are turned back into names in set order, which is also the order of
// `written`, so bindWritten fits the text: 6 over {amount, id, name} gives id, name.
const std::string& SyncColumnCache::insertText(const std::string& table,
                                               const std::set<std::string>& known,
                                               std::uint64_t written) {
  std::lock_guard guard(lock_);
  auto it = inserts_.find({&known, written});
  if (it != inserts_.end()) return it->second;
  std::vector<std::string> names;
  std::size_t position = 0;
  for (const auto& name : known)
    if (position < 64 && (written >> position++ & 1) != 0) names.push_back(name);
  const std::string list =
      columnList(names, [](const std::string& name) -> const std::string& { return name; });
  return inserts_.emplace(std::pair(&known, written), insertStatement(table, list)).first->second;
}

// The statement must be standing on a row. The type is asked before a value is read, since
// SQLite's conversions can change what the type call reports.
SyncRow rowImage(const Statement& row) {
  SyncRow image;
  sqlite3_stmt* stmt = row.handle();
  for (int at = 0; at < row.columnCount(); ++at) {
    const char* name = sqlite3_column_name(stmt, at);
    SyncValue value;
    switch (sqlite3_column_type(stmt, at)) {
      case SQLITE_INTEGER:
        value = SyncValue::integer(sqlite3_column_int64(stmt, at));
        break;
      case SQLITE_FLOAT: {
        // The shortest decimal text that reads back to the same number.
        char buffer[64];
        // SyncValue has no floating-point case, so a real travels as text: 0.25 becomes "0.25".
        // The shortest text of a double needs at most 24 characters, so the buffer suffices.
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_double(stmt, at));
        value = SyncValue::text(std::string(buffer, result.ptr));
        break;
      }
      case SQLITE_TEXT:
        value = SyncValue::text(row.text(at));
        break;
      case SQLITE_BLOB: {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, at));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, at));
        // SQLite gives a null pointer for a blob of length zero; it stays an empty blob here and
        // does not turn into null.
        value = SyncValue::blob(data == nullptr ? SyncValue::Bytes{}
                                                : SyncValue::Bytes(data, data + size));
        break;
      }
      default:
        value = SyncValue::null();
    }
    image.insert_or_assign(name != nullptr ? name : "", std::move(value));
  }
  return image;
}

// The later stamp is found by comparing text, which needs stamps whose text order is their time
// order. A missing column counts like NULL; with only deletedAt set, it is compared with "" and
// wins.
std::optional<std::string> modifiedAt(const Statement& row) {
  auto textOf = [&](std::string_view column) -> std::optional<std::string> {
    const int at = row.columnIndex(column);
    return at < 0 ? std::nullopt : row.optionalText(at);
  };
  const std::optional<std::string> updated = textOf("updatedAt");
  const std::optional<std::string> deleted = textOf("deletedAt");
  if (!deleted) return updated;
  const std::string before = updated.value_or("");
  return *deleted >= before ? *deleted : before;
}

// Lists the columns that refer to `column` of `table` by foreign key, found by going through the
// tables in the schema. The table itself is listed too when it refers to itself.
std::vector<SqlSyncStore::Reference> references(const std::string& table, const std::string& column,
                                                Connection& db) {
  std::vector<std::string> tables;
  Statement list = db.prepare(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  while (list.step()) tables.push_back(list.text(0));

  std::vector<SqlSyncStore::Reference> found;
  for (const auto& referring : tables) {
    Statement keys = db.prepare("PRAGMA foreign_key_list(" + quotedName(referring) + ")");
    const int target = keys.columnIndex("table");
    const int to = keys.columnIndex("to");
    const int from = keys.columnIndex("from");
    while (keys.step()) {
      if (sqlite3_stricmp(keys.text(target).c_str(), table.c_str()) != 0) continue;
      // `to` is NULL when the foreign key names no parent column and so means the parent's primary
      // key; such a key counts as a match.
      if (!keys.isNull(to) && keys.text(to) != column) continue;
      found.push_back({referring, keys.text(from)});
    }
  }
  return found;
}

// An existing row is updated in place, so columns missing from `row` keep their stored values. The
// conflict clause names only the key: a collision on another unique index still fails.
void upsertRow(const SyncRow& row, const std::string& table, const std::string& key, Connection& db,
               SyncColumnCache& columns) {
  std::vector<const SyncRow::value_type*> written;
  written.reserve(row.size());
  (void)writtenColumns(row, columns.columns(table, db), written);
  bool hasKey = false;
  for (const auto* entry : written) hasKey = hasKey || entry->first == key;
  if (!hasKey) throw typedFailure(SQLITE_CONSTRAINT, "no key");

  std::string sql = insertStatement(table, columnList(written)) + "\n" + "ON CONFLICT (" +
                    quotedName(key) + ") DO ";
  std::string assignments;
  for (const auto* entry : written) {
    if (entry->first == key) continue;
    if (!assignments.empty()) assignments += ", ";
    const std::string c = quotedName(entry->first);
    // An incoming null leaves a stored appImportId as it is; a value replaces it.
    assignments += entry->first == "appImportId" ? c + " = COALESCE(excluded." + c + ", " + c + ")"
                                                 : c + " = excluded." + c;
  }
  sql += assignments.empty() ? "NOTHING" : "UPDATE SET " + assignments;

  Statement statement = db.prepare(sql);
  bindWritten(statement, written, db);
  statement.run();
}

// A plain insert, so a key already in the table fails. Passing `key` demands that the row carries
// that column; a null pointer skips the check. A row left with no known column is refused, as
// there would be nothing to list.
void insertRow(const SyncRow& row, const std::string& table, Connection& db,
               SyncColumnCache& columns, const std::string* key) {
  const std::set<std::string>& known = columns.columns(table, db);
  std::vector<const SyncRow::value_type*> written;
  written.reserve(row.size());
  const std::optional<std::uint64_t> bits = writtenColumns(row, known, written);
  if (key != nullptr &&
      std::none_of(written.begin(), written.end(),
                   [&](const SyncRow::value_type* entry) { return entry->first == *key; }))
    throw typedFailure(SQLITE_CONSTRAINT, "no key");
  if (written.empty()) throw typedFailure(SQLITE_CONSTRAINT, "no known column");
  Statement statement = bits ? db.prepare(columns.insertText(table, known, *bits))
                             : db.prepare(insertStatement(table, columnList(written)));
  bindWritten(statement, written, db);
  statement.run();
}

void deleteRecord(const std::string& recordID, const std::string& table, const std::string& key,
                  Connection& db) {
  requireSyncedTable(table);
  db.prepare("DELETE FROM " + quotedName(table) + " WHERE " + quotedName(key) + " = ?")
      .bind(1, recordID)
      .run();
}

// A record has at most one outbox row, so queueing again turns a waiting deletion into a save and
// renews changedAt. noteSaved compares that stamp to tell whether the record changed after it was
// read for sending.
void queueForSending(const std::string& recordType, const std::string& recordID, Connection& db) {
  db.prepare(
        "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\n"
        "VALUES (?, ?, 0, strftime('%Y-%m-%d %H:%M:%f', 'now'))\n"
        "ON CONFLICT (recordType, recordID) DO UPDATE SET isDeletion = 0, changedAt = "
        "excluded.changedAt")
      .bindAll(recordType, recordID)
      .run();
}

// The reverse of queueForSending: a save still waiting for the same record becomes a deletion.
void queueDeletion(const std::string& recordType, const std::string& recordID, Connection& db) {
  db.prepare(
        "INSERT INTO syncOutbox (recordType, recordID, isDeletion, changedAt)\n"
        "VALUES (?, ?, 1, strftime('%Y-%m-%d %H:%M:%f', 'now'))\n"
        "ON CONFLICT (recordType, recordID) DO UPDATE SET isDeletion = 1, changedAt = "
        "excluded.changedAt")
      .bindAll(recordType, recordID)
      .run();
}

}  // namespace coffer::detail
