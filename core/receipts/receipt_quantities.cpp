/*
 * Reads quantities and unit prices out of single receipt lines by matching regular expressions
 * against folded text. weighedLine, unitCountPrice and weighedLineUnit first pass the line through
 * prepared, so the patterns can be written in plain upper-case letters. The numbers found go to
 * quantityMilli for thousandths and to amount for money, and a reading whose number does not
 * convert is dropped. weighedLine and weighedLineUnit share one pattern table and depend on the
 * order of its entries and on the numbering of their groups.
 */
#include "core/receipts/receipt_quantities.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/receipts/receipt_amounts.h"
#include "core/receipts/receipt_text_internal.h"

namespace coffer::ReceiptText {

namespace {

using detail::isNumberCharacter;
using detail::Pattern;
using detail::scalars;

// The parentheses make this a capture group, so each use inside a pattern shifts the numbers of
// the groups after it.
constexpr const char* kWeightUnit = "(KG|G|GR|LB|LBS|1B|IB|OZ|L)";

// In all three patterns group 1 is the quantity and group 3 the price. The counted pattern holds
// an empty group 2 to keep that numbering; its group 4 is the printed line total, whereas group 4
// of the first pattern is a unit.
const std::array<Pattern, 3>& weighedLinePatterns() {
  static const std::string weightStart = std::string(R"(^\s*(\d+[.,]\d+)\s*)") + kWeightUnit;
  static const std::string p0 =
      weightStart +
      R"(\s*[X@*]?\s*[€$£]?\s*(\d+[.,]\d+)\s*(?:[€$£]\s*(?:EUR|USD|GBP)?\s*/?|(?:EUR|USD|GBP)?\s*/)\s*)" +
      kWeightUnit + R"(\b)";
  static const std::string p2 = weightStart + R"(\s*[X*]\s*[€$£]?\s*(\d+[.,]\d{2})\s*[€$£]?\s*$)";
  static const std::array<Pattern, 3> patterns = {
      Pattern(p0.c_str()),
      Pattern(
          R"(^\s*(\d{1,3})()\s*(?:UNITATS|UNITAT|UNIDADES|UNIDAD|UNID|UDS|UD|UNI|UN|U|STUECK|STUCK|STK|ST|PCS|PC|KOM|KPL|PZ)?\.?\s*[X@*]\s*\(?\s*[€$£]?\s*(\d+[.,]\d{2})\s*\)?\s*[€$£]?\s*(?:EUR|USD|GBP|EUROS|EURO)?\s*(?:/\s*(?:UNITAT|UNIDAD|UNI|UDS|UD|U)\.?)?\s*(?:\*+\s*OFERTA\s*\*+|OFERTA)?\s*(\d+[.,]\d{2})?\s*$)"),
      Pattern(p2.c_str()),
  };
  return patterns;
}

// «1, 50» → «1,50»; then look-alikes, case and diacritics folded, upper case.
std::string prepared(std::string_view text) {
  static const Pattern splitDecimal(R"((^|[^\d.,])(\d{1,4}[,.]) (\d{2})(?![\d]|[.,]\d))");
  return detail::foldedUpper(splitDecimal.replacingAll(text, "$1$2$3"));
}

std::optional<std::int64_t> asciiValue(std::u32string_view digits) {
  std::int64_t value = 0;
  for (char32_t c : digits) {
    if (c < U'0' || c > U'9') return std::nullopt;
    value = value * 10 + static_cast<std::int64_t>(c - U'0');
    // Checked after each digit, so the value is at most 1,000,000,000 before the next
    // multiplication and cannot overflow, however long the digits run.
    if (value > 1'000'000'000) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::int64_t> quantityMilli(std::string_view text) {
  std::u32string s = scalars(text);
  std::replace(s.begin(), s.end(), U',', U'.');
  if (std::none_of(s.begin(), s.end(), [](char32_t c) { return isNumberCharacter(c); }))
    return std::nullopt;
  std::vector<std::u32string> pieces(1);
  for (char32_t c : s) {
    if (c == U'.') {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(c);
    }
  }
  if (pieces.size() > 2) return std::nullopt;
  for (const auto& piece : pieces)
    if (!std::all_of(piece.begin(), piece.end(), [](char32_t c) { return isNumberCharacter(c); }))
      return std::nullopt;
  const auto whole = pieces[0].empty() ? std::optional<std::int64_t>(0) : asciiValue(pieces[0]);
  if (!whole || *whole > 99'999) return std::nullopt;
  std::int64_t fraction = 0;
  if (pieces.size() == 2) {
    // Cutting to three digits and padding with zeros turns decimals into thousandths: "5" becomes
    // "500", "4567" becomes "456", and nothing after the point becomes "000".
    std::u32string digits = pieces[1].substr(0, 3);
    digits.resize(3, U'0');
    const auto read = asciiValue(digits);
    if (!read) return std::nullopt;
    fraction = *read;
  }
  const std::int64_t quantity = *whole * 1000 + fraction;
  if (quantity <= 0) return std::nullopt;
  return quantity;
}

std::optional<std::pair<std::int64_t, Money>> weighedLine(std::string_view text,
                                                          const CurrencyCode& currency) {
  const std::string folded = prepared(text);
  const auto& patterns = weighedLinePatterns();
  for (std::size_t index = 0; index < patterns.size(); ++index) {
    const auto groups = patterns[index].firstMatch(folded);
    if (!groups || groups->size() < 4 || !(*groups)[1] || !(*groups)[3]) continue;
    const auto quantity = quantityMilli(*(*groups)[1]);
    const auto price = amount(*(*groups)[3], currency);
    if (!quantity || !price) continue;
    // Only the counted pattern has a total to check. «2 X 1,50 3,00» expects 2000 × 1,50 / 1000 =
    // 3,00 and passes; with 4,00 printed the reading is dropped, while a difference of one minor
    // unit is still accepted.
    if (index != 1 || groups->size() < 5 || !(*groups)[4]) return std::pair{*quantity, *price};
    const auto printed = amount(*(*groups)[4], currency);
    if (!printed) continue;
    try {
      const Money expected = price->multiplied(*quantity, 1000);
      if (std::llabs(expected.minorUnits - printed->minorUnits) <= 1)
        return std::pair{*quantity, *price};
    } catch (const MoneyError&) {
      // The product does not fit: the next pattern may read the line.
    }
  }
  return std::nullopt;
}

std::optional<Money> unitCountPrice(std::string_view text, const CurrencyCode& currency) {
  static const Pattern unitCount(
      R"(^\s*(?:UNITATS|UNITAT|UNIDADES|UNIDAD|UNID|UDS|UNI)\.?\s*[X@*]\s*\(?\s*[€$£]?\s*(\d+[.,]\d{2})\s*\)?\s*[€$£]?\s*$)");
  const std::string folded = prepared(text);
  if (!unitCount.matchesWhole(folded)) return std::nullopt;
  const auto groups = unitCount.firstMatch(folded);
  if (!groups || groups->size() < 2 || !(*groups)[1]) return std::nullopt;
  return amount(*(*groups)[1], currency);
}

std::optional<PackageUnit> packageUnit(std::string_view word) {
  const std::string folded = detail::foldedUpper(word);
  if (folded == "KG" || folded == "G" || folded == "GR") return PackageUnit::kilogram;
  if (folded == "L" || folded == "ML" || folded == "CL") return PackageUnit::litre;
  if (folded == "UD" || folded == "UDS") return PackageUnit::unit;
  return std::nullopt;
}

std::optional<PackageUnit> weighedLineUnit(std::string_view text) {
  const std::string folded = prepared(text);
  const auto& patterns = weighedLinePatterns();
  // The counted pattern is left out because its group 2 is empty. A weight in a unit packageUnit
  // does not know, such as LB, ends the search with nothing instead of passing for a count.
  for (std::size_t index : {0u, 2u}) {
    const auto groups = patterns[index].firstMatch(folded);
    if (!groups) continue;
    if (groups->size() < 3 || !(*groups)[2]) return std::nullopt;
    return packageUnit(*(*groups)[2]);
  }
  // Neither weight pattern matched, so a result here comes from the counted pattern, with its
  // total check applied. The price is discarded.
  if (weighedLine(text, CurrencyCode::eur())) return PackageUnit::unit;
  return std::nullopt;
}

}  // namespace coffer::ReceiptText
