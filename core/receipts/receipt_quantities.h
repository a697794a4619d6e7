// Receipt quantities: a weight with a price per kilogram («0,456 KG X 2,99
// €/KG»), a count with a unit price and line total («2 X 1,50 3,00»), a
// units-and-price line («UNIDADES X 1,50»), and package units of words.
// Quantities are integer thousandths of the unit printed on the line.
//
// Nothing here throws: text of another shape gives no result.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/money/money.h"
#include "core/receipts/product.h"

namespace coffer::ReceiptText {

// Quantity in thousandths: «2» → 2000, «1,5» → 1500, «.5» → 500; the whole
// part at most 99,999, further decimals cut; nothing for 0.
std::optional<std::int64_t> quantityMilli(std::string_view text);

// A weighed or counted detail line: (quantity in thousandths, unit price).
std::optional<std::pair<std::int64_t, Money>> weighedLine(std::string_view text,
                                                          const CurrencyCode& currency);

// The unit price of «UDS X 1,50» and the like.
std::optional<Money> unitCountPrice(std::string_view text, const CurrencyCode& currency);

// KG, G, GR → kilogram; L, ML, CL → litre; UD, UDS → unit.
std::optional<PackageUnit> packageUnit(std::string_view word);

// The unit of a weighed line's weight, or `unit` for a counted line.
std::optional<PackageUnit> weighedLineUnit(std::string_view text);

}  // namespace coffer::ReceiptText
