// What the product browser lists for a search, worked out without a widget.
// The catalogue is put in order once: by name in the locale's collation,
// letter case ignored (accents still count), products whose names collate
// equal keeping their catalogue order; and each name is folded once (case
// and diacritics ignored, no locale). A search is then one pass over the
// folded names.
#pragma once

#include <unicode/locid.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/receipts/product.h"

namespace coffer {

class ProductChoices {
 public:
  ProductChoices() = default;
  ProductChoices(std::vector<Product> catalogue, const icu::Locale& locale);

  const std::vector<Product>& catalogue() const noexcept { return catalogue_; }
  // Catalogue positions in name order.
  const std::vector<std::size_t>& order() const noexcept { return order_; }

  // The search text with spaces and tabs trimmed at both ends (line breaks
  // kept): what a name must contain.
  static std::string_view needle(std::string_view query);
  // The catalogue positions, in name order, of the products whose names
  // contain the needle, case and diacritics ignored; all of them for an
  // empty needle.
  std::vector<std::size_t> matches(std::string_view query) const;
  // The name offered for a new product: the search text trimmed of white
  // space and line breaks, unless that is empty or some product already
  // has that name, case and diacritics ignored.
  std::optional<std::string> newName(std::string_view query) const;

 private:
  std::vector<Product> catalogue_;
  std::vector<std::size_t> order_;
  std::vector<std::string> folded_;
};

}  // namespace coffer
