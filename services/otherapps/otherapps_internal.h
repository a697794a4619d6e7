// Text helpers shared by the files of the import from other apps.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates/date_format.h"
#include "core/support/unicode_text.h"

namespace coffer::otherapps {

inline constexpr std::size_t kCellLimit = 200;

// Trimmed of white space and line breaks, then folded for case and
// diacritics; the form in which names, headers and keywords are compared.
inline std::string foldedText(std::string_view s) { return text::folded(text::trimmed(s)); }

// Trimmed; none when nothing is left.
inline std::optional<std::string> presentText(std::string_view s) {
  const auto t = text::trimmed(s);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

// The first 200 user-perceived characters.
inline std::string cut(std::string_view s) {
  if (s.size() <= kCellLimit) return std::string(s);
  return text::characterPrefix(s, kCellLimit);
}

// A movement's date under `hint`. Year first takes the year as written, so
// a short year there ("6/12/15" as the year 6) is no date: below 1900 it is
// refused.
inline std::optional<CalendarDate> exportDate(std::string_view text, DateFormatHint hint) {
  auto date = DateFormatDetector::parseDate(text, hint);
  if (date && hint == DateFormatHint::iso && date->year < 1900) return std::nullopt;
  return date;
}

}  // namespace coffer::otherapps
