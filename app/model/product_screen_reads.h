// The app model's reads and writes of the product screens, kept out of
// CofferStore's own header: the product list with its purchase summaries,
// a product's printed names and purchases, the linking of past items and
// the printed names stored or forgotten.
#pragma once

#include <QFuture>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/model/coffer_store.h"
#include "core/ledger/ledger_flow.h"
#include "core/receipts/product.h"
#include "core/support/uuid.h"

namespace coffer {

// What the product list shows: every product and the purchase summary of
// each one bought. A failed read leaves its list empty.
struct ProductListing {
  std::vector<Product> products;
  std::vector<ProductSummary> summaries;
};

// What a product's detail shows: its printed names (by shop, then text) and
// its purchases. A failed read leaves its list empty.
struct ProductDetailReading {
  std::vector<ProductAlias> printedNames;
  std::vector<ProductPricePoint> points;
};

// Products first, then their summaries; each failure logged. Without a
// space, none.
QFuture<std::optional<ProductListing>> productListing(CofferStore& store);
// The product's printed names and purchases; each failure logged. Without
// a space, none.
QFuture<std::optional<ProductDetailReading>> productDetail(CofferStore& store, Uuid productID);
// Gives past receipt items without a product one: the items that took a
// product in this run. None when the run failed (reported) or no space is
// open, so a failure is never told as "nothing to link".
QFuture<std::optional<std::int64_t>> linkPastItemsToProducts(CofferStore& store);
// One printed name stored (the same shop's same text moved onto it) or
// forgotten; false when it failed (reported) or no space is open.
QFuture<bool> saveProductAlias(CofferStore& store, ProductAlias alias);
QFuture<bool> forgetProductAlias(CofferStore& store, Uuid aliasID);

}  // namespace coffer
