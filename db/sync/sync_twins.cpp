// Twins: the same row made on two devices under different keys, colliding
// on a unique index when the other device's record arrives. The smaller key
// survives on every device and the newer content wins. Tables, columns,
// indexes and collations named here all come from the schema itself.
#include <algorithm>
#include <set>

#include "core/support/checked_int.h"
#include "db/access/stored_time.h"
#include "db/sync/sql_sync_store_internal.h"

namespace coffer::detail {

namespace {

// Thrown by resolveTwin when no colliding row can be found or read, so the collision is still
// reported as a unique constraint failure.
CofferDBError unresolvedTwin() { return typedFailure(SQLITE_CONSTRAINT_UNIQUE, "unresolved twin"); }

// The collation is kept because findTwin must compare values the way the index does.
struct IndexColumn {
  std::string name, collation;
};

// The key columns of a unique index, or none for an index on an expression.
std::optional<std::vector<IndexColumn>> indexColumns(const std::string& index, Connection& db) {
  std::vector<IndexColumn> columns;
  Statement info = db.prepare("PRAGMA index_xinfo(" + quotedName(index) + ")");
  const int name = info.columnIndex("name");
  const int coll = info.columnIndex("coll");
  const int key = info.columnIndex("key");
  while (info.step()) {
    // index_xinfo also lists columns that are stored but not part of the key, such as the rowid,
    // whose name is NULL. They are skipped first, or the next test would take an ordinary index
    // for one on an expression.
    if (info.int64(key) == 0) continue;
    if (info.isNull(name)) return std::nullopt;
    columns.push_back({info.text(name), info.isNull(coll) ? "BINARY" : info.text(coll)});
  }
  return columns;
}

// A month's assignment made twice for one category is summed into the
// survivor's (the newer one wins when the currencies differ or the sum does
// not fit); the loser's row then goes.
void mergeBudgetAssignments(const std::string& losing, const std::string& surviving,
                            Connection& db) {
  // The survivor takes `amount` in `currency` when `replace`.
  struct Pair {
    std::string loser, survivor, currency;
    std::int64_t amount;
    bool replace;
  };
  // The pairs are collected before anything changes, since the updates and deletes below act on
  // the table this join reads. Months only the loser has do not join; absorbTwin moves them
  // afterwards.
  std::vector<Pair> pairs;
  {
    Statement rows = db.prepare(
        "SELECT l.id, s.id, l.assignedMinor, s.assignedMinor, l.currency, s.currency, "
        "l.updatedAt, s.updatedAt FROM budgetAssignment l JOIN budgetAssignment s "
        "ON s.month = l.month AND s.categoryId = ? WHERE l.categoryId = ?");
    rows.bindAll(surviving, losing);
    while (rows.step()) {
      const std::string loserCurrency = rows.text(4);
      const bool loserNewer = rows.text(6) > rows.text(7);
      std::optional<std::int64_t> sum;
      if (loserCurrency == rows.text(5)) sum = checkedAdd(rows.int64(2), rows.int64(3));
      // With one currency, 500 and 700 give 1200 and the survivor is updated whichever is newer.
      // Without a sum the loser's amount is stored, and used only if the loser is newer; on equal
      // stamps the survivor stays as it is.
      pairs.push_back({rows.text(0), rows.text(1), loserCurrency, sum.value_or(rows.int64(2)),
                       sum.has_value() || loserNewer});
    }
  }
  const std::string now = storedTimestampNow();
  for (const auto& pair : pairs) {
    if (pair.replace)
      db.prepare(
            "UPDATE budgetAssignment SET assignedMinor = ?, currency = ?, updatedAt = ? WHERE id = "
            "?")
          .bindAll(pair.amount, pair.currency, now, pair.survivor)
          .run();
    db.prepare("DELETE FROM budgetAssignment WHERE id = ?").bind(1, pair.loser).run();
  }
}

// A category's target made twice: the newer one is kept under the survivor.
void mergeCategoryTargets(const std::string& losing, const std::string& surviving, Connection& db) {
  std::optional<std::pair<std::string, bool>> loser;
  {
    Statement rows = db.prepare(
        "SELECT l.id, l.updatedAt > s.updatedAt FROM categoryTarget l JOIN categoryTarget s "
        "ON s.categoryId = ? WHERE l.categoryId = ?");
    rows.bindAll(surviving, losing);
    if (rows.step()) loser.emplace(rows.text(0), rows.int64(1) != 0);
  }
  // No pair means at most one of the two categories has a target; one under the loser is moved by
  // absorbTwin.
  if (!loser) return;
  if (loser->second)
    db.prepare(
          "UPDATE categoryTarget AS s SET kind = l.kind, amountMinor = l.amountMinor, currency = "
          "l.currency, targetMonth = l.targetMonth, updatedAt = ? FROM categoryTarget AS l "
          "WHERE l.id = ? AND s.categoryId = ?")
        .bindAll(storedTimestampNow(), loser->first, surviving)
        .run();
  // Runs in either case, since the loser's content has been copied to the survivor or is the older
  // one.
  db.prepare("DELETE FROM categoryTarget WHERE id = ?").bind(1, loser->first).run();
}

}  // namespace

// Looks for a local row under another key that holds the same values in a unique index. Indexes
// are tried in turn and the first match is returned; the primary key's own index is left out, as
// the twins differ there.
std::optional<std::string> findTwin(const SyncRow& row, const std::string& table,
                                    const std::string& key, const std::string& incomingKey,
                                    Connection& db) {
  if (row.empty()) return std::nullopt;
  std::vector<std::string> indexes;
  {
    Statement list = db.prepare("PRAGMA index_list(" + quotedName(table) + ")");
    const int unique = list.columnIndex("unique");
    const int origin = list.columnIndex("origin");
    const int name = list.columnIndex("name");
    while (list.step())
      if (list.int64(unique) != 0 && list.text(origin) != "pk") indexes.push_back(list.text(name));
  }
  for (const auto& index : indexes) {
    const auto columns = indexColumns(index, db);
    if (!columns || columns->empty()) continue;
    std::vector<const SyncValue*> values;
    for (const auto& column : *columns) {
      auto found = row.find(column.name);
      // SQLite treats NULLs in a unique index as distinct, so a row with a null there cannot
      // collide on it. A column missing from the row ends the search of this index too.
      if (found == row.end() || found->second.isNull()) break;
      values.push_back(&found->second);
    }
    if (values.size() != columns->size()) continue;

    std::string sql = "SELECT " + quotedName(key) + " FROM " + quotedName(table) + " WHERE ";
    for (std::size_t at = 0; at < columns->size(); ++at) {
      if (at > 0) sql += " AND ";
      // With a NOCASE index on name, an incoming "Food" finds a stored "food"; a plain comparison
      // could miss the row that caused the collision.
      sql += quotedName((*columns)[at].name) + " = ? COLLATE " + (*columns)[at].collation;
    }
    sql += " AND " + quotedName(key) + " <> ?";
    Statement query = db.prepare(sql);
    int at = 0;
    for (const auto* value : values) bindSyncValue(query, ++at, *value, db);
    query.bind(++at, incomingKey);
    if (query.step()) return query.text(0);
  }
  return std::nullopt;
}

// Points the references from the losing key to the surviving one, then deletes the losing row. The
// surviving row need not exist yet, which is why resolveTwin defers the foreign keys first.
// `applying` is 0 during these changes and 1 again after them.
void absorbTwin(const std::string& losing, const std::string& surviving, const std::string& table,
                const std::string& key, Connection& db) {
  db.exec("UPDATE syncControl SET applying = 0 WHERE id = 1");
  for (const auto& reference : references(table, key, db)) {
    // The merges must come before the general move below, which would drop the loser's colliding
    // rows without taking over their amounts or newer content.
    if (table == "category" && reference.column == "categoryId") {
      if (reference.table == "budgetAssignment") mergeBudgetAssignments(losing, surviving, db);
      if (reference.table == "categoryTarget") mergeCategoryTargets(losing, surviving, db);
    }
    const std::string t = quotedName(reference.table), c = quotedName(reference.column);
    // OR IGNORE skips a row that would collide with one the survivor already has. The delete after
    // it removes just those left behind, so the survivor's row stands.
    db.prepare("UPDATE OR IGNORE " + t + " SET " + c + " = ? WHERE " + c + " = ?")
        .bindAll(surviving, losing)
        .run();
    db.prepare("DELETE FROM " + t + " WHERE " + c + " = ?").bind(1, losing).run();
  }
  db.prepare("DELETE FROM " + quotedName(table) + " WHERE " + quotedName(key) + " = ?")
      .bind(1, losing)
      .run();
  db.exec("UPDATE syncControl SET applying = 1 WHERE id = 1");
}

// Looks for broken references in the table itself and in the tables that refer to it. While
// foreign keys are deferred a dangling one would otherwise show up only at commit; here it fails
// at once.
void checkReferences(const std::string& table, const std::string& key, Connection& db) {
  std::set<std::string> tables{table};
  for (const auto& reference : references(table, key, db)) tables.insert(reference.table);
  for (const auto& each : tables) {
    Statement check = db.prepare("PRAGMA foreign_key_check(" + quotedName(each) + ")");
    if (check.step()) throw typedFailure(SQLITE_CONSTRAINT_FOREIGNKEY, "dangling reference");
  }
}

// The smaller key, compared as text, survives and the newer content goes under it. Incoming "a1"
// against local "b2" moves everything to a1; incoming "b2" against local "a1" keeps a1.
void resolveTwin(const SyncRow& row, const std::string& table, const std::string& key,
                 const std::string& incomingKey, const std::optional<std::string>& incomingStamp,
                 Connection& db, SyncColumnCache& columns) {
  const auto twin = findTwin(row, table, key, incomingKey, db);
  if (!twin) throw unresolvedTwin();
  SyncRow twinImage;
  std::string localStamp;
  {
    Statement local =
        db.prepare("SELECT * FROM " + quotedName(table) + " WHERE " + quotedName(key) + " = ?");
    local.bind(1, *twin);
    if (!local.step()) throw unresolvedTwin();
    // The image is taken now because absorbTwin deletes this row before its content is written
    // again.
    twinImage = rowImage(local);
    localStamp = modifiedAt(local).value_or("");
  }
  // A missing stamp counts as the oldest, and on equal stamps the incoming content is taken.
  const bool localIsNewer = incomingStamp.value_or("") < localStamp;

  // References may point to a surviving row that is inserted only later. The setting lasts until
  // the transaction ends, so this has to run inside one.
  db.exec("PRAGMA defer_foreign_keys = ON");
  try {
    if (incomingKey < *twin) {
      SyncRow content = row;
      if (localIsNewer) {
        content = std::move(twinImage);
        content[key] = SyncValue::text(incomingKey);
      }
      // Absorbing first frees the values in the unique index; the upsert before it would meet the
      // same collision again.
      absorbTwin(*twin, incomingKey, table, key, db);
      upsertRow(content, table, key, db, columns);
      // The local content won, so what the other device sent is out of date and the merged row has
      // to go out.
      if (localIsNewer) queueForSending(table, incomingKey, db);
    } else {
      // The incoming key may already have a row here, from before its content collided. That row
      // and its references are then folded into the twin.
      Statement exists = db.prepare("SELECT EXISTS (SELECT 1 FROM " + quotedName(table) +
                                    " WHERE " + quotedName(key) + " = ?)");
      exists.bind(1, incomingKey);
      const bool carried = exists.step() && exists.int64(0) != 0;
      exists.reset();
      if (carried) absorbTwin(incomingKey, *twin, table, key, db);
      if (!localIsNewer) {
        SyncRow content = row;
        content[key] = SyncValue::text(*twin);
        upsertRow(content, table, key, db, columns);
      }
      // Queued whichever content won, since the incoming record came under a key that does not
      // survive.
      queueForSending(table, *twin, db);
    }
    checkReferences(table, key, db);
  } catch (...) {
    // Called directly with its result ignored, so that the first error is the one passed on.
    sqlite3_exec(db.handle(), "PRAGMA defer_foreign_keys = OFF", nullptr, nullptr, nullptr);
    throw;
  }
  sqlite3_exec(db.handle(), "PRAGMA defer_foreign_keys = OFF", nullptr, nullptr, nullptr);
}

}  // namespace coffer::detail
