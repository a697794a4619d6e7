// Calendar days and months of the proleptic Gregorian calendar.
//
// The ledger thinks in days, never instants: a CalendarDate has no time and no
// time zone, and its arithmetic is plain integer work. The one place where the
// wall clock and a time zone enter is CofferClock (core/dates/clock.h).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/hashing.h"

namespace coffer {

struct CalendarDate {
  std::int64_t year = 1970;
  std::int64_t month = 1;
  std::int64_t day = 1;

  static constexpr std::int64_t kFirstSupportedYear = 1;
  static constexpr std::int64_t kLastSupportedYear = 9999;

  // "YYYY-MM-DD" with years 1...9999; empty pieces between dashes are ignored.
  static std::optional<CalendarDate> fromISOString(std::string_view text);
  // Only a text exactly as isoString() writes it: the dates whose
  // fromISOString() reads back as the same text.
  static std::optional<CalendarDate> fromStoredString(std::string_view text);
  std::string isoString() const;

  static std::int64_t daysInMonth(std::int64_t year, std::int64_t month);
  static bool isLeapYear(std::int64_t year);

  // 1970-01-01 is day 0. Held at the int64 limits where it leaves them.
  std::int64_t daysSinceEpoch() const;
  static CalendarDate fromDaysSinceEpoch(std::int64_t days);
  // The other's day number minus this one's, held at the int64 limits.
  std::int64_t days(const CalendarDate& other) const;
  // Clamped to 0001-01-01 ... 9999-12-31.
  [[nodiscard]] CalendarDate addingDays(std::int64_t n) const;
  // The day is clamped to the target month's length.
  [[nodiscard]] CalendarDate addingMonths(std::int64_t n) const;
  // 1 = Monday ... 7 = Sunday.
  std::int64_t weekday() const;
  // The Monday on or before this date.
  CalendarDate startOfWeek() const;
  // The first date on or after `from` whose day of the month is `day`,
  // clamped to the length of each month tried (day 31 in April is the 30th).
  static CalendarDate nextDate(std::int64_t day, const CalendarDate& onOrAfter);

  nlohmann::json toJson() const;
  static CalendarDate fromJson(const nlohmann::json& j);

  friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

struct YearMonth {
  std::int64_t year = 1970;
  std::int64_t month = 1;

  // Normalised: a month outside 1...12 carries into the year.
  static YearMonth make(std::int64_t year, std::int64_t month);
  static YearMonth of(const CalendarDate& date) { return {date.year, date.month}; }
  static std::optional<YearMonth> fromISOString(std::string_view text);
  std::string isoString() const;

  YearMonth next() const;
  YearMonth previous() const;
  [[nodiscard]] YearMonth addingMonths(std::int64_t n) const;
  CalendarDate firstDay() const;
  CalendarDate lastDay() const;
  // The other's month index minus this one's, held at the int64 limits.
  std::int64_t months(const YearMonth& to) const;
  // This month up to and including `through`; empty when it is earlier.
  std::vector<YearMonth> monthsThrough(const YearMonth& through) const;

  nlohmann::json toJson() const;
  static YearMonth fromJson(const nlohmann::json& j);

  friend auto operator<=>(const YearMonth&, const YearMonth&) = default;
  friend bool operator==(const YearMonth&, const YearMonth&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::CalendarDate> {
  std::size_t operator()(const coffer::CalendarDate& d) const noexcept {
    return coffer::hashing::of(d.year, d.month, d.day);
  }
};
template <>
struct std::hash<coffer::YearMonth> {
  std::size_t operator()(const coffer::YearMonth& m) const noexcept {
    return coffer::hashing::of(m.year, m.month);
  }
};
