// Moved to db/figures/grouped_movements.h; this path lasts until the files that still
// include it follow.
#pragma once

#include "db/figures/grouped_movements.h"  // IWYU pragma: export
