// Dates and months written for people: ICU's best pattern of a locale for a
// skeleton ("dMMMM", "ddMMM"), on the Gregorian calendar in the device's
// time zone. A date that does not exist is written as its ISO text.
#pragma once

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/dates/calendar_date.h"

namespace coffer {

// The moment `hour`:00 of the day in the device's time zone; none for a
// date outside the years 1...9999 or that does not exist.
std::optional<UDate> localMoment(const CalendarDate& date, int hour = 0);

// A format of the locale's best pattern for `skeleton`, in the device's
// time zone; none when ICU gives none.
std::unique_ptr<icu::SimpleDateFormat> bestDateFormat(const char* skeleton,
                                                      const icu::Locale& locale);

// The date through `format`; its ISO text when it does not exist.
std::string dateText(const icu::SimpleDateFormat* format, const CalendarDate& date);

// The date through the locale's best pattern for `skeleton`; its ISO text
// when the date does not exist or ICU gives no pattern.
std::string dateLabel(const CalendarDate& date, const char* skeleton, const icu::Locale& locale);
// The same for the first day of a month; its "%04d-%02d" text otherwise.
std::string monthLabel(const YearMonth& month, const char* skeleton, const icu::Locale& locale);

// Day and month name, in the interface locale.
std::string dayMonthLabel(const CalendarDate& date);
// Day, abbreviated month and year, in the interface locale ("Mar 5, 2026").
std::string mediumLabel(const CalendarDate& date);
// Wide month name and year, in the interface locale ("March 2026").
std::string monthYearLabel(const CalendarDate& date);
// Short day and month, with the year when it is not `currentYear`.
std::string shortLabel(const CalendarDate& date, const icu::Locale& locale,
                       std::int64_t currentYear);
// The same with the day's number as it is said, without a leading zero
// ("Jun 1", "1 jun"): a date in a sentence, such as the ends of a range.
std::string dayLabel(const CalendarDate& date, const icu::Locale& locale, std::int64_t currentYear);

}  // namespace coffer
