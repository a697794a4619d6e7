#include "db/access/database_pool.h"

#include <algorithm>

#include "core/support/scope_guard.h"
#include "db/access/database_files.h"

namespace coffer {

// Tables touched by the writer's open transaction, and those of each commit
// not yet announced. Only touched with the writer lock held.
struct DatabasePool::HookState {
  std::set<std::string> pending;
  std::vector<std::set<std::string>> committed;
};

namespace {

void onUpdate(void* state, int, const char*, const char* table, sqlite3_int64) {
  static_cast<std::set<std::string>*>(state)->insert(table);
}

}  // namespace

DatabasePool::DatabasePool(std::string path, DatabaseConfiguration configuration, bool inMemory)
    : path_(std::move(path)),
      configuration_(std::move(configuration)),
      inMemory_(inMemory),
      hooks_(std::make_unique<HookState>()) {}

DatabasePool::~DatabasePool() = default;

std::shared_ptr<DatabasePool> DatabasePool::open(const std::string& path,
                                                 DatabaseConfiguration configuration,
                                                 const CipherKey* key) {
  std::shared_ptr<DatabasePool> pool(new DatabasePool(path, std::move(configuration), false));
  if (key) pool->keyRegistration_ = CipherLayer::registerKey(path, key->copy());
  // The engine would create a missing file with the umask's mode, and its
  // logs would follow that mode.
  database_files::makePrivate(path);
  pool->writer_.emplace(pool->openConnection());
  pool->installHooks();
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
  if (rc != SQLITE_OK) throw SQLiteError::fromConnection(raw, rc);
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
  sqlite3_commit_hook(
      db,
      [](void* state) -> int {
        auto* hooks = static_cast<HookState*>(state);
        if (!hooks->pending.empty()) hooks->committed.push_back(std::move(hooks->pending));
        hooks->pending.clear();
        return 0;
      },
      hooks_.get());
  sqlite3_rollback_hook(
      db, [](void* state) { static_cast<HookState*>(state)->pending.clear(); }, hooks_.get());
  sqlite3_set_authorizer(db, authorizeDelete, this);
}

int DatabasePool::authorizeDelete(void* pool, int action, const char* table, const char*,
                                  const char*, const char*) {
  if (action != SQLITE_DELETE || table == nullptr) return SQLITE_OK;
  auto* self = static_cast<DatabasePool*>(pool);
  std::lock_guard guard(self->observersLock_);
  for (const auto& entry : self->observers_)
    if (entry.second.tables.contains(table)) return SQLITE_IGNORE;
  return SQLITE_OK;
}

void DatabasePool::writeImpl(const std::function<void(Connection&)>& body) {
  {
    std::lock_guard guard(writerLock_);
    withTransaction(*writer_, body);
  }
  notifyCommits();
}

void DatabasePool::barrierImpl(const std::function<void(Connection&)>& body) {
  {
    std::lock_guard guard(writerLock_);
    std::unique_lock readers(readersLock_);
    barrier_ = true;
    readersChanged_.wait(readers, [&] { return busyReaders_ == 0; });
    readers.unlock();
    ScopeGuard lift([&] {
      std::lock_guard again(readersLock_);
      barrier_ = false;
      readersChanged_.notify_all();
    });
    body(*writer_);
  }
  notifyCommits();
}

void DatabasePool::readImpl(const std::function<void(Connection&)>& body) {
  if (inMemory_) {
    std::lock_guard guard(writerLock_);
    body(*writer_);
    return;
  }
  std::optional<Connection> reader;
  {
    std::unique_lock readers(readersLock_);
    readersChanged_.wait(readers, [&] {
      return !barrier_ && (!idleReaders_.empty() || openReaders_ < configuration_.maximumReaders);
    });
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
  ScopeGuard release([&] {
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
