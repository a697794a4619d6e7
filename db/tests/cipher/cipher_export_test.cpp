// Copying databases between keyed, passphrase and plain files, through the
// export function and through SQLite's backup interface.
#include "db/cipher/cipher_export.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "db/cipher/cipher_vfs.h"
#include "db/cipher/page_codec.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/foreign_sql_support.h"

namespace coffer {
namespace cipher_export_test {
namespace {

using namespace coffer::testing;

// A schema with what the ledger uses: a child table made before its
// parent, AUTOINCREMENT with a deleted last row, a WITHOUT ROWID table,
// rowids with gaps, a generated column, an expression index, a view, a
// trigger, a full-text table, statistics and header values.
void buildSource(sqlite3* db) {
  exec(db, "PRAGMA journal_mode = WAL");
  exec(db, "PRAGMA foreign_keys = ON");
  // The order of statements fixes the numbers checked later. The trigger exists before the
  // inserts, so log gets five rows. Deleting entry 5 leaves 5 in sqlite_sequence, so the next id
  // is 6. The search table is filled after the delete and holds rows 1 to 4, and account is filled
  // before entry because foreign keys are enforced. In loose, i from 100 to 400 gives 301 rows at
  // the even rowids 200 to 800. ANALYZE comes last so that its statistics cover all of this.
  exec(db, R"sql(
    CREATE TABLE entry(id INTEGER PRIMARY KEY AUTOINCREMENT,
                       accountID INTEGER NOT NULL REFERENCES account(id),
                       memo TEXT NOT NULL, amountMinor INTEGER NOT NULL);
    CREATE TABLE account(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
    CREATE TABLE log(entryID INTEGER NOT NULL);
    CREATE TABLE tagged(a TEXT NOT NULL, b TEXT NOT NULL, PRIMARY KEY (a, b)) WITHOUT ROWID;
    CREATE TABLE loose(v TEXT);
    CREATE TABLE priced(id INTEGER PRIMARY KEY, net INTEGER NOT NULL,
                        gross INTEGER GENERATED ALWAYS AS (net * 2) STORED);
    CREATE INDEX entry_memo ON entry(lower(memo));
    CREATE VIEW entry_view AS
      SELECT e.id, a.name, e.amountMinor FROM entry e JOIN account a ON a.id = e.accountID;
    CREATE TRIGGER entry_logged AFTER INSERT ON entry
      BEGIN INSERT INTO log(entryID) VALUES (new.id); END;
    CREATE VIRTUAL TABLE memo_search USING fts5(memo, tokenize = 'unicode61 remove_diacritics 2');
    INSERT INTO account VALUES (1, 'Cash'), (2, 'Bank');
    INSERT INTO entry(accountID, memo, amountMinor) VALUES
      (1, 'Café Olé', -450), (2, 'Salary', 250000), (1, 'Panadería', -120),
      (2, 'Rent', -90000), (1, 'Refund', 300);
    DELETE FROM entry WHERE id = 5;
    INSERT INTO memo_search(rowid, memo) SELECT id, memo FROM entry;
    INSERT INTO tagged VALUES ('x', 'y'), ('a', 'b');
    INSERT INTO loose(rowid, v) VALUES (3, 'three'), (10, 'ten'), (42, 'forty-two');
    WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
      INSERT INTO loose(rowid, v) SELECT i * 2, printf('%0300d', i) FROM n;
    INSERT INTO priced(net) VALUES (5), (7);
    PRAGMA user_version = 39;
    PRAGMA application_id = 1234;
    ANALYZE;
  )sql");
}

// Flattens the whole database into one list of strings, so two databases compare with a single
// equality check. The schema query leaves out rootpage, because a copy may place its tables on
// other pages. The MATCH query finds memos 1 and 3 only if the tokenizer options came along, and
// INDEXED BY makes the statement fail to prepare if the expression index is missing or cannot be
// used.
std::vector<std::string> contentOf(sqlite3* db) {
  std::vector<std::string> out;
  for (const char* sql : {
           "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name",
           "SELECT * FROM account ORDER BY id",
           "SELECT * FROM entry ORDER BY id",
           "SELECT * FROM log ORDER BY rowid",
           "SELECT * FROM tagged ORDER BY a, b",
           "SELECT rowid, v FROM loose ORDER BY rowid",
           "SELECT * FROM priced ORDER BY id",
           "SELECT * FROM sqlite_sequence",
           "SELECT * FROM sqlite_stat1 ORDER BY tbl, idx",
           "SELECT rowid FROM memo_search WHERE memo_search MATCH 'cafe OR panaderia'",
           "SELECT * FROM entry_view ORDER BY id",
           "SELECT id FROM entry INDEXED BY entry_memo WHERE lower(memo) = 'rent'",
           "PRAGMA user_version",
           "PRAGMA application_id",
           "PRAGMA integrity_check",
           "PRAGMA foreign_key_check",
       }) {
    // The query itself goes in as a heading. A query without rows, such as foreign_key_check on
    // sound data, still leaves its mark, and a row cannot pass for the result of the neighbouring
    // query.
    out.push_back(std::string("-- ") + sql);
    auto result = rows(db, sql);
    out.insert(out.end(), result.begin(), result.end());
  }
  return out;
}

// The copy is a working database: the trigger fires, AUTOINCREMENT goes on
// after the deleted row, the full-text table takes new rows.
void expectWorking(sqlite3* db) {
  // This writes to the database, so any comparison with the source content has to come first. The
  // source had ids 1 to 4 and a sequence of 5, and log had five rows. One insert must therefore
  // give id 6 and exactly six log rows; a copy that fired the trigger while filling entry would
  // show more.
  exec(db, "INSERT INTO entry(accountID, memo, amountMinor) VALUES (2, 'Café nuevo', 10)");
  EXPECT_EQ(rows(db, "SELECT max(id), (SELECT count(*) FROM log) FROM entry"),
            std::vector<std::string>{"6|6"});
  // No trigger feeds the search table, so the new row is added by hand. Together with 'Café Olé'
  // in row 1 it makes two matches for the unaccented 'cafe'.
  exec(db, "INSERT INTO memo_search(rowid, memo) VALUES (6, 'Café nuevo')");
  EXPECT_EQ(rows(db, "SELECT count(*) FROM memo_search WHERE memo_search MATCH 'cafe'"),
            std::vector<std::string>{"2"});
}

enum class Kind { raw, passphrase, plain };

const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::raw:
      return "raw";
    case Kind::passphrase:
      return "passphrase";
    case Kind::plain:
      return "plain";
  }
  return "";
}

// Files of each kind; registrations keep each file's key (and a
// passphrase's stretched keys) for the whole test.
class CipherCopyTest : public ::testing::Test {
 protected:
  // Gives the path for a file and, for the two encrypted kinds, registers its key first. Callers
  // then open or attach the path with a null key, so this has to run before the file is first
  // opened. A plain file gets no registration.
  std::string fileFor(Kind kind, const std::string& name) {
    std::string path = folder_.file(name);
    if (kind == Kind::raw) registrations_.push_back(CipherLayer::registerKey(path, rawKey(20)));
    if (kind == Kind::passphrase) {
      registrations_.push_back(
          CipherLayer::registerKey(path, CipherKey::passphrase("a passphrase for copies")));
    }
    return path;
  }

  // Builds the same content once for each kind. buildSource uses no random values, so expected_
  // may be overwritten on each pass and the last value stands for all three sources.
  void SetUp() override {
    for (Kind kind : {Kind::raw, Kind::passphrase, Kind::plain}) {
      std::string path = fileFor(kind, std::string("source-") + nameOf(kind) + ".sqlite");
      sources_[kind] = path;
      Database db = openDatabase(path, nullptr);
      buildSource(db.get());
      expected_ = contentOf(db.get());
      // SQLite checkpoints and deletes a log when the last connection to a database closes.
      // Holding these connections keeps that from happening when a test closes its own connection
      // to a source.
      keepOpen_.push_back(std::move(db));
    }
  }

  // Checks a copy of the source data at `path` of kind `kind`.
  void expectCopy(const std::string& path, Kind kind) {
    // The bytes are read before the copy is opened, so they show the file as the copying left it,
    // without anything a later connection writes.
    auto bytes = fileBytes(path);
    // Guards the look at the file's first bytes below. A failed ASSERT returns from this helper
    // only; the calling loop goes on with the next direction.
    ASSERT_GE(bytes.size(), kCipherPageSize);
    EXPECT_EQ(isPlainDatabaseMagic(bytes.data()), kind == Kind::plain);
    // 'Panader' is the ASCII part of the memo 'Panadería', so the search does not depend on how
    // the accented letter is encoded. It must be readable in a plain file and absent from an
    // encrypted one.
    EXPECT_EQ(contains(bytes, "Panader"), kind == Kind::plain);
    Database db = openDatabase(path, nullptr);
    EXPECT_EQ(contentOf(db.get()), expected_);
    // Last, because it adds rows that expected_ does not have.
    expectWorking(db.get());
  }

  // Members are destroyed in reverse order: the connections in keepOpen_ close first, then the
  // registrations go, and the folder goes last. Moving folder_ or registrations_ below keepOpen_
  // would end them while databases are still open.
  TempFolder folder_;
  std::vector<KeyRegistration> registrations_;
  std::map<Kind, std::string> sources_;
  std::vector<Database> keepOpen_;
  std::vector<std::string> expected_;
};

// The six ordered pairs of two different kinds. Each source kind appears twice, so a test must
// leave a source as it found it for the second pair.
const std::vector<std::pair<Kind, Kind>> kDirections = {
    {Kind::raw, Kind::passphrase},   {Kind::raw, Kind::plain}, {Kind::passphrase, Kind::raw},
    {Kind::passphrase, Kind::plain}, {Kind::plain, Kind::raw}, {Kind::plain, Kind::passphrase},
};

TEST_F(CipherCopyTest, ExportCopiesEverythingInEveryDirection) {
  for (const auto& [from, to] : kDirections) {
    const std::string name = std::string(nameOf(from)) + "-to-" + nameOf(to);
    SCOPED_TRACE(name);
    const std::string target = fileFor(to, name + ".sqlite");
    {
      Database db = openDatabase(sources_[from], nullptr);
      // This setting belongs to the connection, not to the file. It is switched on here so that
      // the check after the export can tell whether the export left it as it was.
      exec(db.get(), "PRAGMA foreign_keys = ON");
      // The key argument is null because fileFor has already registered one for the target, if its
      // kind needs one.
      ASSERT_EQ(CipherLayer::attach(db.get(), target, "copy", nullptr), SQLITE_OK);
      EXPECT_EQ(rows(db.get(), "SELECT sqlcipher_export('copy')"),
                std::vector<std::string>{"NULL"});
      // The same connection sees the copied schema at once.
      EXPECT_EQ(rows(db.get(), "SELECT count(*) FROM copy.entry_view"),
                std::vector<std::string>{"4"});
      // DETACH fails while the attached database is in a transaction, so this also shows that the
      // export ended its own. It closes the target before expectCopy reads the file.
      exec(db.get(), "DETACH DATABASE copy");
      EXPECT_EQ(rows(db.get(), "PRAGMA foreign_keys"), std::vector<std::string>{"1"});
    }
    expectCopy(target, to);
  }
}

// A copy larger than the target's page cache spills pages into the new
// file before its first page is written.
TEST_F(CipherCopyTest, ExportLargerThanThePageCacheCopiesEverything) {
  for (const auto& [from, to] : kDirections) {
    const std::string name = std::string(nameOf(from)) + "-to-" + nameOf(to) + "-large";
    SCOPED_TRACE(name);
    const std::string target = fileFor(to, name + ".sqlite");
    {
      Database db = openDatabase(sources_[from], nullptr);
      // Adds 600 rows of 2000 characters to the 304 that loose already has, giving 904 on both
      // sides of the count comparison below.
      exec(db.get(),
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)\n"
           "INSERT INTO loose(v) SELECT printf('%02000d', i) FROM n");
      ASSERT_EQ(CipherLayer::attach(db.get(), target, "copy", nullptr), SQLITE_OK);
      // A positive cache_size counts pages. It is set on the attached schema alone, so it has to
      // follow the attach, and the source keeps its own cache.
      exec(db.get(), "PRAGMA copy.cache_size = 16");
      EXPECT_EQ(rows(db.get(), "SELECT sqlcipher_export('copy')"),
                std::vector<std::string>{"NULL"});
      EXPECT_EQ(rows(db.get(), "SELECT count(*) FROM copy.loose"),
                rows(db.get(), "SELECT count(*) FROM main.loose"));
      exec(db.get(), "DETACH DATABASE copy");
      // Takes the added rows out again; the original ones have at most 300 characters. Otherwise
      // the second direction from the same source would start with 600 long rows, add 600 more,
      // and fail the final count with 1200.
      exec(db.get(), "DELETE FROM loose WHERE length(v) = 2000");
    }
    auto bytes = fileBytes(target);
    // With two such rows to a page, 600 rows fill 300 pages, far more than the 16 the cache holds.
    ASSERT_GE(bytes.size(), 300 * kCipherPageSize);
    EXPECT_EQ(isPlainDatabaseMagic(bytes.data()), to == Kind::plain);
    Database copy = openDatabase(target, nullptr);
    EXPECT_EQ(rows(copy.get(), "PRAGMA quick_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(rows(copy.get(), "SELECT count(*) FROM loose WHERE length(v) = 2000"),
              std::vector<std::string>{"600"});
  }
}

TEST_F(CipherCopyTest, BackupCopiesEverythingInEveryDirection) {
  for (const auto& [from, to] : kDirections) {
    const std::string name = std::string(nameOf(from)) + "-to-" + nameOf(to);
    SCOPED_TRACE(name);
    const std::string target = fileFor(to, name + ".sqlite");
    {
      Database source = openDatabase(sources_[from], nullptr);
      Database destination = openDatabase(target, nullptr);
      // The backup lands in a destination that uses a log. Closing the destination at the end of
      // this block, as its last connection, checkpoints that log, so the pages are in the main
      // file when expectCopy reads its bytes.
      exec(destination.get(), "PRAGMA journal_mode = WAL");
      sqlite3_backup* backup = sqlite3_backup_init(destination.get(), "main", source.get(), "main");
      ASSERT_NE(backup, nullptr) << sqlite3_errmsg(destination.get());
      // A step of -1 copies all remaining pages in one call, and success is SQLITE_DONE, not
      // SQLITE_OK.
      EXPECT_EQ(sqlite3_backup_step(backup, -1), SQLITE_DONE);
      // Finish releases the backup object and reports an error from earlier steps. It must come
      // before the two connections close.
      EXPECT_EQ(sqlite3_backup_finish(backup), SQLITE_OK) << sqlite3_errmsg(destination.get());
    }
    expectCopy(target, to);
  }
}

TEST(CipherExportTest, ConvertsAFileMadeWithoutReservedSpace) {
  TempFolder folder;
  const std::string plainPath = folder.file("foreign.sqlite");
  {
    sqlite3* raw = nullptr;
    // Naming the "unix" VFS goes around the cipher layer, so SQLite lays out the pages by itself
    // and reserves no space in them.
    ASSERT_EQ(sqlite3_open_v2(plainPath.c_str(), &raw, kReadWriteCreate, "unix"), SQLITE_OK);
    Database db(raw);
    buildSource(db.get());
  }
  CipherKey key = rawKey(21);
  const std::string backupPath = folder.file("backup.sqlite");
  const std::string exportPath = folder.file("export.sqlite");
  Database plain = openDatabase(plainPath, nullptr);
  const auto expected = contentOf(plain.get());

  // Its pages have no room for IV and MAC, so a page-by-page copy is refused.
  {
    Database destination = openDatabase(backupPath, &key);
    sqlite3_backup* backup = sqlite3_backup_init(destination.get(), "main", plain.get(), "main");
    ASSERT_NE(backup, nullptr);
    EXPECT_NE(sqlite3_backup_step(backup, -1), SQLITE_DONE);
    // The refusal must show here too, for a caller that looks only at the result of finish.
    EXPECT_NE(sqlite3_backup_finish(backup), SQLITE_OK);
  }
  EXPECT_FALSE(contains(fileBytes(backupPath), "Panader"));

  // The export carries over schema and rows instead of page images, so the new file gets its own
  // page layout with room for what encryption adds.
  ASSERT_EQ(CipherLayer::attach(plain.get(), exportPath, "encrypted", &key), SQLITE_OK);
  exec(plain.get(), "SELECT sqlcipher_export('encrypted')");
  exec(plain.get(), "DETACH DATABASE encrypted");
  Database copy = openDatabase(exportPath, &key);
  EXPECT_EQ(contentOf(copy.get()), expected);
  EXPECT_FALSE(contains(fileBytes(exportPath), "Panader"));
}

TEST(CipherExportTest, RefusesBadTargetsAndLeavesThemAsTheyWere) {
  TempFolder folder;
  Database db = openDatabase(folder.file("source.sqlite"), nullptr);
  buildSource(db.get());
  CipherKey key = rawKey(22);
  const std::string busy = folder.file("busy.sqlite");
  {
    Database other = openDatabase(busy, &key);
    // The name account also exists in the source, so an export into this file would collide with
    // it. The single row 'kept' shows afterwards whether anything was touched.
    exec(other.get(), "CREATE TABLE account(kept TEXT); INSERT INTO account VALUES ('kept')");
  }
  ASSERT_EQ(CipherLayer::attach(db.get(), busy, "busy", &key), SQLITE_OK);
  const std::vector<std::string> expected{"kept"};

  // In order: an unknown target, a target that is also the source, an unknown source, a NULL name,
  // and a target that already has a table.
  for (const char* sql : {"SELECT sqlcipher_export('nowhere')", "SELECT sqlcipher_export('main')",
                          "SELECT sqlcipher_export('busy', 'nowhere')",
                          "SELECT sqlcipher_export(NULL)", "SELECT sqlcipher_export('busy')"}) {
    Outcome outcome = run(db.get(), sql);
    EXPECT_NE(outcome.code, SQLITE_OK) << sql;
    EXPECT_FALSE(outcome.message.empty()) << sql;
  }
  EXPECT_EQ(rows(db.get(), "SELECT * FROM busy.account"), expected);
  EXPECT_EQ(rows(db.get(), "SELECT count(*) FROM busy.sqlite_schema"),
            std::vector<std::string>{"1"});
  // buildSource switched this on for the same connection, so the refused exports must leave it on
  // as well.
  EXPECT_EQ(rows(db.get(), "PRAGMA foreign_keys"), std::vector<std::string>{"1"});

  // The function cannot be planted in the schema to run on someone else.
  EXPECT_NE(run(db.get(),
                "CREATE VIEW sneaky AS SELECT sqlcipher_export('busy');"
                " SELECT * FROM sneaky")
                .code,
            SQLITE_OK);
}

// A stored CREATE text is prepared on its own: whatever follows its one
// statement is refused before anything of it runs.
TEST(CipherExportTest, RunsNothingThatFollowsAStoredStatement) {
  TempFolder folder;
  VictimFile victim(folder.file("victim.sqlite"));
  const std::string created = folder.file("created.sqlite");
  const std::string sourcePath = folder.file("source.sqlite");
  {
    Database db = openDatabase(sourcePath, nullptr);
    exec(db.get(), plantTableSql(victim, created));
  }
  // A fresh connection reads the schema from the file, so the export meets the planted text as
  // stored data.
  Database db = openDatabase(sourcePath, nullptr);
  CipherKey key = rawKey(23);
  ASSERT_EQ(CipherLayer::attach(db.get(), folder.file("copy.sqlite"), "copy", &key), SQLITE_OK);
  // Listed after the attach, so files that the attach itself makes are included and only the
  // export can cause a difference.
  const auto before = folderEntries(folder.file(""));

  Outcome outcome = run(db.get(), "SELECT sqlcipher_export('copy')");
  EXPECT_NE(outcome.code, SQLITE_OK);
  EXPECT_NE(outcome.message.find("followed by more text"), std::string::npos) << outcome.message;
  EXPECT_EQ(victim.content(), (std::vector<std::string>{"important", "1", "2", "3"}));
  // The planted text must not have attached a database of its own: only main and the export's
  // target are listed.
  EXPECT_EQ(rows(db.get(), "SELECT name FROM pragma_database_list ORDER BY name"),
            (std::vector<std::string>{"copy", "main"}));
  // The target stays empty, without even the table whose stored text was refused.
  EXPECT_EQ(rows(db.get(), "SELECT count(*) FROM copy.sqlite_schema"),
            std::vector<std::string>{"0"});
  exec(db.get(), "DETACH DATABASE copy");
  EXPECT_EQ(folderEntries(folder.file("")), before);
}

}  // namespace
}  // namespace cipher_export_test
}  // namespace coffer
