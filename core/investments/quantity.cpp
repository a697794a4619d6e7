/*
 * Reads, writes and calculates with fixed-point quantities and unit prices. Text comes in through
 * one scaled-decimal parser and goes out through one shared formatter, while products and
 * quotients pass through 128 bits before being checked against int64. Parsing refuses negative
 * numbers, but subtraction and JSON can yield them, so the formatter handles a sign.
 */
#include "core/investments/quantity.h"

#include "core/money/amount_text.h"
#include "core/support/checked_int.h"
#include "core/support/json_support.h"

namespace coffer {

namespace {

// 10^8 units per whole times 10^6 micros per minor unit.
constexpr __int128 kUnitsTimesMicros = static_cast<__int128>(100'000'000) * 1'000'000;

// Gives 1 for zero or below. Powers up to 10^38 fit; a larger exponent would wrap.
unsigned __int128 powerOfTen128(std::int64_t n) {
  unsigned __int128 p = 1;
  for (std::int64_t i = 0; i < n; ++i) p *= 10;
  return p;
}

// The cast to signed keeps the value because callers pass parts of an int64 magnitude, at most
// 2^63.
std::string digitsOf(unsigned __int128 v) { return decimalText(static_cast<__int128>(v)); }

// `value` ÷ 10^decimals as decimal text: the fraction padded to `decimals`
// digits, trailing zeros dropped down to `keptDecimals`, no grouping.
std::string scaledText(std::int64_t value, std::int64_t decimals, std::int64_t keptDecimals,
                       char separator) {
  bool negative = value < 0;
  // Negated as unsigned 128-bit, so even the int64 minimum, which has no positive int64
  // counterpart, gets its right magnitude.
  unsigned __int128 magnitude =
      negative ? static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(value)
               : static_cast<unsigned __int128>(value);
  unsigned __int128 p = powerOfTen128(decimals);
  std::string fraction = digitsOf(magnitude % p);
  // The remainder loses its leading zeros as a number: 5 units at 8 decimals give "5", which must
  // become "00000005" or the text would read 0.5.
  if (static_cast<std::int64_t>(fraction.size()) < decimals)
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  if (decimals == 0) fraction.clear();
  // A price of 1,250,000,000 micros in a currency with 2 decimals splits into 12 and "50000000";
  // trimming stops at two digits, giving 12.50. A quantity keeps none, so 250,000,000 units give
  // 2.5.
  while (static_cast<std::int64_t>(fraction.size()) > keptDecimals && fraction.back() == '0')
    fraction.pop_back();
  std::string text = negative ? "-" : "";
  text += digitsOf(magnitude / p);
  if (!fraction.empty()) {
    text.push_back(separator);
    text += fraction;
  }
  return text;
}

}  // namespace

Quantity Quantity::fromWhole(std::int64_t whole) {
  auto units = checkedMultiply(whole, unitsPerWhole);
  if (!units) throw amountOutOfBounds(whole);
  return Quantity{*units};
}

Quantity operator+(Quantity a, Quantity b) {
  auto units = checkedAdd(a.units, b.units);
  if (!units) throw amountOutOfBounds(a.units);
  return Quantity{*units};
}

Quantity operator-(Quantity a, Quantity b) {
  auto units = checkedSubtract(a.units, b.units);
  if (!units) throw amountOutOfBounds(a.units);
  return Quantity{*units};
}

std::optional<Quantity> Quantity::parse(std::string_view text, char decimalSeparator) {
  auto units = parseScaledDecimal(text, decimals, decimalSeparator);
  if (!units || *units < 0) return std::nullopt;
  return Quantity{*units};
}

std::string Quantity::formatted(char decimalSeparator) const {
  return scaledText(units, decimals, 0, decimalSeparator);
}

nlohmann::json Quantity::toJson() const { return {{"units", units}}; }

// Takes any int64, negative included, unlike parse.
Quantity Quantity::fromJson(const nlohmann::json& j) {
  return Quantity{json::required<std::int64_t>(j, "units")};
}

std::optional<UnitPrice> UnitPrice::parse(std::string_view text, const CurrencyCode& currency,
                                          char decimalSeparator) {
  // The scale is the currency's decimals plus six, so with 2 decimals "1.25" is read at 8 and
  // becomes 125,000,000 micros, that is 125 minor units.
  auto micros =
      parseScaledDecimal(text, currency.minorUnitScale() + extraDecimals, decimalSeparator);
  if (!micros || *micros < 0) return std::nullopt;
  return UnitPrice{*micros, currency};
}

std::optional<UnitPrice> UnitPrice::fromAmount(const Money& amount, Quantity quantity) {
  if (quantity.units <= 0) return std::nullopt;
  // Multiplying first keeps the precision. Paying 1,000 minor units for 4 whole units gives 1,000
  // × 10^14 ÷ 400,000,000 = 250,000,000 micros, or 250 minor units each. The product stays below
  // 10^33, well within 128 bits.
  __int128 micros =
      roundedQuotient(static_cast<__int128>(amount.minorUnits) * kUnitsTimesMicros, quantity.units);
  if (!fitsInt64(micros)) return std::nullopt;
  return UnitPrice{static_cast<std::int64_t>(micros), amount.currency};
}

Money UnitPrice::value(Quantity quantity) const {
  // The inverse scaling: 2.5 units at 125,000,000 micros make 3.125 × 10^16, which divided by
  // 10^14 is 312.5 and rounds to the even 312.
  __int128 minorUnits =
      roundedQuotient(static_cast<__int128>(quantity.units) * micros, kUnitsTimesMicros);
  if (!fitsInt64(minorUnits)) throw amountOutOfBounds(micros);
  return {static_cast<std::int64_t>(minorUnits), currency};
}

std::string UnitPrice::formatted(char decimalSeparator) const {
  std::int64_t scale = currency.minorUnitScale();
  return scaledText(micros, scale + extraDecimals, scale, decimalSeparator);
}

nlohmann::json UnitPrice::toJson() const { return {{"micros", micros}, {"currency", currency}}; }

UnitPrice UnitPrice::fromJson(const nlohmann::json& j) {
  return UnitPrice{json::required<std::int64_t>(j, "micros"),
                   json::required<CurrencyCode>(j, "currency")};
}

}  // namespace coffer
