// Moved to db/figures/sql_report_repository.h; this path lasts until the files that still
// include it follow.
#pragma once

#include "db/figures/sql_report_repository.h"  // IWYU pragma: export
