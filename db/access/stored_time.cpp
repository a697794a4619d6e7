/*
 * Converts between a Timestamp and a fixed 23-character UTC text at millisecond precision.
 * Formatting splits the time into a whole day, which CalendarDate turns into year, month and day,
 * and the milliseconds left in that day. Parsing checks the layout first and then reads fields by
 * position, so both directions must keep the same columns.
 */
#include "db/access/stored_time.h"

#include <fmt/format.h>

#include <charconv>

#include "core/dates/calendar_date.h"

namespace coffer {

namespace {

std::optional<int> number(std::string_view text, std::size_t at, std::size_t length) {
  int value = 0;
  auto piece = text.substr(at, length);
  auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string storedTimestampText(Timestamp at) {
  using namespace std::chrono;
  auto millis = floor<milliseconds>(at).time_since_epoch().count();
  // Rounds down, so a time before 1970 still leaves a non-negative rest: -1 ms gives day -1 and
  // 86399999, printed as 23:59:59.999.
  std::int64_t days = millis >= 0 ? millis / 86400000 : -((-millis + 86399999) / 86400000);
  std::int64_t inDay = millis - days * 86400000;
  CalendarDate date = CalendarDate::fromDaysSinceEpoch(days);
  return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}.{:03d}", date.year, date.month,
                     date.day, inDay / 3600000, inDay / 60000 % 60, inDay / 1000 % 60,
                     inDay % 1000);
}

std::string storedTimestampNow() { return storedTimestampText(timestampNow()); }

std::optional<Timestamp> parseStoredTimestamp(std::string_view text) {
  // The length is tested first, which keeps the fixed indexes in range.
  if (text.size() != 23 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':' || text[19] != '.')
    return std::nullopt;
  auto date = CalendarDate::fromISOString(text.substr(0, 10));
  auto hour = number(text, 11, 2), minute = number(text, 14, 2), second = number(text, 17, 2),
       milli = number(text, 20, 3);
  if (!date || !hour || !minute || !second || !milli || *hour > 23 || *minute > 59 || *second > 59)
    return std::nullopt;
  // Day 1 at 01:01:01.001 is 1501 minutes, so 90061001 ms.
  std::int64_t millis = ((date->daysSinceEpoch() * 24 + *hour) * 60 + *minute) * 60000 +
                        std::int64_t{*second} * 1000 + *milli;
  return Timestamp(std::chrono::microseconds(millis * 1000));
}

}  // namespace coffer
