// The linked SQLite must carry every feature the schema relies on.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace sqlite_capabilities_test {
namespace {

// sqlite3_close refuses to close while a statement is unfinalized, so helpers must finalize theirs
// before the handle goes.
struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

Database openMemory() {
  sqlite3* raw = nullptr;
  // SQLite usually hands back a handle even when opening fails, so it is wrapped whatever the
  // result and still gets closed.
  EXPECT_EQ(sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
            SQLITE_OK);
  return Database(raw);
}

void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  // The message belongs to SQLite, so it is copied before being freed. On success the pointer
  // stays null and freeing it does nothing.
  std::string message = error ? error : "";
  sqlite3_free(error);
  // A fatal assertion returns from this helper only; the calling test goes on.
  ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql;
}

std::vector<std::string> column(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  // ASSERT_EQ needs a void function, hence EXPECT_EQ. If preparing fails, stmt stays null, the
  // first step returns no row and the result is empty.
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::vector<std::string> out;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    auto text = sqlite3_column_text(stmt, 0);
    out.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
  }
  sqlite3_finalize(stmt);
  return out;
}

// The number is major * 1000000 + minor * 1000 + patch, so 3.40.0 gives 3040000.
TEST(SqliteCapabilities, VersionIsAtLeast340) { EXPECT_GE(sqlite3_libversion_number(), 3040000); }

TEST(SqliteCapabilities, Upsert) {
  auto db = openMemory();
  exec(db.get(),
       "CREATE TABLE t(k TEXT PRIMARY KEY, n INTEGER NOT NULL);"
       "INSERT INTO t VALUES('a', 1);"
       "INSERT INTO t VALUES('a', 5) ON CONFLICT(k) DO UPDATE SET n = n + excluded.n;");
  // The second insert conflicts on 'a', so the stored 1 and the excluded 5 add up to 6.
  EXPECT_EQ(column(db.get(), "SELECT n FROM t"), std::vector<std::string>{"6"});
}

TEST(SqliteCapabilities, WindowFunction) {
  auto db = openMemory();
  exec(db.get(),
       "CREATE TABLE e(d TEXT, amountMinor INTEGER);"
       "INSERT INTO e VALUES('2025-01-01', 100), ('2025-01-02', -30), ('2025-01-03', 5);");
  // With ORDER BY in the window, the sum runs up to the current row: 100, then 100 - 30 = 70, then
  // 70 + 5 = 75.
  EXPECT_EQ(column(db.get(), "SELECT SUM(amountMinor) OVER (ORDER BY d) FROM e ORDER BY d"),
            (std::vector<std::string>{"100", "70", "75"}));
}

TEST(SqliteCapabilities, JsonEach) {
  auto db = openMemory();
  EXPECT_EQ(column(db.get(), "SELECT value FROM json_each('[3, \"x\", 7]') ORDER BY key"),
            (std::vector<std::string>{"3", "x", "7"}));
}

TEST(SqliteCapabilities, Fts5WithDiacriticFolding) {
  auto db = openMemory();
  exec(db.get(),
       "CREATE VIRTUAL TABLE s USING fts5(memo, tokenize = 'unicode61 remove_diacritics 2');"
       "INSERT INTO s(rowid, memo) VALUES (1, 'Café Olé'), (2, 'Panadería'), (3, 'bakery');");
  // The tokenizer folds case as well as accents, so 'cafe' finds 'Café'.
  EXPECT_EQ(column(db.get(), "SELECT rowid FROM s WHERE s MATCH 'cafe' ORDER BY rowid"),
            std::vector<std::string>{"1"});
  EXPECT_EQ(column(db.get(), "SELECT rowid FROM s WHERE s MATCH 'panaderia' ORDER BY rowid"),
            std::vector<std::string>{"2"});
}

}  // namespace
}  // namespace sqlite_capabilities_test
