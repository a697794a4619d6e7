#include "core/receipts/product_auto_link.h"

#include <string>
#include <unordered_map>

#include "core/support/unicode_text.h"

namespace coffer::ProductAutoLink {

Linked proposeLinks(const std::vector<ReceiptLineItem>& lines, const ProductMatcher& matcher,
                    const std::vector<Product>& knownProducts, const std::optional<Uuid>& payeeID,
                    const std::unordered_set<SuggestionKey>& extraDeclined) {
  std::vector<std::pair<ReceiptLineItem, std::optional<Uuid>>> paired;
  paired.reserve(lines.size());
  for (const auto& line : lines) paired.emplace_back(line, payeeID);
  return link(paired, matcher, knownProducts, extraDeclined);
}

Linked link(const std::vector<std::pair<ReceiptLineItem, std::optional<Uuid>>>& lines,
            const ProductMatcher& matcher, const std::vector<Product>& knownProducts,
            const std::unordered_set<SuggestionKey>& extraDeclined) {
  std::unordered_set<std::string> knownNames;
  for (const auto& product : knownProducts)
    knownNames.insert(ProductMatcher::nameKey(product.name));
  std::unordered_map<std::string, Uuid> createdByKey;

  Linked result;
  result.lines.reserve(lines.size());
  for (const auto& [line, payeeID] : lines) {
    ReceiptLineItem out = line;
    const std::string text(text::trimmed(line.rawText));
    const bool skip =
        line.kind == ReceiptLineKind::adjustment || line.productID.has_value() || text.empty();
    if (!skip) {
      const bool declinedAsNone =
          matcher.isDeclinedAsNoProduct(text, payeeID) ||
          (!extraDeclined.empty() &&
           extraDeclined.count(SuggestionKey::receiptLineDeclined(text, payeeID)) != 0);
      if (!declinedAsNone) {
        if (auto match = matcher.match(text, payeeID)) {
          if (match->isSure()) out.productID = match->productID;
        } else {
          std::string key = ProductMatcher::nameKey(text);
          if (!key.empty() && knownNames.count(key) == 0) {
            auto created = createdByKey.find(key);
            if (created == createdByKey.end()) {
              Product product{Uuid::random(), text, {}, {}, {}};
              created = createdByKey.emplace(std::move(key), product.id).first;
              result.newProducts.push_back(std::move(product));
            }
            out.productID = created->second;
          }
        }
      }
    }
    result.lines.push_back(std::move(out));
  }
  return result;
}

}  // namespace coffer::ProductAutoLink
