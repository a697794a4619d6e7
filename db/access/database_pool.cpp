#include "db/access/database_pool.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

#include "core/support/never_destroyed.h"
#include "core/support/scope_guard.h"
#include "db/access/database_files.h"
#include "platform/system_log.h"

namespace coffer {

namespace {

// What RunningCheckpoints stops: the checkpoint thread of a pool.
class CheckpointThread {
 public:
  // Stops the thread and waits for it; does nothing once it is stopped.
  virtual void joinCheckpoints() = 0;

 protected:
  ~CheckpointThread() = default;
};

// The pools whose checkpoint thread runs. A process may end with a pool
// still open (held by something never destroyed): its thread would then go
// on copying the log while the process-wide objects it uses are destroyed.
// `AtExit` is made after each of them (the decoded-page cache, the cipher
// layer and its keys, OpenSSL), so it is destroyed first, and it stops and
// joins every thread still running; none starts after that.
class RunningCheckpoints {
 public:
  static RunningCheckpoints& shared() {
    // Never destroyed: a pool may close after the process's statics are gone.
    static NeverDestroyed<RunningCheckpoints> running;
    static const AtExit atExit(running.get());
    return running.get();
  }

  // False once the process is ending: the thread is not started.
  bool add(CheckpointThread* thread) {
    std::lock_guard guard(lock_);
    if (ending_) return false;
    threads_.insert(thread);
    return true;
  }
  void remove(CheckpointThread* thread) {
    std::lock_guard guard(lock_);
    threads_.erase(thread);
  }

 private:
  struct AtExit {
    explicit AtExit(RunningCheckpoints& running) : running(running) {
      DecodedPageCache::shared();
      CipherLayer::install();
      OPENSSL_init_crypto(0, nullptr);
    }
    ~AtExit() { running.stopAll(); }
    RunningCheckpoints& running;
  };

  // Holds the lock throughout, so that a pool closing meanwhile waits.
  void stopAll();

  std::mutex lock_;
  std::set<CheckpointThread*> threads_;
  bool ending_ = false;
};

}  // namespace

// Tables touched by the writer's open transaction, and those of each commit
// not yet announced. Only touched with the writer lock held.
//
// Then the checkpoint of a file's log. The writer never copies its log into
// the file while it commits: once a commit leaves kCheckpointPages pages or
// more in the log, a passive checkpoint runs on a connection of its own on
// the checkpoint thread, and counts as a read for barrierWrite(). Should the
// log still reach kWriterCheckpointPages while kCheckpointPages or more of
// it, written before this commit, are not yet copied, the committing writer
// checkpoints it itself, as the engine's automatic checkpoint would. A large
// commit on a log the thread has kept up with is left to the thread too:
// copying it within the commit bounds nothing.
//
// A writer that commits again and again before the thread's last pass is
// done never finds the log copied whole at its begin, so the log would
// never start again from its beginning and would grow by every page
// written (gigabytes over a long download). Each time the log has grown
// by DatabaseConfiguration::logGrowthPages since it last started again (or
// since the last such wait), the next write first waits, for at most kLogCatchUpWait, until
// the thread has copied what is there: the write then starts the log
// again.
//
// Starting again reuses the log file from its beginning but never makes it
// smaller, and readers that keep a snapshot stop it from starting again at
// all: readers that follow each other without a pause would let it grow by
// every page written. So once a commit leaves
// DatabaseConfiguration::logTruncatePages pages or more, the next write
// first waits (as above) for the thread, then holds new reads back and
// waits, for at most kLogDrainWait, for the reads under way to end; with
// none running it copies the log whole and cuts its file to nothing from
// the writer itself, then lets the reads held back go on. A write through
// writeBesideLogCopy() that finds the thread still copying goes on without
// that wait and leaves the cut to the next write that finds it done. A read started
// by a thread already inside a read of this pool is never held back (its
// outer read is one the writer waits for), and a write from inside a read
// does not try (its own snapshot keeps the log). Reads that outlast the
// wait, or another process's, put it off until the log has grown by
// kCheckpointPages more.
struct DatabasePool::HookState final : CheckpointThread {
  std::set<std::string> pending;
  std::vector<std::set<std::string>> committed;
  // The savepoints open in the writer's transaction, innermost last, each
  // with the tables touched before it and the date of the changes before
  // it: ROLLBACK TO takes `pending` and that date back.
  struct Savepoint {
    std::string name;
    std::set<std::string> tables;
    std::optional<std::string> dated;
  };
  std::vector<Savepoint> savepoints;
  // The table a DROP TABLE being prepared names, until the next question.
  std::string dropping;
  ChangeDates dates;

  // From the writer's authorizer, as the savepoint statement is prepared
  // (each runs right after: sqlite3_exec prepares one statement at a time).
  void onSavepoint(std::string_view operation, std::string_view name);

  std::mutex checkpointLock;
  std::condition_variable checkpointChanged;
  std::condition_variable checkpointIdle;
  bool checkpointWanted = false;
  bool checkpointRunning = false;
  bool stopping = false;
  // The log's pages when it last started again or a write last waited.
  int logPagesAtWait = 0;
  // The log's pages after the writer's last commit (writer lock held), and
  // how many of them the thread's last checkpoint found copied.
  int logPages = 0;
  // Below this many pages no write tries to cut the log back again, after
  // reads outlasted a wait (writer lock held).
  int nextTruncatePages = 0;
  std::atomic<int> copiedPages = 0;
  // Started with the writer of a file; joined before any connection closes,
  // and at the latest as the process ends (RunningCheckpoints).
  std::thread checkpointer;
  std::mutex stopLock;

  void startCheckpoints(DatabasePool& pool);
  void stopCheckpoints();
  void joinCheckpoints() override;
  // The writer's log hook, after each commit in write-ahead-log mode.
  static int onLogCommit(void* pool, sqlite3* db, const char* schema, int pages);
  void checkpointLoop(DatabasePool& pool);
  // Before a write (writer lock held): waits for the thread to copy a log
  // that has grown by `growth` pages.
  void awaitLogCopied(int growth);
  static void checkpointOnce(DatabasePool& pool, std::optional<Connection>& connection);
};

namespace {

// The engine's own automatic checkpoint size.
constexpr int kCheckpointPages = 1000;
constexpr int kWriterCheckpointPages = 8 * kCheckpointPages;
constexpr std::chrono::seconds kLogCatchUpWait{2};
constexpr std::chrono::milliseconds kLogDrainWait{500};

// The pools with a read under way on this thread, one entry a read.
thread_local std::vector<const DatabasePool*> readsOnThisThread;

bool readingHere(const DatabasePool* pool) {
  return std::find(readsOnThisThread.begin(), readsOnThisThread.end(), pool) !=
         readsOnThisThread.end();
}

void onUpdate(void* state, int, const char*, const char* table, sqlite3_int64) {
  static_cast<std::set<std::string>*>(state)->insert(table);
}

void onPreUpdate(void* dates, sqlite3* db, int operation, const char* schema, const char* table,
                 sqlite3_int64, sqlite3_int64) {
  static_cast<ChangeDates*>(dates)->onRow(db, operation, schema, table);
}

// Savepoint names compare as the engine compares them: ASCII letters
// without case.
bool sameSavepoint(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

void DatabasePool::HookState::onSavepoint(std::string_view operation, std::string_view name) {
  if (operation == "BEGIN") {
    savepoints.push_back({std::string(name), pending, dates.pending()});
    return;
  }
  const auto open = std::find_if(savepoints.rbegin(), savepoints.rend(),
                                 [&](const auto& s) { return sameSavepoint(s.name, name); });
  if (open == savepoints.rend()) return;
  // The savepoint itself stays open after ROLLBACK TO; RELEASE ends it.
  auto kept = open.base();
  if (operation == "ROLLBACK") {
    pending = open->tables;
    dates.restore(open->dated);
  } else {
    --kept;
  }
  savepoints.erase(kept, savepoints.end());
}

DatabasePool::DatabasePool(std::string path, DatabaseConfiguration configuration, bool inMemory)
    : path_(std::move(path)),
      configuration_(std::move(configuration)),
      inMemory_(inMemory),
      hooks_(std::make_unique<HookState>()) {}

DatabasePool::~DatabasePool() { hooks_->stopCheckpoints(); }

void RunningCheckpoints::stopAll() {
  std::lock_guard guard(lock_);
  ending_ = true;
  for (CheckpointThread* thread : threads_) thread->joinCheckpoints();
  threads_.clear();
}

void DatabasePool::HookState::startCheckpoints(DatabasePool& pool) {
  // Without the thread the engine's own automatic checkpoint copies the log.
  if (!RunningCheckpoints::shared().add(this)) return;
  sqlite3_wal_hook(pool.writer_->handle(), onLogCommit, &pool);
  checkpointer = std::thread([this, &pool] { checkpointLoop(pool); });
}

void DatabasePool::HookState::stopCheckpoints() {
  joinCheckpoints();
  RunningCheckpoints::shared().remove(this);
}

// From the pool, and perhaps from another thread as the process ends.
void DatabasePool::HookState::joinCheckpoints() {
  std::lock_guard stop(stopLock);
  if (!checkpointer.joinable()) return;
  {
    std::lock_guard guard(checkpointLock);
    stopping = true;
  }
  checkpointChanged.notify_all();
  checkpointer.join();
}

int DatabasePool::HookState::onLogCommit(void* pool, sqlite3* db, const char* schema, int pages) {
  HookState& self = *static_cast<DatabasePool*>(pool)->hooks_;
  // Fewer pages than last time: the log started again from its beginning.
  if (pages < self.logPages) {
    self.copiedPages = 0;
    self.logPagesAtWait = 0;
    self.nextTruncatePages = 0;
  }
  const int uncopied = pages < self.logPages ? 0 : self.logPages - self.copiedPages;
  self.logPages = pages;
  if (pages < kCheckpointPages) return SQLITE_OK;
  {
    std::lock_guard guard(self.checkpointLock);
    self.checkpointWanted = true;
  }
  self.checkpointChanged.notify_one();
  // The checkpoint thread cannot keep up with the writes.
  if (pages >= kWriterCheckpointPages && uncopied >= kCheckpointPages)
    sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  return SQLITE_OK;
}

void DatabasePool::HookState::checkpointLoop(DatabasePool& pool) {
  std::optional<Connection> connection;
  std::unique_lock lock(checkpointLock);
  while (true) {
    checkpointChanged.wait(lock, [&] { return checkpointWanted || stopping; });
    if (stopping) break;
    checkpointWanted = false;
    checkpointRunning = true;
    lock.unlock();
    try {
      checkpointOnce(pool, connection);
    } catch (...) {
      // The next commit that leaves the log large asks again.
      connection.reset();
      SystemLog::write(SystemLog::Level::error, "database", "a checkpoint of the log failed");
    }
    lock.lock();
    checkpointRunning = false;
    if (!checkpointWanted) checkpointIdle.notify_all();
  }
  checkpointIdle.notify_all();
}

void DatabasePool::HookState::awaitLogCopied(int growth) {
  if (!checkpointer.joinable() || logPages - logPagesAtWait < growth) return;
  logPagesAtWait = logPages;
  std::unique_lock lock(checkpointLock);
  checkpointIdle.wait_for(lock, kLogCatchUpWait,
                          [&] { return stopping || (!checkpointWanted && !checkpointRunning); });
}

void DatabasePool::HookState::checkpointOnce(DatabasePool& pool,
                                             std::optional<Connection>& connection) {
  {
    std::unique_lock readers(pool.readersLock_);
    pool.readersChanged_.wait(readers, [&] { return !pool.barrier_ && !pool.draining_; });
    ++pool.busyReaders_;
  }
  ScopeGuard release([&] {
    std::lock_guard readers(pool.readersLock_);
    --pool.busyReaders_;
    pool.readersChanged_.notify_all();
  });
  if (!connection) connection.emplace(pool.openConnection());
  // A passive checkpoint waits for no reader and no writer; what it cannot
  // copy yet waits for the next one.
  int copied = 0;
  const int rc = sqlite3_wal_checkpoint_v2(connection->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                           nullptr, &copied);
  if (rc != SQLITE_OK) {
    const CofferDBError failure = connectionFailure(connection->handle(), rc);
    if (!failure.is<CofferDBError::Busy>()) throw failure;
    return;
  }
  pool.hooks_->copiedPages = std::max(copied, 0);
}

std::shared_ptr<DatabasePool> DatabasePool::open(const std::string& path,
                                                 DatabaseConfiguration configuration,
                                                 const CipherKey* key) {
  DecodedPageCache::shared().setCapacity(configuration.decodedPageCacheBytes);
  std::shared_ptr<DatabasePool> pool(new DatabasePool(path, std::move(configuration), false));
  if (key) pool->keyRegistration_ = CipherLayer::registerKey(path, key->copy());
  // The engine would create a missing file with the umask's mode, and its
  // logs would follow that mode.
  database_files::makePrivate(path);
  pool->writer_.emplace(pool->openConnection());
  pool->installHooks();
  pool->hooks_->startCheckpoints(*pool);
  return pool;
}

std::shared_ptr<DatabasePool> DatabasePool::inMemory(DatabaseConfiguration configuration) {
  std::shared_ptr<DatabasePool> pool(new DatabasePool({}, std::move(configuration), true));
  pool->writer_.emplace(pool->openConnection());
  pool->installHooks();
  return pool;
}

Connection DatabasePool::openConnection() {
  sqlite3* raw = nullptr;
  int rc = inMemory_ ? CipherLayer::openMemory(&raw)
                     : CipherLayer::open(path_, nullptr,
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &raw);
  Connection connection(raw);
  if (rc != SQLITE_OK) throw connectionFailure(raw, rc);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 5000);
  if (configuration_.prepare) configuration_.prepare(connection);
  connection.exec(configuration_.foreignKeys ? "PRAGMA foreign_keys = ON"
                                             : "PRAGMA foreign_keys = OFF");
  return connection;
}

void DatabasePool::installHooks() {
  sqlite3* db = writer_->handle();
  sqlite3_update_hook(db, onUpdate, &hooks_->pending);
  sqlite3_preupdate_hook(db, onPreUpdate, &hooks_->dates);
  sqlite3_commit_hook(
      db,
      [](void* state) -> int {
        auto* hooks = static_cast<HookState*>(state);
        hooks->dates.onCommit();
        if (!hooks->pending.empty()) hooks->committed.push_back(std::move(hooks->pending));
        hooks->pending.clear();
        hooks->savepoints.clear();
        return 0;
      },
      hooks_.get());
  sqlite3_rollback_hook(
      db,
      [](void* state) {
        auto* hooks = static_cast<HookState*>(state);
        hooks->dates.onRollback();
        hooks->pending.clear();
        hooks->savepoints.clear();
      },
      hooks_.get());
  sqlite3_set_authorizer(db, authorizeWriter, this);
}

int DatabasePool::authorizeWriter(void* pool, int action, const char* table, const char* name,
                                  const char*, const char*) {
  auto* self = static_cast<DatabasePool*>(pool);
  // A table dropped is changed for its observers. The engine asks for a
  // delete of the table right after the drop; ignoring that one would make
  // the drop do nothing.
  const std::string dropped = std::exchange(self->hooks_->dropping, {});
  if (action == SQLITE_SAVEPOINT && table != nullptr && name != nullptr) {
    self->hooks_->onSavepoint(table, name);
    return SQLITE_OK;
  }
  if ((action == SQLITE_DROP_TABLE || action == SQLITE_DROP_TEMP_TABLE) && table != nullptr) {
    if (self->hooks_->dates.dates(table)) self->hooks_->dates.onDrop();
    self->hooks_->pending.insert(table);
    self->hooks_->dropping = table;
    return SQLITE_OK;
  }
  if (action != SQLITE_DELETE || table == nullptr) return SQLITE_OK;
  if (dropped == table) return SQLITE_OK;
  // Each row of a dated table is dated as it goes.
  if (self->hooks_->dates.dates(table)) return SQLITE_IGNORE;
  std::lock_guard guard(self->observersLock_);
  for (const auto& entry : self->observers_)
    if (entry.second.tables.contains(table)) return SQLITE_IGNORE;
  return SQLITE_OK;
}

void DatabasePool::truncateLongLog(bool besideLogCopy) {
  HookState& hooks = *hooks_;
  if (!hooks.checkpointer.joinable() || hooks.logPages < configuration_.logTruncatePages ||
      hooks.logPages < hooks.nextTruncatePages || readingHere(this))
    return;
  if (besideLogCopy) {
    std::lock_guard guard(hooks.checkpointLock);
    if (hooks.checkpointWanted || hooks.checkpointRunning) return;
  }
  hooks.awaitLogCopied(0);
  {
    std::unique_lock readers(readersLock_);
    if (barrier_) return;
    draining_ = true;
    if (!readersChanged_.wait_for(readers, kLogDrainWait, [&] { return busyReaders_ == 0; })) {
      draining_ = false;
      readersChanged_.notify_all();
      hooks.nextTruncatePages = hooks.logPages + kCheckpointPages;
      return;
    }
  }
  ScopeGuard lift([&] {
    std::lock_guard readers(readersLock_);
    draining_ = false;
    readersChanged_.notify_all();
  });
  const int rc = sqlite3_wal_checkpoint_v2(writer_->handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                           nullptr, nullptr);
  // Busy (another process reads): a later write tries again.
  if (rc != SQLITE_OK) {
    hooks.nextTruncatePages = hooks.logPages + kCheckpointPages;
    return;
  }
  hooks.logPages = 0;
  hooks.logPagesAtWait = 0;
  hooks.copiedPages = 0;
  hooks.nextTruncatePages = 0;
}

namespace {

[[noreturn]] void throwClosed() { throw CofferDBError(CofferDBErrorCases::Closed{}); }

}  // namespace

void DatabasePool::close() {
  // The write under way ends first; none starts after it.
  std::lock_guard guard(writerLock_);
  if (!writer_) return;
  hooks_->stopCheckpoints();
  {
    std::unique_lock readers(readersLock_);
    closed_ = true;
    readersChanged_.wait(readers, [&] { return busyReaders_ == 0; });
    idleReaders_.clear();
    openReaders_ = 0;
    readersChanged_.notify_all();
  }
  writer_.reset();
}

bool DatabasePool::awaitLogCopy(std::chrono::milliseconds patience) const {
  HookState& hooks = *hooks_;
  std::unique_lock lock(hooks.checkpointLock);
  return hooks.checkpointIdle.wait_for(lock, patience, [&] {
    return hooks.stopping || (!hooks.checkpointWanted && !hooks.checkpointRunning);
  });
}

bool DatabasePool::isClosed() const {
  std::lock_guard readers(readersLock_);
  return closed_;
}

void DatabasePool::writeImpl(const std::function<void(Connection&)>& body, bool besideLogCopy) {
  {
    std::lock_guard guard(writerLock_);
    if (!writer_) throwClosed();
    hooks_->awaitLogCopied(configuration_.logGrowthPages);
    truncateLongLog(besideLogCopy);
    ScopeGuard settle([&] { hooks_->dates.settle(); });
    withTransaction(*writer_, body);
  }
  notifyCommits();
}

void DatabasePool::barrierImpl(const std::function<void(Connection&)>& body) {
  {
    std::lock_guard guard(writerLock_);
    if (!writer_) throwClosed();
    std::unique_lock readers(readersLock_);
    barrier_ = true;
    readersChanged_.wait(readers, [&] { return busyReaders_ == 0; });
    readers.unlock();
    ScopeGuard lift([&] {
      std::lock_guard again(readersLock_);
      barrier_ = false;
      readersChanged_.notify_all();
    });
    ScopeGuard settle([&] { hooks_->dates.settle(); });
    body(*writer_);
  }
  notifyCommits();
}

void DatabasePool::readImpl(const std::function<void(Connection&)>& body) {
  if (inMemory_) {
    std::lock_guard guard(writerLock_);
    if (!writer_) throwClosed();
    body(*writer_);
    return;
  }
  std::optional<Connection> reader;
  const bool nested = readingHere(this);
  {
    std::unique_lock readers(readersLock_);
    readersChanged_.wait(readers, [&] {
      return closed_ || (!barrier_ && (!draining_ || nested) &&
                         (!idleReaders_.empty() || openReaders_ < configuration_.maximumReaders));
    });
    if (closed_) throwClosed();
    ++busyReaders_;
    if (!idleReaders_.empty()) {
      reader.emplace(std::move(idleReaders_.back()));
      idleReaders_.pop_back();
    } else {
      ++openReaders_;
    }
  }
  // The reader goes back to the idle ones unless its rollback failed; one
  // that could not be kept is closed.
  bool usable = true;
  bool marked = false;
  ScopeGuard release([&] {
    // Reads on one thread nest: this one's entry is the last.
    if (marked) readsOnThisThread.pop_back();
    std::lock_guard readers(readersLock_);
    --busyReaders_;
    bool kept = false;
    if (usable && reader) {
      try {
        idleReaders_.push_back(std::move(*reader));
        kept = true;
      } catch (...) {
      }
    }
    if (!kept) --openReaders_;
    readersChanged_.notify_all();
  });
  try {
    readsOnThisThread.push_back(this);
    marked = true;
    if (!reader) reader.emplace(openConnection());
    reader->exec("BEGIN");
    body(*reader);
    reader->exec("COMMIT");
  } catch (...) {
    if (reader && reader->inTransaction())
      usable = sqlite3_exec(reader->handle(), "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    throw;
  }
}

void DatabasePool::notifyCommits() {
  std::vector<std::set<std::string>> commits;
  {
    std::lock_guard guard(writerLock_);
    commits.swap(hooks_->committed);
  }
  if (commits.empty()) return;
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard guard(observersLock_);
    for (const auto& touched : commits) {
      for (const auto& entry : observers_) {
        const Observer& observer = entry.second;
        bool hit = std::any_of(touched.begin(), touched.end(),
                               [&](const std::string& t) { return observer.tables.contains(t); });
        if (hit) calls.push_back(observer.onCommit);
      }
    }
  }
  for (const auto& call : calls) call();
}

void DatabasePool::dateChanges(const std::vector<std::pair<std::string, std::string>>& tables) {
  std::lock_guard guard(writerLock_);
  if (!writer_) throwClosed();
  for (const auto& [table, column] : tables) {
    ChangeDates::Table dated{table, std::nullopt};
    Statement columns = writer_->prepare("SELECT cid FROM pragma_table_info(?1) WHERE name = ?2");
    columns.bindAll(table, column);
    if (!column.empty() && columns.step()) dated.column = static_cast<int>(columns.int64(0));
    hooks_->dates.add(dated);
  }
}

const ChangeDates& DatabasePool::changeDates() const { return hooks_->dates; }

LedgerObserver::Subscription DatabasePool::observe(std::set<std::string> tables,
                                                   std::function<void()> onCommit) {
  std::uint64_t id;
  {
    std::lock_guard guard(observersLock_);
    id = nextObserverID_++;
    observers_.emplace_back(id, Observer{std::move(tables), std::move(onCommit)});
  }
  std::weak_ptr<DatabasePool> weak = weak_from_this();
  return LedgerObserver::Subscription([weak, id] {
    if (auto pool = weak.lock()) {
      std::lock_guard guard(pool->observersLock_);
      std::erase_if(pool->observers_, [id](const auto& entry) { return entry.first == id; });
    }
  });
}

}  // namespace coffer

namespace coffer {

std::uint64_t ChangeDates::settled() const {
  std::lock_guard guard(lock_);
  return settled_;
}

std::optional<std::string> ChangeDates::earliestSince(std::uint64_t since) const {
  std::lock_guard guard(lock_);
  if (since < forgotten_) return std::string();
  std::optional<std::string> earliest;
  for (auto at = commits_.rbegin(); at != commits_.rend() && at->first > since; ++at)
    if (!earliest || at->second < *earliest) earliest = at->second;
  return earliest;
}

bool ChangeDates::dates(const char* table) const {
  return std::any_of(tables_.begin(), tables_.end(),
                     [&](const Table& dated) { return dated.name == table; });
}

void ChangeDates::add(const Table& table) {
  auto known = std::find_if(tables_.begin(), tables_.end(),
                            [&](const Table& dated) { return dated.name == table.name; });
  if (known == tables_.end())
    tables_.push_back(table);
  else if (known->column != table.column)
    known->column.reset();
}

void ChangeDates::onRow(sqlite3* db, int operation, const char* schema, const char* table) {
  if (tables_.empty() || (pending_ && pending_->empty()) || std::strcmp(schema, "main") != 0)
    return;
  auto dated =
      std::find_if(tables_.begin(), tables_.end(), [&](const Table& t) { return t.name == table; });
  if (dated == tables_.end()) return;
  if (!dated->column) {
    pending_.emplace();
    return;
  }
  auto take = [&](sqlite3_value* value) {
    if (value == nullptr || sqlite3_value_type(value) != SQLITE_TEXT) {
      pending_.emplace();
      return;
    }
    const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                static_cast<std::size_t>(sqlite3_value_bytes(value)));
    if (!pending_ || text < *pending_) pending_.emplace(text);
  };
  sqlite3_value* value = nullptr;
  if (operation != SQLITE_INSERT)
    take(sqlite3_preupdate_old(db, *dated->column, &value) == SQLITE_OK ? value : nullptr);
  if (operation != SQLITE_DELETE)
    take(sqlite3_preupdate_new(db, *dated->column, &value) == SQLITE_OK ? value : nullptr);
}

void ChangeDates::onDrop() { pending_.emplace(); }

void ChangeDates::restore(std::optional<std::string> pending) { pending_ = std::move(pending); }

void ChangeDates::onCommit() {
  if (!pending_) return;
  std::lock_guard guard(lock_);
  commits_.emplace_back(++recorded_, std::move(*pending_));
  pending_.reset();
  if (commits_.size() > kRemembered) {
    forgotten_ = commits_.front().first;
    commits_.pop_front();
  }
}

void ChangeDates::onRollback() { pending_.reset(); }

void ChangeDates::settle() {
  std::lock_guard guard(lock_);
  settled_ = recorded_;
}

}  // namespace coffer
