/*
 * Checks how a DateWindow, which describes a span of days, turns into a concrete DateRange once
 * range is given a today. A range may be open at either end and includes the days it names. The
 * tests also cover which windows move with today, and equality and hashing, which go by how a
 * window was made and not by the days it covers.
 */
#include "core/dates/date_window.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace coffer {
namespace date_window_test {
namespace {

// A malformed literal is recorded as a failure, and the default date returned in its place lets
// the rest of the test run on.
CalendarDate day(const char* text) {
  auto d = CalendarDate::fromISOString(text);
  EXPECT_TRUE(d.has_value()) << text;
  return d.value_or(CalendarDate{});
}

// An absent end prints as "open", so one string comparison checks both ends.
std::string describe(const DateRange& r) {
  return (r.first ? r.first->isoString() : "open") + " .. " +
         (r.last ? r.last->isoString() : "open");
}

TEST(DateWindow, ResolvesAgainstToday) {
  struct Case {
    DateWindow window;
    const char* today;
    const char* expected;
  };
  // Day and month counts include the current one, and counts below 1 act as 1. Thirty days ending
  // 15 March 2024 are 15 in February and 15 in March, so they start on 15 February. Month windows
  // run to the end of the month, past today, while yearToDate stops at today. For the 24,276
  // months, 24,275 steps back from March 2024 lead to April of year 1.
  const Case cases[] = {
      {DateWindow::lastDays(30), "2024-03-15", "2024-02-15 .. 2024-03-15"},
      {DateWindow::lastDays(1), "2024-03-15", "2024-03-15 .. 2024-03-15"},
      {DateWindow::lastDays(0), "2024-03-15", "2024-03-15 .. 2024-03-15"},
      {DateWindow::lastDays(-5), "2024-03-15", "2024-03-15 .. 2024-03-15"},
      {DateWindow::lastMonths(3), "2024-03-15", "2024-01-01 .. 2024-03-31"},
      {DateWindow::lastMonths(1), "2024-03-15", "2024-03-01 .. 2024-03-31"},
      {DateWindow::lastMonths(-2), "2024-03-15", "2024-03-01 .. 2024-03-31"},
      {DateWindow::thisMonth(), "2024-03-15", "2024-03-01 .. 2024-03-31"},
      {DateWindow::lastMonth(), "2024-03-15", "2024-02-01 .. 2024-02-29"},
      {DateWindow::yearToDate(), "2024-03-15", "2024-01-01 .. 2024-03-15"},
      {DateWindow::lastMonth(), "2024-01-10", "2023-12-01 .. 2023-12-31"},
      {DateWindow::lastMonths(2), "2024-01-10", "2023-12-01 .. 2024-01-31"},
      {DateWindow::month({2023, 2}), "2024-03-15", "2023-02-01 .. 2023-02-28"},
      {DateWindow::month({2000, 2}), "2024-03-15", "2000-02-01 .. 2000-02-29"},
      {DateWindow::month({1900, 2}), "2024-03-15", "1900-02-01 .. 1900-02-28"},
      {DateWindow::between(std::nullopt, day("2024-05-01")), "2024-03-15", "open .. 2024-05-01"},
      // No order is enforced.
      {DateWindow::between(day("2024-05-01"), day("2024-04-01")), "2024-03-15",
       "2024-05-01 .. 2024-04-01"},
      {DateWindow::allTime(), "2024-03-15", "open .. open"},
      // Huge counts are clamped and end at the first supported day.
      {DateWindow::lastDays(5'000'000), "2024-03-15", "0001-01-01 .. 2024-03-15"},
      {DateWindow::lastDays(INT64_MIN), "2024-03-15", "2024-03-15 .. 2024-03-15"},
      {DateWindow::lastMonths(999'999), "2024-03-15", "0001-01-01 .. 2024-03-31"},
      {DateWindow::lastMonths(INT64_MAX), "2024-03-15", "0001-01-01 .. 2024-03-31"},
      {DateWindow::lastMonths(24'276), "2024-03-15", "0001-04-01 .. 2024-03-31"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(c.window.range(day(c.today))), c.expected) << c.expected;
  }
  // From the last supported day, 3,650,000 days fit without reaching year 1, so the equal ranges
  // show the cap on the count itself. From 2024 the first supported day would cut both short and
  // hide it.
  EXPECT_EQ(DateWindow::lastDays(5'000'000).range(day("9999-12-31")),
            DateWindow::lastDays(3'650'000).range(day("9999-12-31")));
  EXPECT_EQ(*DateWindow::lastDays(3'650'000).range(day("9999-12-31")).first, day("0006-08-22"));
}

TEST(DateWindow, RangeContainsBothEnds) {
  DateRange r = DateWindow::thisMonth().range(day("2024-03-15"));
  EXPECT_TRUE(r.contains(day("2024-03-01")));
  EXPECT_TRUE(r.contains(day("2024-03-31")));
  EXPECT_FALSE(r.contains(day("2024-02-29")));
  EXPECT_FALSE(r.contains(day("2024-04-01")));
  EXPECT_TRUE(DateRange{}.contains(day("0001-01-01")));
  // With the ends reversed, a day lying between the two dates is after the last and before the
  // first, so nothing is contained.
  EXPECT_FALSE(DateWindow::between(day("2024-05-01"), day("2024-04-01"))
                   .range(day("2024-03-15"))
                   .contains(day("2024-04-15")));
}

TEST(DateWindow, AllTimeRelativeAndIdentity) {
  // Open at both ends, this window counts as all time, yet it stays a different value from
  // allTime().
  const DateWindow unbounded = DateWindow::between(std::nullopt, std::nullopt);
  EXPECT_TRUE(unbounded.isAllTime());
  EXPECT_TRUE(DateWindow::allTime().isAllTime());
  EXPECT_FALSE(DateWindow::between(day("2024-01-01"), std::nullopt).isAllTime());
  EXPECT_FALSE(DateWindow::thisMonth().isAllTime());

  for (const DateWindow& w :
       {DateWindow::lastDays(7), DateWindow::lastMonths(2), DateWindow::thisMonth(),
        DateWindow::lastMonth(), DateWindow::yearToDate()})
    EXPECT_TRUE(w.isRelative());
  for (const DateWindow& w : {DateWindow::month({2024, 2}), unbounded, DateWindow::allTime()})
    EXPECT_FALSE(w.isRelative());

  // Same coverage is not the same window.
  EXPECT_NE(unbounded, DateWindow::allTime());
  // The same number in a different kind of window must not compare equal, and neither must the
  // same date at opposite ends.
  EXPECT_NE(DateWindow::lastDays(3), DateWindow::lastMonths(3));
  EXPECT_NE(DateWindow::between(day("2024-01-01"), std::nullopt),
            DateWindow::between(std::nullopt, day("2024-01-01")));
  EXPECT_EQ(DateWindow::lastDays(3), DateWindow::lastDays(3));
  EXPECT_EQ(DateWindow{}, DateWindow::allTime());

  std::unordered_set<DateWindow> set = {unbounded, DateWindow::allTime(), DateWindow::lastDays(3),
                                        DateWindow::lastMonths(3), DateWindow::lastDays(3)};
  // Five entries with lastDays(3) given twice leave four, which needs the hash to agree with
  // equality.
  EXPECT_EQ(set.size(), 4u);
}

}  // namespace
}  // namespace date_window_test
}  // namespace coffer
