// The stored form of a day, as every save writes one and the kept tables
// trust it: "YYYY-MM-DD", a real date of years 1 to 9999. One definition
// for the kept tables' SQL and for C++.
#pragma once

#include <string>
#include <string_view>

#include "core/dates/calendar_date.h"

namespace coffer::kept_sql {

// Whether `day` (an SQL expression) is a text in the stored form: true,
// else false or NULL. date() alone gives back a 30 February as it is; a
// modifier makes it count the days.
inline std::string storedDay(const std::string& day) {
  return "typeof(" + day + ") = 'text' AND " + day +
         " GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND " + day +
         " >= '0001-01-01' AND date(" + day + ", '+0 days') IS " + day;
}

}  // namespace coffer::kept_sql

namespace coffer::detail {

// Whether `text` is a day in the stored form.
inline bool isStoredDay(std::string_view text) {
  return CalendarDate::fromStoredString(text).has_value();
}

}  // namespace coffer::detail
