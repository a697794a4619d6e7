// The handle on one space's ledger database, shared by every repository of
// the open space. Copies share the same connections.
//
// Every new handle is brought to the current schema and the space's custom
// currencies become the process's registry of custom scales before anyone
// may use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "db/access/database_pool.h"
#include "db/access/migrator.h"
#include "db/keys/database_key.h"

namespace coffer {

class AppDatabase {
 public:
  // Opens (creating when missing) the encrypted file at `path`, keyed with the
  // key's hexadecimal text as passphrase. A wrong key or a file that is not a
  // database fails before any migration runs. Throws CofferDBError
  // (WrongKey for a wrong key) or CipherError.
  static AppDatabase open(const std::string& path, const DatabaseKey& key);
  // A new, private, unencrypted in-memory database with the current schema.
  static AppDatabase inMemory();
  // The common set-up for a freshly opened writer.
  static AppDatabase fromWriter(std::shared_ptr<DatabasePool> writer);

  // Whether the engine answers PRAGMA cipher_version. Never throws.
  static bool isCipherAvailable();
  // Every migration of the schema, in order.
  static const Migrator& migrator();
  // Puts a new connection in write-ahead-log mode (a wrong key fails here)
  // and sizes its page cache.
  static void prepareConnection(Connection& connection);
  // A connection's page cache in KiB for a file of `fileBytes`: 2 MB
  // whatever its size. The pages read are held once for the process, in
  // the decoded cache (DecodedPageCache), whose bound opening the file sets
  // to decodedPageCacheBytes.
  static std::int64_t pageCacheKiB(std::int64_t fileBytes);
  // The bound of the process's decoded cache for a file of `fileBytes`: a
  // quarter of it, held within 32 MB ... 96 MB.
  static std::size_t decodedPageCacheBytes(std::int64_t fileBytes);
  // Widens the decoded cache's bound to what opening the file as it is now
  // would give it (a file grown by a download); never narrows it.
  static void fitPageCache(Connection& connection);

  // Waits for the work under way on this handle and closes the file; every
  // later read or write through any copy throws CofferDBError Closed.
  void close() const { writer_->close(); }

  DatabasePool& writer() const { return *writer_; }
  const std::shared_ptr<DatabasePool>& writerHandle() const { return writer_; }

 private:
  explicit AppDatabase(std::shared_ptr<DatabasePool> writer) : writer_(std::move(writer)) {}
  std::shared_ptr<DatabasePool> writer_;
};

}  // namespace coffer
