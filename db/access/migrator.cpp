/*
 * Brings a schema up to date from an ordered list of migrations. apply reads the recorded
 * identifiers once and passes each absent one to runOne, whose exception ends the loop, so later
 * migrations are not tried.
 */
#include "db/access/migrator.h"

#include <algorithm>
#include <set>

namespace coffer {

namespace {

void createBookkeeping(Connection& db) {
  db.exec("CREATE TABLE IF NOT EXISTS migration (identifier TEXT NOT NULL PRIMARY KEY)");
}

void runOne(Connection& db, const Migration& migration) {
  db.exec("PRAGMA foreign_keys = OFF");
  try {
    db.exec("BEGIN IMMEDIATE");
    migration.apply(db);
    // Recorded in the same transaction as the change, so neither persists without the other.
    db.prepare("INSERT INTO migration (identifier) VALUES (?)").bind(1, migration.identifier).run();
    Statement check = db.prepare("PRAGMA foreign_key_check");
    if (check.step()) {
      throw typedFailure(SQLITE_CONSTRAINT_FOREIGNKEY,
                         "migration left a dangling reference in table " + check.text(0));
    }
    db.exec("COMMIT");
  } catch (...) {
    // A failed BEGIN, or an error on which SQLite itself rolled back, leaves no transaction to
    // end. These raw calls ignore their results, so the first exception is the one rethrown.
    if (db.inTransaction()) sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_exec(db.handle(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    throw;
  }
  db.exec("PRAGMA foreign_keys = ON");
}

}  // namespace

std::vector<std::string> Migrator::appliedIdentifiers(Connection& db) {
  createBookkeeping(db);
  std::vector<std::string> identifiers;
  Statement rows = db.prepare("SELECT identifier FROM migration");
  while (rows.step()) identifiers.push_back(rows.text(0));
  return identifiers;
}

void Migrator::apply(Connection& db) const { apply(db, migrations_.size()); }

void Migrator::apply(Connection& db, std::size_t count) const {
  auto recorded = appliedIdentifiers(db);
  std::set<std::string> done(recorded.begin(), recorded.end());
  // A count past the end means all of them: 9 with 4 registered becomes 4.
  count = std::min(count, migrations_.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (!done.contains(std::string(migrations_[i].identifier))) runOne(db, migrations_[i]);
  }
}

}  // namespace coffer
