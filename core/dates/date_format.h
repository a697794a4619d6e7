// Dates written as three numbers in one of three orders, as bank and app
// exports write them: reading one date under a given order, and finding the
// one order under which a whole sample of date texts reads.
//
// No formatter, locale or calendar object: a split, three integer
// conversions and the days-in-month test.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"

namespace coffer {

enum class DateFormatHint { iso, dayFirst, monthFirst };

inline constexpr std::array<DateFormatHint, 3> dateFormatHintAllCases = {
    DateFormatHint::iso, DateFormatHint::dayFirst, DateFormatHint::monthFirst};

// "iso", "dayFirst", "monthFirst".
std::string_view toText(DateFormatHint hint);
// Exactly one of the three texts, letter case included.
std::optional<DateFormatHint> dateFormatHintFromText(std::string_view text);

namespace DateFormatDetector {

// The text cut at every '-', '/' and '.', empty pieces dropped.
std::vector<std::string_view> dateParts(std::string_view text);

// Blanks and tabs trimmed; three pieces of ASCII digits in the hint's order.
// Day-first and month-first years 0...99 are 2000...2099, except that with
// `today` a year of one or two digits that would lie more than 20 years
// after today's is 1900...1999; an ISO year is taken as written. Absent
// unless the date exists in the years 1...9999.
std::optional<CalendarDate> parseDate(std::string_view text, DateFormatHint hint,
                                      std::optional<CalendarDate> today = std::nullopt);

// parseDate, and besides the other forms bank and app exports write where
// their meaning is certain: a time of day after the date ("2024-01-02
// 10:15:00", "02/01/2024 10:15", "02.01.24, 10:15", "2024-01-02T10:15:00Z"); eight digits in the
// hint's order ("20240102" for ISO); an English or Spanish month name or its
// abbreviation between day and year, before day and year, or between year
// and day ("02 Jan 2024", "2 de enero de 2024", "Jan 2, 2024", "2024-ene-02"),
// whatever the hint.
std::optional<CalendarDate> parseExportDate(std::string_view text, DateFormatHint hint,
                                            std::optional<CalendarDate> today = std::nullopt);

// The only hint under which every non-blank sample reads with
// parseExportDate; when several fit and give the same dates, the first of
// them. Absent when no sample is left, or none or several disagreeing hints
// fit.
std::optional<DateFormatHint> detect(const std::vector<std::string>& samples);

}  // namespace DateFormatDetector

}  // namespace coffer
