// Moved to db/figures/sql_assistant_queries.h; this path lasts until the files that still
// include it follow.
#pragma once

#include "db/figures/sql_assistant_queries.h"  // IWYU pragma: export
