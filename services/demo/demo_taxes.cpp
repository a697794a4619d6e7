/*
 * Walks a fixed table of category names and rates and saves a tax profile for each row that finds
 * a category. The categories must already be in the ledger, since none are created here.
 */
#include "services/demo/demo_taxes.h"

#include <array>
#include <string>
#include <vector>

#include "core/taxes/tax.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_tax_repository.h"
#include "services/demo/seeded_generator.h"

namespace coffer {

void DemoTaxes::populate(const AppDatabase& database) {
  struct Row {
    std::vector<std::string> names;
    std::int64_t deductiblePercent;
    std::int64_t vatRate;
    std::int64_t withholdingRate;
  };
  const std::array<Row, 3> rows{{
      {{"Freelance", "Side income", "Consulting"}, 100, 2100, 1500},
      {{"Gasolina", "Fuel"}, 50, 2100, 0},
      {{"Luz y agua", "Utilities"}, 30, 2100, 0},
  }};
  const std::vector<Category> active = SqlCategoryRepository(database).categories(false);
  SqlTaxRepository taxes(database);
  // Rows stand alone: a ledger that has "Fuel" but none of the other names gets one profile, 50
  // percent deductible.
  for (const Row& row : rows) {
    auto category = categoryID(row.names, active);
    if (!category) continue;
    taxes.saveProfile(TaxProfile{.categoryID = *category,
                                 .deductiblePercent = row.deductiblePercent,
                                 .vatRate = row.vatRate,
                                 .withholdingRate = row.withholdingRate});
  }
}

}  // namespace coffer
