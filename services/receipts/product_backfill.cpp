#include "services/receipts/product_backfill.h"

#include <optional>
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
  const UnlinkedLines unlinked = linking.unlinkedProductLinesWithRows();
  const auto& lines = unlinked.lines;
  if (lines.empty()) return 0;

  SqlProductRepository productRepository(database);
  auto products = productRepository.products();
  const auto aliases = productRepository.aliases();
  auto declined = SqlSuggestionRepository(database).declinedSuggestions();

  const ProductMatcher matcher(products, aliases, std::move(declined));
  const auto linked = ProductAutoLink::link(lines, matcher, products, {});

  // The linked lines come in the order they were read, each beside its row.
  std::vector<LineLink> links;
  for (std::size_t k = 0; k < linked.lines.size(); ++k) {
    const auto& line = linked.lines[k];
    if (line.productID) links.push_back({line.id, unlinked.rows[k], *line.productID});
  }
  if (links.empty()) return 0;
  return linking.applyLineLinks(linked.newProducts, std::move(links));
}

}  // namespace coffer::ProductBackfill
