/*
 * Sorts a product catalogue by name once and then answers searches against it without sorting
 * again. The constructor builds two vectors that go with the catalogue: a permutation of its
 * positions in collation order, and the names folded for comparison. A search walks the
 * permutation and looks up the folded name at each position, so its results come out already in
 * name order. Those results are positions, not products, and mean something only against the
 * catalogue of the same object.
 */
#include "app/receipts/product_choices.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// One collation key per name, at secondary strength: letter case ignored.
std::vector<std::string> productCollationKeys(const std::vector<Product>& catalogue,
                                              const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || !collator) {
    // ICU functions return at once when handed a failure code, so the status has to be reset
    // before the root collator is tried.
    status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  std::vector<std::string> keys;
  keys.reserve(catalogue.size());
  if (!collator) {
    for (const Product& product : catalogue) keys.push_back(product.name);
    return keys;
  }
  collator->setStrength(icu::Collator::SECONDARY);
  std::vector<uint8_t> buffer(64);
  for (const Product& product : catalogue) {
    const icu::UnicodeString name = icu::UnicodeString::fromUTF8(product.name);
    // getSortKey returns the length the key needs even when the buffer is too small. A key of 90
    // bytes does not fit the first 64, so the buffer grows to 90 and the key is asked for again.
    int32_t length = collator->getSortKey(name, buffer.data(), static_cast<int32_t>(buffer.size()));
    if (length > static_cast<int32_t>(buffer.size())) {
      buffer.resize(static_cast<std::size_t>(length));
      length = collator->getSortKey(name, buffer.data(), length);
    }
    // The key ends in its terminating zero byte, left out.
    keys.emplace_back(reinterpret_cast<const char*>(buffer.data()),
                      static_cast<std::size_t>(std::max(length - 1, 0)));
  }
  return keys;
}

}  // namespace

ProductChoices::ProductChoices(std::vector<Product> catalogue, const icu::Locale& locale)
    : catalogue_(std::move(catalogue)) {
  const std::vector<std::string> keys = productCollationKeys(catalogue_, locale);
  order_.resize(catalogue_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  // std::string compares its bytes as unsigned values, which is the order sort keys are made for.
  std::stable_sort(order_.begin(), order_.end(),
                   [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  folded_.reserve(catalogue_.size());
  for (const Product& product : catalogue_) folded_.push_back(text::folded(product.name));
}

std::string_view ProductChoices::needle(std::string_view query) {
  const auto first = query.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = query.find_last_not_of(" \t");
  // For " milk " first is 1 and last is 4, which gives a length of 4. The result is a view into
  // the query and must not outlive it.
  return query.substr(first, last - first + 1);
}

std::vector<std::size_t> ProductChoices::matches(std::string_view query) const {
  const std::string_view wanted = needle(query);
  if (wanted.empty()) return order_;
  const std::string folded = text::folded(wanted);
  std::vector<std::size_t> found;
  for (std::size_t i : order_) {
    if (folded_[i].find(folded) != std::string::npos) found.push_back(i);
  }
  return found;
}

std::optional<std::string> ProductChoices::newName(std::string_view query) const {
  const std::string_view name = text::trimmed(query);
  if (name.empty()) return std::nullopt;
  const std::string folded = text::folded(name);
  // Whole names are compared here, not parts: an existing "Milk" rules out "milk" but not "Milk
  // 2".
  if (std::find(folded_.begin(), folded_.end(), folded) != folded_.end()) return std::nullopt;
  return std::string(name);
}

}  // namespace coffer
