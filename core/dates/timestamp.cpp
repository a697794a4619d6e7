/*
 * Writes moments as fixed-width UTC text and reads that text back. The reader insists on the exact
 * twenty-character form, so a moment with a four-digit year survives the round trip except for its
 * fraction of a second.
 */
#include "core/dates/timestamp.h"

#include <cstdio>
#include <optional>

namespace coffer {

std::string utcSecondsText(Timestamp moment) {
  using namespace std::chrono;
  // Flooring goes down before 1970 too: half a second before the epoch gives 23:59:59 on 31
  // December 1969, and the time of day is never negative.
  const auto whole = floor<seconds>(moment);
  const auto day = floor<days>(whole);
  const year_month_day date{day};
  const hh_mm_ss time{whole - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

namespace {

// The decimal number in text[from, from + width), digits only.
std::optional<int> utcTextDigits(std::string_view text, std::size_t from, std::size_t width) {
  int value = 0;
  for (std::size_t i = from; i < from + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<Timestamp> readUtcSecondsText(std::string_view text) {
  using namespace std::chrono;
  // The length comes first because the indexing here and in utcTextDigits, which checks no bounds,
  // relies on it.
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z')
    return std::nullopt;
  const auto y = utcTextDigits(text, 0, 4), mo = utcTextDigits(text, 5, 2),
             d = utcTextDigits(text, 8, 2), h = utcTextDigits(text, 11, 2),
             mi = utcTextDigits(text, 14, 2), s = utcTextDigits(text, 17, 2);
  if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)},
                            day{static_cast<unsigned>(*d)}};
  // A day such as 2023-02-29 passes the digit checks and is refused here.
  if (!date.ok()) return std::nullopt;
  return Timestamp{sys_days{date} + hours{*h} + minutes{*mi} + seconds{*s}};
}

}  // namespace coffer
