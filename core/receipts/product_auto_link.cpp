/*
 * Decides for each receipt line which product it takes and creates products for texts that match
 * nothing. proposeLinks gives its one payee to each line and calls link; link reduces the lines to
 * distinct texts, calls linkTexts and copies the answers back by position. linkTexts tries
 * refusals first, then the shop's own aliases, then the text match, and creates a product last.
 * The results of text matching are remembered, so repeated lines cost little.
 */
#include "core/receipts/product_auto_link.h"

#include <cstdint>
#include <string>
#include <string_view>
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
  std::vector<std::string> texts;
  std::unordered_map<std::string, std::uint32_t> placeOfText;
  std::vector<TextLine> textLines;
  textLines.reserve(lines.size());
  for (const auto& [line, payeeID] : lines) {
    // One entry is added even for a line that will be skipped, because the results are matched to
    // the lines by index.
    TextLine& each = textLines.emplace_back(TextLine{TextLine::kNoText, payeeID});
    if (line.kind == ReceiptLineKind::adjustment || line.productID.has_value()) continue;
    // emplace keeps the earlier place of a repeated text: A, B, A gives two texts and the places
    // 0, 1, 0.
    const auto [at, added] =
        placeOfText.emplace(line.rawText, static_cast<std::uint32_t>(texts.size()));
    if (added) texts.push_back(line.rawText);
    each.text = at->second;
  }
  TextLinks links = linkTexts(texts, textLines, matcher, knownProducts, extraDeclined);

  Linked result;
  result.lines.reserve(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    ReceiptLineItem& out = result.lines.emplace_back(lines[k].first);
    // A line that was already linked got no text above, so its entry is empty here and its product
    // stays.
    if (links.products[k]) out.productID = links.products[k];
  }
  result.newProducts = std::move(links.newProducts);
  return result;
}

TextLinks linkTexts(const std::vector<std::string>& texts, const std::vector<TextLine>& lines,
                    const ProductMatcher& matcher, const std::vector<Product>& knownProducts,
                    const std::unordered_set<SuggestionKey>& extraDeclined) {
  std::unordered_set<std::string> knownNames;
  // Names are stored as name keys because that is the form the printed texts are compared in
  // below.
  for (const auto& product : knownProducts)
    knownNames.insert(ProductMatcher::nameKey(product.name));
  std::unordered_map<std::string, Uuid> createdByKey;

  // What a text gives past the printed names; when it matches nothing, its
  // name key and the product its lines then take (none for a known name
  // key), made by the first line that asks. That depends on the text alone,
  // or on the text and the payee when some product is declined.
  struct Worked {
    std::optional<ProductMatch> match;
    std::string key;
    bool settled = false;
    std::optional<Uuid> product;
  };
  const auto work = [&](std::string_view text, const std::optional<Uuid>& payeeID) {
    Worked worked{matcher.textMatch(text, payeeID), {}};
    if (!worked.match) worked.key = ProductMatcher::nameKey(text);
    return worked;
  };
  // Each distinct text trimmed once, with whether some shop prints it.
  struct Text {
    bool seen = false;
    bool printedName = false;
    std::string_view trimmed;
    std::optional<Worked> worked;
  };
  // Sized once and not grown, so references into it hold. Each `trimmed` is a view, so `texts`
  // must stay unchanged during the call.
  std::vector<Text> byText(texts.size());
  const bool needsPayee = matcher.textMatchNeedsPayee();
  const bool declines = !matcher.declined().empty() || !extraDeclined.empty();
  std::unordered_map<std::string, Worked> workedByPayeeText;
  std::string memoKey;

  TextLinks result;
  result.products.resize(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const TextLine& line = lines[k];
    if (line.text == TextLine::kNoText) continue;
    Text& seen = byText[line.text];
    if (!seen.seen) {
      seen.seen = true;
      seen.trimmed = text::trimmed(texts[line.text]);
      seen.printedName = matcher.isAliasText(seen.trimmed);
    }
    const std::string_view text = seen.trimmed;
    if (text.empty()) continue;
    // Tested before the aliases, so a line declined as no product stays unlinked even when its
    // shop has an alias for the text.
    if (declines &&
        (matcher.isDeclinedAsNoProduct(text, line.payee) ||
         (!extraDeclined.empty() &&
          extraDeclined.count(ProductMatcher::receiptLineDeclined(text, line.payee)) != 0)))
      continue;
    // printedName says that some shop prints the text; whether this line's shop does is looked up
    // per line. If it does not, the text match goes on below.
    if (seen.printedName) {
      if (auto alias = matcher.aliasMatch(text, line.payee)) {
        result.products[k] = alias->productID;
        continue;
      }
    }
    Worked* worked = nullptr;
    if (!needsPayee) {
      // Without a need for the payee, the result worked out for the first line serves the lines of
      // other shops too.
      if (!seen.worked) seen.worked = work(text, line.payee);
      worked = &*seen.worked;
    } else {
      // A payee's text has a fixed form and holds no "|".
      memoKey = line.payee ? line.payee->uuidString() : std::string("-");
      memoKey += '|';
      memoKey += text;
      auto found = workedByPayeeText.find(memoKey);
      if (found == workedByPayeeText.end())
        found = workedByPayeeText.emplace(memoKey, work(text, line.payee)).first;
      worked = &found->second;
    }
    if (worked->match) {
      // An unsure match leaves the line unlinked and also keeps a new product from being created
      // for it.
      if (worked->match->isSure()) result.products[k] = worked->match->productID;
      continue;
    }
    if (!worked->settled) {
      worked->settled = true;
      // A known name can still end up without a match, for instance when that product was declined
      // for this line. The line then stays unlinked rather than getting a second product of the
      // same name.
      if (!worked->key.empty() && knownNames.count(worked->key) == 0) {
        // createdByKey spans all payees, so two shops printing the same new name share one
        // product, and so do texts that differ just in the number of spaces between words.
        auto created = createdByKey.find(worked->key);
        if (created == createdByKey.end()) {
          Product product{Uuid::timeOrdered(), std::string(text), {}, {}, {}};
          created = createdByKey.emplace(worked->key, product.id).first;
          result.newProducts.push_back(std::move(product));
        }
        worked->product = created->second;
      }
    }
    result.products[k] = worked->product;
  }
  return result;
}

}  // namespace coffer::ProductAutoLink
