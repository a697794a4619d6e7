// The encrypting VFS on real files.
#include "db/cipher/cipher_vfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/cipher/page_codec.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace cipher_vfs_test {
namespace {

using namespace coffer::testing;

// The tests search raw file bytes for this text. It must stay free of single quotes, as fill
// pastes it into SQL, and must start with "Zanzibar", which countNotes matches on.
constexpr const char* kSecretText = "Zanzibar-Marmalade-7781";

// Fills a table with `count` rows that carry the secret text, spread over
// several pages.
void fill(sqlite3* db, int count) {
  // IF NOT EXISTS lets a test call fill again on the same database to add more rows.
  exec(db, "CREATE TABLE IF NOT EXISTS note(id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
  // The recursive query counts from 1 up to count, so it inserts at least one row. Each body is
  // the secret, the row number and 80 random hex digits, about 108 characters, so 200 rows need
  // more than five pages.
  exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(count) + ") INSERT INTO note(body) SELECT '" + kSecretText +
               " ' || i || ' ' || hex(randomblob(40)) FROM n");
}

std::string countNotes(sqlite3* db) {
  auto result = rows(db, "SELECT count(*) FROM note WHERE body LIKE 'Zanzibar%'");
  // A query that gave no rows yields an empty string, which fails the caller's comparison without
  // indexing into an empty vector.
  return result.empty() ? "" : result[0];
}

TEST(CipherVfsTest, KeyedDatabaseAndWalHoldNoPlainText) {
  TempFolder folder;
  const std::string path = folder.file("ledger.sqlite");
  CipherKey key = rawKey(1);
  {
    Database db = openDatabase(path, &key);
    exec(db.get(), "PRAGMA journal_mode = WAL");
    // Without this SQLite could move the log into the database by itself, and the log would no
    // longer be sure to hold the rows when it is inspected.
    exec(db.get(), "PRAGMA wal_autocheckpoint = 0");
    fill(db.get(), 200);
    auto wal = fileBytes(path + "-wal");
    // A log has a 32-byte header and then frames of 24 + 4096 = 4120 bytes, so this demands more
    // than four pages of content. A nearly empty log would pass the search below without proving
    // anything.
    ASSERT_GT(wal.size(), 32u + 4 * 4120u) << "the rows live in the log before a checkpoint";
    EXPECT_FALSE(contains(wal, kSecretText));
    EXPECT_FALSE(contains(fileBytes(path), kSecretText));
    // Copies the logged pages into the database file and empties the log, so the checks after this
    // scope see every row in the main file.
    exec(db.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
  }
  auto bytes = fileBytes(path);
  ASSERT_GE(bytes.size(), 5 * kCipherPageSize);
  EXPECT_EQ(bytes.size() % kCipherPageSize, 0u);
  EXPECT_FALSE(contains(bytes, kSecretText));
  // SQLite keeps the text of each CREATE statement in the schema table, so a plain page 1 would
  // show it.
  EXPECT_FALSE(contains(bytes, "CREATE TABLE"));
  EXPECT_FALSE(isPlainDatabaseMagic(bytes.data()));

  Database again = openDatabase(path, &key);
  EXPECT_EQ(countNotes(again.get()), "200");
  EXPECT_EQ(rows(again.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST(CipherVfsTest, RollbackJournalHoldsNoPlainPages) {
  TempFolder folder;
  const std::string path = folder.file("journal.sqlite");
  CipherKey key = rawKey(2);
  Database db = openDatabase(path, &key);
  // PERSIST leaves the journal file in place after a commit, so its page images can still be read
  // from disk. The default mode would delete it.
  exec(db.get(), "PRAGMA journal_mode = PERSIST");
  fill(db.get(), 100);
  // The journal keeps the old images of every page this update touches.
  exec(db.get(), "UPDATE note SET body = 'replaced'");
  auto journal = fileBytes(path + "-journal");
  // Proves that the journal holds several page images before the search for the secret is allowed
  // to count.
  ASSERT_GT(journal.size(), 4 * kCipherPageSize);
  EXPECT_FALSE(contains(journal, kSecretText));
  EXPECT_FALSE(contains(fileBytes(path), kSecretText));

  // With a tiny cache the update spills into the file; rolling it back reads
  // the old pages from the journal.
  exec(db.get(), "PRAGMA cache_size = 2");
  const auto committed = fileBytes(path);
  // Each new body has 600 characters, about 60000 bytes over 100 rows. That is far beyond a cache
  // of two pages, so SQLite has to write changed pages to the file before any commit.
  exec(db.get(), "BEGIN; UPDATE note SET body = hex(randomblob(300));");
  ASSERT_NE(fileBytes(path), committed) << "the update has spilled into the file";
  // The journal now holds the pages as last committed, where every body reads "replaced", so that
  // is the text to look for here.
  EXPECT_FALSE(contains(fileBytes(path + "-journal"), "replaced"));
  exec(db.get(), "ROLLBACK");
  // All 100 rows return only if the journalled pages come back through the cipher unchanged.
  EXPECT_EQ(rows(db.get(), "SELECT count(*) FROM note WHERE body = 'replaced'"),
            std::vector<std::string>{"100"});
  EXPECT_EQ(rows(db.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST(CipherVfsTest, PragmaKeyKeysAConnectionBeforeItsFirstRead) {
  TempFolder folder;
  const std::string rawPath = folder.file("raw.sqlite");
  const std::string passPath = folder.file("pass.sqlite");
  for (const auto& [path, keyText] : std::vector<std::pair<std::string, std::string>>{
           {rawPath, rawKeyText(3)}, {passPath, "it's a passphrase"}}) {
    SCOPED_TRACE(keyText);
    {
      Database db = openDatabase(path, nullptr);
      EXPECT_EQ(rows(db.get(), "PRAGMA key = \"" + keyText + "\""), std::vector<std::string>{"ok"});
      fill(db.get(), 20);
    }
    EXPECT_FALSE(isPlainDatabaseMagic(fileBytes(path).data()));
    Database db = openDatabase(path, nullptr);
    exec(db.get(), "PRAGMA key = \"" + keyText + "\"");
    EXPECT_EQ(countNotes(db.get()), "20");
    // Once read, the same key is confirmed and any other refused.
    EXPECT_EQ(rows(db.get(), "PRAGMA key = \"" + keyText + "\""), std::vector<std::string>{"ok"});
    // A refused key must not disturb the keys in use, hence the second count on the same
    // connection.
    EXPECT_EQ(run(db.get(), "PRAGMA key = 'different'").code, SQLITE_ERROR);
    EXPECT_EQ(countNotes(db.get()), "20");
  }
  // Both forms meet the layer's own keys.
  CipherKey raw = rawKey(3);
  EXPECT_EQ(countNotes(openDatabase(rawPath, &raw).get()), "20");
  CipherKey pass = CipherKey::passphrase("it's a passphrase");
  EXPECT_EQ(countNotes(openDatabase(passPath, &pass).get()), "20");

  Database empty = openDatabase(folder.file("none.sqlite"), nullptr);
  EXPECT_EQ(run(empty.get(), "PRAGMA key").code, SQLITE_ERROR);
  EXPECT_EQ(run(empty.get(), "PRAGMA key = ''").code, SQLITE_ERROR);
}

TEST(CipherVfsTest, WrongOrMissingKeyFailsAsNotADatabaseAndChangesNothing) {
  TempFolder folder;
  const std::string path = folder.file("locked.sqlite");
  CipherKey key = rawKey(4);
  {
    Database db = openDatabase(path, &key);
    exec(db.get(), "PRAGMA journal_mode = WAL");
    // Closing the last connection checkpoints the log, so the database file alone holds the rows
    // when it is read into before.
    fill(db.get(), 50);
  }
  const auto before = fileBytes(path);
  CipherKey wrong = rawKey(5);
  // The first 66 characters are x' and the 64 key digits; 32 salt digits and the closing quote
  // follow. The key bytes are therefore right while the salt differs from the one in the file, and
  // that alone must be enough to fail.
  CipherKey wrongSalt =
      CipherKey::fromKeyText(rawKeyText(4).substr(0, 66) + std::string(32, '0') + "'");
  // Pointers let one loop cover the wrong key, the wrong salt and, as nullptr, no key at all.
  for (const CipherKey* attempt : std::vector<const CipherKey*>{&wrong, &wrongSalt, nullptr}) {
    Database db = openDatabase(path, attempt);
    // Opening succeeds whatever the key, as SQLite reads the file lazily. The error appears with
    // the first statement that needs a page.
    ASSERT_NE(db, nullptr);
    Outcome outcome = run(db.get(), "PRAGMA journal_mode = WAL");
    EXPECT_EQ(outcome.code, SQLITE_NOTADB) << outcome.message;
    EXPECT_EQ(run(db.get(), "INSERT INTO note(body) VALUES ('x')").code, SQLITE_NOTADB);
  }
  // Neither the journal mode change nor the insert may have written a byte.
  EXPECT_EQ(fileBytes(path), before);
}

// A log left behind by a connection that did not checkpoint is recovered
// from its frames (their checksums hold over the decrypted pages), and an
// attempt without the right key leaves it alone instead of dropping it.
TEST(CipherVfsTest, LeftoverWalRecoversAndOutlastsWrongKeys) {
  TempFolder folder;
  const std::string path = folder.file("leftover.sqlite");
  CipherKey key = rawKey(13);
  {
    Database db = openDatabase(path, &key);
    exec(db.get(), "PRAGMA journal_mode = WAL");
    // Together with the close setting below this keeps the rows in the log: no checkpoint while
    // writing, and none when the connection closes.
    exec(db.get(), "PRAGMA wal_autocheckpoint = 0");
    fill(db.get(), 200);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  // Both files are read after the connection has closed, so they are the exact state a later
  // connection finds.
  const auto database = fileBytes(path);
  const auto wal = fileBytes(path + "-wal");
  ASSERT_GT(wal.size(), 32u + 4 * 4120u);
  CipherKey wrong = rawKey(14);
  for (const CipherKey* attempt : std::vector<const CipherKey*>{&wrong, nullptr}) {
    Database db = openDatabase(path, attempt);
    // The query makes SQLite read the database, the point at which it could also take the log for
    // stale.
    EXPECT_EQ(run(db.get(), "SELECT count(*) FROM note").code, SQLITE_NOTADB);
  }
  EXPECT_EQ(fileBytes(path), database);
  EXPECT_EQ(fileBytes(path + "-wal"), wal);

  // The right key comes last, because closing this connection may checkpoint the log and change
  // both files compared above.
  Database db = openDatabase(path, &key);
  // These rows were never checkpointed, so a count of 200 means that recovery accepted the frames.
  EXPECT_EQ(countNotes(db.get()), "200");
  EXPECT_EQ(rows(db.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// Once the key has opened a page of the file, a page that fails its MAC is
// damage (SQLITE_CORRUPT), not a wrong key (SQLITE_NOTADB). Page 1 damaged
// is told apart through page 2; a damaged salt or a file shorter than one
// page leaves nothing to prove the key with.
TEST(CipherVfsTest, DamagedPagesReadAsDamagedNotAsAWrongKey) {
  TempFolder folder;
  const std::string path = folder.file("damaged.sqlite");
  CipherKey key = rawKey(6);
  {
    Database db = openDatabase(path, &key);
    exec(db.get(), "PRAGMA journal_mode = WAL");
    fill(db.get(), 200);
  }
  const auto good = fileBytes(path);
  const std::size_t pages = good.size() / kCipherPageSize;
  // Page 5 is damaged by its offset further down, so the file must be at least that long.
  ASSERT_GE(pages, 5u);

  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    int code;
  };
  std::vector<Case> cases;
  for (std::size_t page = 0; page < pages; ++page) {
    // Three places on each page: byte 40 is ciphertext even on page 1, where the salt ends at 16;
    // the second lies just past the usable part, in the reserved tail; the third is the last byte
    // of the MAC.
    for (std::size_t within : {std::size_t{40}, kCipherPageUsable + 3, kCipherPageSize - 1}) {
      auto bytes = good;
      // Flips one bit in a fresh copy, so damage does not add up from case to case.
      bytes[page * kCipherPageSize + within] ^= 0x10;
      cases.push_back({"page " + std::to_string(page + 1) + " byte " + std::to_string(within),
                       bytes, SQLITE_CORRUPT});
    }
  }
  auto salt = good;
  // The salt feeds the key derivation, so one changed bit gives other keys and no page verifies
  // any more. The file then looks just like one opened with a wrong key.
  salt[5] ^= 0x01;
  cases.push_back({"salt", salt, SQLITE_NOTADB});
  // The last page loses 100 bytes while the earlier ones still prove the key, so this is damage.
  // Cut to 2000 bytes, the file has no whole page left to prove it with.
  cases.push_back({"last page cut short", {good.begin(), good.end() - 100}, SQLITE_CORRUPT});
  cases.push_back({"page 1 cut short", {good.begin(), good.begin() + 2000}, SQLITE_NOTADB});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFileBytes(path, c.bytes);
    {
      Database db = openDatabase(path, &key);
      // Summing over every body walks the whole table, so the damaged page is met wherever it
      // lies.
      Outcome read = run(db.get(), "SELECT sum(length(body)) FROM note");
      EXPECT_EQ(read.code, c.code) << read.message;
      EXPECT_EQ(run(db.get(), "UPDATE note SET body = body || '!'").code, c.code);
    }
    // The connection is closed by now, so this also covers anything written on close. The failed
    // update must leave the damaged bytes as they were.
    EXPECT_EQ(fileBytes(path), c.bytes);
  }

  // A wrong key on a damaged file is still a wrong key.
  auto damaged = good;
  // Damages page 5 and leaves page 1 whole. The right key still opens page 1 and reports damage,
  // while the wrong key opens nothing.
  damaged[4 * kCipherPageSize + 40] ^= 0x10;
  writeFileBytes(path, damaged);
  CipherKey wrong = rawKey(16);
  EXPECT_EQ(run(openDatabase(path, &wrong).get(), "SELECT count(*) FROM note").code, SQLITE_NOTADB);
  EXPECT_EQ(run(openDatabase(path, &key).get(), "SELECT count(*) FROM note").code, SQLITE_CORRUPT);
}

TEST(CipherVfsTest, PlainFilesStayPlainAndRefuseAKey) {
  TempFolder folder;
  // A file made by SQLite on its own: no reserved bytes.
  const std::string foreign = folder.file("foreign.sqlite");
  {
    sqlite3* raw = nullptr;
    // Naming the "unix" VFS goes around the encrypting one, so the file is laid out by SQLite
    // alone.
    ASSERT_EQ(sqlite3_open_v2(foreign.c_str(), &raw, kReadWriteCreate, "unix"), SQLITE_OK);
    Database db(raw);
    fill(db.get(), 10);
  }
  // A file made through the layer without a key.
  const std::string own = folder.file("own.sqlite");
  // The temporary connection lives until the end of the statement, so the file is closed before
  // its bytes are read.
  fill(openDatabase(own, nullptr).get(), 10);
  auto ownBytes = fileBytes(own);
  ASSERT_TRUE(isPlainDatabaseMagic(ownBytes.data()));
  // Byte 20 of the header is the reserved size per page. It has to be set when the file is
  // created, as it fixes the room each page has for content.
  EXPECT_EQ(ownBytes[20], kCipherPageReserve) << "new files keep room for the cipher";
  EXPECT_TRUE(contains(ownBytes, kSecretText));

  CipherKey key = rawKey(7);
  for (const std::string& path : {foreign, own}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(countNotes(openDatabase(path, nullptr).get()), "10");
    const auto before = fileBytes(path);
    Database keyed = openDatabase(path, &key);
    // A key on a plain file is an error and does not fall back to plain reading, so a caller
    // cannot take the file for an encrypted one.
    Outcome outcome = run(keyed.get(), "SELECT count(*) FROM note");
    EXPECT_EQ(outcome.code, SQLITE_NOTADB) << outcome.message;
    EXPECT_EQ(fileBytes(path), before);
    // Keying an open plain database after its first read fails as well.
    Database plain = openDatabase(path, nullptr);
    EXPECT_EQ(countNotes(plain.get()), "10");
    EXPECT_EQ(run(plain.get(), "PRAGMA key = 'late'").code, SQLITE_ERROR);
  }
}

TEST(CipherVfsTest, AnswersCipherVersionAndRefusesOtherCipherSettings) {
  TempFolder folder;
  CipherKey key = rawKey(8);
  Database keyed = openDatabase(folder.file("keyed.sqlite"), &key);
  Database plain = openDatabase(folder.file("plain.sqlite"), nullptr);
  sqlite3* rawMemory = nullptr;
  ASSERT_EQ(CipherLayer::openMemory(&rawMemory), SQLITE_OK);
  Database memory(rawMemory);
  const std::vector<std::string> version{kCipherVersionText};
  // The three connections are keyed, plain and in memory; the answers must not depend on which one
  // is asked.
  for (sqlite3* db : {keyed.get(), plain.get(), memory.get()}) {
    EXPECT_EQ(rows(db, "PRAGMA cipher_version"), version);
    EXPECT_EQ(run(db, "PRAGMA rekey = 'new'").code, SQLITE_ERROR);
    EXPECT_EQ(run(db, "PRAGMA cipher_page_size = 1024").code, SQLITE_ERROR);
    EXPECT_EQ(run(db, "PRAGMA kdf_iter = 64000").code, SQLITE_ERROR);
  }
  EXPECT_EQ(run(memory.get(), "PRAGMA key = 'x'").code, SQLITE_ERROR);

  // SQLite's own in-memory database has no file to answer for it.
  sqlite3* rawBare = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &rawBare), SQLITE_OK);
  Database bare(rawBare);
  EXPECT_TRUE(rows(bare.get(), "PRAGMA cipher_version").empty());
}

TEST(CipherVfsTest, MemoryDatabasesArePrivateAndWork) {
  sqlite3* first = nullptr;
  sqlite3* second = nullptr;
  ASSERT_EQ(CipherLayer::openMemory(&first), SQLITE_OK);
  ASSERT_EQ(CipherLayer::openMemory(&second), SQLITE_OK);
  Database a(first);
  Database b(second);
  // The outcome is dropped on purpose: whether or not the mode changes, the database has to work
  // afterwards.
  run(a.get(), "PRAGMA journal_mode = WAL");
  fill(a.get(), 30);
  EXPECT_EQ(countNotes(a.get()), "30");
  // The table exists in the first database alone, so the error shows that the two share no
  // content.
  EXPECT_EQ(run(b.get(), "SELECT * FROM note").code, SQLITE_ERROR);

  // Files attached to an in-memory database still go to disk, keyed.
  TempFolder folder;
  const std::string path = folder.file("from-memory.sqlite");
  CipherKey key = rawKey(15);
  ASSERT_EQ(CipherLayer::attach(a.get(), path, "disk", &key), SQLITE_OK);
  // Copies the schema and rows of the in-memory database into the attached file, which encrypts
  // them under the key given to attach.
  exec(a.get(), "SELECT sqlcipher_export('disk')");
  // Detaching closes the file, so its bytes are complete when they are searched and opened again
  // below.
  exec(a.get(), "DETACH DATABASE disk");
  EXPECT_FALSE(contains(fileBytes(path), kSecretText));
  EXPECT_EQ(countNotes(openDatabase(path, &key).get()), "30");
}

TEST(CipherVfsTest, EveryConnectionKeepsTempDataInMemoryAndTriggersFlat) {
  TempFolder folder;
  sqlite3* raw = nullptr;
  // Makes the layer's VFS the default, so the bare sqlite3_open below, which names no VFS, goes
  // through it as well.
  CipherLayer::install();
  ASSERT_EQ(sqlite3_open(folder.file("settings.sqlite").c_str(), &raw), SQLITE_OK);
  Database direct(raw);
  Database opened = openDatabase(folder.file("other.sqlite"), nullptr);
  for (sqlite3* db : {direct.get(), opened.get()}) {
    // The value 2 means MEMORY: temporary tables and sorts stay out of temporary files on disk.
    EXPECT_EQ(rows(db, "PRAGMA temp_store"), std::vector<std::string>{"2"});
    EXPECT_EQ(rows(db, "PRAGMA recursive_triggers"), std::vector<std::string>{"0"});
  }
  // Asking for a null name returns the default VFS, which must be the layer's own.
  EXPECT_EQ(std::string(sqlite3_vfs_find(nullptr)->zName), CipherLayer::vfsName());
}

TEST(CipherVfsTest, AttachesFilesUnderTheirOwnKeys) {
  TempFolder folder;
  const std::string mainPath = folder.file("main.sqlite");
  const std::string helperPath = folder.file("helper.sqlite");
  const std::string sqlPath = folder.file("sql.sqlite");
  CipherKey mainKey = rawKey(9);
  CipherKey otherKey = rawKey(10);
  {
    Database db = openDatabase(mainPath, &mainKey);
    // The attached file gets a different key from the main one, so a mix-up of the two shows when
    // the files are reopened.
    ASSERT_EQ(CipherLayer::attach(db.get(), helperPath, "other", &otherKey), SQLITE_OK)
        << sqlite3_errmsg(db.get());
    exec(db.get(), "CREATE TABLE other.note(id INTEGER PRIMARY KEY, body TEXT)");
    exec(db.get(), std::string("INSERT INTO other.note(body) VALUES ('") + kSecretText + " 1')");
    exec(db.get(), "DETACH DATABASE other");
    // The statement the conversion code runs: the KEY clause is SQLite's
    // and ignored; the registration carries the key.
    KeyRegistration registration = CipherLayer::registerKey(sqlPath, otherKey.copy());
    sqlite3_stmt* attach = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db.get(), "ATTACH DATABASE ? AS encrypted KEY ?", -1, &attach, nullptr),
        SQLITE_OK);
    sqlite3_bind_text(attach, 1, sqlPath.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(attach, 2, "ignored", -1, SQLITE_STATIC);
    // The file is attached in this step, not when the statement is prepared, so the registration
    // must still be held here.
    EXPECT_EQ(sqlite3_step(attach), SQLITE_DONE);
    sqlite3_finalize(attach);
    exec(db.get(), "CREATE TABLE encrypted.t(v)");
    exec(db.get(), "DETACH DATABASE encrypted");
  }
  for (const std::string& path : {helperPath, sqlPath}) {
    EXPECT_FALSE(isPlainDatabaseMagic(fileBytes(path).data()));
    // The main database's key must fail on both files, which shows that neither took over the key
    // of the connection it was attached to.
    EXPECT_EQ(run(openDatabase(path, &mainKey).get(), "SELECT 1 FROM sqlite_schema").code,
              SQLITE_NOTADB);
    // Each file has one table and no index, as an INTEGER PRIMARY KEY needs none, so the schema
    // holds exactly one entry.
    EXPECT_EQ(rows(openDatabase(path, &otherKey).get(), "SELECT count(*) FROM sqlite_schema"),
              std::vector<std::string>{"1"});
  }
  EXPECT_FALSE(contains(fileBytes(helperPath), kSecretText));
}

TEST(CipherVfsTest, ConnectionsShareAKeyedWalDatabase) {
  TempFolder folder;
  const std::string path = folder.file("shared.sqlite");
  CipherKey key = rawKey(11);
  Database writer = openDatabase(path, &key);
  exec(writer.get(), "PRAGMA journal_mode = WAL");
  fill(writer.get(), 10);
  Database reader = openDatabase(path, nullptr);
  exec(reader.get(), "PRAGMA key = \"" + rawKeyText(11) + "\"");
  EXPECT_EQ(countNotes(reader.get()), "10");
  fill(writer.get(), 40);
  // The reader keeps its connection and must pick up the 40 rows added to the log since its last
  // count: 10 + 40 = 50.
  EXPECT_EQ(countNotes(reader.get()), "50");
  // Emptying the log makes the writer start it anew. The reader then has to find the first 50 rows
  // in the database file and the last 5 in the new log.
  exec(writer.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
  fill(writer.get(), 5);
  EXPECT_EQ(countNotes(reader.get()), "55");
  EXPECT_EQ(rows(reader.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// The file format end to end, against this test's own page cipher.
TEST(CipherVfsTest, FilesMatchAnIndependentPageCipherBothWays) {
  TempFolder folder;
  const auto keyBytes1 = keyBytes(12);
  CipherKey key = CipherKey::raw(keyBytes1);

  // A keyed file written by the layer, decrypted here into a plain file.
  const std::string layerFile = folder.file("layer.sqlite");
  fill(openDatabase(layerFile, &key).get(), 150);
  auto stored = fileBytes(layerFile);
  // The salt is the first 16 bytes of the file, so the start of page 1 is passed in to derive the
  // same keys as the layer.
  auto keys = independent::rawKeys(keyBytes1, stored.data());
  std::vector<std::uint8_t> plain;
  for (std::size_t page = 0; page * kCipherPageSize < stored.size(); ++page) {
    // Pages are numbered from 1 while the loop counts from 0. The number enters the MAC, so
    // passing the bare index would make every page fail.
    auto decrypted = independent::decryptPage(keys, static_cast<std::uint32_t>(page + 1),
                                              stored.data() + page * kCipherPageSize);
    ASSERT_EQ(decrypted.size(), kCipherPageSize) << "page " << page + 1 << " failed its MAC";
    plain.insert(plain.end(), decrypted.begin(), decrypted.end());
  }
  const std::string decryptedFile = folder.file("decrypted.sqlite");
  writeFileBytes(decryptedFile, plain);
  {
    sqlite3* raw = nullptr;
    // The "unix" VFS keeps the layer out, so SQLite itself judges whether the decrypted pages form
    // a sound database.
    ASSERT_EQ(sqlite3_open_v2(decryptedFile.c_str(), &raw, SQLITE_OPEN_READONLY, "unix"),
              SQLITE_OK);
    Database db(raw);
    EXPECT_EQ(countNotes(db.get()), "150");
    EXPECT_EQ(rows(db.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  }

  // That plain file encrypted here under a new salt, read by the layer.
  std::uint8_t salt[16];
  RAND_bytes(salt, sizeof salt);
  // The key bytes stay the same, but the new salt changes the MAC key, so the layer has to take
  // the salt from the file to read it.
  auto newKeys = independent::rawKeys(keyBytes1, salt);
  std::vector<std::uint8_t> encrypted;
  for (std::size_t page = 0; page * kCipherPageSize < plain.size(); ++page) {
    // The plain pages still have their reserved tail, so the IV and MAC fit without moving any
    // content. The salt is passed along because page 1 has to store it.
    auto page_ = independent::encryptPage(newKeys, static_cast<std::uint32_t>(page + 1),
                                          plain.data() + page * kCipherPageSize, salt);
    encrypted.insert(encrypted.end(), page_.begin(), page_.end());
  }
  const std::string testFile = folder.file("test.sqlite");
  writeFileBytes(testFile, encrypted);
  Database db = openDatabase(testFile, &key);
  EXPECT_EQ(countNotes(db.get()), "150");
  EXPECT_EQ(rows(db.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

}  // namespace
}  // namespace cipher_vfs_test
}  // namespace coffer
