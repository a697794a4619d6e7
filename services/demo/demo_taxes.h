// Tax profiles for the example ledgers: freelance income with VAT and
// withholding, and two partly deductible costs, each on the first active
// category answering to one of its names.
#pragma once

#include "db/access/app_database.h"

namespace coffer {

struct DemoTaxes {
  // A profile whose names match no active category is skipped. The first
  // repository error ends the run; profiles saved before it stay.
  static void populate(const AppDatabase& database);
};

}  // namespace coffer
