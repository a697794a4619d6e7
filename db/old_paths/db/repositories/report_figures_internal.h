// Moved to db/figures/report_figures_internal.h; this path lasts until the files that still
// include it follow.
#pragma once

#include "db/figures/report_figures_internal.h"  // IWYU pragma: export
