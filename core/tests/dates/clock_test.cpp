#include "core/dates/clock.h"

#include <gtest/gtest.h>

namespace coffer {
namespace clock_test {
namespace {

CalendarDate date(const char* text) { return CalendarDate::fromISOString(text).value(); }

TEST(Clock, FixedAndSystemClocks) {
  FixedClock fixed(date("2026-12-17"));
  EXPECT_EQ(fixed.today(), date("2026-12-17"));

  // UTC+14 is a day ahead of UTC or the same day; UTC-11 a day behind or the same.
  CalendarDate utc = SystemClock("UTC").today();
  CalendarDate east = SystemClock("Pacific/Kiritimati").today();
  CalendarDate west = SystemClock("Pacific/Pago_Pago").today();
  EXPECT_GE(utc.days(east), 0);
  EXPECT_LE(utc.days(east), 1);
  EXPECT_GE(west.days(utc), 0);
  EXPECT_LE(west.days(utc), 1);
  EXPECT_GE(west.days(east), 1);  // 25 hours apart: never the same day
  CalendarDate local = SystemClock().today();
  EXPECT_TRUE(CalendarDate::fromISOString(local.isoString()).has_value());
}

}  // namespace
}  // namespace clock_test
}  // namespace coffer
