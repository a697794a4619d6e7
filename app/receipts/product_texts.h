// The words and numbers of the product screens worked out without a
// widget: the change since the first purchase, a package size typed and
// shown, the unit words, how often and when a product was last bought, an
// amount as shown while amounts are hidden or not, and the two groups of
// the product list.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/model/display_labels.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/support/app_language.h"

namespace coffer::product_texts {

// basisPoints / 10,000 as a percentage with 0 or 1 fraction digits, a sign
// before a rise or a fall and none at zero, in the interface locale.
std::string changeText(std::int64_t basisPoints);

// The size in thousandths as a plain decimal of at most 3 fraction digits
// (no grouping) in `locale`; empty without a size.
std::string sizeText(std::optional<std::int64_t> sizeMilli,
                     const icu::Locale& locale = interfaceLocale());
// The size a typed text stores: a comma is the decimal separator as a full
// stop is; the number times 1000, halves to even; below 1, or an empty
// text, no size; any other text that is no number keeps `current`.
std::optional<std::int64_t> sizeFromText(std::string_view text,
                                         std::optional<std::int64_t> current);

// "litre", "kilo", "unit", in the interface language.
std::string unitWord(PackageUnit unit);

// "Once", or the count and " times".
QString timesText(std::int64_t times);
// The amount as formatted in the interface locale, or its hidden form.
std::string amountText(const Money& amount, bool hidesAmounts);
// The count text, ", last on " and the short date of the last purchase.
QString boughtLine(const ProductSummary& summary, const ShortDateLabeler& dates);

// The product list's two groups: the products bought, latest purchase
// first and on one day by name in plain scalar order; then the others in
// the order given.
struct ProductGroups {
  std::vector<Product> bought;
  std::vector<Product> notBought;
};
ProductGroups groupProducts(const std::vector<Product>& products,
                            const std::unordered_map<Uuid, ProductSummary>& summaries);

}  // namespace coffer::product_texts
