/*
 * Opens in-memory databases for the record tests and gives them ways to look beneath the
 * repositories. Statements can be run directly on the engine with their error returned as a value,
 * one migration step can be repeated, and a whole database can be turned into text lines.
 * Comparing two such lists shows any difference in the rows and columns they cover or in the
 * schema.
 */
#include "db/tests/support/record_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "db/access/app_database.h"
#include "db/access/coffer_db_error.h"

namespace coffer::testing {

Connection openMemory() {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Wrapped before the result is checked, because SQLite usually hands out a handle even when
  // opening fails. The exception is built while that handle is still open.
  Connection db(raw);
  if (rc != SQLITE_OK) throw connectionFailure(raw, rc);
  // SQLite keeps this setting per connection, and it has no effect inside a transaction, so it is
  // set right after opening.
  db.exec("PRAGMA foreign_keys = ON");
  return db;
}

// Goes past Connection's own exec, so a refused statement comes back as a code and message.
// sqlite3_exec stops at the first statement that fails. The error is read before another call on
// the handle can replace it.
EngineOutcome runOnEngine(Connection& db, const std::string& sql) {
  const int rc = sqlite3_exec(db.handle(), sql.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return {};
  return {sqlite3_extended_errcode(db.handle()), sqlite3_errmsg(db.handle())};
}

Connection migratedMemory() {
  Connection db = openMemory();
  AppDatabase::migrator().apply(db);
  return db;
}

void canonicalIdsAgain(Connection& db) {
  // Without its row the step counts as not applied, so the migrator runs it again over the data
  // now present.
  db.exec("DELETE FROM migration WHERE identifier = 'v061_canonicalIds'");
  AppDatabase::migrator().apply(db);
  // The step predates accountStatusTotal and drops only accountSideTotal's
  // rows it leaves at zero under lower-case ids; the same for this table.
  db.exec(
      "DELETE FROM accountStatusTotal WHERE accountId GLOB '*[a-f]*' AND total = 0 "
      "AND magnitude = 0 AND odd = 0");
}

// Fails if the read succeeds, if the error is of another CofferDBError kind, or if it names
// another place. Other exception types pass through to the caller.
void expectCorruptRow(const std::function<void()>& read, const std::string& table,
                      const std::string& id, const std::string& field) {
  try {
    read();
    ADD_FAILURE() << "read succeeded; expected corrupt " << field;
  } catch (const CofferDBError& error) {
    const auto* corrupt = error.get<CofferDBError::CorruptRow>();
    // Stops here on a null pointer, which the comparison below would dereference.
    ASSERT_NE(corrupt, nullptr) << error.what();
    EXPECT_EQ((std::vector<std::string>{corrupt->table, corrupt->id, corrupt->field}),
              (std::vector<std::string>{table, id, field}));
  }
}

std::vector<std::string> everyRow(Connection& db, const std::vector<std::string>& ignored) {
  std::vector<std::pair<std::string, bool>> tables;
  {
    Statement list = db.prepare(
        "SELECT name, sql LIKE 'CREATE VIRTUAL TABLE%' FROM sqlite_schema WHERE type = 'table' "
        "AND name NOT LIKE 'sqlite_%' ORDER BY name");
    while (list.step()) tables.emplace_back(list.text(0), list.int64(1) != 0);
  }
  // A bare name such as `updatedAt` is left out of every table, while `entry.updatedAt` is left
  // out of that one only.
  const auto left = [&](const std::string& table, const std::string& column) {
    return std::find(ignored.begin(), ignored.end(), column) != ignored.end() ||
           std::find(ignored.begin(), ignored.end(), table + "." + column) != ignored.end();
  };
  std::vector<std::string> rows;
  for (const auto& [table, isVirtual] : tables) {
    // A virtual table named `search` would keep its data in tables like `search_data`. Those are
    // skipped by prefix, and the content is read through the virtual table itself.
    const bool shadow =
        std::any_of(tables.begin(), tables.end(), [&, &table = table](const auto& other) {
          return other.second && table.starts_with(other.first + "_");
        });
    // The kept tables' id numbers depend on the order the ids were met
    // in: the rows show the ids they stand for instead.
    if (shadow || table == "keptIdNumber" || table == "keptLineNumber") continue;
    std::vector<std::string> lines;
    // The LEFT JOINs keep a row whose number has no id, showing NULL there instead of losing the
    // row from the comparison.
    Statement all = db.prepare(
        table == "productLinePrice"
            ? "SELECT p.day, p.lead, l.id AS line, r.id AS product, p.currency, p.amount,\n"
              "  p.quantity, p.unit\n"
              "FROM productLinePrice AS p LEFT JOIN keptLineNumber AS l ON l.number = abs(p.line)\n"
              "  LEFT JOIN keptLineNumber AS r ON r.number = p.product"
        : table == "categoryMovement"
            ? "SELECT m.kind, m.day, m.lead, t.id AS transactionId, u.id AS currency,\n"
              "  c.id AS category, p.id AS payee, m.total, m.magnitude, m.entries\n"
              "FROM categoryMovement AS m LEFT JOIN keptIdNumber AS c ON c.number = m.category\n"
              "  LEFT JOIN keptIdNumber AS p ON p.number = m.payee\n"
              "  LEFT JOIN keptIdNumber AS t ON t.number = m.transactionNumber\n"
              "  LEFT JOIN keptIdNumber AS u ON u.number = m.currency"
            : "SELECT * FROM \"" + table + "\"");
    while (all.step()) {
      std::string line = table;
      for (int c = 0; c < all.columnCount(); ++c) {
        const std::string column = sqlite3_column_name(all.handle(), c);
        if (left(table, column)) continue;
        // The storage class goes before the value, so integer 5 (1:5) and text 5 (3:5) differ.
        line += " | " + column + "=" +
                (all.isNull(c)
                     ? "NULL"
                     : std::to_string(sqlite3_column_type(all.handle(), c)) + ":" + all.text(c));
      }
      lines.push_back(std::move(line));
    }
    // Sorted within each table, so the order of insertion does not count, while duplicate rows
    // still do.
    std::sort(lines.begin(), lines.end());
    rows.insert(rows.end(), lines.begin(), lines.end());
  }
  // The schema is listed in full, including tables whose rows were skipped; `ignored` has no
  // effect here. Automatic indexes have no SQL text and show an empty one.
  Statement schema = db.prepare("SELECT type, name, sql FROM sqlite_schema ORDER BY name");
  while (schema.step())
    rows.push_back(schema.text(0) + " " + schema.text(1) + " " +
                   schema.optionalText(2).value_or(""));
  return rows;
}

}  // namespace coffer::testing
