#include "core/dates/date_labels.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <memory>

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

}  // namespace
}  // namespace coffer
