#include "core/dates/date_format.h"

#include <charconv>
#include <cstdint>

#include "core/support/blank_text.h"
#include "core/support/closed_set.h"

namespace coffer {

std::string_view toText(DateFormatHint hint) {
  switch (hint) {
    case DateFormatHint::iso:
      return "iso";
    case DateFormatHint::dayFirst:
      return "dayFirst";
    case DateFormatHint::monthFirst:
      return "monthFirst";
  }
  return "iso";
}

std::optional<DateFormatHint> dateFormatHintFromText(std::string_view text) {
  return caseFromText<DateFormatHint>(dateFormatHintAllCases, text);
}

namespace DateFormatDetector {

namespace {

bool isSeparator(char c) { return c == '-' || c == '/' || c == '.'; }

std::optional<std::int64_t> number(std::string_view piece) {
  for (char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (ec != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::string_view> dateParts(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || isSeparator(text[i])) {
      if (i > start) parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::optional<CalendarDate> parseDate(std::string_view text, DateFormatHint hint) {
  auto parts = dateParts(text::trimmedBlanks(text));
  if (parts.size() != 3) return std::nullopt;
  std::int64_t values[3];
  for (int i = 0; i < 3; ++i) {
    auto value = number(parts[i]);
    if (!value) return std::nullopt;
    values[i] = *value;
  }
  std::int64_t year = 0, month = 0, day = 0;
  switch (hint) {
    case DateFormatHint::iso:
      year = values[0], month = values[1], day = values[2];
      break;
    case DateFormatHint::dayFirst:
      day = values[0], month = values[1], year = values[2];
      break;
    case DateFormatHint::monthFirst:
      month = values[0], day = values[1], year = values[2];
      break;
  }
  if (hint != DateFormatHint::iso && year <= 99) year += 2000;
  // The ledger holds the years 1...9999 only; a longer year is not a date.
  if (year < CalendarDate::kFirstSupportedYear || year > CalendarDate::kLastSupportedYear) {
    return std::nullopt;
  }
  if (month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > CalendarDate::daysInMonth(year, month)) return std::nullopt;
  return CalendarDate{year, month, day};
}

std::optional<DateFormatHint> detect(const std::vector<std::string>& samples) {
  std::vector<std::string_view> kept;
  for (const auto& sample : samples) {
    if (!text::trimmedBlanks(sample).empty()) kept.push_back(sample);
  }
  if (kept.empty()) return std::nullopt;
  std::optional<DateFormatHint> found;
  for (DateFormatHint hint : dateFormatHintAllCases) {
    bool fits = true;
    for (auto sample : kept) {
      if (!parseDate(sample, hint)) {
        fits = false;
        break;
      }
    }
    if (!fits) continue;
    if (found) return std::nullopt;
    found = hint;
  }
  return found;
}

}  // namespace DateFormatDetector

}  // namespace coffer
