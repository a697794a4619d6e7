// A writer killed at random points leaves an encrypted database that opens,
// passes its integrity check and holds every committed transaction whole,
// in WAL mode and with a rollback journal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "core/tests/support/fault_steps.h"
#include "db/cipher/cipher_vfs.h"
#include "db/cipher/page_codec.h"
#include "db/tests/support/cipher_log_support.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace cipher_crash_test {
namespace {

using namespace coffer::testing;
namespace format = coffer::testing::independent;

constexpr int kRowsPerBatch = 40;
constexpr const char* kBatches = "SELECT count(*), count(DISTINCT batch), max(batch) FROM item";

// The database a crash left, with its log replayed or its journal rolled
// back by this test's own reading of the format, as seen by plain SQLite.
std::vector<std::string> replayedByTheFormat(const TempFolder& folder, const std::string& path,
                                             std::uint8_t keySeed, bool wal,
                                             const std::string& sql) {
  const auto database = fileBytes(path);
  const auto log = fileBytes(path + (wal ? "-wal" : "-journal"));
  // A file still empty has its salt in the log's copy of page 1.
  const std::uint8_t* salt = database.data();
  if (database.size() < kCipherPageSize) {
    const auto report = format::readWal(log);
    for (const auto& frame : report.valid) {
      if (frame.pageNumber == 1) salt = log.data() + frame.offset + format::kFrameHeader;
    }
  }
  if (salt == nullptr) return {"no salt"};
  auto keys = format::rawKeys(keyBytes(keySeed), salt);
  auto plain = format::decryptFile(keys, database);
  if (plain.empty() && !database.empty()) return {"the database file fails its MACs"};
  auto replayed = wal ? format::replayWal(keys, log, plain) : format::rollBack(keys, log, plain);
  if (!replayed) return {replayed.message()};
  const std::string copy = folder.file("replayed.sqlite");
  writeFileBytes(copy, plain);
  sqlite3* raw = nullptr;
  sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READONLY, "unix");
  Database db(raw);
  return rows(db.get(), sql);
}

bool ok(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs in the child: commits batches from `firstBatch` on, reporting each
// batch number on `report` once its COMMIT has returned. Never returns.
[[noreturn]] void writeUntilKilled(const std::string& path, bool wal, std::int64_t firstBatch,
                                   int report) {
  CipherKey key = rawKey(40);
  sqlite3* db = nullptr;
  if (CipherLayer::open(path, &key, kReadWriteCreate, &db) != SQLITE_OK) _exit(2);
  bool ready = ok(db, wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE") &&
               ok(db, "PRAGMA wal_autocheckpoint = 40") && ok(db, "PRAGMA cache_size = 8") &&
               ok(db,
                  "CREATE TABLE IF NOT EXISTS item(id INTEGER PRIMARY KEY, batch INTEGER NOT "
                  "NULL, payload BLOB NOT NULL)");
  if (!ready) _exit(3);
  for (std::int64_t batch = firstBatch;; ++batch) {
    std::string sql =
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kRowsPerBatch) + ") INSERT INTO item(batch, payload) SELECT " +
        std::to_string(batch) +
        ", randomblob(300) FROM n;"
        "UPDATE item SET payload = randomblob(300) WHERE id IN"
        " (SELECT abs(random()) % (SELECT max(id) FROM item) + 1 FROM item LIMIT 5);"
        "COMMIT;";
    if (!ok(db, sql.c_str())) _exit(4);
    if (write(report, &batch, sizeof batch) != sizeof batch) _exit(5);
  }
}

// Reads batch numbers until `wanted` have come or the pipe closes; returns
// the last one seen (or `last` when none came).
std::int64_t readReports(int report, int wanted, std::int64_t last) {
  for (int seen = 0; wanted < 0 || seen < wanted; ++seen) {
    std::int64_t batch = 0;
    if (read(report, &batch, sizeof batch) != sizeof batch) break;
    last = batch;
  }
  return last;
}

TEST(CipherCrashTest, KilledWritersLoseNoCommittedTransaction) {
  TempFolder folder;
  CipherKey key = rawKey(40);
  std::mt19937 generator(6061);  // fixed, so every run kills at the same kinds of points
  for (bool wal : {true, false}) {
    const std::string path = folder.file(wal ? "wal.sqlite" : "journal.sqlite");
    std::int64_t stored = 0;  // highest batch in the file
    for (int round = 0; round < testing::roundsToRun(20); ++round) {
      SCOPED_TRACE((wal ? "WAL round " : "journal round ") + std::to_string(round));
      int channel[2];
      ASSERT_EQ(pipe(channel), 0);
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(channel[0]);
        writeUntilKilled(path, wal, stored + 1, channel[1]);
      }
      close(channel[1]);
      std::int64_t committed =
          readReports(channel[0], 1 + static_cast<int>(generator() % 4), stored);
      std::this_thread::sleep_for(std::chrono::microseconds(generator() % 3000));
      kill(child, SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << status;
      committed = readReports(channel[0], -1, committed);
      close(channel[0]);
      ASSERT_GT(committed, stored) << "the writer committed nothing";

      // The log as left is replayed the same by the format's rules and by
      // the layer.
      const auto expected = replayedByTheFormat(folder, path, 40, wal, kBatches);
      Database db = openDatabase(path, &key);
      ASSERT_EQ(rows(db.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
      EXPECT_EQ(rows(db.get(), kBatches), expected);
      // Batches are contiguous and whole; the one being written when the kill
      // came is there entirely or not at all.
      auto summary = rows(db.get(), "SELECT count(DISTINCT batch), max(batch) FROM item");
      ASSERT_EQ(summary.size(), 1u);
      const std::int64_t highest = std::stoll(summary[0].substr(summary[0].find('|') + 1));
      EXPECT_EQ(summary[0], std::to_string(highest) + "|" + std::to_string(highest));
      EXPECT_TRUE(highest == committed || highest == committed + 1) << highest << " " << committed;
      EXPECT_TRUE(rows(db.get(), "SELECT batch FROM item GROUP BY batch HAVING count(*) != " +
                                     std::to_string(kRowsPerBatch))
                      .empty());
      stored = highest;
    }
  }
}

// A writer that dies in the middle of a transaction leaves a hot journal.
// Without the right key nothing rolls it back (which would discard it); with
// the key the old pages come back.
TEST(CipherCrashTest, HotJournalWaitsForTheRightKey) {
  TempFolder folder;
  const std::string path = folder.file("hot.sqlite");
  CipherKey key = rawKey(41);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    bool done = CipherLayer::open(path, &key, kReadWriteCreate, &db) == SQLITE_OK &&
                ok(db, "PRAGMA journal_mode = DELETE") && ok(db, "PRAGMA cache_size = 2") &&
                ok(db,
                   "CREATE TABLE item(id INTEGER PRIMARY KEY, payload BLOB NOT NULL);"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                   " INSERT INTO item(payload) SELECT zeroblob(100) FROM n;") &&
                ok(db, "BEGIN; UPDATE item SET payload = randomblob(300);");
    _exit(done ? 0 : 1);  // no COMMIT, no close
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto database = fileBytes(path);
  const auto journal = fileBytes(path + "-journal");
  ASSERT_GT(journal.size(), 4 * kCipherPageSize) << "the update spilled into the file";
  // Every record carries its checksum over the stored page image.
  const format::JournalReport report = format::readJournal(journal);
  ASSERT_TRUE(report.header);
  EXPECT_GE(report.headers, 2u);
  for (const auto& record : report.records) EXPECT_TRUE(record.valid) << record.offset;
  const auto expected = replayedByTheFormat(folder, path, 41, false,
                                            "SELECT count(*), sum(length(payload)) FROM item");
  EXPECT_EQ(expected, std::vector<std::string>{"200|20000"});

  CipherKey wrong = rawKey(42);
  for (const CipherKey* attempt : std::vector<const CipherKey*>{&wrong, nullptr}) {
    Database db = openDatabase(path, attempt);
    EXPECT_EQ(run(db.get(), "SELECT count(*) FROM item").code, SQLITE_NOTADB);
  }
  EXPECT_EQ(fileBytes(path), database);
  EXPECT_EQ(fileBytes(path + "-journal"), journal);

  Database db = openDatabase(path, &key);
  EXPECT_EQ(rows(db.get(), "SELECT count(*), sum(length(payload)) FROM item"),
            std::vector<std::string>{"200|20000"});
  EXPECT_EQ(rows(db.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

}  // namespace
}  // namespace cipher_crash_test
}  // namespace coffer
