// Moved to db/figures/text_numbers_internal.h; this path lasts until the files that still
// include it follow.
#pragma once

#include "db/figures/text_numbers_internal.h"  // IWYU pragma: export
