// The database access layer's writer: one writer connection behind a lock
// and a small pool of reader connections in write-ahead-log mode, each
// prepared alike before any other statement runs on it.
//
// write() runs its body in one IMMEDIATE transaction on the writer.
// read() runs its body in one transaction on a reader, so it sees one
// committed snapshot. barrierWrite() waits until no read runs and keeps new
// reads out while its body runs on the writer, outside any transaction.
// Observers hear once per committed transaction that touched one of their
// tables, after the commit, and never for a rollback. A DELETE on an
// observed table removes its rows one by one (the engine's truncation would
// report none of them).
//
// An in-memory database has one serialised connection that serves reads
// and writes alike.
//
// close() waits for the write and the reads under way, then closes every
// connection; every later read or write throws CofferDBError Closed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/ledger/ledger_observer.h"
#include "db/access/change_dates.h"
#include "db/access/connection.h"
#include "db/cipher/cipher_vfs.h"
#include "db/cipher/decoded_page_cache.h"

namespace coffer {

struct DatabaseConfiguration {
  bool foreignKeys = true;
  // Runs on every new connection before any other statement.
  std::function<void(Connection&)> prepare;
  std::size_t maximumReaders = 4;
  // How far the log of a file may grow past its last start before the next
  // write waits for the checkpoint thread to copy it (database_pool.cpp).
  int logGrowthPages = 128 * 1000;
  // Once a commit leaves the log this long, the next write first copies it
  // whole and cuts the file back to nothing, holding new reads back briefly
  // while the reads under way end.
  int logTruncatePages = 4 * 1024;
  // The bound of the process's cache of decrypted pages (DecodedPageCache),
  // shared by every file's connections: the pool opened last sets it.
  std::size_t decodedPageCacheBytes = kDefaultDecodedPageCacheBytes;
};

class DatabasePool : public std::enable_shared_from_this<DatabasePool> {
 public:
  // Opens (creating when missing) the file at `path` with its writer; readers
  // open on demand. The file and its logs are readable by their owner only:
  // a missing file is created private, an existing one loses group and other
  // access. With a key, every connection of the pool is keyed with it
  // and a passphrase is stretched once for the whole pool. Throws CofferDBError
  // or what `prepare` throws; a wrong key shows at the first read.
  static std::shared_ptr<DatabasePool> open(const std::string& path,
                                            DatabaseConfiguration configuration,
                                            const CipherKey* key = nullptr);
  // A new private in-memory database behind a single serialised connection.
  static std::shared_ptr<DatabasePool> inMemory(DatabaseConfiguration configuration);

  ~DatabasePool();
  DatabasePool(const DatabasePool&) = delete;
  DatabasePool& operator=(const DatabasePool&) = delete;

  template <class Body>
  auto write(Body&& body) -> std::invoke_result_t<Body&, Connection&> {
    return withResult<std::invoke_result_t<Body&, Connection&>>(
        [&](const std::function<void(Connection&)>& run) { writeImpl(run); }, body);
  }
  // As write(), for one of a bulk job's writes that follow each other: where
  // the last commit left a long log that the checkpoint thread is still
  // copying, the write runs beside the copy rather than after it, and the
  // next write that finds the copy done cuts the log back. The growth bound
  // still holds.
  template <class Body>
  auto writeBesideLogCopy(Body&& body) -> std::invoke_result_t<Body&, Connection&> {
    return withResult<std::invoke_result_t<Body&, Connection&>>(
        [&](const std::function<void(Connection&)>& run) { writeImpl(run, true); }, body);
  }
  template <class Body>
  auto read(Body&& body) -> std::invoke_result_t<Body&, Connection&> {
    return withResult<std::invoke_result_t<Body&, Connection&>>(
        [&](const std::function<void(Connection&)>& run) { readImpl(run); }, body);
  }
  template <class Body>
  auto barrierWrite(Body&& body) -> std::invoke_result_t<Body&, Connection&> {
    return withResult<std::invoke_result_t<Body&, Connection&>>(
        [&](const std::function<void(Connection&)>& run) { barrierImpl(run); }, body);
  }

  // Waits for the write and the reads under way to end, then closes every
  // connection of the file. Closing a closed pool does nothing. Never call
  // it from inside a read or write of this pool.
  void close();
  bool isClosed() const;
  // Waits up to `patience` until the checkpoint thread has no copy of the
  // log to make or under way; whether it got there.
  bool awaitLogCopy(std::chrono::milliseconds patience) const;

  // `onCommit` runs after every commit that touched one of `tables`, on the
  // thread that wrote, until the subscription ends.
  [[nodiscard]] LedgerObserver::Subscription observe(std::set<std::string> tables,
                                                     std::function<void()> onCommit);

  // Dates the writer's changes to each named table by the text of its named
  // column from now on, or from the start with no column or one the table
  // lacks (change_dates.h); a table dated already stays so. Waits for the
  // write under way: never call it from inside a read or write of this pool.
  void dateChanges(const std::vector<std::pair<std::string, std::string>>& tables);
  const ChangeDates& changeDates() const;

  bool isInMemory() const noexcept { return inMemory_; }
  const std::string& path() const noexcept { return path_; }

 private:
  struct Observer {
    std::set<std::string> tables;
    std::function<void()> onCommit;
  };
  struct HookState;

  DatabasePool(std::string path, DatabaseConfiguration configuration, bool inMemory);

  template <class Result, class Runner, class Body>
  static Result withResult(Runner&& runner, Body& body) {
    if constexpr (std::is_void_v<Result>) {
      runner([&](Connection& c) { body(c); });
    } else {
      std::optional<Result> result;
      runner([&](Connection& c) { result.emplace(body(c)); });
      return std::move(*result);
    }
  }

  void writeImpl(const std::function<void(Connection&)>& body, bool besideLogCopy = false);
  void readImpl(const std::function<void(Connection&)>& body);
  void barrierImpl(const std::function<void(Connection&)>& body);
  Connection openConnection();
  void installHooks();
  // The writer's authorizer: IGNORE for a DELETE on an observed table, which
  // turns the truncate optimisation off for it; follows the savepoints, so
  // that changes undone by ROLLBACK TO wake no observer.
  static int authorizeWriter(void* pool, int action, const char* table, const char* name,
                             const char*, const char*);
  void notifyCommits();
  // Before a write (writer lock held): the truncating checkpoint of a long
  // log; put off while the thread copies it when `besideLogCopy`.
  void truncateLongLog(bool besideLogCopy);

  std::string path_;
  DatabaseConfiguration configuration_;
  bool inMemory_;
  // Outlives every connection below.
  KeyRegistration keyRegistration_;

  std::mutex writerLock_;
  std::optional<Connection> writer_;
  std::unique_ptr<HookState> hooks_;

  mutable std::mutex readersLock_;
  std::condition_variable readersChanged_;
  std::vector<Connection> idleReaders_;
  std::size_t openReaders_ = 0;
  std::size_t busyReaders_ = 0;
  bool barrier_ = false;
  // New reads wait while a long log is cut back (database_pool.cpp).
  bool draining_ = false;
  bool closed_ = false;

  std::mutex observersLock_;
  std::vector<std::pair<std::uint64_t, Observer>> observers_;
  std::uint64_t nextObserverID_ = 1;
};

}  // namespace coffer
