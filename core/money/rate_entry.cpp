/*
 * Turns a hand-typed exchange rate into a scaled integer, and a stored scaled integer back into
 * localized text. rate() first normalizes and checks the two codes, then has scaledValue() read
 * the number at maximumScale decimals and strips the trailing zeros. scaledValue() narrows the
 * text step by step: sign, ignored marks, allowed characters, decimal separator, grouping, and
 * only then arithmetic. A step that fails ends the reading with a Refusal, which travels back
 * through the variants.
 */
#include "core/money/rate_entry.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <optional>

#include "core/money/amount_text.h"
#include "core/money/custom_currency.h"
#include "core/support/checked_int.h"
#include "core/support/unicode_text.h"
#include "core/support/uuid.h"

namespace coffer::RateEntry {

namespace {

// Removed from a typed number wherever they stand: currency signs, spaces and
// apostrophes.
constexpr std::array<std::string_view, 11> kIgnored = {
    "\u20AC", "$", "\u00A3", "\u00A5", "\u20A9", "\u20AA", " ", "\u00A0", "\u202F", "'", "\u2019"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLineBreak(UChar32 c) {
  return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isBlank(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) && !isLineBreak(c); }

// `s` without white space other than line breaks at either end.
std::string_view trimmedBlanks(std::string_view s) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto length = static_cast<std::int32_t>(s.size());
  std::int32_t start = 0;
  while (start < length) {
    std::int32_t next = start;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    // U8_NEXT gives a negative code point for malformed UTF-8, so trimming stops there and the bad
    // bytes stay in the text.
    if (c < 0 || !isBlank(c)) break;
    start = next;
  }
  std::int32_t end = length;
  while (end > start) {
    std::int32_t previous = end;
    UChar32 c;
    U8_PREV(bytes, start, previous, c);
    if (c < 0 || !isBlank(c)) break;
    end = previous;
  }
  return s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// Advancing byte by byte is sound in UTF-8, because a mark's first byte cannot match inside
// another character. For example, "1'234.5" becomes "1234.5".
std::string withoutIgnored(std::string_view s) {
  std::string kept;
  for (std::size_t i = 0; i < s.size();) {
    auto ignored = std::find_if(kIgnored.begin(), kIgnored.end(), [&](std::string_view mark) {
      return s.substr(i).starts_with(mark);
    });
    if (ignored != kIgnored.end()) {
      i += ignored->size();
    } else {
      kept.push_back(s[i++]);
    }
  }
  return kept;
}

// The decimal separator of a text of digits, points and commas; nothing when
// there is none; a refusal when one point or comma could be either.
std::variant<std::optional<char>, Refusal> decimalSeparator(const std::string& s) {
  auto points = std::count(s.begin(), s.end(), '.');
  auto commas = std::count(s.begin(), s.end(), ',');
  // With both marks present the last one is the decimal mark: "1.234,56" gives a comma and
  // "1,234.56" a point.
  if (points > 0 && commas > 0) return std::optional<char>(s.rfind('.') > s.rfind(',') ? '.' : ',');
  if (points + commas == 0) return std::optional<char>();
  char mark = points > 0 ? '.' : ',';
  // A repeated mark can only be grouping, so "1,234,567" has no separator.
  if (points + commas > 1) return std::optional<char>();
  std::size_t at = s.find(mark);
  std::size_t after = s.size() - at - 1;
  // "1,500" could be 1500 or 1.5 and is refused. "0,500" and "1234,500" cannot be grouped
  // thousands, because of the leading zero and the four digits in front, so their mark is decimal.
  if (after == 3 && at >= 1 && at <= 3 && s[0] != '0') return Refusal(Refusal::Ambiguous{});
  return std::optional<char>(mark);
}

// rateMinor ÷ 10^scale as plain decimal text ("1.0765").
std::string plainDecimal(std::int64_t rateMinor, std::int64_t scale) {
  // Widening before the negation keeps the smallest int64 value from overflowing.
  std::string digits = coffer::decimalText(rateMinor < 0 ? -static_cast<__int128>(rateMinor)
                                                         : static_cast<__int128>(rateMinor));
  if (scale > 0) {
    // One digit more than the scale guarantees a digit before the point: 5 with scale 4 is padded
    // to "00005" and becomes "0.0005".
    auto width = static_cast<std::size_t>(scale) + 1;
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
  }
  return rateMinor < 0 ? "-" + digits : digits;
}

}  // namespace

std::variant<std::int64_t, Refusal> scaledValue(std::string_view typed, std::int64_t decimals) {
  std::string_view t = text::trimmed(typed);
  if (t.empty()) return Refusal(Refusal::Empty{});
  if (t.front() == '-' || t.front() == '(') return Refusal(Refusal::NotPositive{});
  if (t.front() == '+') t.remove_prefix(1);
  std::string s = withoutIgnored(t);
  if (s.empty()) return Refusal(Refusal::Empty{});
  if (!std::all_of(s.begin(), s.end(), [](char c) { return isDigit(c) || c == '.' || c == ','; }) ||
      std::none_of(s.begin(), s.end(), isDigit))
    return Refusal(Refusal::NotANumber{});

  auto decided = decimalSeparator(s);
  if (auto* refusal = std::get_if<Refusal>(&decided)) return *refusal;
  std::optional<char> separator = std::get<std::optional<char>>(decided);

  std::string_view whole = s, fraction;
  if (separator) {
    std::size_t at = s.rfind(*separator);
    whole = std::string_view(s).substr(0, at);
    fraction = std::string_view(s).substr(at + 1);
  }
  if (static_cast<std::int64_t>(fraction.size()) > decimals)
    return Refusal(Refusal::TooManyDecimals{decimals});
  if (!DigitGrouping::isGrouped(whole, separator)) return Refusal(Refusal::NotANumber{});

  std::int64_t value = 0;
  // Appends one digit to value, or returns false and leaves value as it was when int64 would
  // overflow. At eight decimals the largest whole part that fits is 92233720368.
  auto push = [&](char digit) {
    auto shifted = checkedMultiply(value, 10);
    auto next = shifted ? checkedAdd(*shifted, digit - '0') : std::nullopt;
    if (!next) return false;
    value = *next;
    return true;
  };
  for (char c : whole)
    if (isDigit(c) && !push(c)) return Refusal(Refusal::TooLarge{});
  // The separator is the last mark in the text, so the fraction holds digits alone and needs no
  // filter like the whole part.
  for (char c : fraction)
    if (!push(c)) return Refusal(Refusal::TooLarge{});
  // Pads to the full scale: "1.0765" at eight decimals is 10765 after the loops above and
  // 107650000 after four more zeros.
  for (auto missing = decimals - static_cast<std::int64_t>(fraction.size()); missing > 0; --missing)
    if (!push('0')) return Refusal(Refusal::TooLarge{});
  if (value == 0) return Refusal(Refusal::NotPositive{});
  return value;
}

std::variant<FXRate, Refusal> rate(std::string_view base, std::string_view quote,
                                   std::string_view typed, const CalendarDate& date) {
  std::string baseCode = text::upperCased(trimmedBlanks(base));
  std::string quoteCode = text::upperCased(trimmedBlanks(quote));
  if (!CustomCurrency::isWellFormedCode(baseCode) || !CustomCurrency::isWellFormedCode(quoteCode) ||
      baseCode == quoteCode)
    return Refusal(Refusal::Currencies{});
  auto read = scaledValue(typed, maximumScale);
  if (auto* refusal = std::get_if<Refusal>(&read)) return *refusal;
  std::int64_t value = std::get<std::int64_t>(read);
  std::int64_t scale = maximumScale;
  // 107650000 at scale 8 becomes 10765 at scale 4. Stopping at scale 0 keeps the zeros of a whole
  // number, so 1500 stays 1500.
  while (scale > 0 && value % 10 == 0) {
    value /= 10;
    --scale;
  }
  return FXRate(Uuid::timeOrdered(), CurrencyCode(baseCode), CurrencyCode(quoteCode), value, scale,
                date, FXRate::Source::typed);
}

std::string text(std::int64_t rateMinor, std::int64_t scale, std::string_view localeID) {
  using namespace icu::number;
  std::int64_t decimals = std::clamp<std::int64_t>(scale, 0, 18);
  std::string plain = plainDecimal(rateMinor, decimals);
  UErrorCode status = U_ZERO_ERROR;
  LocalizedNumberFormatter formatter =
      NumberFormatter::with()
          .precision(Precision::fixedFraction(static_cast<std::int32_t>(decimals)))
          .locale(icu::Locale(std::string(localeID).c_str()));
  // Passing decimal text instead of a double keeps every digit of a large rate exact.
  auto formatted = formatter.formatDecimal(
      icu::StringPiece(plain.data(), static_cast<std::int32_t>(plain.size())), status);
  icu::UnicodeString u = formatted.toString(status);
  // ICU calls do nothing once status holds a failure, so one check covers both calls above.
  if (U_FAILURE(status) || u.isEmpty()) return plain;
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace coffer::RateEntry
