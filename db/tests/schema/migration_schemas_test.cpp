// A fresh file's schema after each migration against the stored copy in
// migration_schemas.txt: a migration's tables, indexes and triggers stay
// what they were when it shipped, whatever later code changes. Set
// COFFER_WRITE_MIGRATION_SCHEMAS=1 to write the copy again after adding a
// migration (and read the difference before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "db/access/app_database.h"
#include "db/access/database_pool.h"
#include "db/access/migrator.h"

namespace coffer {
namespace migration_schemas_test {
namespace {

constexpr const char* kStoredCopy = COFFER_DB_TESTS_DIR "/schema/migration_schemas.txt";

using Objects = std::map<std::pair<std::string, std::string>, std::string>;

// Every schema object by type and name, with its text.
Objects schemaOf(Connection& db) {
  Objects objects;
  Statement rows = db.prepare(
      "SELECT type, name, coalesce(sql, '') FROM sqlite_schema WHERE name != 'migration'");
  while (rows.step()) objects[{rows.text(0), rows.text(1)}] = rows.text(2);
  return objects;
}

// What each migration on a fresh file adds (+), changes (~) and drops (-).
std::string migrationSchemas() {
  DatabaseConfiguration configuration;
  configuration.prepare = AppDatabase::prepareConnection;
  std::shared_ptr<DatabasePool> pool = DatabasePool::inMemory(configuration);
  std::ostringstream out;
  pool->barrierWrite([&](Connection& db) {
    const Migrator& migrator = AppDatabase::migrator();
    Objects before = schemaOf(db);
    for (std::size_t count = 1; count <= migrator.migrations().size(); ++count) {
      migrator.apply(db, count);
      const Objects after = schemaOf(db);
      out << "== " << migrator.migrations()[count - 1].identifier << "\n";
      for (const auto& [object, sql] : after) {
        const auto was = before.find(object);
        if (was != before.end() && was->second == sql) continue;
        out << (was == before.end() ? "+ " : "~ ") << object.first << " " << object.second << "\n"
            << sql << "\n";
      }
      for (const auto& [object, sql] : before)
        if (!after.contains(object)) out << "- " << object.first << " " << object.second << "\n";
      before = after;
    }
  });
  return out.str();
}

TEST(MigrationSchemas, EachMigrationLeavesTheSchemaItShippedWith) {
  const std::string made = migrationSchemas();
  if (const char* write = std::getenv("COFFER_WRITE_MIGRATION_SCHEMAS"); write && *write == '1') {
    std::ofstream(kStoredCopy, std::ios::binary) << made;
    GTEST_SKIP() << "wrote " << kStoredCopy;
  }
  std::ifstream in(kStoredCopy, std::ios::binary);
  ASSERT_TRUE(in) << kStoredCopy;
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (made == stored) return;
  // The first line that differs, with the migration it belongs to.
  std::istringstream a(made), b(stored);
  std::string lineMade, lineStored, migration;
  for (int number = 1;; ++number) {
    const bool moreMade = static_cast<bool>(std::getline(a, lineMade));
    const bool moreStored = static_cast<bool>(std::getline(b, lineStored));
    if (moreMade && lineMade.rfind("== ", 0) == 0) migration = lineMade;
    if (moreMade != moreStored || lineMade != lineStored) {
      ADD_FAILURE() << "line " << number << " (" << migration
                    << ")\nmade:   " << (moreMade ? lineMade : "<end>")
                    << "\nstored: " << (moreStored ? lineStored : "<end>");
      return;
    }
    if (!moreMade) return;
  }
}

}  // namespace
}  // namespace migration_schemas_test
}  // namespace coffer
