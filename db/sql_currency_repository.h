// Custom currencies stored in a space's database.
#pragma once

#include <vector>

#include "core/custom_currency.h"
#include "db/connection.h"

namespace coffer {

class SqlCurrencyRepository {
public:
  // The live custom currencies ordered by code, read on an open connection.
  // Throws CofferDBError CorruptRow for a row whose id is not a UUID.
  static std::vector<CustomCurrency> customCurrencies(Connection& db);
};

}  // namespace coffer
