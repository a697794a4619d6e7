#include "core/dates/date_labels.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <memory>
#include <string>
#include <vector>

namespace coffer {
namespace {

// A label is of its own day whatever the default time zone was when a label
// of that kind was last made.
TEST(DateLabels, KeepTheirDayAcrossAChangeOfTimeZone) {
  const std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
  const icu::Locale locale("en_US");
  const CalendarDate day{2026, 3, 15};
  icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Pacific/Kiritimati"));
  const std::string east = dateLabel(day, "ddMMMyyyy", locale);
  const std::string eastMonth = monthLabel({2026, 3}, "MMMMyyyy", locale);
  icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Pacific/Pago_Pago"));
  EXPECT_EQ(dateLabel(day, "ddMMMyyyy", locale), east);
  EXPECT_EQ(monthLabel({2026, 3}, "MMMMyyyy", locale), eastMonth);
  icu::TimeZone::setDefault(*saved);
  EXPECT_EQ(dateLabel(day, "ddMMMyyyy", locale), east);
  EXPECT_EQ(east, "Mar 15, 2026");
}

// A day in a sentence has no leading zero, and the year only when it is
// another; the short label keeps its two digits.
TEST(DateLabels, ADayLabelSaysTheDaysNumberAsItIsSaid) {
  struct Case {
    const char* locale;
    CalendarDate date;
    std::int64_t currentYear;
    std::string day;
    std::string shortOne;
  };
  const std::vector<Case> cases = {
      {"en_US", {2026, 6, 1}, 2026, "Jun 1", "Jun 01"},
      {"en_US", {2026, 6, 7}, 2025, "Jun 7, 2026", "Jun 07, 2026"},
      {"en_US", {2026, 12, 31}, 2026, "Dec 31", "Dec 31"},
      {"es_ES", {2026, 6, 1}, 2026, "1 jun", "01 jun"},
      {"es_ES", {2026, 6, 7}, 2027, "7 jun 2026", "07 jun 2026"},
  };
  for (const Case& c : cases) {
    const icu::Locale locale(c.locale);
    EXPECT_EQ(dayLabel(c.date, locale, c.currentYear), c.day) << c.locale;
    EXPECT_EQ(shortLabel(c.date, locale, c.currentYear), c.shortOne) << c.locale;
  }
}

}  // namespace
}  // namespace coffer
