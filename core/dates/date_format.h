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
// Day-first and month-first years 0...99 are 2000...2099; an ISO year is
// taken as written. Absent unless the date exists in the years 1...9999.
std::optional<CalendarDate> parseDate(std::string_view text, DateFormatHint hint);

// The only hint under which every non-blank sample reads; absent when no
// sample is left, or none or several hints fit.
std::optional<DateFormatHint> detect(const std::vector<std::string>& samples);

}  // namespace DateFormatDetector

}  // namespace coffer
