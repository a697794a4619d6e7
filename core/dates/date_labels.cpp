/*
 * Formats CalendarDate and YearMonth values through ICU. A date is first turned into a moment in
 * the default time zone, then written by a format set to the default zone as well, so the day does
 * not shift on the way. The label functions at the end pick a skeleton and a locale and go through
 * dateLabel, which takes its format from a per-thread cache. When the date does not exist or ICU
 * fails to build a format, the ISO text is returned instead.
 */
#include "core/dates/date_labels.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <string>

#include "core/support/app_language.h"

namespace coffer {

std::optional<UDate> localMoment(const CalendarDate& date, int hour) {
  // The fields are checked up front because an ICU calendar is lenient by default and would roll
  // 30 February over into March. The check also keeps the narrowing casts below in range.
  if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > CalendarDate::daysInMonth(date.year, date.month)) {
    return std::nullopt;
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(icu::TimeZone::createDefault(), status);
  if (U_FAILURE(status)) return std::nullopt;
  // A new calendar holds the current time. Without clear() its milliseconds would remain in the
  // result, as set() covers the fields only down to the second.
  calendar.clear();
  calendar.set(static_cast<int32_t>(date.year), static_cast<int32_t>(date.month - 1),
               static_cast<int32_t>(date.day), hour, 0, 0);
  const UDate moment = calendar.getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return moment;
}

std::unique_ptr<icu::SimpleDateFormat> bestDateFormat(const char* skeleton,
                                                      const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status)) return nullptr;
  const icu::UnicodeString pattern =
      generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
  if (U_FAILURE(status)) return nullptr;
  auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
  if (U_FAILURE(status)) return nullptr;
  // This must be the same zone localMoment uses; midnight in one zone can be the previous day in
  // another.
  format->adoptTimeZone(icu::TimeZone::createDefault());
  return format;
}

std::string dateText(const icu::SimpleDateFormat* format, const CalendarDate& date) {
  const auto moment = localMoment(date);
  if (!format || !moment) return date.isoString();
  icu::UnicodeString text;
  format->format(*moment, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

namespace {

// The best format of a skeleton in a locale and the default time zone, made
// once per thread (a pattern generator costs far more than a format).
const icu::SimpleDateFormat* cachedDateFormat(const char* skeleton, const icu::Locale& locale) {
  constexpr std::size_t kKept = 64;
  // The zone is part of the key, so after a change of the default zone a new format is made
  // instead of reusing one tied to the old zone.
  const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  icu::UnicodeString zoneID;
  zone->getID(zoneID);
  std::string key = std::string(locale.getName()) + "|" + skeleton + "|";
  // toUTF8String appends to `key`, completing "locale|skeleton|zone".
  zoneID.toUTF8String(key);
  thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formats;
  auto found = formats.find(key);
  if (found == formats.end()) {
    // At 64 entries the whole map is emptied, which destroys the formats in it. A returned pointer
    // must therefore be used before the next call on the same thread and not stored.
    if (formats.size() >= kKept) formats.clear();
    // A null format is stored too, so a skeleton ICU could not serve is not tried again until the
    // map is emptied.
    found = formats.emplace(std::move(key), bestDateFormat(skeleton, locale)).first;
  }
  return found->second.get();
}

}  // namespace

std::string dateLabel(const CalendarDate& date, const char* skeleton, const icu::Locale& locale) {
  // Tested before the cache is consulted, so a date that does not exist builds no format.
  if (!localMoment(date)) return date.isoString();
  return dateText(cachedDateFormat(skeleton, locale), date);
}

std::string monthLabel(const YearMonth& month, const char* skeleton, const icu::Locale& locale) {
  const CalendarDate first{month.year, month.month, 1};
  if (!localMoment(first)) return month.isoString();
  const auto* format = cachedDateFormat(skeleton, locale);
  // dateText would answer a null format with a full date such as "2026-03-01"; returning here
  // keeps the text to year and month.
  if (!format) return month.isoString();
  return dateText(format, first);
}

std::string dayMonthLabel(const CalendarDate& date) {
  return dateLabel(date, "dMMMM", interfaceLocale());
}

std::string mediumLabel(const CalendarDate& date) {
  return dateLabel(date, "dMMMy", interfaceLocale());
}

std::string monthYearLabel(const CalendarDate& date) {
  return dateLabel(date, "MMMMy", interfaceLocale());
}

std::string shortLabel(const CalendarDate& date, const icu::Locale& locale,
                       std::int64_t currentYear) {
  return dateLabel(date, date.year == currentYear ? "ddMMM" : "ddMMMyyyy", locale);
}

std::string dayLabel(const CalendarDate& date, const icu::Locale& locale,
                     std::int64_t currentYear) {
  return dateLabel(date, date.year == currentYear ? "dMMM" : "dMMMy", locale);
}

}  // namespace coffer
