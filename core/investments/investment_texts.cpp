/*
 * Turns security kinds, unit prices, positions and gains into text for the interface language. A
 * unit price stays an integer until scaledDecimal writes its exact digits, which formattedDecimal
 * then lays out for the locale. positionText reuses that price text, while a gain goes through
 * formattedPercent and gets its sign here.
 */
#include "core/investments/investment_texts.h"

#include <algorithm>
#include <cstdlib>

#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/checked_int.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

// The exact decimal text of `units` ÷ 10^decimals: "-12.0034".
std::string scaledDecimal(std::int64_t units, std::int64_t decimals) {
  const bool negative = units < 0;
  // Widened before negating, because the smallest int64 has no positive counterpart in 64 bits.
  unsigned __int128 magnitude = negative
                                    ? static_cast<unsigned __int128>(-static_cast<__int128>(units))
                                    : static_cast<unsigned __int128>(units);
  std::string digits;
  // The body runs at least once, so 0 still yields the digit "0".
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  const auto width = static_cast<std::size_t>(decimals);
  // Pads so that a digit stands before the point: 5 with 4 decimals becomes "00005", then
  // "0.0005".
  if (digits.size() <= width) digits.insert(0, width + 1 - digits.size(), '0');
  if (width > 0) digits.insert(digits.size() - width, 1, '.');
  return negative ? "-" + digits : digits;
}

}  // namespace

std::string label(SecurityKind kind) {
  switch (kind) {
    case SecurityKind::stock:
      return localizedInAppLanguage("Shares");
    case SecurityKind::fund:
      return localizedInAppLanguage("Fund");
    case SecurityKind::etf:
      return localizedInAppLanguage("ETF");
    case SecurityKind::bond:
      return localizedInAppLanguage("Bond");
    case SecurityKind::crypto:
      return localizedInAppLanguage("Crypto");
    case SecurityKind::other:
      return localizedInAppLanguage("Other");
  }
  return localizedInAppLanguage("Other");
}

std::string formatted(const UnitPrice& price, std::int64_t extraDecimals) {
  const std::int64_t scale = std::clamp<std::int64_t>(price.currency.minorUnitScale(), 0, 18);
  // The plain text keeps at least the currency's decimals and drops the
  // trailing zeros beyond them: what is left after the point is needed.
  const std::string plain = price.formatted('.');
  const std::size_t point = plain.rfind('.');
  const auto needed = point == std::string::npos
                          ? std::int64_t{0}
                          : static_cast<std::int64_t>(plain.size() - point - 1);
  // With a scale of 2 and a plain text of "12.3456", 4 decimals are needed: extraDecimals of 6
  // gives min(8, 4) = 4, and 0 gives min(2, 4) = 2.
  const std::int64_t digits =
      std::min(scale + std::max<std::int64_t>(extraDecimals, 0), std::max(scale, needed));
  return formattedDecimal(scaledDecimal(price.micros, scale + UnitPrice::extraDecimals),
                          price.currency, digits, interfaceLocale().getName());
}

std::string positionText(const Holding& holding) {
  if (holding.quantity.units <= 0) return localizedInAppLanguage("All sold");
  std::string text = holding.quantity.formatted(interfaceDecimalSeparator());
  // A holding without a price shows its quantity alone.
  if (holding.price) text += " \u00D7 " + formatted(*holding.price, 6);
  return text;
}

std::string gainPercentText(std::int64_t basisPoints) {
  // The magnitude's percent form, the sign of a gain or a loss before it.
  const std::int64_t magnitude =
      basisPoints < 0 ? (basisPoints == kInt64Min ? kInt64Max : -basisPoints) : basisPoints;
  const std::string text = formattedPercent(magnitude, 2, {.fractionDigits = 1, .rounded = true},
                                            interfaceLocale().getName());
  // The sign comes from the unrounded figure, so a loss too small to show still has its minus.
  return (basisPoints < 0 ? "\u2212" : "+") + text;
}

}  // namespace coffer
