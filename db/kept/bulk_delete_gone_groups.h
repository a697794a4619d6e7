// The groups of the kept payee movements, uses of categories and taxable
// totals by month that the categorised entries of transactions about to go
// count in, worked out in memory from one pass over those entries rather
// than by a grouping statement for each table. The groups' temporary tables
// end as those statements leave them.
#pragma once

#include <string>

#include "db/access/connection.h"

namespace coffer::detail {

// Fills the groups' tables for the live transactions of `transactions` (a
// select of their ids) as the three tables' first statements would (their
// tables made first). Returns false with them left empty where an entry or
// its transaction is stored so that only the statements judge it.
bool groupGoneUsesInMemory(Connection& db, const std::string& transactions);

}  // namespace coffer::detail
