#include "db/access/database_pool.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "db/tests/support/cipher_test_support.h"
#include "platform/tests/file_modes.h"

namespace coffer {
namespace database_pool_test {
namespace {

namespace fs = std::filesystem;
using testing::rawKey;
using testing::TempFolder;

// Long enough for the checkpoint thread of a loaded machine under a
// sanitizer; a copy that ends sooner ends the wait.
constexpr std::chrono::minutes kCopyPatience{4};

DatabaseConfiguration walConfiguration() {
  DatabaseConfiguration c;
  c.prepare = [](Connection& db) { db.queryText("PRAGMA journal_mode = WAL"); };
  return c;
}

std::int64_t countRows(DatabasePool& pool) {
  return pool.read([](Connection& db) { return *db.queryInt64("SELECT COUNT(*) FROM t"); });
}

TEST(DatabasePool, ReadersSeeCommittedWritesOfAKeyedFile) {
  TempFolder folder;
  CipherKey key = rawKey(1);
  {
    auto pool = DatabasePool::open(folder.file("a.sqlite"), walConfiguration(), &key);
    pool->write([](Connection& db) { db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"); });
    pool->write(
        [](Connection& db) { db.prepare("INSERT INTO t (v) VALUES (?)").bind(1, "one").run(); });
    EXPECT_EQ(countRows(*pool), 1);
    EXPECT_EQ(pool->read([](Connection& db) { return *db.queryText("PRAGMA journal_mode"); }),
              "wal");
    // A failed write leaves nothing behind.
    EXPECT_THROW(pool->write([](Connection& db) {
      db.exec("INSERT INTO t (v) VALUES ('two')");
      db.exec("INSERT INTO missing VALUES (1)");
    }),
                 CofferDBError);
    EXPECT_EQ(countRows(*pool), 1);
  }
  auto reopened = DatabasePool::open(folder.file("a.sqlite"), walConfiguration(), &key);
  EXPECT_EQ(countRows(*reopened), 1);

  CipherKey wrong = rawKey(2);
  try {
    DatabasePool::open(folder.file("a.sqlite"), walConfiguration(), &wrong);
    FAIL() << "a wrong key opened the file";
  } catch (const CofferDBError& e) {
    EXPECT_TRUE(e.is<CofferDBError::WrongKey>()) << e.what();
  }
}

TEST(DatabasePool, ObserversHearEachCommitThatTouchedTheirTables) {
  auto pool = DatabasePool::inMemory(walConfiguration());
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (v); CREATE TABLE u (v);"); });
  int heard = 0;
  {
    auto subscription = pool->observe({"t"}, [&] { ++heard; });
    pool->write(
        [](Connection& db) { db.exec("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)"); });
    EXPECT_EQ(heard, 1);
    pool->write([](Connection& db) { db.exec("INSERT INTO u VALUES (1)"); });
    EXPECT_EQ(heard, 1);
    EXPECT_THROW(pool->write([](Connection& db) {
      db.exec("INSERT INTO t VALUES (3)");
      throw std::runtime_error("abandon");
    }),
                 std::runtime_error);
    EXPECT_EQ(heard, 1);  // rolled back: nothing to hear
    pool->barrierWrite([](Connection& db) {
      db.exec("UPDATE t SET v = v + 1");
      db.exec("DELETE FROM t WHERE v = 3");
    });
    EXPECT_EQ(heard, 3);  // two commits outside a transaction
  }
  pool->write([](Connection& db) { db.exec("INSERT INTO t VALUES (9)"); });
  EXPECT_EQ(heard, 3);
}

TEST(DatabasePool, ObserversHearNoChangeThatASavepointUndid) {
  auto pool = DatabasePool::inMemory(walConfiguration());
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (v); CREATE TABLE u (v);"); });
  int heard = 0;
  auto subscription = pool->observe({"t"}, [&] { ++heard; });
  const auto write = [&](const char* sql) { pool->write([&](Connection& db) { db.exec(sql); }); };

  write(
      "SAVEPOINT a; INSERT INTO t VALUES (1); ROLLBACK TO a; RELEASE a; INSERT INTO u VALUES (1)");
  EXPECT_EQ(heard, 0);
  // Nested: rolling back the outer one undoes the inner one's change too,
  // and the name is matched without case.
  write("SAVEPOINT a; SAVEPOINT b; INSERT INTO t VALUES (1); RELEASE b; ROLLBACK TO A; RELEASE a");
  EXPECT_EQ(heard, 0);
  // A change made before the savepoint, or after its rollback, is heard.
  write("INSERT INTO t VALUES (2); SAVEPOINT a; INSERT INTO u VALUES (2); ROLLBACK TO a");
  EXPECT_EQ(heard, 1);
  write("SAVEPOINT a; INSERT INTO t VALUES (3); ROLLBACK TO a; INSERT INTO t VALUES (4)");
  EXPECT_EQ(heard, 2);
  // Rolling back an inner savepoint keeps what the outer one had.
  write("SAVEPOINT a; INSERT INTO t VALUES (5); SAVEPOINT b; ROLLBACK TO b; RELEASE a");
  EXPECT_EQ(heard, 3);
  // The savepoint helper's rollback of a failed body.
  pool->write([](Connection& db) {
    try {
      withSavepoint(db, "step", [](Connection& c) {
        c.exec("INSERT INTO t VALUES (6)");
        throw std::runtime_error("undo");
      });
    } catch (const std::runtime_error&) {
    }
  });
  EXPECT_EQ(heard, 3);
}

TEST(DatabasePool, AnObservedTableIsDroppedAndItsObserversHearIt) {
  auto pool = DatabasePool::inMemory(walConfiguration());
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (v); CREATE TABLE u (v);"); });
  int heard = 0;
  auto subscription = pool->observe({"t"}, [&] { ++heard; });
  const auto tables = [&] {
    return *pool->read([](Connection& db) {
      return db.queryInt64("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('t', 'u')");
    });
  };
  pool->write([](Connection& db) { db.exec("DROP TABLE t"); });
  EXPECT_EQ(tables(), 1);
  EXPECT_EQ(heard, 1);
  pool->write([](Connection& db) { db.exec("DROP TABLE u"); });
  EXPECT_EQ(tables(), 0);
  EXPECT_EQ(heard, 1);
  // A whole-table delete of an observed table still reports its rows.
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (v); INSERT INTO t VALUES (1);"); });
  EXPECT_EQ(heard, 2);
  pool->write([](Connection& db) { db.exec("DELETE FROM t"); });
  EXPECT_EQ(heard, 3);
}

TEST(DatabasePool, ObserversHearAWholeTableDeleted) {
  // Left to itself the engine truncates a table without keys or triggers
  // and reports no row to the update hook.
  auto pool = DatabasePool::inMemory(walConfiguration());
  pool->write([](Connection& db) {
    db.exec("CREATE TABLE t (v); CREATE TABLE u (v); INSERT INTO t VALUES (1), (2);");
    db.exec("INSERT INTO u VALUES (1)");
  });
  int heard = 0;
  auto subscription = pool->observe({"t"}, [&] { ++heard; });
  pool->write([](Connection& db) { db.exec("DELETE FROM t"); });
  EXPECT_EQ(heard, 1);
  pool->write([](Connection& db) { db.exec("DELETE FROM u"); });
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(pool->read([](Connection& db) { return *db.queryInt64("SELECT COUNT(*) FROM t"); }), 0);
}

TEST(DatabasePool, DatesEachCommitByTheLeastDateItsRowsHadOrGot) {
  auto pool = DatabasePool::inMemory(walConfiguration());
  pool->write([](Connection& db) {
    db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, day TEXT, v);");
    db.exec("CREATE TABLE k (c TEXT, v, day TEXT, PRIMARY KEY (c, day)) WITHOUT ROWID;");
    db.exec("CREATE TABLE r (v); CREATE TABLE u (v);");
    db.exec("INSERT INTO t VALUES (1, '2021-05-03', 1), (2, '2022-01-09', 2)");
  });
  pool->dateChanges({{"t", "day"}, {"k", "day"}, {"r", ""}, {"u", "missing"}});
  const ChangeDates& dates = pool->changeDates();
  EXPECT_EQ(dates.settled(), 0u);
  EXPECT_EQ(dates.earliestSince(0), std::nullopt);

  struct Case {
    const char* sql;
    std::optional<std::string> date;  // none: the commit is not dated
  };
  const std::vector<Case> cases{
      {"INSERT INTO t VALUES (3, '2023-02-01', 0), (4, '2022-11-30', 0)", "2022-11-30"},
      // An update is dated by the row's old day and its new one.
      {"UPDATE t SET day = '2024-01-01' WHERE id = 1", "2021-05-03"},
      {"UPDATE t SET v = 5 WHERE id = 2", "2022-01-09"},
      {"DELETE FROM t WHERE id = 4", "2022-11-30"},
      // A whole-table delete still goes row by row.
      {"INSERT INTO k VALUES ('b', 1, '2020-03'); INSERT INTO k VALUES ('a', 1, '2020-01')",
       "2020-01"},
      {"DELETE FROM k", "2020-01"},
      // What a savepoint undid is not dated.
      {"SAVEPOINT a; INSERT INTO t VALUES (8, '1980-01-01', 0); ROLLBACK TO a; RELEASE a;"
       "UPDATE t SET v = 1 WHERE id = 2",
       "2022-01-09"},
      {"SAVEPOINT a; INSERT INTO k VALUES ('a', 1, '1970-01'); ROLLBACK TO a; RELEASE a",
       std::nullopt},
      // A day that is no text, a table dated without a column or by one it
      // lacks, a dropped table: from the start.
      {"INSERT INTO t VALUES (5, NULL, 0)", ""},
      {"INSERT INTO r VALUES (1)", ""},
      {"INSERT INTO u VALUES (1)", ""},
      {"CREATE TABLE gone (v); DROP TABLE gone", std::nullopt},
      {"DROP TABLE r", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const std::uint64_t before = dates.settled();
    pool->write([&](Connection& db) { db.exec(c.sql); });
    EXPECT_EQ(dates.settled(), before + (c.date ? 1 : 0));
    EXPECT_EQ(dates.earliestSince(before), c.date);
  }

  // A rolled-back write is not dated; the least date of several commits is
  // asked from any point; a temporary table is not the dated one.
  const std::uint64_t before = dates.settled();
  EXPECT_THROW(pool->write([](Connection& db) {
    db.exec("INSERT INTO t VALUES (6, '1999-01-01', 0)");
    throw std::runtime_error("abandon");
  }),
               std::runtime_error);
  pool->barrierWrite([](Connection& db) {
    db.exec("UPDATE t SET v = 7 WHERE id = 3");
    db.exec("CREATE TEMP TABLE t (day); INSERT INTO temp.t VALUES ('1990-01-01')");
    db.exec("INSERT INTO main.t VALUES (7, '2025-06-06', 0)");
  });
  EXPECT_EQ(dates.settled(), before + 2);
  EXPECT_EQ(dates.earliestSince(before), "2023-02-01");
  EXPECT_EQ(dates.earliestSince(before + 1), "2025-06-06");
  EXPECT_EQ(dates.earliestSince(before + 2), std::nullopt);
  EXPECT_EQ(dates.earliestSince(0), "");
}

TEST(DatabasePool, DatesFromTheStartWhatItNoLongerRemembers) {
  auto pool = DatabasePool::inMemory(walConfiguration());
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (day TEXT)"); });
  pool->dateChanges({{"t", "day"}});
  for (int i = 0; i < 5000; ++i)
    pool->write([](Connection& db) { db.exec("INSERT INTO t VALUES ('2030-01-01')"); });
  const ChangeDates& dates = pool->changeDates();
  EXPECT_EQ(dates.settled(), 5000u);
  EXPECT_EQ(dates.earliestSince(4000), "2030-01-01");
  EXPECT_EQ(dates.earliestSince(10), "");
}

TEST(DatabasePool, BarrierWritesWaitForRunningReads) {
  TempFolder folder;
  auto pool = DatabasePool::open(folder.file("b.sqlite"), walConfiguration());
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (v)"); });

  std::promise<void> readStarted, mayFinish;
  std::atomic<bool> readFinished{false}, barrierSawFinishedRead{false};
  std::thread reader([&] {
    pool->read([&](Connection& db) {
      db.queryInt64("SELECT COUNT(*) FROM t");
      readStarted.set_value();
      mayFinish.get_future().wait();
      readFinished = true;
    });
  });
  readStarted.get_future().wait();
  std::thread barrier([&] {
    pool->barrierWrite([&](Connection& db) {
      barrierSawFinishedRead = readFinished.load();
      db.exec("INSERT INTO t VALUES (1)");
    });
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  mayFinish.set_value();
  reader.join();
  barrier.join();
  EXPECT_TRUE(barrierSawFinishedRead);
  EXPECT_EQ(countRows(*pool), 1);
}

// A read or barrier write whose body throws gives its reader back and lifts
// the barrier: later reads run, even with a single reader.
TEST(DatabasePool, AFailedReadOrBarrierWriteLeavesThePoolUsable) {
  TempFolder folder;
  DatabaseConfiguration configuration = walConfiguration();
  configuration.maximumReaders = 1;
  auto pool = DatabasePool::open(folder.file("d.sqlite"), configuration);
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (v)"); });
  for (int round = 0; round < 3; ++round) {
    EXPECT_THROW(pool->read([](Connection& db) { db.exec("SELECT * FROM missing"); }),
                 CofferDBError);
    EXPECT_THROW(pool->barrierWrite([](Connection& db) {
      db.exec("INSERT INTO t VALUES (1)");
      throw std::runtime_error("abandon");
    }),
                 std::runtime_error);
    EXPECT_EQ(countRows(*pool), round + 1);
  }
}

TEST(DatabasePool, ConcurrentReadersAndWritersKeepEveryRow) {
  TempFolder folder;
  auto pool = DatabasePool::open(folder.file("c.sqlite"), walConfiguration());
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (v INTEGER)"); });
  std::vector<std::thread> threads;
  for (int w = 0; w < 4; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < 50; ++i) {
        pool->write([&](Connection& db) {
          db.prepare("INSERT INTO t VALUES (?)").bind(1, w * 100 + i).run();
        });
        (void)countRows(*pool);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(countRows(*pool), 200);
}

using Modes = std::vector<std::pair<std::string, mode_t>>;

// The mode of each file of a database that exists, by its suffix.
Modes modesBeside(const std::string& path) {
  Modes modes;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    if (fs::exists(path + suffix)) modes.emplace_back(suffix, testing::fileMode(path + suffix));
  }
  return modes;
}

TEST(DatabasePool, TheFileAndItsLogsAreTheOwnersAloneWhateverTheUmask) {
  DatabaseConfiguration journal;
  journal.prepare = [](Connection& db) { db.queryText("PRAGMA journal_mode = PERSIST"); };
  CipherKey key = rawKey(1);
  for (mode_t mask : testing::kTypicalUmasks) {
    SCOPED_TRACE(mask);
    testing::ScopedUmask umask(mask);
    TempFolder folder;
    const std::string wal = folder.file("wal.sqlite");
    const std::string rollback = folder.file("rollback.sqlite");
    auto walPool = DatabasePool::open(wal, walConfiguration(), &key);
    walPool->write([](Connection& db) { db.exec("CREATE TABLE t (v); INSERT INTO t VALUES (1)"); });
    EXPECT_EQ(countRows(*walPool), 1);
    auto rollbackPool = DatabasePool::open(rollback, journal, &key);
    rollbackPool->write(
        [](Connection& db) { db.exec("CREATE TABLE t (v); INSERT INTO t VALUES (1)"); });

    EXPECT_EQ(modesBeside(wal), (Modes{{"", 0600}, {"-wal", 0600}, {"-shm", 0600}}));
    EXPECT_EQ(modesBeside(rollback), (Modes{{"", 0600}, {"-journal", 0600}}));
  }
}

TEST(DatabasePool, AnExistingFileAndItsLogsLoseGroupAndOtherAccess) {
  TempFolder folder;
  const std::string path = folder.file("old.sqlite");
  CipherKey key = rawKey(1);
  {
    auto pool = DatabasePool::open(path, walConfiguration(), &key);
    pool->write([](Connection& db) { db.exec("CREATE TABLE t (v)"); });
  }
  // As an earlier build left it: readable by all, with an empty log and journal.
  ::chmod(path.c_str(), 0644);
  for (const char* suffix : {"-wal", "-journal"}) {
    testing::writeFileBytes(path + suffix, {});
    ::chmod((path + suffix).c_str(), 0644);
  }

  auto pool = DatabasePool::open(path, walConfiguration(), &key);
  pool->write([](Connection& db) { db.exec("INSERT INTO t VALUES (1)"); });
  EXPECT_EQ(modesBeside(path),
            (Modes{{"", 0600}, {"-wal", 0600}, {"-shm", 0600}, {"-journal", 0600}}));
}

// In write-ahead-log mode the file itself only grows when a checkpoint
// copies the log into it. Ten writes leave a log of about 1,500 pages, above
// the 1,000 that call for a checkpoint and well below the size at which the
// writer would checkpoint within a commit; one write of about 11,000 pages
// from an empty log is past that size but leaves its log to the pool as well.
// Either way only the pool's own checkpoint can make the file grow, and what
// was written survives a reopen.
TEST(DatabasePool, ALargeLogIsCopiedIntoTheFileWithoutTheWritersCheckpoint) {
  struct Case {
    int writes;
    int rowsEach;
  };
  for (const Case c : {Case{10, 150}, Case{1, 11000}}) {
    SCOPED_TRACE(c.writes);
    TempFolder folder;
    CipherKey key = rawKey(3);
    const std::string path = folder.file("w.sqlite");
    const std::uintmax_t copied = std::uintmax_t{3000} * c.writes * c.rowsEach * 2 / 3;
    {
      auto pool = DatabasePool::open(path, walConfiguration(), &key);
      pool->write([](Connection& db) { db.exec("CREATE TABLE t (v BLOB)"); });
      const auto before = fs::file_size(path);
      for (int i = 0; i < c.writes; ++i) {
        pool->write([&](Connection& db) {
          db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                  std::to_string(c.rowsEach) + ")\nINSERT INTO t SELECT zeroblob(3000) FROM n");
        });
      }
      ASSERT_TRUE(pool->awaitLogCopy(kCopyPatience));
      EXPECT_GE(fs::file_size(path), before + copied);
      EXPECT_EQ(countRows(*pool), c.writes * c.rowsEach);
    }
    auto reopened = DatabasePool::open(path, walConfiguration(), &key);
    EXPECT_EQ(countRows(*reopened), c.writes * c.rowsEach);
  }
}

// Writes that follow each other faster than the checkpoint thread copies
// them: each time the log has grown by the configured pages, a write waits
// for the copy and starts the log again, so the log file stays near that
// size instead of holding every page ever written.
TEST(DatabasePool, BackToBackWritesStartTheLogAgain) {
  TempFolder folder;
  CipherKey key = rawKey(4);
  const std::string path = folder.file("w.sqlite");
  DatabaseConfiguration configuration = walConfiguration();
  configuration.logGrowthPages = 3000;
  constexpr int kWrites = 40;
  constexpr int kRows = 1000;  // about 1,000 pages each
  std::uintmax_t largest = 0;
  {
    auto pool = DatabasePool::open(path, configuration, &key);
    pool->write([](Connection& db) { db.exec("CREATE TABLE t (v BLOB)"); });
    for (int i = 0; i < kWrites; ++i) {
      pool->write([&](Connection& db) {
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(kRows) + ")\nINSERT INTO t SELECT randomblob(3000) FROM n");
      });
      largest = std::max(largest, fs::file_size(path + "-wal"));
    }
    EXPECT_EQ(countRows(*pool), kWrites * kRows);
  }
  // The growth allowed, the writes that may follow before the wait, and
  // the frames of one more.
  EXPECT_LT(largest, std::uintmax_t{4120} * (3000 + 3 * 1100));
  auto reopened = DatabasePool::open(path, walConfiguration(), &key);
  EXPECT_EQ(countRows(*reopened), kWrites * kRows);
}

// With the default growth, which alone would let the log reach hundreds of
// megabytes, a log past its truncating length is copied whole and cut back
// before the next write; a read in progress puts that off until it ends.
TEST(DatabasePool, ALongLogIsCutBackOnceNoReadHoldsIt) {
  TempFolder folder;
  CipherKey key = rawKey(5);
  const std::string path = folder.file("t.sqlite");
  constexpr int kRows = 1000;  // about 1,000 pages each
  const auto fill = [&](DatabasePool& pool) {
    pool.write([&](Connection& db) {
      db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
              std::to_string(kRows) + ")\nINSERT INTO t SELECT randomblob(3000) FROM n");
    });
    return fs::file_size(path + "-wal");
  };
  const DatabaseConfiguration configuration = walConfiguration();
  const std::uintmax_t bound = 4120 * std::uintmax_t(configuration.logTruncatePages + 2 * 1100);
  auto pool = DatabasePool::open(path, configuration, &key);
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (v BLOB)"); });
  std::uintmax_t largest = 0;
  for (int i = 0; i < 40; ++i) largest = std::max(largest, fill(*pool));
  EXPECT_LT(largest, bound);

  pool->read([&](Connection& db) {
    EXPECT_EQ(*db.queryInt64("SELECT COUNT(*) FROM t"), 40 * kRows);
    for (int i = 0; i < 8; ++i) largest = fill(*pool);
  });
  EXPECT_GT(largest, bound);
  EXPECT_LT(fill(*pool), std::uintmax_t{4120} * 1100);
  EXPECT_EQ(countRows(*pool), 49 * kRows);
}

// Writes beside the copy of the last long log (a bulk job's), each past the
// truncating length, lose nothing, and the next plain write, however small,
// copies the log whole and cuts it back.
TEST(DatabasePool, WritesBesideTheLogCopyLeaveTheCutToTheNextWrite) {
  TempFolder folder;
  CipherKey key = rawKey(7);
  const std::string path = folder.file("b.sqlite");
  const DatabaseConfiguration configuration = walConfiguration();
  const int rows = configuration.logTruncatePages + 400;  // a page each
  auto pool = DatabasePool::open(path, configuration, &key);
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (v BLOB)"); });
  for (int i = 0; i < 3; ++i)
    pool->writeBesideLogCopy([&](Connection& db) {
      db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
              std::to_string(rows) + ")\nINSERT INTO t SELECT randomblob(3000) FROM n");
    });
  EXPECT_GT(fs::file_size(path + "-wal"), std::uintmax_t{4120} * rows);
  // The first plain write that finds the copy done cuts the log; one that
  // comes while a slow machine still copies waits only a while.
  ASSERT_TRUE(pool->awaitLogCopy(kCopyPatience));
  pool->write([](Connection& db) { db.exec("INSERT INTO t VALUES (x'00')"); });
  EXPECT_LT(fs::file_size(path + "-wal"), std::uintmax_t{4120} * 20);
  EXPECT_EQ(countRows(*pool), 3 * rows + 1);
}

// Readers that follow each other without a pause (one reading again inside
// its own read) beside saves, some of which read inside their write: each
// time the log passes its truncating length, the next write holds new reads
// back until those under way end and cuts the log back, so it stays near
// that length instead of holding every page written.
TEST(DatabasePool, ALogStaysBoundedBesideReadersThatNeverPause) {
  TempFolder folder;
  CipherKey key = rawKey(6);
  const std::string path = folder.file("r.sqlite");
  const DatabaseConfiguration configuration = walConfiguration();
  // About 5 pages a save: some 15,000 written in all.
  constexpr int kSaves = 3000;
  // The truncating length and a few saves more: a write that gave up
  // waiting for the reads would leave 1,000 pages more before the next try.
  const std::uintmax_t bound = 4120 * std::uintmax_t(configuration.logTruncatePages + 500);
  auto pool = DatabasePool::open(path, configuration, &key);
  pool->write(
      [](Connection& db) { db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v BLOB NOT NULL)"); });
  const auto newest = [](Connection& db) {
    return *db.queryInt64("SELECT coalesce(max(id), 0) FROM t");
  };
  // A read that keeps its snapshot a while, as a screen's load does.
  const auto load = [&](Connection& db) {
    const std::int64_t seen = newest(db);
    db.queryInt64(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "SELECT count(*) FROM n");
    return seen;
  };

  std::atomic<bool> done{false};
  std::atomic<int> readers{0};
  std::atomic<bool> wentBack{false};
  const auto readUntilDone = [&](bool nested) {
    std::int64_t seen = 0;
    bool counted = false;
    while (!done) {
      pool->read([&](Connection& db) {
        std::int64_t now = load(db);
        if (nested) now = std::max(now, pool->read(load));
        if (now < seen) wentBack = true;
        seen = now;
      });
      if (!counted) ++readers;
      counted = true;
    }
  };
  std::thread plain(readUntilDone, false);
  std::thread nesting(readUntilDone, true);
  while (readers < 2) std::this_thread::yield();

  std::uintmax_t largest = 0;
  for (int i = 1; i <= kSaves; ++i) {
    pool->write([&](Connection& db) {
      if (i % 10 == 0) {
        EXPECT_EQ(pool->read(newest), i - 1);
      }
      db.exec("INSERT INTO t (v) VALUES (randomblob(16000))");
    });
    largest = std::max(largest, fs::file_size(path + "-wal"));
    if (i % 500 == 0) {
      EXPECT_LT(largest, bound) << "after save " << i;
    }
  }
  done = true;
  plain.join();
  nesting.join();
  EXPECT_LT(largest, bound);
  EXPECT_LT(fs::file_size(path + "-wal"), bound);
  EXPECT_FALSE(wentBack);
  EXPECT_EQ(pool->read(newest), kSaves);
}

TEST(DatabasePool, NeverCreatesTheFileThroughALink) {
  TempFolder folder;
  fs::create_symlink(folder.file("elsewhere.sqlite"), folder.file("link.sqlite"));
  EXPECT_THROW(DatabasePool::open(folder.file("link.sqlite"), walConfiguration()), CofferDBError);
  EXPECT_FALSE(fs::exists(folder.file("elsewhere.sqlite")));
}

// Close lets the read and the write under way finish, keeps their work,
// refuses everything after it and releases the file: its log is folded in
// and a second pool opens it alone.
TEST(DatabasePool, CloseWaitsForWorkUnderWayAndRefusesLaterWork) {
  TempFolder folder;
  const std::string path = folder.file("c.sqlite");
  auto pool = DatabasePool::open(path, walConfiguration());
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (v)"); });

  std::promise<void> readStarted, writeStarted, mayFinish;
  std::shared_future<void> finish = mayFinish.get_future().share();
  std::int64_t seen = -1;
  std::thread reader([&] {
    pool->read([&](Connection& db) {
      // A deferred read takes its snapshot at its first statement: take it
      // before the write can commit.
      const std::int64_t before = *db.queryInt64("SELECT COUNT(*) FROM t");
      readStarted.set_value();
      finish.wait();
      seen = before + *db.queryInt64("SELECT COUNT(*) FROM t");
    });
  });
  std::thread writer([&] {
    pool->write([&](Connection& db) {
      writeStarted.set_value();
      finish.wait();
      db.exec("INSERT INTO t VALUES (1)");
    });
  });
  readStarted.get_future().wait();
  writeStarted.get_future().wait();
  std::atomic<bool> closed{false};
  std::thread closer([&] {
    pool->close();
    closed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(closed);
  mayFinish.set_value();
  reader.join();
  writer.join();
  closer.join();
  EXPECT_EQ(seen, 0);
  EXPECT_TRUE(pool->isClosed());

  const auto isClosedError = [](const auto& call) {
    try {
      call();
    } catch (const CofferDBError& e) {
      return e.is<CofferDBError::Closed>();
    }
    return false;
  };
  EXPECT_TRUE(isClosedError([&] { countRows(*pool); }));
  EXPECT_TRUE(
      isClosedError([&] { pool->write([](Connection& db) { db.exec("DELETE FROM t"); }); }));
  EXPECT_TRUE(isClosedError([&] { pool->barrierWrite([](Connection&) {}); }));
  pool->close();

  EXPECT_FALSE(fs::exists(path + "-wal"));
  auto again = DatabasePool::open(path, walConfiguration());
  EXPECT_EQ(countRows(*again), 1);
}

TEST(DatabasePool, AnInMemoryPoolClosesToo) {
  auto pool = DatabasePool::inMemory({});
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (v)"); });
  pool->close();
  EXPECT_THROW(countRows(*pool), CofferDBError);
}

// A program may end with a pool still open, its checkpoint thread copying a
// long log: it exits cleanly every time, and the file keeps the commit.
TEST(DatabasePool, AProgramEndingDuringACheckpointExitsCleanly) {
  TempFolder folder;
  CipherKey key = rawKey(51);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string path = folder.file("end" + std::to_string(round) + ".sqlite");
    char program[] = COFFER_POOL_EXIT_CHILD;
    char* arguments[] = {program, path.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program, nullptr, nullptr, arguments, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0) << "the program did not exit with 0 (a wait status of " << status << ")";
    auto pool = DatabasePool::open(path, walConfiguration(), &key);
    EXPECT_EQ(countRows(*pool), 2000);
  }
}

}  // namespace
}  // namespace database_pool_test
}  // namespace coffer
