// A connection keeps the statements it compiled: a kept one must behave as a
// fresh one (no bindings, no open read, current schema).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/access/connection.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace statement_cache_test {
namespace {

// Walks the statements of the connection, kept ones included. Busy means stepped but neither run
// to its end nor reset.
bool anyStatementBusy(sqlite3* db) {
  for (sqlite3_stmt* at = sqlite3_next_stmt(db, nullptr); at != nullptr;
       at = sqlite3_next_stmt(db, at))
    if (sqlite3_stmt_busy(at)) return true;
  return false;
}

TEST(StatementCache, AKeptStatementComesBackResetWithoutItsBindings) {
  Connection db = testing::openMemory();
  db.exec("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1), (2), (3)");
  // An unbound ?1 is NULL and lets every row through, so the first row tells the cases apart: 1
  // with no binding, 2 if the old binding of 2 survived.
  const char* sql = "SELECT a FROM t WHERE a >= ?1 OR ?1 IS NULL ORDER BY a";
  sqlite3_stmt* first = nullptr;
  {
    Statement rows = db.prepare(sql);
    rows.bind(1, 2);
    ASSERT_TRUE(rows.step());  // left in the middle of its rows
    EXPECT_EQ(rows.int64(0), 2);
    first = rows.handle();
  }
  // A statement left mid-read would keep its read transaction open, so it must be reset when
  // handed back, not when next used.
  EXPECT_FALSE(anyStatementBusy(db.handle()));
  Statement again = db.prepare(sql);
  // The same handle proves that the statement was reused; without this the next checks would also
  // pass on a fresh compile.
  EXPECT_EQ(again.handle(), first);
  ASSERT_TRUE(again.step());
  EXPECT_EQ(again.int64(0), 1) << "the binding of the last use must be gone";
}

TEST(StatementCache, TwoLiveStatementsOfOneTextAreApart) {
  Connection db = testing::openMemory();
  db.exec("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1), (2)");
  const char* sql = "SELECT a FROM t WHERE a = ?";
  Statement outer = db.prepare(sql);
  outer.bind(1, 1);
  ASSERT_TRUE(outer.step());
  {
    Statement inner = db.prepare(sql);
    // The outer statement is still on a row, so sharing its handle would mean resetting it and
    // losing that row.
    EXPECT_NE(inner.handle(), outer.handle());
    inner.bind(1, 2);
    ASSERT_TRUE(inner.step());
    EXPECT_EQ(inner.int64(0), 2);
  }
  EXPECT_EQ(outer.int64(0), 1);
}

TEST(StatementCache, AKeptStatementFollowsASchemaChange) {
  Connection db = testing::openMemory();
  db.exec("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1)");
  const char* sql = "SELECT * FROM t";
  { EXPECT_EQ(db.prepare(sql).columnCount(), 1); }
  db.exec("DROP TABLE t; CREATE TABLE t (a INTEGER, b TEXT); INSERT INTO t VALUES (5, 'x')");
  Statement rows = db.prepare(sql);
  // SQLite recompiles a stale statement while stepping it, so the new column count is checked only
  // after the step.
  ASSERT_TRUE(rows.step());
  EXPECT_EQ(rows.columnCount(), 2);
  EXPECT_EQ(rows.columnIndex("b"), 1);
  EXPECT_EQ(rows.text(1), "x");
}

// Look-ups by name start where the last one ended; a name given twice is
// still found at its first place, and a kept statement the engine compiled
// again for a new schema of as many columns finds the new names.
TEST(StatementCache, ColumnsAreFoundByNameInAnyOrderAndAfterARecompile) {
  Connection db = testing::openMemory();
  db.exec("CREATE TABLE t (a INTEGER, b TEXT); INSERT INTO t VALUES (1, 'x')");
  // The result columns are a, b, a, c at 0 to 3, so "a" must give 0 and not 2.
  const char* sql = "SELECT *, 2 AS a, 3 AS c FROM t";
  static constexpr std::string_view kList[] = {"c", "a", "missing", "b"};
  // The second round gets the statement kept from the first, with whatever its look-ups left
  // behind.
  for (int round = 0; round < 2; ++round) {
    Statement rows = db.prepare(sql);
    ASSERT_TRUE(rows.step());
    // The order jumps backwards and forwards, and a miss in the middle must return -1 without
    // spoiling the look-ups that follow.
    for (const auto& [name, expected] :
         {std::pair{"c", 3}, std::pair{"a", 0}, std::pair{"b", 1}, std::pair{"a", 0},
          std::pair{"nothing", -1}, std::pair{"c", 3}, std::pair{"b", 1}})
      EXPECT_EQ(rows.columnIndex(name), expected) << name;
    const std::span<const int> positions = rows.columnPositions(kList);
    EXPECT_EQ(std::vector<int>(positions.begin(), positions.end()),
              (std::vector<int>{3, 0, -1, 1}));
  }
  // The result still has four columns, now b, a, a, c, so a changed column count cannot give the
  // new schema away. Positions remembered from before would swap a and b.
  db.exec("DROP TABLE t; CREATE TABLE t (b TEXT, a INTEGER); INSERT INTO t VALUES ('y', 5)");
  Statement rows = db.prepare(sql);
  ASSERT_TRUE(rows.step());
  EXPECT_EQ(rows.columnIndex("a"), 1);
  EXPECT_EQ(rows.columnIndex("b"), 0);
  const std::span<const int> positions = rows.columnPositions(kList);
  EXPECT_EQ(std::vector<int>(positions.begin(), positions.end()), (std::vector<int>{3, 1, -1, 0}));
}

TEST(StatementCache, ManyTextsStayWithinTheBoundAndAllStillRun) {
  Connection db = testing::openMemory();
  db.exec("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (7)");
  // 300 distinct texts exceed the bound of 128, so the second round also asks for texts whose
  // statements can no longer all be kept.
  for (int round = 0; round < 2; ++round)
    for (int n = 0; n < 300; ++n) {
      Statement rows = db.prepare("SELECT a + " + std::to_string(n) + " FROM t");
      ASSERT_TRUE(rows.step());
      EXPECT_EQ(rows.int64(0), 7 + n);
    }
  int compiled = 0;
  // Counts what SQLite itself still holds open for the connection, not what the cache reports.
  for (sqlite3_stmt* at = sqlite3_next_stmt(db.handle(), nullptr); at != nullptr;
       at = sqlite3_next_stmt(db.handle(), at))
    ++compiled;
  EXPECT_LE(compiled, 128);
}

TEST(StatementCache, AStatementMayOutliveItsConnection) {
  // The optional lets the test destroy the first Connection object at a chosen point, while a
  // statement is still on a row.
  std::optional<Connection> db(testing::openMemory());
  db->exec("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1)");
  Statement rows = db->prepare("SELECT a FROM t");
  ASSERT_TRUE(rows.step());
  // The move takes over the open database, so the reset below destroys only the emptied object and
  // the row stays readable.
  Connection moved = std::move(*db);
  db.reset();
  EXPECT_EQ(rows.int64(0), 1);
  moved = testing::openMemory();  // the first connection closes, `rows` still open
}

TEST(StatementCache, TransactionControlAndPragmasAreNotKept) {
  Connection db = testing::openMemory();
  { db.prepare("PRAGMA user_version").step(); }
  { db.prepare("BEGIN").run(); }
  { db.prepare("COMMIT").run(); }
  // Each statement above ended with its block, so a null here means that none of the three was
  // kept compiled.
  EXPECT_EQ(sqlite3_next_stmt(db.handle(), nullptr), nullptr);
}

}  // namespace
}  // namespace statement_cache_test
}  // namespace coffer
