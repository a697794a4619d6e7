// Moved to db/figures/dated_entries_internal.h; this path lasts until the files that still
// include it follow.
#pragma once

#include "db/figures/dated_entries_internal.h"  // IWYU pragma: export
