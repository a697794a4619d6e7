/*
 * Runs short migration lists against an in-memory pool and checks which identifiers are recorded
 * and what a throwing step leaves behind. The table-creating steps have no IF NOT EXISTS, so
 * running one twice would throw and fail the test. Steps go through barrierWrite, and the outcome
 * is then read back through the pool.
 */
#include "db/access/migrator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/database_pool.h"

namespace coffer {
namespace migrator_test {
namespace {

void createA(Connection& db) { db.exec("CREATE TABLE a (id TEXT PRIMARY KEY)"); }
void createB(Connection& db) {
  db.exec("CREATE TABLE b (id TEXT PRIMARY KEY, aId TEXT REFERENCES a(id) ON DELETE RESTRICT)");
}
// Table a holds no row 'nowhere', so this row breaks the foreign key of b.
void danglingB(Connection& db) { db.exec("INSERT INTO b VALUES ('b1', 'nowhere')"); }
// The first statement succeeds before the second throws, so a test can see whether the finished
// half is undone.
void failing(Connection& db) {
  db.exec("CREATE TABLE c (v)");
  db.exec("INSERT INTO nowhere VALUES (1)");
}

std::vector<std::string> applied(DatabasePool& pool) {
  return pool.read([](Connection& db) { return Migrator::appliedIdentifiers(db); });
}

TEST(Migrator, RunsEachStepOnceInItsOwnTransaction) {
  auto pool = DatabasePool::inMemory({});
  Migrator two({{"m1", createA}, {"m2", createB}});
  pool->barrierWrite([&](Connection& db) { two.apply(db); });
  EXPECT_EQ(applied(*pool), (std::vector<std::string>{"m1", "m2"}));

  // A newer build's identifier stays; nothing runs twice.
  pool->write([](Connection& db) { db.exec("INSERT INTO migration VALUES ('m9_future')"); });
  pool->barrierWrite([&](Connection& db) { two.apply(db); });
  EXPECT_EQ(applied(*pool).size(), 3u);

  Migrator withFailure({{"m1", createA}, {"m2", createB}, {"m3", failing}});
  EXPECT_THROW(pool->barrierWrite([&](Connection& db) { withFailure.apply(db); }), CofferDBError);
  EXPECT_EQ(applied(*pool).size(), 3u);
  // The failing step had already created c, so its absence shows that the step was rolled back
  // along with its identifier.
  EXPECT_FALSE(pool->read([](Connection& db) {
    return db.queryInt64("SELECT COUNT(*) FROM sqlite_master WHERE name = 'c'").value_or(0) > 0;
  }));
  EXPECT_EQ(pool->read([](Connection& db) { return *db.queryInt64("PRAGMA foreign_keys"); }), 1);

  Migrator withDangling({{"m1", createA}, {"m2", createB}, {"m4", danglingB}});
  EXPECT_THROW(pool->barrierWrite([&](Connection& db) { withDangling.apply(db); }), CofferDBError);
  EXPECT_EQ(pool->read([](Connection& db) { return *db.queryInt64("SELECT COUNT(*) FROM b"); }), 0);
}

TEST(Migrator, AppliesAPrefix) {
  auto pool = DatabasePool::inMemory({});
  Migrator all({{"m1", createA}, {"m2", createB}});
  // The limit of 1 stops after m1. The later call without a limit must start at m2, since createA
  // would throw on an existing table.
  pool->barrierWrite([&](Connection& db) { all.apply(db, 1); });
  EXPECT_EQ(applied(*pool), std::vector<std::string>{"m1"});
  pool->barrierWrite([&](Connection& db) { all.apply(db); });
  EXPECT_EQ(applied(*pool), (std::vector<std::string>{"m1", "m2"}));
}

}  // namespace
}  // namespace migrator_test
}  // namespace coffer
