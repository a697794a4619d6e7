// Amount text in and out.
//
// Reading: one fixed rule for currency signs, spaces, apostrophes, grouping
// marks and the decimal mark, refusing text that could be read two ways. The
// arithmetic is exact on the digit strings; nothing is floating point.
//
// Writing: localised currency text for display, plain editable text for input
// fields and the masked text shown while amounts are hidden. Number formatting
// is ICU's; the number of decimals always comes from CurrencyCode's own scale,
// never from ICU's currency data, and the value is passed as exact decimal text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/money.h"

namespace coffer {

// Reads amount text typed by a user or found in a file, in `currency`; the
// minus sign U+2212 of shown amounts reads as the hyphen-minus.
// `decimalSeparator` is '.' or ',', or nothing to let the text decide; when
// given and absent from the text, the text has no decimal part (any other
// character is never found, since only digits and the two marks are kept).
// `strict` refuses decimals beyond the currency's scale instead of rounding
// them half to even. Throws MoneyError (InvalidAmountFormat,
// AmbiguousAmountFormat, TooManyDecimals, AmountOutOfBounds) carrying `text`
// exactly as given.
Money parsingMoney(std::string_view text, const CurrencyCode& currency,
                   std::optional<char> decimalSeparator, bool strict);

// Checks of thousands grouping. "Number character" is any Unicode code point
// of general category N; text is UTF-8.
namespace DigitGrouping {
// True when `separator` is absent from `text`, or splits it into a first
// piece of 1 to 3 number characters followed by pieces of exactly 3.
bool hasValidGroups(std::string_view text, char32_t separator);
// For '.' and ',': the decimal separator must not occur in the integer part;
// any other mark must group it correctly. No separator: both may group.
bool isGrouped(std::string_view integerPart, std::optional<char> decimalSeparator);
}  // namespace DigitGrouping

// A non-negative decimal with at most `decimals` decimals, as the value times
// 10^decimals ("1.234,5" with 2 and ',' is 123450). `decimalSeparator` is '.'
// or ','; the other one is the grouping mark. Nothing for anything else:
// signs, bad grouping, too many decimals, a value beyond int64.
std::optional<std::int64_t> parseScaledDecimal(std::string_view text, std::int64_t decimals,
                                               char decimalSeparator);

// Localised currency text ("€1,234.50" in en_US, "1234,50 €" in es_ES),
// the sign of a negative amount the minus sign U+2212 ("−€5.00"): text to
// show, never to store or export (decimalAmountText and plainAmountText
// write the hyphen-minus). `localeID` is an ICU locale id. With `explicitPlus`, a positive amount
// is preceded by "+" before the locale's own positive prefix. Codes ICU cannot format as a currency
// (custom codes of 4 or 5 characters) stand where the locale puts its currency code.
std::string formatted(const Money& amount, std::string_view localeID, bool explicitPlus = false);

// An exact decimal text ("12.345678", "-0.5") as currency text like
// `formatted`, with exactly `fractionDigits` fraction digits (0...30),
// rounded half to even.
std::string formattedDecimal(const std::string& decimal, const CurrencyCode& currency,
                             std::int64_t fractionDigits, std::string_view localeID);

// The text of `formatted` cut into runs that say what they are, so each
// can be styled apart.
namespace AmountParts {
enum class Kind {
  major,     // whole-unit digits, grouping, the sign, anything not classed
  minor,     // the decimal separator and the fraction digits
  currency,  // the currency symbol or code
  literal,   // neither symbol nor digit (the space beside the symbol)
};
struct Run {
  std::string text;
  Kind kind = Kind::major;
  bool operator==(const Run&) const = default;
};
// Adjacent characters of one kind make one run; the runs joined are
// exactly formatted(amount, localeID, explicitPlus).
std::vector<Run> runs(const Money& amount, std::string_view localeID, bool explicitPlus = false);
}  // namespace AmountParts

// How a percentage is written: at most `fractionDigits` fraction digits, cut
// toward zero or rounded half to even, and "+" before one above zero when
// `explicitPlus`.
struct PercentStyle {
  int fractionDigits = 0;
  bool rounded = false;
  bool explicitPlus = false;
};
// `value` / 10^`decimals` percent (0...18 decimals, exact) in the locale's
// percent form: "86%" and "-2.5%" in en, "86 %" in es.
std::string formattedPercent(std::int64_t value, int decimals, PercentStyle style,
                             std::string_view localeID);

// Editable decimal text without grouping or currency ("1234,50" in es_ES).
std::string plainAmountText(const Money& amount, std::string_view localeID);

// The currency's formatted zero with its number masked: "€••••", "•••• €".
// Never contains a digit.
std::string hiddenAmountText(const CurrencyCode& currency, std::string_view localeID);

// The exact decimal value with a point and the currency's scale: "12.34",
// "-0.05", "7" for a currency without decimals. What the formatters fall back
// to when ICU produces nothing.
std::string decimalAmountText(const Money& amount);

}  // namespace coffer
