// Linking receipt lines to products without asking: a sure match links the
// line, a line that matches nothing gets a new product named after its
// printed text, and unsure matches or lines declined as no product stay as
// they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/categories/suggestion_key.h"
#include "core/receipts/product.h"
#include "core/receipts/product_matcher.h"
#include "core/receipts/receipt.h"
#include "core/support/uuid.h"

namespace coffer::ProductAutoLink {

struct Linked {
  // The lines passed in, in order, each unchanged or with its product set.
  std::vector<ReceiptLineItem> lines;
  // The products created for unmatched lines, in order of creation.
  std::vector<Product> newProducts;
};

// Every line with the one payee of its receipt.
Linked proposeLinks(const std::vector<ReceiptLineItem>& lines, const ProductMatcher& matcher,
                    const std::vector<Product>& knownProducts, const std::optional<Uuid>& payeeID,
                    const std::unordered_set<SuggestionKey>& extraDeclined);

// Each line with its own payee. Lines with the same name key share one new
// product, named after the first of them; a name key of a known product
// never makes a new one.
Linked link(const std::vector<std::pair<ReceiptLineItem, std::optional<Uuid>>>& lines,
            const ProductMatcher& matcher, const std::vector<Product>& knownProducts,
            const std::unordered_set<SuggestionKey>& extraDeclined);

// A line to link given by its printed text's place in a list of texts, and
// its payee. kNoText marks a line to leave as it is.
struct TextLine {
  static constexpr std::uint32_t kNoText = UINT32_MAX;
  std::uint32_t text = kNoText;
  std::optional<Uuid> payee;
};

struct TextLinks {
  // The product each line takes, in the order of the lines; none for a
  // line left as it is.
  std::vector<std::optional<Uuid>> products;
  // The products created for unmatched lines, in order of creation.
  std::vector<Product> newProducts;
};

// What link gives lines of kind product without a product, whose printed
// texts are `texts[line.text]`: each distinct text is worked out once.
TextLinks linkTexts(const std::vector<std::string>& texts, const std::vector<TextLine>& lines,
                    const ProductMatcher& matcher, const std::vector<Product>& knownProducts,
                    const std::unordered_set<SuggestionKey>& extraDeclined);

}  // namespace coffer::ProductAutoLink
