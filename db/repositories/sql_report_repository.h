// Report figures read from a space's database: what products cost over time
// and a summary of each product's purchases.
#pragma once

#include <utility>
#include <vector>

#include "core/ledger/ledger_flow.h"
#include "core/receipts/product.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlReportRepository {
 public:
  explicit SqlReportRepository(AppDatabase database) : database(std::move(database)) {}

  // The product's lines of kind product outside the trash, by transaction
  // date, then line order, then line id. A date that does not parse fails
  // the read (CofferDBError CorruptRow "ledgerTransaction"); a payee or
  // unit that does not read is none.
  std::vector<ProductPricePoint> pricePoints(const Uuid& productID);
  // Per product with lines of kind product outside the trash: how many such
  // lines, and the latest one (latest date, then highest line order, then
  // greatest line id). Latest purchase first, then by product id. Deleted
  // products count too. CorruptRow for a product id or date that does not
  // read.
  std::vector<ProductSummary> productSummaries();

 private:
  AppDatabase database;
};

}  // namespace coffer
