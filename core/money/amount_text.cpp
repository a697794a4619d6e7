/*
 * Reads amount text into whole minor units of a currency and writes amounts back as localized
 * text. Reading settles which of '.' and ',' is the decimal mark, checks the rest as digit
 * grouping, then scales digit strings in integer arithmetic, so no value passes through floating
 * point. Writing turns minor units into an exact decimal string that ICU formats through a
 * mutex-guarded cache of formatters shared by all callers. When ICU can't format a currency's own
 * code, a placeholder code is formatted and replaced, and if that fails too the plain decimal text
 * is used. Whole-text and run-by-run output follow the same fallbacks, so a change to one needs
 * its match in the other.
 */
#include "core/money/amount_text.h"

#include <unicode/formattedvalue.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "core/support/checked_int.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// value / 10^decimals as an exact decimal ("-12.05").
std::string percentDecimalText(std::int64_t value, int decimals) {
  const bool negative = value < 0;
  // Subtracting in unsigned arithmetic gives the smallest int64 its magnitude of 2^63; negating
  // the signed value would overflow.
  const std::uint64_t magnitude = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                                           : static_cast<std::uint64_t>(value);
  // The caller keeps `decimals` within 0 to 18, so the scale reaches at most 10^18 and fits.
  std::uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / scale);
  if (decimals == 0) return text;
  std::string fraction = std::to_string(magnitude % scale);
  // Zeros lost by the remainder are put back: -1205 with 2 decimals gives 12 and 5, and the 5 must
  // become "05" to read "-12.05".
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  return text + "." + fraction;
}

// The largest int64 as an unsigned magnitude.
constexpr std::uint64_t kLargestMagnitude = kInt64Max;
// Only its length, 19, is used: a number with more significant digits can't fit an int64, and one
// with 19 still fits a uint64, where it can be compared exactly.
constexpr std::string_view kInt64MaxDigits = "9223372036854775807";
// U+2212, the sign of a negative amount as shown.
constexpr std::string_view kMinusSign = "\u2212";

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Accepts numbers of any script, not just ASCII digits. The sign test comes first because
// forEachCodePoint reports invalid UTF-8 as a negative value.
bool isNumberScalar(UChar32 c) { return c >= 0 && (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0; }

// Visits the code points of UTF-8 text; invalid sequences arrive as a
// negative value.
template <class Visit>
void forEachCodePoint(std::string_view s, Visit visit) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto length = static_cast<std::int32_t>(s.size());
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c;
    // U8_NEXT moves `i` past at least one byte even on an invalid sequence, so the loop ends on
    // any input.
    U8_NEXT(bytes, i, length, c);
    visit(c);
  }
}

// A text of zeros only gives an empty view, which smallValue reads as 0.
std::string_view withoutLeadingZeros(std::string_view digits) {
  auto first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
}

// Reads at most 19 ASCII digits (always below 2^64).
std::uint64_t smallValue(std::string_view digits) {
  std::uint64_t v = 0;
  for (char c : digits) v = v * 10 + static_cast<std::uint64_t>(c - '0');
  return v;
}

// integerDigits.fractionDigits × 10^scale, rounded half to even on all the
// dropped digits.
struct Scaled {
  bool inexact = false;   // a dropped digit was not zero
  bool overflow = false;  // beyond 2^63 − 1
  std::uint64_t magnitude = 0;
};

// With scale 2, "12" and "345" keep 1234 and drop "5": exactly half, and 1234 is even, so it
// stays. "12" and "355" keep 1235, which is odd, so the result is 1236. Missing places are filled
// with zeros: "12" and "3" give 1230.
Scaled scaledExactly(std::string_view integerDigits, std::string_view fractionDigits,
                     std::size_t scale) {
  Scaled result;
  std::string_view keptFraction = fractionDigits.substr(0, std::min(scale, fractionDigits.size()));
  std::string_view dropped =
      fractionDigits.size() > scale ? fractionDigits.substr(scale) : std::string_view{};
  // Set before the overflow return below, so a caller can report lost decimals even for a number
  // that is too large. Dropped zeros lose nothing: "1.200" at scale 2 is exact.
  result.inexact = dropped.find_first_not_of('0') != std::string_view::npos;

  std::string kept(integerDigits);
  kept.append(keptFraction);
  kept.append(scale - keptFraction.size(), '0');
  std::string_view significant = withoutLeadingZeros(kept);
  // Counted without leading zeros, so a long run of them in front of a small number is no
  // overflow.
  if (significant.size() > kInt64MaxDigits.size()) {
    result.overflow = true;
    return result;
  }
  result.magnitude = smallValue(significant);
  if (!dropped.empty()) {
    // Every dropped digit counts, not just the first: "5" is exactly half, while "5001" is above
    // it and rounds up whatever the parity.
    bool aboveHalf = dropped.front() > '5' ||
                     (dropped.front() == '5' &&
                      dropped.substr(1).find_first_not_of('0') != std::string_view::npos);
    bool half = dropped.front() == '5' && !aboveHalf;
    if (aboveHalf || (half && (result.magnitude & 1) != 0)) ++result.magnitude;
  }
  // Tested after rounding, since rounding up can itself step over the limit: 2^63 − 1 is odd, so a
  // dropped half takes it to 2^63.
  result.overflow = result.magnitude > kLargestMagnitude;
  return result;
}

// These characters are skipped wherever they stand in the number. Other symbols and letters are
// not, so parsingMoney refuses a text such as "12 EUR".
bool isRemovedFromAmount(UChar32 c) {
  switch (c) {
    case U'€':
    case U'$':
    case U'£':
    case U'¥':
    case U'₩':
    case U'₪':
    case U' ':
    case 0x00A0:  // no-break space
    case 0x202F:  // narrow no-break space
    case U'\'':
    case 0x2019:  // right single quotation mark
      return true;
    default:
      return false;
  }
}

std::string digitsOnly(std::string_view s) {
  std::string out;
  std::copy_if(s.begin(), s.end(), std::back_inserter(out), isAsciiDigit);
  return out;
}

}  // namespace

// ---- Reading ----------------------------------------------------------------

namespace DigitGrouping {

// The first piece has 1 to 3 characters and each later one exactly 3: "1.234.567" passes,
// "1234.567" and "12.34" fail. A text without the separator passes unexamined. Pieces may hold
// numbers only, so the other mark inside a piece fails the check too.
bool hasValidGroups(std::string_view text, char32_t separator) {
  bool found = false;
  bool valid = true;
  std::size_t pieceIndex = 0;
  std::size_t pieceLength = 0;
  auto closePiece = [&] {
    bool lengthOk = pieceIndex == 0 ? (pieceLength >= 1 && pieceLength <= 3) : pieceLength == 3;
    valid = valid && lengthOk;
    ++pieceIndex;
    pieceLength = 0;
  };
  forEachCodePoint(text, [&](UChar32 c) {
    if (c >= 0 && static_cast<char32_t>(c) == separator) {
      found = true;
      closePiece();
    } else {
      valid = valid && isNumberScalar(c);
      ++pieceLength;
    }
  });
  if (!found) return true;
  // The last piece has no separator after it, so it is closed here; this also refuses a text
  // ending in the separator, whose last piece is empty.
  closePiece();
  return valid;
}

// The decimal mark may not occur in the integer part at all, while the other mark must form valid
// groups. Without a decimal mark both are checked as grouping, and a text mixing them fails
// because each counts as a foreign character in the other's pieces.
bool isGrouped(std::string_view integerPart, std::optional<char> decimalSeparator) {
  for (char mark : {'.', ','}) {
    if (decimalSeparator == mark) {
      if (integerPart.find(mark) != std::string_view::npos) return false;
    } else if (!hasValidGroups(integerPart, static_cast<char32_t>(mark))) {
      return false;
    }
  }
  return true;
}

}  // namespace DigitGrouping

Money parsingMoney(std::string_view text, const CurrencyCode& currency,
                   std::optional<char> decimalSeparator, bool strict) {
  // Errors carry the text as it was passed in, not the stripped remainder being parsed.
  auto invalid = [&] { return MoneyError(MoneyError::InvalidAmountFormat{std::string(text)}); };

  std::string_view s = text::trimmed(text);
  if (s.empty()) throw invalid();

  // Signs only ever make the amount negative; they never toggle it.
  bool negative = false;
  // Brackets are taken off before the signs, so "(-5)" reads as -5, whereas "-(5)" keeps its
  // brackets and is refused further down.
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
    s = s.substr(1, s.size() - 2);
    negative = true;
  }
  // The minus sign U+2212 (as amounts are shown) reads as the hyphen does.
  if (s.ends_with('-') || s.ends_with(kMinusSign)) {
    // The last byte tells the two signs apart: the hyphen is one byte, U+2212 is three in UTF-8,
    // and the whole sequence has to go.
    s.remove_suffix(s.back() == '-' ? 1 : kMinusSign.size());
    negative = true;
  }
  if (s.starts_with('-') || s.starts_with(kMinusSign)) {
    s.remove_prefix(s.front() == '-' ? 1 : kMinusSign.size());
    negative = true;
  }
  // A plus is accepted once and only after any minus has been removed, so "-+5" is -5 but "+-5" is
  // refused.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);

  // Currency signs, spaces and apostrophes go; only ASCII digits and the two
  // marks may remain.
  std::string cleaned;
  // A sign left inside the text fails here, so "-€5" is read and "€-5" is not. Invalid UTF-8
  // arrives as a negative value and fails as well.
  bool onlyAllowed = true;
  forEachCodePoint(s, [&](UChar32 c) {
    if (isRemovedFromAmount(c)) return;
    if ((c >= '0' && c <= '9') || c == '.' || c == ',')
      cleaned.push_back(static_cast<char>(c));
    else
      onlyAllowed = false;
  });
  if (!onlyAllowed || std::none_of(cleaned.begin(), cleaned.end(), isAsciiDigit)) throw invalid();

  const std::string_view number = cleaned;
  std::optional<char> separator;
  // A mark named by the caller settles the question, so nothing is ambiguous: with '.', the text
  // "1,234" is 1234. If the named mark doesn't occur, `separator` stays empty and the marks
  // present must be grouping.
  if (decimalSeparator) {
    if ((*decimalSeparator == '.' || *decimalSeparator == ',') &&
        number.find(*decimalSeparator) != std::string_view::npos)
      separator = decimalSeparator;
  } else {
    auto points = std::count(number.begin(), number.end(), '.');
    auto commas = std::count(number.begin(), number.end(), ',');
    if (points > 0 && commas > 0) {
      // With both marks present the later one is the decimal mark: "1.234,56" splits at the comma.
      separator = number.rfind('.') > number.rfind(',') ? '.' : ',';
    } else if (points + commas == 1) {
      char mark = points == 1 ? '.' : ',';
      std::size_t at = number.find(mark);
      std::string_view before = number.substr(0, at);
      // One mark followed by three digits could be grouping or decimal, so "1,234" is refused as
      // ambiguous instead of guessed, strict or not. "0,234", ",234" and "1234,567" can't be
      // grouped numbers and are read as decimals.
      if (number.size() - at - 1 == 3 && !before.empty() && before.size() <= 3 &&
          before.front() != '0')
        throw MoneyError(MoneyError::AmbiguousAmountFormat{std::string(text)});
      separator = mark;
    }
  }

  std::string_view integerPart = number;
  std::string_view fraction;
  if (separator) {
    // Splitting at the last occurrence leaves an earlier one in the integer part, where isGrouped
    // refuses it: "1.2.3" with '.' fails that way.
    std::size_t at = number.rfind(*separator);
    fraction = number.substr(at + 1);
    if (fraction.find_first_of(".,") != std::string_view::npos) throw invalid();
    integerPart = number.substr(0, at);
  }
  if (!DigitGrouping::isGrouped(integerPart, separator)) throw invalid();

  std::string integerDigits = digitsOnly(integerPart);
  if (integerDigits.empty() && fraction.empty()) throw invalid();

  // The same limits as scaleOf, so that an amount is read and written with the same number of
  // places.
  auto scale = static_cast<std::size_t>(std::clamp<std::int64_t>(currency.minorUnitScale(), 0, 18));
  Scaled scaled = scaledExactly(integerDigits, fraction, scale);
  // Strict reading reports lost decimals before it reports size; otherwise the dropped digits have
  // already been rounded half to even.
  if (strict && scaled.inexact) throw MoneyError(MoneyError::TooManyDecimals{std::string(text)});
  if (scaled.overflow) throw MoneyError(MoneyError::AmountOutOfBounds{std::string(text)});

  // The magnitude is at most 2^63 − 1, so neither the cast nor the negation can overflow; the
  // smallest int64 is never produced.
  auto magnitude = static_cast<std::int64_t>(scaled.magnitude);
  return {negative ? -magnitude : magnitude, currency};
}

// Unlike parsingMoney this never rounds, takes no sign and returns nothing instead of throwing its
// own errors. "12.5" with 4 decimals gives digits 125 and three more zeros, so 125000.
std::optional<std::int64_t> parseScaledDecimal(std::string_view text, std::int64_t decimals,
                                               char decimalSeparator) {
  if (decimalSeparator != '.' && decimalSeparator != ',') return std::nullopt;
  if (decimals < 0) return std::nullopt;
  const char groupingMark = decimalSeparator == ',' ? '.' : ',';

  std::string s;
  forEachCodePoint(text::trimmed(text), [&](UChar32 c) {
    if (c == ' ' || c == 0x00A0) return;
    // Anything outside ASCII is refused below.
    s.push_back(c >= 0 && c < 0x80 ? static_cast<char>(c) : '\x80');
  });
  if (std::none_of(s.begin(), s.end(), isAsciiDigit)) return std::nullopt;
  if (!std::all_of(s.begin(), s.end(), [&](char c) {
        return isAsciiDigit(c) || c == decimalSeparator || c == groupingMark;
      }))
    return std::nullopt;

  char separator = decimalSeparator;
  // A lone grouping mark is taken as the decimal mark unless it looks like grouping. With '.'
  // expected, "12,5" is 12.5 and "0,234" is 0.234, but "1,234" is 1234. "1234,567" stays grouping
  // and is then refused for its four-digit first group.
  if (s.find(decimalSeparator) == std::string::npos &&
      std::count(s.begin(), s.end(), groupingMark) == 1) {
    std::size_t at = s.find(groupingMark);
    std::string_view before = std::string_view(s).substr(0, at);
    bool staysGrouping = s.size() - at - 1 == 3 && !before.empty() && before != "0";
    if (!staysGrouping) separator = groupingMark;
  }

  std::string_view integerPiece = s;
  std::string_view fraction;
  if (std::size_t at = s.find(separator); at != std::string::npos) {
    integerPiece = std::string_view(s).substr(0, at);
    fraction = std::string_view(s).substr(at + 1);
    if (fraction.find(separator) != std::string_view::npos) return std::nullopt;
  }
  // Also refuses a grouping mark after the decimal one, as in "1.234,567" read with '.'.
  if (!std::all_of(fraction.begin(), fraction.end(), isAsciiDigit)) return std::nullopt;
  // Places are counted as written, so "1.500" is refused for 2 decimals although its last digit is
  // zero.
  if (fraction.size() > static_cast<std::uint64_t>(decimals)) return std::nullopt;

  std::string integerDigits;
  if (integerPiece.find(groupingMark) != std::string_view::npos) {
    std::size_t pieceIndex = 0;
    std::size_t start = 0;
    while (true) {
      std::size_t end = integerPiece.find(groupingMark, start);
      std::string_view piece = integerPiece.substr(
          start, end == std::string_view::npos ? std::string_view::npos : end - start);
      // A grouped number may not start with zero, so "0,123,456" is refused. A mark at either end
      // leaves an empty piece and fails too.
      bool ok = pieceIndex == 0 ? (piece.size() >= 1 && piece.size() <= 3 && piece.front() != '0')
                                : piece.size() == 3;
      if (!ok) return std::nullopt;
      integerDigits.append(piece);
      if (end == std::string_view::npos) break;
      start = end + 1;
      ++pieceIndex;
    }
  } else {
    integerDigits = integerPiece;
  }
  if (!std::all_of(integerDigits.begin(), integerDigits.end(), isAsciiDigit)) return std::nullopt;
  if (integerDigits.empty() && fraction.empty()) return std::nullopt;

  // integer digits, fraction, then zeros up to `decimals` places; the zeros
  // are counted, not written, since `decimals` may be large.
  std::string digits = integerDigits;
  digits.append(fraction);
  std::string_view significant = withoutLeadingZeros(digits);
  // Zero is answered before the zeros are counted; with a large `decimals` it would otherwise be
  // refused as too long.
  if (significant.empty()) return 0;
  auto zeros = static_cast<std::uint64_t>(decimals) - fraction.size();
  // The digits and the zeros to come may total at most 19: "1" fits with 18 decimals but not with
  // 19. This also bounds the loop below.
  if (zeros > kInt64MaxDigits.size() || significant.size() + zeros > kInt64MaxDigits.size())
    return std::nullopt;
  std::uint64_t value = smallValue(significant);
  for (std::uint64_t i = 0; i < zeros; ++i) {
    // Tested before multiplying, so the product never exceeds the largest int64.
    if (value > kLargestMagnitude / 10) return std::nullopt;
    value *= 10;
  }
  // Needed when no zeros are added and the loop never runs: 19 written digits can still be above
  // the limit.
  if (value > kLargestMagnitude) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

// ---- Writing ----------------------------------------------------------------

namespace {

using icu::number::LocalizedNumberFormatter;

enum class FormatStyle {
  currency,             // ICU's currency style with the amount's code
  currencyPlaceholder,  // currency style with "XXX" as its ISO code, replaced by ours
  plain,                // decimal style without grouping
};

// Everything buildFormatter reads must be part of this key, or two different formatters would
// share one cache entry. The defaulted comparison orders the entries of the map.
struct FormatterKey {
  std::string locale;
  std::string code;  // empty unless `currency`
  std::int64_t scale;
  FormatStyle style;
  friend auto operator<=>(const FormatterKey&, const FormatterKey&) = default;
};

constexpr std::string_view kPlaceholderCode = "XXX";

std::unique_ptr<const LocalizedNumberFormatter> buildFormatter(const FormatterKey& key) {
  using namespace icu::number;
  UErrorCode status = U_ZERO_ERROR;
  UnlocalizedNumberFormatter f =
      NumberFormatter::with().precision(Precision::fixedFraction(static_cast<int32_t>(key.scale)));
  switch (key.style) {
    case FormatStyle::currency: {
      // ICU reports a code it can't accept through `status`; the null result then sends
      // currencyText to the placeholder style.
      icu::CurrencyUnit unit(
          icu::StringPiece(key.code.data(), static_cast<int32_t>(key.code.size())), status);
      if (U_FAILURE(status)) return nullptr;
      f = f.unit(unit);
      break;
    }
    case FormatStyle::currencyPlaceholder: {
      icu::CurrencyUnit unit(
          icu::StringPiece(kPlaceholderCode.data(), static_cast<int32_t>(kPlaceholderCode.size())),
          status);
      if (U_FAILURE(status)) return nullptr;
      // The ISO width makes ICU write the letters "XXX" instead of a currency sign, which is what
      // lets the callers find and replace them.
      f = f.unit(unit).unitWidth(UNUM_UNIT_WIDTH_ISO_CODE);
      break;
    }
    case FormatStyle::plain:
      f = f.grouping(UNUM_GROUPING_OFF);
      break;
  }
  auto localized =
      std::make_unique<const LocalizedNumberFormatter>(f.locale(icu::Locale(key.locale.c_str())));
  // The builder chain reports no errors by itself; they are held in the formatter and must be
  // asked for before it is cached as usable.
  localized->copyErrorTo(status);
  if (U_FAILURE(status)) return nullptr;
  return localized;
}

// Formatters are immutable and safe to share once built. Entries are never
// removed, so a returned pointer stays valid; a null entry remembers a
// combination ICU refuses.
const LocalizedNumberFormatter* cachedFormatter(const FormatterKey& key) {
  static std::mutex lock;
  static std::map<FormatterKey, std::unique_ptr<const LocalizedNumberFormatter>> cache;
  {
    std::lock_guard guard(lock);
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
  }
  auto built = buildFormatter(key);  // slow: outside the lock
  std::lock_guard guard(lock);
  // Two threads may have built the same formatter meanwhile. try_emplace keeps the entry that came
  // first and the later one is discarded, so both callers get the same pointer.
  return cache.try_emplace(key, std::move(built)).first->second.get();
}

std::optional<std::string> formatDecimal(const LocalizedNumberFormatter* formatter,
                                         const std::string& decimal) {
  if (formatter == nullptr) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // The number goes in as decimal text, not as a double, which could not hold all 19 digits of a
  // large amount.
  auto result = formatter->formatDecimal(
      icu::StringPiece(decimal.data(), static_cast<int32_t>(decimal.size())), status);
  icu::UnicodeString u = result.toString(status);
  if (U_FAILURE(status) || u.isEmpty()) return std::nullopt;
  std::string out;
  u.toUTF8String(out);
  return out;
}

// 10^18 is the largest power of ten an int64 holds, so 18 is the upper limit.
std::int64_t scaleOf(const CurrencyCode& currency) {
  return std::clamp<std::int64_t>(currency.minorUnitScale(), 0, 18);
}

// ICU formats three-letter codes itself (its own symbols for the ISO ones);
// "XXX" would show as the generic currency sign.
bool icuFormatsCode(std::string_view code) {
  return code.size() == 3 && code != kPlaceholderCode &&
         std::all_of(code.begin(), code.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isAsciiDigit(c);
         });
}

// The code's own style is tried first; a failure there is not final, as the placeholder style is
// tried next. Nothing is returned only if that fails too, and each caller then supplies its own
// plain text.
std::optional<std::string> currencyText(const std::string& code, std::int64_t scale,
                                        const std::string& decimal, const std::string& locale) {
  if (icuFormatsCode(code)) {
    if (auto text =
            formatDecimal(cachedFormatter({locale, code, scale, FormatStyle::currency}), decimal))
      return text;
  }
  auto text = formatDecimal(
      cachedFormatter({locale, std::string(), scale, FormatStyle::currencyPlaceholder}), decimal);
  if (!text) return std::nullopt;
  std::size_t at = text->find(kPlaceholderCode);
  if (at == std::string::npos) return std::nullopt;
  std::size_t length = kPlaceholderCode.size();
  if (code.empty()) {
    // No code, so no space beside it either.
    constexpr std::string_view kNoBreakSpace = "\u00A0";
    // A single no-break space beside the placeholder goes with it, the one after it being tried
    // first. The range to replace is widened, and moved back when the space comes before, so one
    // replace removes both.
    if (std::string_view(*text).substr(at + length).starts_with(kNoBreakSpace)) {
      length += kNoBreakSpace.size();
    } else if (at >= kNoBreakSpace.size() &&
               std::string_view(*text).substr(0, at).ends_with(kNoBreakSpace)) {
      at -= kNoBreakSpace.size();
      length += kNoBreakSpace.size();
    }
  }
  text->replace(at, length, code);
  return text;
}

void appendUtf8(std::string& out, UChar32 c) { icu::UnicodeString(c).toUTF8String(out); }

using AmountParts::Kind;
using AmountParts::Run;

// The kind of one ICU number field; nothing for a field that only says
// which part it is when a symbol field says more.
Kind kindOfSymbol(std::int32_t field) {
  switch (field) {
    case UNUM_DECIMAL_SEPARATOR_FIELD:
      return Kind::minor;
    case UNUM_CURRENCY_FIELD:
      return Kind::currency;
    default:
      return Kind::major;  // grouping, sign, percent and any other symbol
  }
}

bool isSymbolField(std::int32_t field) {
  return field != UNUM_INTEGER_FIELD && field != UNUM_FRACTION_FIELD &&
         field != UNUM_EXPONENT_FIELD;
}

// Keeps two rules for the list: no run is empty and no two neighbours share a kind.
void appendRun(std::vector<Run>& runs, std::string text, Kind kind) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().kind == kind) {
    runs.back().text += text;
  } else {
    runs.push_back({std::move(text), kind});
  }
}

// The formatted text with a kind per UTF-16 unit: a symbol field wins over
// the part (integer, fraction) it lies in; no field at all is a literal.
std::optional<std::vector<Run>> formatDecimalRuns(const LocalizedNumberFormatter* formatter,
                                                  const std::string& decimal) {
  if (formatter == nullptr) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  auto result = formatter->formatDecimal(
      icu::StringPiece(decimal.data(), static_cast<int32_t>(decimal.size())), status);
  icu::UnicodeString u = result.toString(status);
  if (U_FAILURE(status) || u.isEmpty()) return std::nullopt;
  const auto length = static_cast<std::size_t>(u.length());
  // Fields overlap, so parts and symbols are kept apart and the order in which ICU reports them
  // doesn't matter. In "1,234.50" the comma lies inside the integer and stays major, while the
  // point is a symbol of kind minor, giving "1,234" and ".50".
  std::vector<std::optional<Kind>> part(length), symbol(length);
  icu::ConstrainedFieldPosition position;
  position.constrainCategory(UFIELD_CATEGORY_NUMBER);
  while (result.nextPosition(position, status) && U_SUCCESS(status)) {
    const std::int32_t field = position.getField();
    const bool isSymbol = isSymbolField(field);
    const Kind kind =
        isSymbol ? kindOfSymbol(field) : (field == UNUM_FRACTION_FIELD ? Kind::minor : Kind::major);
    for (auto i = static_cast<std::size_t>(position.getStart());
         i < static_cast<std::size_t>(position.getLimit()) && i < length; ++i)
      (isSymbol ? symbol : part)[i] = kind;
  }
  if (U_FAILURE(status)) return std::nullopt;
  std::vector<Run> runs;
  std::size_t start = 0;
  auto kindAt = [&](std::size_t i) { return symbol[i].value_or(part[i].value_or(Kind::literal)); };
  // Runs one step past the end so that the last run is written out as well.
  for (std::size_t i = 1; i <= length; ++i) {
    if (i < length && kindAt(i) == kindAt(start)) continue;
    std::string text;
    u.tempSubString(static_cast<int32_t>(start), static_cast<int32_t>(i - start))
        .toUTF8String(text);
    appendRun(runs, std::move(text), kindAt(start));
    start = i;
  }
  return runs;
}

// The runs of the plain decimal text formatted() falls back to.
std::vector<Run> decimalRuns(const std::string& decimal) {
  // The point belongs to the minor run: "-12.05" becomes "-12" and ".05". Without a point the
  // whole text is one major run.
  std::vector<Run> runs;
  const std::size_t point = decimal.find('.');
  appendRun(runs, decimal.substr(0, point), Kind::major);
  if (point != std::string::npos) appendRun(runs, decimal.substr(point), Kind::minor);
  return runs;
}

// currencyText's placeholder formatting, run by run.
std::optional<std::vector<Run>> placeholderRuns(const std::string& code, std::int64_t scale,
                                                const std::string& decimal,
                                                const std::string& locale) {
  auto runs = formatDecimalRuns(
      cachedFormatter({locale, std::string(), scale, FormatStyle::currencyPlaceholder}), decimal);
  if (!runs) return std::nullopt;
  // formatted() replaces the first "XXX" of the text, which ICU puts in
  // the currency field.
  std::size_t at = 0;
  while (at < runs->size() && (*runs)[at].text.find(kPlaceholderCode) == std::string::npos) ++at;
  // The placeholder must fill a currency run on its own; anything else returns nothing, and the
  // caller falls back to decimalRuns.
  if (at == runs->size() || (*runs)[at].kind != Kind::currency ||
      (*runs)[at].text != kPlaceholderCode)
    return std::nullopt;
  (*runs)[at].text = code;
  if (code.empty()) {
    constexpr std::string_view kNoBreakSpace = "\u00A0";
    auto dropSpace = [&](std::size_t i, bool front) {
      if (i >= runs->size()) return false;
      std::string& text = (*runs)[i].text;
      if (front ? !std::string_view(text).starts_with(kNoBreakSpace)
                : !std::string_view(text).ends_with(kNoBreakSpace))
        return false;
      text.erase(front ? 0 : text.size() - kNoBreakSpace.size(), kNoBreakSpace.size());
      return true;
    };
    // The same order as currencyText: the space after the code, else the one before it. Testing
    // `at` keeps the index from wrapping when the code comes first.
    if (!dropSpace(at + 1, true) && at > 0) dropSpace(at - 1, false);
    // The emptied code run and the dropped space may leave empty runs or equal neighbours, so the
    // list is rebuilt through appendRun, which restores its rules.
    std::vector<Run> merged;
    for (Run& run : *runs) appendRun(merged, std::move(run.text), run.kind);
    *runs = std::move(merged);
  }
  return runs;
}

// The sign of a negative amount as shown: its first hyphen-minus becomes
// the minus sign U+2212 (ICU writes the hyphen for most locales). False
// when the text has none.
bool withMinusSign(std::string& text) {
  const std::size_t at = text.find('-');
  if (at == std::string::npos) return false;
  text.replace(at, 1, kMinusSign);
  return true;
}

}  // namespace

std::string decimalAmountText(const Money& amount) {
  const auto scale = static_cast<std::size_t>(scaleOf(amount.currency));
  std::string digits = decimalText(amount.minorUnits);
  bool negative = digits.front() == '-';
  // The sign is taken off the text, not by negating the number, so the smallest int64 works too.
  if (negative) digits.erase(0, 1);
  if (scale == 0) return negative ? "-" + digits : digits;
  // At least one digit must stand before the point: -5 at scale 2 is padded from "5" to "005" and
  // becomes "-0.05".
  if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
  digits.insert(digits.size() - scale, 1, '.');
  return negative ? "-" + digits : digits;
}

std::string formatted(const Money& amount, std::string_view localeID, bool explicitPlus) {
  std::string decimal = decimalAmountText(amount);
  std::string text =
      currencyText(amount.currency.code(), scaleOf(amount.currency), decimal, std::string(localeID))
          .value_or(decimal);
  // Only a negative amount is searched, so a hyphen in other text, such as a currency code, isn't
  // turned into a minus sign for the rest.
  if (amount.minorUnits < 0) withMinusSign(text);
  // "+" goes before the locale's own positive prefix, wherever it puts its sign.
  if (explicitPlus && amount.minorUnits > 0) text.insert(0, 1, '+');
  return text;
}

std::string formattedDecimal(const std::string& decimal, const CurrencyCode& currency,
                             std::int64_t fractionDigits, std::string_view localeID) {
  // The value stays text all the way, so more places are possible here than the 18 of scaleOf. ICU
  // rounds a decimal with more places than this and pads a shorter one with zeros.
  const std::int64_t digits = std::clamp<std::int64_t>(fractionDigits, 0, 30);
  std::string text = currencyText(currency.code(), digits, decimal, std::string(localeID))
                         .value_or(decimal + " " + currency.code());
  if (decimal.starts_with('-')) withMinusSign(text);
  return text;
}

// Tries the code's own style, then the placeholder, then the plain decimal, in the same order as
// formatted(), and applies the same minus and plus rules.
std::vector<AmountParts::Run> AmountParts::runs(const Money& amount, std::string_view localeID,
                                                bool explicitPlus) {
  const std::string decimal = decimalAmountText(amount);
  const std::string locale(localeID);
  const std::int64_t scale = scaleOf(amount.currency);
  const std::string& code = amount.currency.code();
  std::optional<std::vector<Run>> runs;
  if (icuFormatsCode(code))
    runs =
        formatDecimalRuns(cachedFormatter({locale, code, scale, FormatStyle::currency}), decimal);
  if (!runs) runs = placeholderRuns(code, scale, decimal, locale);
  if (!runs) runs = decimalRuns(decimal);
  if (amount.minorUnits < 0) {
    // Stops at the first run with a hyphen, so just one is replaced, as in the whole text.
    for (Run& run : *runs)
      if (withMinusSign(run.text)) break;
  }
  if (explicitPlus && amount.minorUnits > 0) {
    // The plus counts as major. It joins a leading major run, but when a currency sign comes
    // first, as in "$5.00", it gets a run of its own in front.
    if (!runs->empty() && runs->front().kind == Kind::major) {
      runs->front().text.insert(0, 1, '+');
    } else {
      runs->insert(runs->begin(), Run{"+", Kind::major});
    }
  }
  return std::move(*runs);
}

std::string formattedPercent(std::int64_t value, int decimals, PercentStyle style,
                             std::string_view localeID) {
  using namespace icu::number;
  // Must come before percentDecimalText, whose power of ten would overflow for larger values.
  decimals = std::clamp(decimals, 0, 18);
  const std::string decimal = percentDecimalText(value, decimals);
  UErrorCode status = U_ZERO_ERROR;
  // The value is already in percent and isn't multiplied by 100: 1250 with 2 decimals is 12.50 and
  // shows as 12.5%, since no fraction digits are required. With one fraction digit 12.99 becomes
  // 13 when rounded and 12.9 when cut. The plus is left off a value that shows as zero.
  const icu::UnicodeString text =
      NumberFormatter::withLocale(icu::Locale(std::string(localeID).c_str()))
          .unit(icu::MeasureUnit::getPercent())
          .precision(Precision::minMaxFraction(0, std::clamp(style.fractionDigits, 0, decimals)))
          .roundingMode(style.rounded ? UNUM_ROUND_HALFEVEN : UNUM_ROUND_DOWN)
          .sign(style.explicitPlus ? UNUM_SIGN_EXCEPT_ZERO : UNUM_SIGN_AUTO)
          .formatDecimal(icu::StringPiece(decimal.data(), static_cast<int32_t>(decimal.size())),
                         status)
          .toString(status);
  // This fallback shows all the decimals; the rounding and sign options of `style` are not applied
  // to it.
  if (U_FAILURE(status) || text.isEmpty()) return decimal + "%";
  std::string result;
  text.toUTF8String(result);
  return result;
}

std::string plainAmountText(const Money& amount, std::string_view localeID) {
  // The code is left empty because the plain style doesn't use it, so currencies with the same
  // scale share one formatter.
  FormatterKey key{std::string(localeID), std::string(), scaleOf(amount.currency),
                   FormatStyle::plain};
  std::string decimal = decimalAmountText(amount);
  return formatDecimal(cachedFormatter(key), decimal).value_or(decimal);
}

std::string hiddenAmountText(const CurrencyCode& currency, std::string_view localeID) {
  static constexpr std::string_view kMask = "\u2022\u2022\u2022\u2022";
  // Zero is formatted in place of a real amount, so neither size nor sign can show through; only
  // the position of the currency comes from it.
  const std::string zero = formatted(Money::zero(currency), localeID, false);
  std::string out;
  bool masked = false;
  forEachCodePoint(zero, [&](UChar32 c) {
    if (c < 0) c = 0xFFFD;
    // The first number character writes the whole mask and later ones write nothing, so "$0.00"
    // becomes the dollar sign and four dots, the point being dropped as punctuation.
    if (isNumberScalar(c)) {
      if (!masked) out.append(kMask);
      masked = true;
    } else if ((U_GET_GC_MASK(c) & U_GC_P_MASK) == 0) {
      // Punctuation goes; currency symbols (Sc) are not punctuation and stay.
      appendUtf8(out, c);
    }
  });
  // If the formatted zero held no number character at all, the mask alone is returned.
  return masked ? out : std::string(kMask);
}

}  // namespace coffer
