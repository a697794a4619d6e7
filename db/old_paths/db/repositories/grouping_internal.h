// Moved to db/figures/grouping_internal.h; this path lasts until the files that still
// include it follow.
#pragma once

#include "db/figures/grouping_internal.h"  // IWYU pragma: export
