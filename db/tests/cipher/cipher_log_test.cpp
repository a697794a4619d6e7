// The write-ahead log and the rollback journal of an encrypted database in
// the file format: checksums over the stored (encrypted) bytes, checked
// here with this file's own reading of the format, both for logs the layer
// writes and for logs written to the format without it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/cipher/cipher_vfs.h"
#include "db/cipher/page_codec.h"
#include "db/tests/support/cipher_log_support.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace cipher_log_test {
namespace {

using namespace coffer::testing;
namespace format = coffer::testing::independent;

constexpr const char* kSummary = "SELECT count(*), sum(length(payload)) FROM item";

Database openPlain(const std::string& path, int flags = kReadWriteCreate) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(path.c_str(), &raw, flags, "unix");
  return Database(raw);
}

std::vector<std::string> plainRows(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                   const std::string& sql) {
  writeFileBytes(path, bytes);
  Database db = openPlain(path, SQLITE_OPEN_READONLY);
  return rows(db.get(), sql);
}

format::Keys keysFor(std::uint8_t seed, const std::vector<std::uint8_t>& database) {
  return format::rawKeys(keyBytes(seed), database.data());
}

// An encrypted file with `count` rows, closed so that it has no log.
void makeDatabase(const std::string& path, std::uint8_t seed, int count) {
  CipherKey key = rawKey(seed);
  Database db = openDatabase(path, &key);
  exec(db.get(), "PRAGMA journal_mode = DELETE");
  exec(db.get(), "CREATE TABLE item(id INTEGER PRIMARY KEY, payload BLOB NOT NULL)");
  exec(db.get(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                     std::to_string(count) +
                     ") INSERT INTO item(payload) SELECT zeroblob(100) FROM n");
}

TEST(CipherLogTest, WalFramesAreChecksummedOverTheStoredBytes) {
  TempFolder folder;
  const std::string path = folder.file("wal.sqlite");
  CipherKey key = rawKey(50);
  std::vector<std::string> expected;
  {
    Database db = openDatabase(path, &key);
    exec(db.get(), "PRAGMA journal_mode = WAL");
    exec(db.get(), "PRAGMA wal_autocheckpoint = 0");
    exec(db.get(), "CREATE TABLE item(id INTEGER PRIMARY KEY, payload BLOB NOT NULL)");
    exec(db.get(),
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
         " INSERT INTO item(payload) SELECT randomblob(200) FROM n");
    // A transaction larger than the cache, on a second connection that has
    // not seen the frames before it: pages spill into the log, are written
    // again within the transaction, and the commit rewrites the checksums
    // of the frames after the first one written again.
    {
      Database other = openDatabase(path, &key);
      exec(other.get(), "PRAGMA cache_size = 4");
      exec(other.get(),
           "BEGIN; UPDATE item SET payload = randomblob(150);"
           " UPDATE item SET payload = randomblob(180) WHERE id % 2 = 0; COMMIT");
    }
    exec(db.get(), "INSERT INTO item(payload) VALUES (randomblob(3000))");
    expected = rows(db.get(), kSummary);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  const auto database = fileBytes(path);
  const auto wal = fileBytes(path + "-wal");
  const format::WalReport report = format::readWal(wal);
  ASSERT_TRUE(report.header);
  ASSERT_GT(report.total, 20u);
  EXPECT_EQ(report.valid.size(), report.total) << "a frame fails its checksum over stored bytes";
  EXPECT_EQ(report.committed(), report.total);

  // Replayed the way the format says, the log gives the rows the layer wrote.
  auto keys = keysFor(50, database);
  auto plain = format::decryptFile(keys, database);
  ASSERT_FALSE(plain.empty());
  ASSERT_TRUE(format::replayWal(keys, wal, plain));
  EXPECT_EQ(plainRows(folder.file("replayed.sqlite"), plain, kSummary), expected);

  // And the layer recovers the same log.
  Database db = openDatabase(path, &key);
  EXPECT_EQ(rows(db.get(), kSummary), expected);
  EXPECT_EQ(rows(db.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// Commits of hundreds of frames, their pages encrypted on other threads
// while SQLite writes the frames after them: each frame holds its own page
// under its number, the stored chain holds across every batch of frames,
// and the log, as a crash would leave it, reads back as written.
TEST(CipherLogTest, PagesEncryptedAlongsideLandInTheirOwnFrames) {
  TempFolder folder;
  const std::string path = folder.file("alongside.sqlite");
  CipherKey key = rawKey(58);
  Database db = openDatabase(path, &key);
  exec(db.get(), "PRAGMA journal_mode = WAL");
  exec(db.get(), "PRAGMA wal_autocheckpoint = 0");
  exec(db.get(), "CREATE TABLE item(id INTEGER PRIMARY KEY, payload BLOB NOT NULL)");
  exec(db.get(), "CREATE INDEX item_payload ON item(substr(payload, 1, 8))");
  for (int round = 0; round < 3; ++round) {
    exec(db.get(),
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
         " INSERT INTO item(payload) SELECT randomblob(1500) FROM n");
  }
  // Pages spilled and written again within one transaction.
  exec(db.get(), "PRAGMA cache_size = 10");
  exec(db.get(), "UPDATE item SET payload = randomblob(1200) WHERE id % 3 = 0");
  const auto expected = rows(db.get(), kSummary);

  const auto database = fileBytes(path);
  const auto wal = fileBytes(path + "-wal");
  const auto report = format::readWal(wal);
  ASSERT_TRUE(report.header);
  ASSERT_GT(report.total, 500u);
  EXPECT_EQ(report.valid.size(), report.total) << "a frame fails its checksum over stored bytes";
  EXPECT_EQ(report.committed(), report.total);
  std::set<std::string> ivs;
  for (const auto& frame : report.valid) {
    const auto* iv = wal.data() + frame.offset + format::kFrameHeader + 4016;
    ivs.emplace(reinterpret_cast<const char*>(iv), 16);
  }
  EXPECT_EQ(ivs.size(), report.valid.size()) << "two frames hold the same encrypted page";

  auto keys = keysFor(58, database);
  auto plain = format::decryptFile(keys, database);
  ASSERT_FALSE(plain.empty());
  ASSERT_TRUE(format::replayWal(keys, wal, plain));
  EXPECT_EQ(plainRows(folder.file("replayed.sqlite"), plain, kSummary), expected);

  writeFileBytes(folder.file("copy.sqlite"), database);
  writeFileBytes(folder.file("copy.sqlite-wal"), wal);
  Database copy = openDatabase(folder.file("copy.sqlite"), &key);
  EXPECT_EQ(rows(copy.get(), kSummary), expected);
  EXPECT_EQ(rows(copy.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// Frames reach the log many at a time: a transaction larger than the
// cache reads its spilled pages back before it commits, and each commit is
// whole in the log file when it returns, with no sync to push it there.
TEST(CipherLogTest, EachCommitIsWholeInTheLogWhenItReturns) {
  TempFolder folder;
  const std::string path = folder.file("held.sqlite");
  CipherKey key = rawKey(56);
  Database db = openDatabase(path, &key);
  exec(db.get(), "PRAGMA journal_mode = WAL");
  exec(db.get(), "PRAGMA wal_autocheckpoint = 0");
  exec(db.get(), "PRAGMA synchronous = OFF");
  exec(db.get(), "PRAGMA cache_size = 8");
  exec(db.get(), "CREATE TABLE item(id INTEGER PRIMARY KEY, payload BLOB NOT NULL)");
  exec(db.get(), "BEGIN");
  exec(db.get(),
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)"
       " INSERT INTO item(payload) SELECT randomblob(1000) FROM n");
  EXPECT_EQ(rows(db.get(), "SELECT count(*), sum(length(payload)) FROM item WHERE id % 2 = 1"),
            rows(db.get(), "SELECT 300, 300000"));
  exec(db.get(), "UPDATE item SET payload = randomblob(900) WHERE id % 5 = 0");
  exec(db.get(), "COMMIT");
  exec(db.get(), "INSERT INTO item(payload) VALUES (randomblob(2000))");

  // The files as a crash would leave them right after that commit, the
  // writer still open.
  const auto wal = fileBytes(path + "-wal");
  // 120 payloads of 900 bytes, 480 of 1000 and the last one.
  const auto expected = rows(db.get(), "SELECT 601, 590000");
  EXPECT_EQ(rows(db.get(), kSummary), expected);
  const auto report = format::readWal(wal);
  ASSERT_TRUE(report.header);
  ASSERT_GT(report.total, 200u);
  EXPECT_EQ(report.valid.size(), report.total);
  EXPECT_EQ(report.committed(), report.total);
  writeFileBytes(folder.file("copy.sqlite"), fileBytes(path));
  writeFileBytes(folder.file("copy.sqlite-wal"), wal);
  Database copy = openDatabase(folder.file("copy.sqlite"), &key);
  EXPECT_EQ(rows(copy.get(), kSummary), expected);
  EXPECT_EQ(rows(copy.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// A frame the log holds back reaches the file before the writer's lock
// goes: another writer then takes its place in the log, and nothing held
// lands over that writer's frames later.
TEST(CipherLogTest, HeldFramesAreWrittenBeforeTheWriteLockGoes) {
  TempFolder folder;
  const std::string path = folder.file("held.sqlite");
  CipherKey key = rawKey(57);
  Database first = openDatabase(path, &key);
  exec(first.get(), "PRAGMA journal_mode = WAL");
  exec(first.get(), "PRAGMA wal_autocheckpoint = 0");
  exec(first.get(), "CREATE TABLE item(id INTEGER PRIMARY KEY, payload BLOB NOT NULL)");
  exec(first.get(),
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)"
       " INSERT INTO item(payload) SELECT randomblob(500) FROM n");
  const auto log = fileBytes(path + "-wal");
  const auto report = format::readWal(log);
  ASSERT_EQ(report.valid.size(), report.total);

  // A frame of a transaction that is then rolled back, written as the
  // engine spills a page: header, then page, no commit size.
  sqlite3_file* file = nullptr;
  ASSERT_EQ(sqlite3_file_control(first.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &file),
            SQLITE_OK);
  exec(first.get(), "BEGIN IMMEDIATE");
  const sqlite3_int64 frame = format::kWalHeader + report.total * format::kFrame;
  std::uint8_t head[format::kFrameHeader] = {};
  format::putBe32(head, 2);
  std::memcpy(head + 8, log.data() + 16, 8);
  const std::vector<std::uint8_t> page(format::kPage, 0x5a);
  ASSERT_EQ(file->pMethods->xWrite(file, head, sizeof head, frame), SQLITE_OK);
  ASSERT_EQ(file->pMethods->xWrite(file, page.data(), format::kPage, frame + sizeof head),
            SQLITE_OK);
  exec(first.get(), "ROLLBACK");

  {
    Database second = openDatabase(path, &key);
    exec(second.get(), "INSERT INTO item(payload) VALUES (randomblob(3000)), (randomblob(3000))");
    sqlite3_db_config(second.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  // Whatever the first connection's log still held would go to the file now.
  sqlite3_int64 size = 0;
  ASSERT_EQ(file->pMethods->xFileSize(file, &size), SQLITE_OK);
  Database third = openDatabase(path, &key);
  EXPECT_EQ(rows(third.get(), kSummary), std::vector<std::string>{"22|16000"});
}

// Another connection restarting the log in between: a writer's memory of
// the frame it wrote last does not carry over to its next transaction.
TEST(CipherLogTest, FramesFollowTheLogAfterAnotherWriterRestartsIt) {
  TempFolder folder;
  const std::string path = folder.file("two.sqlite");
  CipherKey key = rawKey(55);
  Database first = openDatabase(path, &key);
  exec(first.get(), "PRAGMA journal_mode = WAL");
  exec(first.get(), "PRAGMA wal_autocheckpoint = 0");
  exec(first.get(), "PRAGMA synchronous = NORMAL");  // no sync of the log between
  exec(first.get(),
       "CREATE TABLE item(id INTEGER PRIMARY KEY, payload BLOB NOT NULL);"
       "CREATE TABLE other(id INTEGER PRIMARY KEY, payload BLOB NOT NULL);"
       "INSERT INTO item(payload) VALUES (randomblob(100));"
       "INSERT INTO other(payload) VALUES (randomblob(100));");
  exec(first.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
  // One frame each, for the same page of `other`; the second one in a log
  // restarted by another connection. The last write needs no page from the
  // log, so the first connection does not read it in between.
  const std::string update = "UPDATE other SET payload = randomblob(100)";
  exec(first.get(), update);
  ASSERT_EQ(format::readWal(fileBytes(path + "-wal")).total, 1u);
  const auto firstLog = fileBytes(path + "-wal");
  {
    Database second = openDatabase(path, &key);
    exec(second.get(), "PRAGMA wal_checkpoint(PASSIVE)");
    exec(second.get(), update);
    sqlite3_db_config(second.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  ASSERT_EQ(format::readWal(fileBytes(path + "-wal")).total, 1u);
  ASSERT_NE(fileBytes(path + "-wal"), firstLog) << "the log was restarted";
  exec(first.get(), "INSERT INTO item(payload) VALUES (randomblob(200))");
  const auto report = format::readWal(fileBytes(path + "-wal"));
  EXPECT_GE(report.total, 2u);
  EXPECT_EQ(report.valid.size(), report.total);
  EXPECT_EQ(report.committed(), report.total);
  sqlite3_db_config(first.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  first.reset();
  std::filesystem::remove(path + "-shm");
  EXPECT_EQ(rows(openDatabase(path, &key).get(), "SELECT count(*) FROM item"),
            std::vector<std::string>{"2"});
}

// A frame header written on its own, not right after its frame was read,
// still ends with the checksum over the stored frame once the log is synced.
TEST(CipherLogTest, AFrameHeaderWrittenAloneGetsItsStoredChecksum) {
  TempFolder folder;
  const std::string path = folder.file("header.sqlite");
  CipherKey key = rawKey(54);
  Database db = openDatabase(path, &key);
  exec(db.get(), "PRAGMA journal_mode = WAL");
  exec(db.get(), "PRAGMA wal_autocheckpoint = 0");
  exec(db.get(), "CREATE TABLE item(id INTEGER PRIMARY KEY, payload BLOB NOT NULL)");
  exec(db.get(), "INSERT INTO item(payload) VALUES (randomblob(5000))");
  const auto before = fileBytes(path + "-wal");
  const auto report = format::readWal(before);
  ASSERT_GE(report.total, 3u);
  ASSERT_EQ(report.valid.size(), report.total);

  sqlite3_file* log = nullptr;
  ASSERT_EQ(sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log), SQLITE_OK);
  ASSERT_NE(log, nullptr);
  const sqlite3_int64 frame = static_cast<sqlite3_int64>(report.valid[1].offset);
  std::uint8_t head[format::kFrameHeader];
  ASSERT_EQ(log->pMethods->xRead(log, head, sizeof head, frame), SQLITE_OK);
  EXPECT_NE(format::be32(head + 16), format::be32(before.data() + frame + 16))
      << "SQLite is shown the checksum over the plain page";
  ASSERT_EQ(log->pMethods->xWrite(log, head, sizeof head, frame), SQLITE_OK);
  ASSERT_EQ(log->pMethods->xSync(log, SQLITE_SYNC_NORMAL), SQLITE_OK);
  EXPECT_EQ(fileBytes(path + "-wal"), before);
}

// A WAL database with frames of several commits, the log kept.
void makeLoggedDatabase(sqlite3* db) {
  exec(db, "PRAGMA journal_mode = WAL");
  exec(db, "PRAGMA wal_autocheckpoint = 0");
  exec(db, "CREATE TABLE item(id INTEGER PRIMARY KEY, payload BLOB NOT NULL)");
  exec(db,
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
       " INSERT INTO item(payload) SELECT randomblob(200) FROM n");
  exec(db, "UPDATE item SET payload = randomblob(150) WHERE id % 3 = 0");
  exec(db, "DELETE FROM item WHERE id % 7 = 0");
}

// The latest frame of each page in a log, by page number.
std::map<std::uint32_t, std::size_t> latestFrames(const format::WalReport& report) {
  std::map<std::uint32_t, std::size_t> latest;
  for (const auto& frame : report.valid) latest[frame.pageNumber] = frame.offset;
  return latest;
}

bool samePage(const std::vector<std::uint8_t>& database, std::uint32_t pageNumber,
              const std::vector<std::uint8_t>& wal, std::size_t frame) {
  return std::memcmp(database.data() + (pageNumber - 1) * format::kPage,
                     wal.data() + frame + format::kFrameHeader, format::kPage) == 0;
}

// A checkpoint writes each page as the log stores it, with its IV and MAC,
// rather than encrypting it again; the file it leaves reads as written.
TEST(CipherLogTest, ACheckpointCopiesLogPagesAsStored) {
  TempFolder folder;
  const std::string path = folder.file("copied.sqlite");
  CipherKey key = rawKey(56);
  Database db = openDatabase(path, &key);
  makeLoggedDatabase(db.get());
  const auto expected = rows(db.get(), kSummary);
  const auto wal = fileBytes(path + "-wal");
  const auto report = format::readWal(wal);
  ASSERT_GT(report.total, 20u);
  ASSERT_EQ(report.valid.size(), report.total);

  Database other = openDatabase(path, &key);
  exec(other.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
  const auto database = fileBytes(path);
  for (const auto& [pageNumber, frame] : latestFrames(report))
    EXPECT_TRUE(samePage(database, pageNumber, wal, frame)) << "page " << pageNumber;

  auto plain = format::decryptFile(keysFor(56, database), database);
  ASSERT_FALSE(plain.empty()) << "a page of the file fails its MAC";
  EXPECT_EQ(plainRows(folder.file("plain.sqlite"), plain, kSummary), expected);
  EXPECT_EQ(rows(other.get(), kSummary), expected);
  EXPECT_EQ(rows(other.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// Only the page just read from the log, to the byte and under its own
// page number, goes to the file as stored: anything else is encrypted
// afresh, so it opens as what was written.
TEST(CipherLogTest, OnlyTheLogPageJustReadIsWrittenAsStored) {
  TempFolder folder;
  const std::string path = folder.file("direct.sqlite");
  CipherKey key = rawKey(57);
  Database db = openDatabase(path, &key);
  makeLoggedDatabase(db.get());
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  const auto wal = fileBytes(path + "-wal");
  const auto report = format::readWal(wal);
  ASSERT_GE(report.valid.size(), 2u);
  // Two frames of pages other than page 1, which only takes a page 1.
  const format::WalFrame frame = report.valid.back();
  const auto other = std::find_if(report.valid.begin(), report.valid.end(), [&](const auto& f) {
    return f.pageNumber != 1 && f.pageNumber != frame.pageNumber;
  });
  ASSERT_NE(frame.pageNumber, 1u);
  ASSERT_NE(other, report.valid.end());
  const format::WalFrame earlier = *other;

  sqlite3_file* log = nullptr;
  sqlite3_file* file = nullptr;
  ASSERT_EQ(sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log), SQLITE_OK);
  ASSERT_EQ(sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file), SQLITE_OK);
  ASSERT_NE(log, nullptr);
  ASSERT_NE(file, nullptr);
  const auto readLogPage = [&](const format::WalFrame& at, std::vector<std::uint8_t>& page) {
    page.assign(format::kPage, 0);
    return log->pMethods->xRead(log, page.data(), format::kPage,
                                static_cast<sqlite3_int64>(at.offset + format::kFrameHeader));
  };
  const auto writePage = [&](std::uint32_t pageNumber, const std::vector<std::uint8_t>& page) {
    return file->pMethods->xWrite(file, page.data(), format::kPage,
                                  sqlite3_int64{pageNumber - 1} * format::kPage);
  };
  const auto opensAs = [&](std::uint32_t pageNumber, const std::vector<std::uint8_t>& plain) {
    const auto database = fileBytes(path);
    return format::plainPage(keysFor(57, database), pageNumber,
                             database.data() + (pageNumber - 1) * format::kPage) == plain;
  };

  std::vector<std::uint8_t> page;
  ASSERT_EQ(readLogPage(frame, page), SQLITE_OK);
  // Under another page number.
  ASSERT_EQ(writePage(earlier.pageNumber, page), SQLITE_OK);
  EXPECT_TRUE(opensAs(earlier.pageNumber, page));
  // Changed by one byte.
  std::vector<std::uint8_t> changed = page;
  changed[200] ^= 1;
  ASSERT_EQ(writePage(frame.pageNumber, changed), SQLITE_OK);
  EXPECT_FALSE(samePage(fileBytes(path), frame.pageNumber, wal, frame.offset));
  EXPECT_TRUE(opensAs(frame.pageNumber, changed));
  // The page of a frame read before another one.
  std::vector<std::uint8_t> first;
  ASSERT_EQ(readLogPage(earlier, first), SQLITE_OK);
  ASSERT_EQ(readLogPage(frame, page), SQLITE_OK);
  ASSERT_EQ(writePage(earlier.pageNumber, first), SQLITE_OK);
  EXPECT_TRUE(opensAs(earlier.pageNumber, first));
  // The page as read, at its own number: the stored form.
  ASSERT_EQ(writePage(frame.pageNumber, page), SQLITE_OK);
  EXPECT_TRUE(samePage(fileBytes(path), frame.pageNumber, wal, frame.offset));
  EXPECT_TRUE(opensAs(frame.pageNumber, page));
}

TEST(CipherLogTest, JournalRecordsAreChecksummedOverTheStoredBytes) {
  TempFolder folder;
  const std::string path = folder.file("journal.sqlite");
  makeDatabase(path, 51, 300);
  CipherKey key = rawKey(51);
  Database db = openDatabase(path, &key);
  exec(db.get(), "PRAGMA cache_size = 2");
  const auto before = rows(db.get(), kSummary);
  // Spilling pages mid-transaction syncs the journal and starts a new
  // header, with a nonce of its own, after each spill.
  exec(db.get(), "BEGIN; UPDATE item SET payload = randomblob(250)");
  const format::JournalReport report = format::readJournal(fileBytes(path + "-journal"));
  ASSERT_TRUE(report.header);
  EXPECT_GE(report.headers, 2u);
  ASSERT_GT(report.records.size(), 10u);
  for (const auto& record : report.records) {
    EXPECT_TRUE(record.valid) << "record at " << record.offset << " of page " << record.pageNumber;
  }
  exec(db.get(), "ROLLBACK");
  EXPECT_EQ(rows(db.get(), kSummary), before);
  EXPECT_EQ(rows(db.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// A log written to the format by other means: a plain copy of the database
// takes three transactions in WAL mode, and its log is then encrypted frame
// by frame, with checksums set over the stored bytes.
class ForeignWal : public ::testing::Test {
 protected:
  void SetUp() override {
    makeDatabase(path, 52, 50);
    database = fileBytes(path);
    keys = keysFor(52, database);
    const std::string plainPath = folder.file("plain.sqlite");
    writeFileBytes(plainPath, format::decryptFile(keys, database));
    {
      Database db = openPlain(plainPath);
      exec(db.get(), "PRAGMA journal_mode = WAL");
      exec(db.get(), "PRAGMA wal_autocheckpoint = 0");
      for (int batch = 0; batch < 3; ++batch) {
        exec(db.get(),
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)"
             " INSERT INTO item(payload) SELECT randomblob(1000) FROM n");
      }
      sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    plainWal = fileBytes(plainPath + "-wal");
    encryptedWal = plainWal;
    for (std::size_t at = format::kWalHeader; at + format::kFrame <= encryptedWal.size();
         at += format::kFrame) {
      auto stored =
          format::encryptPage(keys, format::be32(encryptedWal.data() + at),
                              encryptedWal.data() + at + format::kFrameHeader, database.data());
      std::copy(stored.begin(), stored.end(),
                encryptedWal.begin() + static_cast<std::ptrdiff_t>(at + format::kFrameHeader));
    }
    wal = encryptedWal;
    format::chainWal(wal);
    const auto report = format::readWal(wal);
    ASSERT_EQ(report.valid.size(), report.total);
    for (const auto& frame : report.valid) {
      if (frame.commitSize != 0) commits.push_back(frame.offset);
    }
    ASSERT_EQ(commits.size(), 3u);
  }

  // Opens the database with `log` beside it.
  Outcome openWith(const std::vector<std::uint8_t>& log, std::vector<std::string>* summary) {
    writeFileBytes(path, database);
    writeFileBytes(path + "-wal", log);
    std::filesystem::remove(path + "-shm");
    CipherKey key = rawKey(52);
    Database db = openDatabase(path, &key);
    Outcome outcome = run(db.get(), "PRAGMA quick_check");
    if (outcome.code == SQLITE_OK && summary != nullptr) *summary = rows(db.get(), kSummary);
    return outcome;
  }

  TempFolder folder;
  const std::string path = folder.file("foreign.sqlite");
  std::vector<std::uint8_t> database;
  format::Keys keys{};
  std::vector<std::uint8_t> plainWal;
  std::vector<std::uint8_t> encryptedWal;  // pages encrypted, checksums still over plain pages
  std::vector<std::uint8_t> wal;           // in the format
  std::vector<std::size_t> commits;        // offsets of the three commit frames
};

TEST_F(ForeignWal, ReplaysAndDropsOnlyATornEnd) {
  std::vector<std::uint8_t> torn = wal;
  torn[commits[2] + format::kFrameHeader + 100] ^= 0x01;  // the last commit frame's page
  std::vector<std::uint8_t> cut(
      wal.begin(), wal.begin() + static_cast<std::ptrdiff_t>(commits[2] + format::kFrame / 2));
  // The magic names the byte order of the checksum words.
  std::vector<std::uint8_t> otherOrder = wal;
  format::setWalByteOrder(otherOrder, (wal[3] & 1) == 0);
  format::chainWal(otherOrder);
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>* log;
    int rows;
  };
  for (const Case& c :
       {Case{"whole", &wal, 80}, Case{"other byte order", &otherOrder, 80},
        Case{"last frame damaged", &torn, 70}, Case{"last frame cut short", &cut, 70}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> summary;
    Outcome outcome = openWith(*c.log, &summary);
    ASSERT_EQ(outcome.code, SQLITE_OK) << outcome.message;
    EXPECT_EQ(summary, (std::vector<std::string>{std::to_string(c.rows) + "|" +
                                                 std::to_string(5000 + (c.rows - 50) * 1000)}));
    std::size_t transactions = 0;
    const auto report = format::readWal(*c.log);
    for (std::size_t i = 0; i < report.committed(); ++i) {
      if (report.valid[i].commitSize != 0) ++transactions;
    }
    EXPECT_EQ(transactions, static_cast<std::size_t>((c.rows - 50) / 10));
  }
}

// A frame whose checksum holds but whose page fails its MAC is a damaged
// log, and a log with checksums over plain pages is one this layer cannot
// replay: neither is passed over as torn, and nothing is changed.
TEST_F(ForeignWal, RefusesDamagedOrUnreplayableLogsAndKeepsThem) {
  std::vector<std::uint8_t> damaged = wal;
  damaged[commits[0] + format::kFrame + format::kFrameHeader + 7] ^= 0x20;
  format::chainWal(damaged);
  ASSERT_EQ(format::readWal(damaged).committed(), format::readWal(damaged).total);
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>* log;
    int code;
  };
  for (const Case& c : {Case{"damaged page, checksums hold", &damaged, SQLITE_CORRUPT},
                        Case{"checksums over plain pages", &encryptedWal, SQLITE_CANTOPEN}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(openWith(*c.log, nullptr).code, c.code);
    EXPECT_EQ(fileBytes(path), database);
    EXPECT_EQ(fileBytes(path + "-wal"), *c.log);
  }
}

// A hot journal written to the format by other means: a writer on a plain
// copy dies mid-transaction, then the copy and its journal are encrypted,
// the journal's checksums set over the stored page images.
TEST(CipherLogTest, ForeignHotJournalRollsBack) {
  TempFolder folder;
  const std::string path = folder.file("hot.sqlite");
  makeDatabase(path, 53, 200);
  const auto original = fileBytes(path);
  auto keys = keysFor(53, original);
  const std::string plainPath = folder.file("plain.sqlite");
  writeFileBytes(plainPath, format::decryptFile(keys, original));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2(plainPath.c_str(), &db, kReadWriteCreate, "unix") == SQLITE_OK &&
                sqlite3_exec(db,
                             "PRAGMA cache_size = 2; BEGIN; UPDATE item SET payload = "
                             "randomblob(300);",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
    _exit(done ? 0 : 1);  // no COMMIT, no close
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto plainJournal = fileBytes(plainPath + "-journal");
  const format::JournalReport report = format::readJournal(plainJournal);
  ASSERT_TRUE(report.header);
  ASSERT_GE(report.headers, 2u);
  std::vector<std::uint8_t> journal = plainJournal;
  std::vector<std::uint8_t> oldForm = plainJournal;  // checksums left over plain pages
  for (const auto& record : report.records) {
    auto stored = format::encryptPage(keys, record.pageNumber,
                                      plainJournal.data() + record.offset + 4, original.data());
    const auto at = static_cast<std::ptrdiff_t>(record.offset + 4);
    std::copy(stored.begin(), stored.end(), journal.begin() + at);
    std::copy(stored.begin(), stored.end(), oldForm.begin() + at);
    format::putBe32(journal.data() + record.offset + 4 + format::kPage,
                    format::journalSum(record.nonce, stored.data()));
  }
  const auto spilled = format::encryptFile(keys, fileBytes(plainPath), original.data());
  // The journal as built rolls back by the format's own rules.
  auto rolledBack = format::decryptFile(keys, spilled);
  ASSERT_TRUE(format::rollBack(keys, journal, rolledBack));
  EXPECT_EQ(plainRows(folder.file("replayed.sqlite"), rolledBack, kSummary),
            std::vector<std::string>{"200|20000"});

  // A record whose checksum holds over a page that fails its MAC.
  std::vector<std::uint8_t> damaged = journal;
  const auto& first = report.records.front();
  damaged[first.offset + 4 + 50] ^= 0x04;
  format::putBe32(damaged.data() + first.offset + 4 + format::kPage,
                  format::journalSum(first.nonce, damaged.data() + first.offset + 4));

  CipherKey key = rawKey(53);
  // Neither is rolled back in part and dropped: the journal stays for later.
  for (const auto& [log, code] : std::vector<std::pair<const std::vector<std::uint8_t>*, int>>{
           {&oldForm, SQLITE_CANTOPEN}, {&damaged, SQLITE_CORRUPT}}) {
    writeFileBytes(path, spilled);
    writeFileBytes(path + "-journal", *log);
    EXPECT_EQ(run(openDatabase(path, &key).get(), kSummary).code, code);
    EXPECT_EQ(fileBytes(path + "-journal"), *log);
  }

  writeFileBytes(path, spilled);
  writeFileBytes(path + "-journal", journal);
  Database db = openDatabase(path, &key);
  EXPECT_EQ(rows(db.get(), kSummary), std::vector<std::string>{"200|20000"});
  EXPECT_EQ(rows(db.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

}  // namespace
}  // namespace cipher_log_test
}  // namespace coffer
