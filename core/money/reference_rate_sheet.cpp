/*
 * Parses a CSV text of published rates into a map of quotes against one base, and answers rates
 * between currencies from it. parse() runs each line through splitting, trimming and checking,
 * keeping the latest quote per currency and the latest date overall. The rate() overloads build on
 * each other: the two-currency one fetches two base rates and crosses them, and rates() asks it
 * once in each direction. merging() works on a copy, so the sheet it is called on stays unchanged.
 */
#include "core/money/reference_rate_sheet.h"

#include <algorithm>
#include <string>

#include "core/dates/date_format.h"
#include "core/support/checked_int.h"
#include "core/support/unicode_text.h"
#include "core/support/uuid.h"

namespace coffer {

namespace {

bool isDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The length of the line break at `i`, or 0: LF, VT, FF, CR (CR LF as one),
// U+0085, U+2028, U+2029.
std::size_t lineBreakAt(std::string_view s, std::size_t i) {
  char c = s[i];
  if (c == '\r') return i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
  if (c == '\n' || c == '\v' || c == '\f') return 1;
  std::string_view rest = s.substr(i);
  if (rest.starts_with("\u0085")) return 2;
  if (rest.starts_with("\u2028") || rest.starts_with("\u2029")) return 3;
  return 0;
}

// The returned views point into s, so the text must outlive them. A run of breaks yields no line,
// and a last line without a break is still taken.
std::vector<std::string_view> nonEmptyLines(std::string_view s) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (std::size_t n = lineBreakAt(s, i)) {
      if (i > start) lines.push_back(s.substr(start, i - start));
      i += n;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < s.size()) lines.push_back(s.substr(start));
  return lines;
}

std::vector<std::string_view> trimmedFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = line.find(',', start);
    // Without a further comma the count is very large and substr cuts it at the end of the line.
    // Empty fields are kept, so "a,,b" gives three and positions stay true.
    fields.push_back(text::trimmed(line.substr(start, comma - start)));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

bool isCode(std::string_view s) {
  return s.size() == 3 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// "1.0765" → 10765 with scale 4: digits, at most one point, at most eight
// decimals, above zero; no sign, exponent, grouping or leading point.
std::optional<ReferenceRateSheet::Quote> readRate(std::string_view s) {
  std::size_t point = s.find('.');
  std::string_view whole = s.substr(0, point);
  std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
  // An empty text passes isDigits, so "5." is read as 5 with scale 0, while a second point lands
  // in decimals and fails.
  if (whole.empty() || !isDigits(whole) || !isDigits(decimals) ||
      static_cast<std::int64_t>(decimals.size()) > ReferenceRateSheet::maximumDecimals)
    return std::nullopt;
  std::int64_t value = 0;
  // Both parts feed one integer: "0.0065" gives 65 with scale 4.
  for (std::string_view part : {whole, decimals}) {
    for (char c : part) {
      auto shifted = checkedMultiply(value, 10);
      auto next = shifted ? checkedAdd(*shifted, c - '0') : std::nullopt;
      if (!next) return std::nullopt;
      value = *next;
    }
  }
  if (value <= 0) return std::nullopt;
  return ReferenceRateSheet::Quote{value, static_cast<std::int64_t>(decimals.size()), std::nullopt};
}

}  // namespace

ReferenceRateSheet ReferenceRateSheet::parse(std::string_view text, const CurrencyCode& base) {
  if (text.size() > maximumBytes) throw RateProviderError(RateProviderError::ResponseTooLarge{});
  std::optional<CalendarDate> sheetDate;
  std::unordered_map<CurrencyCode, Quote> quotes;
  for (std::string_view line : nonEmptyLines(text)) {
    auto fields = trimmedFields(line);
    if (fields.size() != 4) continue;
    auto date = DateFormatDetector::parseDate(fields[0], DateFormatHint::iso);
    if (!date || fields[1] != base.code() || !isCode(fields[2])) continue;
    auto quote = readRate(fields[3]);
    if (!quote) continue;
    quote->date = date;
    CurrencyCode currency(fields[2]);
    auto held = quotes.find(currency);
    // An older line never replaces a newer one; on equal dates the line further down wins.
    if (held != quotes.end() && held->second.date > date) continue;
    quotes.insert_or_assign(std::move(currency), *quote);
    if (!sheetDate || *date > *sheetDate) sheetDate = date;
  }
  if (!sheetDate) throw RateProviderError(RateProviderError::MalformedResponse{});
  return ReferenceRateSheet{*sheetDate, base, std::move(quotes)};
}

std::optional<FXRate> ReferenceRateSheet::rate(const CurrencyCode& currency) const {
  // The base against itself is exactly 1, which also serves as the second leg when the target is
  // the base.
  if (currency == base)
    return FXRate(Uuid::timeOrdered(), base, base, 1, 0, date, FXRate::Source::published);
  auto quote = quotes.find(currency);
  if (quote == quotes.end()) return std::nullopt;
  return FXRate(Uuid::timeOrdered(), base, currency, quote->second.rateMinor, quote->second.scale,
                quote->second.date.value_or(date), FXRate::Source::published);
}

std::optional<FXRate> ReferenceRateSheet::rate(const CurrencyCode& from,
                                               const CurrencyCode& to) const {
  auto first = rate(from);
  auto second = rate(to);
  if (!first || !second) return std::nullopt;
  // Already a rate from the base, so no cross and no change of date is needed.
  if (from == base) return second;
  CalendarDate later = std::max(first->date, second->date);
  first->date = later;
  second->date = later;
  try {
    return FXRate::cross(*first, *second);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

std::vector<FXRate> ReferenceRateSheet::rates(const CurrencyCode& a, const CurrencyCode& b) const {
  std::vector<FXRate> found;
  if (auto there = rate(a, b)) found.push_back(std::move(*there));
  if (auto back = rate(b, a)) found.push_back(std::move(*back));
  return found;
}

ReferenceRateSheet ReferenceRateSheet::merging(const std::optional<ReferenceRateSheet>& other,
                                               const CurrencyCodeSet& only) const {
  ReferenceRateSheet merged = *this;
  // Erased first, so a currency that other lacks ends up with no quote instead of keeping the old
  // one.
  for (const CurrencyCode& currency : only) merged.quotes.erase(currency);
  if (!other || other->base != base) return merged;
  for (const CurrencyCode& currency : only) {
    auto quote = other->quotes.find(currency);
    if (quote == other->quotes.end()) continue;
    Quote taken = quote->second;
    // A quote without its own date would take on this sheet's date in the merged copy, so other's
    // date is written into it.
    taken.date = taken.date.value_or(other->date);
    merged.quotes.insert_or_assign(currency, taken);
  }
  return merged;
}

}  // namespace coffer
