// The reading of custom currencies inside a transaction the caller has open,
// shared by SqlCurrencyRepository and the opening of a database. No public
// header includes it.
#pragma once

#include <vector>

#include "core/money/custom_currency.h"
#include "db/access/connection.h"

namespace coffer::detail {

// The live custom currencies ordered by code. Throws CofferDBError CorruptRow
// for a row that cannot be read (an id that is not a UUID among them).
std::vector<CustomCurrency> customCurrencies(Connection& db);

}  // namespace coffer::detail
