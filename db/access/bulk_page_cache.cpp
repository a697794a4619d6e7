/*
 * Raises a connection's page cache for the life of a guard and then restores the earlier setting.
 */
#include "db/access/bulk_page_cache.h"

#include <algorithm>
#include <string>

#include "db/cipher/decoded_page_cache.h"

namespace coffer {

std::int64_t pageCacheKiBNow(Connection& db) {
  const std::int64_t current = db.queryInt64("PRAGMA cache_size").value_or(-2000);
  if (current < 0) return -current;
  // Example: 500 pages of 4,096 bytes are 2,000 KiB.
  return current * db.queryInt64("PRAGMA page_size").value_or(4096) / 1024;
}

BulkPageCache::BulkPageCache(Connection& db, std::int64_t addedBytes, std::int64_t mostKiB)
    : db_(db) {
  const std::int64_t pageSize = db.queryInt64("PRAGMA page_size").value_or(4096);
  const std::int64_t pages = db.queryInt64("PRAGMA page_count").value_or(0);
  const std::int64_t current = db.queryInt64("PRAGMA cache_size").value_or(-2000);
  // The added 1 makes up for the division rounding down: 10,000 bytes give 9 + 1 KiB.
  const std::int64_t wantedKiB = std::min((pages * pageSize + addedBytes) / 1024 + 1, mostKiB);
  if (wantedKiB <= pageCacheKiBNow(db)) return;
  previous_ = current;
  db.exec("PRAGMA cache_size = -" + std::to_string(wantedKiB));
  DecodedPageCache::shared().holdOff();
}

BulkPageCache::~BulkPageCache() {
  if (!previous_) return;
  DecodedPageCache::shared().resumeKeeping();
  try {
    // The raw value goes back with its sign, so a setting in pages stays in pages.
    db_.exec("PRAGMA cache_size = " + std::to_string(*previous_));
  } catch (...) {
    // A cache left larger costs memory until the connection closes, nothing else.
  }
}

}  // namespace coffer
