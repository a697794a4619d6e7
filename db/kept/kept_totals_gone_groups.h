// The groups of the kept category and account-day sums that the entries
// read into the gone table count in, worked out in memory from one pass
// over that table rather than by two grouping statements over it: the
// groups' temporary tables end as those statements leave them.
#pragma once

#include "db/access/connection.h"

namespace coffer::detail {

// Fills the gone entries' group tables as keptTotalsOfGoneTransactionsGrouped()
// would. Returns false with them left empty where a live entry's amount is
// not a small integer: the statements then judge it.
bool groupGoneEntriesInMemory(Connection& db);

}  // namespace coffer::detail
