#include "services/receipts/product_backfill.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/receipts/product_auto_link.h"
#include "core/receipts/product_matcher.h"
#include "db/repositories/sql_product_linking.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_suggestion_repository.h"

namespace coffer::ProductBackfill {

std::int64_t run(const AppDatabase& database) {
  SqlProductLinking linking(database);
  const auto lines = linking.unlinkedProductLines();
  if (lines.empty()) return 0;

  SqlProductRepository productRepository(database);
  auto products = productRepository.products();
  const auto aliases = productRepository.aliases();
  auto declined = SqlSuggestionRepository(database).declinedSuggestions();

  const ProductMatcher matcher(products, aliases, std::move(declined));
  const auto linked = ProductAutoLink::link(lines, matcher, products, {});

  std::unordered_map<Uuid, Uuid> links;
  for (const auto& line : linked.lines) {
    if (line.productID) links.emplace(line.id, *line.productID);
  }
  if (links.empty()) return 0;
  return linking.applyLinks(linked.newProducts, links);
}

}  // namespace coffer::ProductBackfill
