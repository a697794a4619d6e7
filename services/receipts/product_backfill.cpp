/*
 * Matches the texts of unlinked lines against known products, then filters the outcome before one
 * write. Matching proposes new products as well as links, so a proposal dropped for its name must
 * take its links with it. Lines left without a product are not passed to the write.
 */
#include "services/receipts/product_backfill.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/receipts/product_auto_link.h"
#include "core/receipts/product_matcher.h"
#include "core/support/unicode_text.h"
#include "db/repositories/sql_product_linking.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_suggestion_repository.h"
#include "db/repositories/unlinked_line_texts.h"

namespace coffer::ProductBackfill {

std::int64_t run(const AppDatabase& database) {
  const UnlinkedLineTexts unlinked = unlinkedLineTexts(database);
  if (unlinked.lines.empty()) return 0;

  SqlProductRepository productRepository(database);
  auto products = productRepository.products();
  const auto aliases = productRepository.aliases();
  auto declined = SqlSuggestionRepository(database).declinedSuggestions();

  const ProductMatcher matcher(products, aliases, std::move(declined));
  const auto linked =
      ProductAutoLink::linkTexts(unlinked.texts, unlinked.lines, matcher, products, {});

  // A deleted product keeps its name: a new product that would take it is
  // not made, and its lines stay unlinked.
  std::unordered_set<std::string> deletedNames;
  // Both sides are case folded, so a deleted "Milk" also blocks a new "MILK".
  for (const std::string& name : productRepository.deletedProductNames())
    deletedNames.insert(text::caseFolded(name));
  std::vector<Product> newProducts;
  // Ids of the dropped products; without them a link could name a product that is never stored.
  std::unordered_set<Uuid> notMade;
  for (const Product& product : linked.newProducts) {
    if (deletedNames.count(text::caseFolded(product.name)) != 0)
      notMade.insert(product.id);
    else
      newProducts.push_back(product);
  }

  // The linked lines come in the order they were read, each beside its row.
  std::vector<LineLink> links;
  for (std::size_t k = 0; k < linked.products.size(); ++k) {
    const auto& product = linked.products[k];
    if (product && notMade.count(*product) == 0)
      links.push_back({unlinked.ids[k], unlinked.rows[k], *product, k});
  }
  // Without links nothing is written, new products included.
  if (links.empty()) return 0;
  return SqlProductLinking(database).applyLineLinks(newProducts, std::move(links),
                                                    unlinked.kept ? &*unlinked.kept : nullptr);
}

}  // namespace coffer::ProductBackfill
