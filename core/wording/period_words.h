// Whether a question speaks about time, and which months, quarters, days or
// day ranges it names. Readers take the folded question (its padded text or
// its words) and today's year and month from the caller; none reads a clock.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"

namespace coffer::AssistantCues {

// One month and its folded names, Spanish first.
struct MonthNames {
  std::int64_t month;
  std::span<const std::string_view> names;
};

// The twelve months in calendar order.
std::span<const MonthNames> monthNames();

// True when the text holds a period word or phrase (the whole ledger, a
// season and a quarter among them), or a word is a four-digit year from 1990
// to 2100.
bool mentionsPeriod(std::string_view text, std::span<const std::string> words);

// The months (1...12) named in the text, in calendar order, each once.
std::vector<std::int64_t> monthsNamed(std::string_view text);

// A date written with a month name: "15 de marzo" or "march 15". A month
// later in the year than today's is taken from last year. Nothing when the
// day does not exist in that month.
std::optional<CalendarDate> dayOfNamedMonth(std::span<const std::string> words,
                                            std::int64_t todayYear, std::int64_t todayMonth);

// The quarter (1...4) named in the text.
std::optional<std::int64_t> quarterNamed(std::string_view text);

struct DayRange {
  CalendarDate from;
  CalendarDate to;

  friend bool operator==(const DayRange&, const DayRange&) = default;
};

// A range of days in one named month: "del 3 al 10 de marzo", "entre el 3 y
// el 10 de marzo". Both dates lie in that month.
std::optional<DayRange> dayRangeOfNamedMonth(std::span<const std::string> words,
                                             std::int64_t todayYear, std::int64_t todayMonth);

// The days of the week named ("los lunes", "on Fridays"; "weekends", "los
// fines de semana" are Saturday and Sunday, while one weekend is a period),
// counted as a transaction filter counts them: 0 = Sunday ... 6 = Saturday.
std::set<std::int64_t> weekdaysNamed(std::span<const std::string> words);

// The latest year in which month `month` does not lie after today's month.
std::int64_t recentYear(std::int64_t month, std::int64_t todayYear, std::int64_t todayMonth);

}  // namespace coffer::AssistantCues
