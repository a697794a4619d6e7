/*
 * Reads the wall clock through ICU and turns it into a CalendarDate in the configured zone, or in
 * the system's default zone when none is named.
 */
#include "core/dates/clock.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <memory>

namespace coffer {

CalendarDate SystemClock::today() const {
  std::unique_ptr<icu::TimeZone> zone(
      timeZone_.empty() ? icu::TimeZone::createDefault()
                        : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone_)));
  UErrorCode status = U_ZERO_ERROR;
  // The calendar adopts the zone, hence release().
  icu::GregorianCalendar calendar(zone.release(), status);
  if (U_FAILURE(status)) return {1970, 1, 1};
  calendar.setTime(icu::Calendar::getNow(), status);
  auto field = [&](UCalendarDateFields f, std::int64_t fallback) -> std::int64_t {
    UErrorCode s = U_ZERO_ERROR;
    int32_t v = calendar.get(f, s);
    return U_FAILURE(s) ? fallback : v;
  };
  if (U_FAILURE(status)) return {1970, 1, 1};
  // ICU counts months from 0, so January's 0 becomes 1.
  return {field(UCAL_EXTENDED_YEAR, 1970), field(UCAL_MONTH, 0) + 1, field(UCAL_DATE, 1)};
}

}  // namespace coffer
