// What a receipt intake matches its lines with.
#pragma once

#include <unordered_set>
#include <vector>

#include "core/categories/suggestion_key.h"
#include "core/receipts/product.h"
#include "core/receipts/product_matcher.h"

namespace coffer {

// What a receipt intake matches its lines with: the products not deleted,
// every shop's printed names of them and the declined suggestions, and the
// matcher made of the three off the interface thread (a large catalogue
// takes a few hundred milliseconds to index).
struct ReceiptCatalogue {
  std::vector<Product> products;
  std::vector<ProductAlias> aliases;
  std::unordered_set<SuggestionKey> declined;
  ProductMatcher matcher;
};

}  // namespace coffer
