// The words of grouped questions wherever the interface names them: the
// label of each universe, dimension and statistic, the name of a group of
// an answer, and percentages of basis points. Every text is in the
// interface language, read afresh at each call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/reports/grouped_query.h"

namespace coffer {

// The English labels, the catalogue's keys.
std::string_view labelKey(StatisticsUniverse universe);
std::string_view labelKey(GroupDimension dimension);
std::string_view labelKey(GroupStatistic statistic);
// The same in the interface language.
std::string label(StatisticsUniverse universe);
std::string label(GroupDimension dimension);
std::string label(GroupStatistic statistic);

// The name of a group: its label when it has one, else the words of its
// token (no value, recurring or not, everything, a month, a weekday index),
// else the token itself.
std::string groupLabel(const std::optional<std::string>& label,
                       const std::optional<std::string>& token);
// The name of a group key, the inner group after " · " in a two-level
// grouping.
std::string groupLabel(const GroupKey& key);

// Basis points as a percentage with at most one fraction digit in the
// interface locale, without a plus sign: 2,500 reads 25%, -250 reads -2.5%.
std::string percentText(std::int64_t basisPoints);

// The suffix after "/" of a price per unit: "l", "kg", "ud" in every
// language.
std::string_view unitSuffix(PackageUnit unit);
// A price per unit: the amount (masked while amounts are hidden), "/" and
// the unit's suffix.
std::string perUnitPriceText(const Money& money, PackageUnit unit, bool hidesAmounts);

}  // namespace coffer
