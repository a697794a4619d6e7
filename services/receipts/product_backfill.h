// Links every stored product line that still has no product, once, the way
// automatic linking does when a receipt's lines are saved.
#pragma once

#include <cstdint>

#include "db/access/app_database.h"

namespace coffer::ProductBackfill {

// Reads the unlinked lines, then the products, printed names and declined
// keys, and stores the new products and links in one write. Returns the
// number of lines linked; 0 without reading anything else when no line is
// unlinked. Repository errors pass through unchanged.
std::int64_t run(const AppDatabase& database);

}  // namespace coffer::ProductBackfill
