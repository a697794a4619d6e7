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

  // What a text gives past the printed names, and its name key when it
  // matches nothing. That depends on the text alone, or on the text and the
  // payee when some product is declined; lines repeat their texts, so each
  // is worked out once.
  struct Worked {
    std::optional<ProductMatch> match;
    std::string key;
  };
  const auto work = [&](const std::string& text, const std::optional<Uuid>& payeeID) {
    Worked worked{matcher.textMatch(text, payeeID), {}};
    if (!worked.match) worked.key = ProductMatcher::nameKey(text);
    return worked;
  };
  const bool needsPayee = matcher.textMatchNeedsPayee();
  std::unordered_map<std::string, Worked> workedByText;
  std::string memoKey;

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
        std::optional<ProductMatch> match = matcher.aliasMatch(text, payeeID);
        const Worked* worked = nullptr;
        if (!match) {
          // A payee's text has a fixed form and holds no "|".
          memoKey.clear();
          if (needsPayee) memoKey = (payeeID ? payeeID->uuidString() : std::string("-")) + "|";
          memoKey += text;
          auto found = workedByText.find(memoKey);
          if (found == workedByText.end())
            found = workedByText.emplace(memoKey, work(text, payeeID)).first;
          worked = &found->second;
          match = worked->match;
        }
        if (match) {
          if (match->isSure()) out.productID = match->productID;
        } else {
          const std::string& key = worked->key;
          if (!key.empty() && knownNames.count(key) == 0) {
            auto created = createdByKey.find(key);
            if (created == createdByKey.end()) {
              Product product{Uuid::random(), text, {}, {}, {}};
              created = createdByKey.emplace(key, product.id).first;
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
