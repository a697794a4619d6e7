#include "db/access/database_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace {

using testing::rawKey;
using testing::TempFolder;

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
    pool->write([](Connection& db) { db.prepare("INSERT INTO t (v) VALUES (?)").bind(1, "one").run(); });
    EXPECT_EQ(countRows(*pool), 1);
    EXPECT_EQ(pool->read([](Connection& db) { return *db.queryText("PRAGMA journal_mode"); }), "wal");
    // A failed write leaves nothing behind.
    EXPECT_THROW(pool->write([](Connection& db) {
      db.exec("INSERT INTO t (v) VALUES ('two')");
      db.exec("INSERT INTO missing VALUES (1)");
    }),
                 SQLiteError);
    EXPECT_EQ(countRows(*pool), 1);
  }
  auto reopened = DatabasePool::open(folder.file("a.sqlite"), walConfiguration(), &key);
  EXPECT_EQ(countRows(*reopened), 1);

  CipherKey wrong = rawKey(2);
  try {
    DatabasePool::open(folder.file("a.sqlite"), walConfiguration(), &wrong);
    FAIL() << "a wrong key opened the file";
  } catch (const SQLiteError& e) {
    EXPECT_EQ(e.code(), SQLITE_NOTADB);
  }
}

TEST(DatabasePool, ObserversHearEachCommitThatTouchedTheirTables) {
  auto pool = DatabasePool::inMemory(walConfiguration());
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (v); CREATE TABLE u (v);"); });
  int heard = 0;
  {
    auto subscription = pool->observe({"t"}, [&] { ++heard; });
    pool->write([](Connection& db) { db.exec("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)"); });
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

TEST(DatabasePool, ConcurrentReadersAndWritersKeepEveryRow) {
  TempFolder folder;
  auto pool = DatabasePool::open(folder.file("c.sqlite"), walConfiguration());
  pool->write([](Connection& db) { db.exec("CREATE TABLE t (v INTEGER)"); });
  std::vector<std::thread> threads;
  for (int w = 0; w < 4; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < 50; ++i) {
        pool->write([&](Connection& db) { db.prepare("INSERT INTO t VALUES (?)").bind(1, w * 100 + i).run(); });
        (void)countRows(*pool);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(countRows(*pool), 200);
}

}  // namespace
}  // namespace coffer
