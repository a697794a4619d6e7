// The labels every screen shows for dates, months, account types, repeat
// frequencies and import rows that were not taken, and the conversions
// between a calendar date and a moment. Pure functions of their inputs, the
// device's time zone and the interface language, read afresh at every call.
#pragma once

#include <unicode/locid.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/accounts/account_type.h"
#include "core/dates/calendar_date.h"
#include "core/dates/date_labels.h"
#include "core/rules/recurrence.h"
#include "core/support/app_language.h"
#include "services/importexport/import_records.h"

namespace coffer {

using Moment = std::chrono::system_clock::time_point;

// Weekday, day, month name and year, in the interface locale. The other
// date labels (dayMonthLabel, shortLabel) and interfaceLocale are in core.
std::string fullLabel(const CalendarDate& date);
// shortLabel for many dates of one locale and current year, with its two
// formats built once.
class ShortDateLabeler {
 public:
  ShortDateLabeler(const icu::Locale& locale, std::int64_t currentYear);
  ~ShortDateLabeler();
  ShortDateLabeler(const ShortDateLabeler&) = delete;
  ShortDateLabeler& operator=(const ShortDateLabeler&) = delete;

  std::string label(const CalendarDate& date) const;

 private:
  struct Formats;
  std::unique_ptr<Formats> formats_;
  std::int64_t currentYear_;
};

// Month name and year.
std::string monthTitle(const YearMonth& month, const icu::Locale& locale);
// The month's name alone, abbreviated when `abbreviated`.
std::string monthName(const YearMonth& month, bool abbreviated, const icu::Locale& locale);

// 12:00 of the day in the device's time zone; now for a date that is none.
Moment noonDate(const CalendarDate& date);
// The day a moment falls on in the device's time zone.
CalendarDate calendarDateOf(Moment moment);

// The name of a weekday (0 is Sunday) capitalised for a label; none outside
// 0...6.
std::optional<std::string> weekdayName(std::int64_t index, const icu::Locale& locale);

std::string accountTypeTitle(BuiltInAccountType type);
std::string frequencyTitle(Recurrence::Frequency frequency);
// One sentence for a row an import did not take, from its reason alone.
std::string importFailureMessage(const ImportFailure& failure);

}  // namespace coffer
