// A bulk write reads and dirties pages all over the file (the indexes keyed
// by random ids): for its length the connection's page cache holds the
// whole file and what the write adds, at most kMostKiB, so no page is
// decrypted twice or spilled to the log before the commit; the process's
// cache of decrypted pages keeps none meanwhile (DecodedPageCache::holdOff).
// The size it had comes back when the guard ends (also when the write
// fails), before the commit, which then frees what is above it.
#pragma once

#include <cstdint>
#include <optional>

#include "db/access/connection.h"

namespace coffer {

// The connection's page cache size in KiB (the pragma counts pages when
// positive, KiB when negative).
std::int64_t pageCacheKiBNow(Connection& db);

class BulkPageCache {
 public:
  static constexpr std::int64_t kMostKiB = 512 * 1024;
  // About what one imported transaction adds to the file: its row, its
  // entries, item, reference and derived rows, their index keys and its
  // search row.
  static constexpr std::int64_t kBytesPerTransaction = 2048;

  // Widens the cache of `db` to its file and `addedBytes`, at most
  // `mostKiB`; nothing when it is wide enough already.
  BulkPageCache(Connection& db, std::int64_t addedBytes, std::int64_t mostKiB = kMostKiB);
  BulkPageCache(const BulkPageCache&) = delete;
  BulkPageCache& operator=(const BulkPageCache&) = delete;
  ~BulkPageCache();

 private:
  Connection& db_;
  std::optional<std::int64_t> previous_;
};

}  // namespace coffer
