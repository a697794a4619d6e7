// A program that ends with its ledger's pool still open, right after a
// commit that leaves the checkpoint thread a long log to copy: it must exit
// cleanly (database_pool_test.cpp runs it).
//   pool_exit_child FILE
#include <memory>
#include <string>

#include "core/support/never_destroyed.h"
#include "db/access/database_pool.h"
#include "db/tests/support/cipher_test_support.h"

int main(int argc, char** argv) {
  using namespace coffer;
  if (argc != 2) return 2;
  const CipherKey key = coffer::testing::rawKey(51);
  DatabaseConfiguration configuration;
  configuration.prepare = [](Connection& db) { db.queryText("PRAGMA journal_mode = WAL"); };
  auto pool = DatabasePool::open(argv[1], configuration, &key);
  pool->write([](Connection& db) {
    db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v BLOB)");
    // About 2,000 pages: well past the log size that wakes the thread.
    db.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
        " INSERT INTO t (v) SELECT randomblob(3000) FROM n");
  });
  // Held by something never destroyed, as a program may leave it.
  static NeverDestroyed<std::shared_ptr<DatabasePool>> held(std::move(pool));
  return 0;
}
