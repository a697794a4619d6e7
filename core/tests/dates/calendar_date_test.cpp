/*
 * Covers calendar dates and year-months: parsing, text and JSON forms, day and month arithmetic,
 * and hashing. Parsing admits real dates of the years 1 to 9999 only, but the structs can be
 * filled with any 64-bit values, and several tests do so to prove that arithmetic is held at a
 * limit instead of wrapping. Day arithmetic stops at the supported years, month arithmetic at the
 * 64-bit range of the year. Most other tests build their dates with date(), which reads ISO text.
 */
#include "core/dates/calendar_date.h"

#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>
#include <vector>

#include "core/support/json_support.h"

namespace coffer {
namespace calendar_date_test {
namespace {

// Bad text is reported as a failure but does not stop the test; the caller goes on with a default
// date.
CalendarDate date(const char* text) {
  auto d = CalendarDate::fromISOString(text);
  EXPECT_TRUE(d.has_value()) << text;
  return d.value_or(CalendarDate{});
}

TEST(CalendarDate, ParsesOnlyRealDatesOfTheSupportedYears) {
  EXPECT_EQ(CalendarDate::fromISOString("2024-02-29"), (CalendarDate{2024, 2, 29}));
  // Empty pieces between hyphens are skipped and a single plus sign is read as part of the number,
  // so these odd forms parse. Three pieces must remain: "2025-03" and "2025-03-07-01" both fail.
  EXPECT_EQ(CalendarDate::fromISOString("2025--03-07"), (CalendarDate{2025, 3, 7}));
  EXPECT_EQ(CalendarDate::fromISOString("-2025-03-07-"), (CalendarDate{2025, 3, 7}));
  EXPECT_EQ(CalendarDate::fromISOString("+2025-+3-07"), (CalendarDate{2025, 3, 7}));
  for (const char* bad :
       {"2023-02-29", "2025-13-01", "10000-01-01", "0000-01-01", "2025-04-31", "2025-03",
        "2025-03-07-01", "2025-03-0x", " 2025-03-07", "2025-03-++7", ""}) {
    EXPECT_EQ(CalendarDate::fromISOString(bad), std::nullopt) << bad;
  }
}

TEST(CalendarDate, StoredTextIsWhatReadsBackAsItself) {
  for (const char* text :
       {"2024-02-29", "0001-01-01", "9999-12-31", "2023-02-29", "2025-13-01", "0000-01-01",
        "2025-04-31", "2025-00-10", "2025-01-00", "2025--03-07", "2025-3-07", "+2025-03-07",
        "2025-03-07 ", "2025/03/07", "20250-3-07", "2025-03-0x", "10000-01-01", ""}) {
    // The expected value is derived, not listed: stored text counts only if writing the parsed
    // date gives the same text. "2025--03-07" parses but is written as "2025-03-07", so
    // fromStoredString() refuses it.
    const auto read = CalendarDate::fromISOString(text);
    const bool itself = read && read->isoString() == text;
    EXPECT_EQ(CalendarDate::fromStoredString(text), itself ? read : std::nullopt) << text;
  }
}

TEST(CalendarDate, TextAndJsonForms) {
  // The year is padded to four digits but not cut, as the five digits of 12345 show.
  EXPECT_EQ((CalendarDate{5, 3, 7}).isoString(), "0005-03-07");
  EXPECT_EQ((YearMonth{12345, 1}).isoString(), "12345-01");
  EXPECT_EQ((CalendarDate{2025, 3, 7}).toJson().dump(), R"({"day":7,"month":3,"year":2025})");
  // Decoding does not validate.
  EXPECT_EQ(json::parse(R"({"year":2025,"month":2,"day":31})").get<CalendarDate>(),
            (CalendarDate{2025, 2, 31}));
  EXPECT_THROW((void)json::parse(R"({"year":2025,"month":2})").get<CalendarDate>(), DecodingError);
  EXPECT_EQ(json::parse(R"({"year":2025,"month":14})").get<YearMonth>(), (YearMonth{2025, 14}));
}

TEST(CalendarDate, MonthLengthsAndLeapYears) {
  // 2024 is a leap year by 4, 1900 is none because it divides by 100 but not by 400, and 2000 is
  // one again. A month outside 1 to 12 has 0 days.
  EXPECT_EQ(CalendarDate::daysInMonth(2024, 2), 29);
  EXPECT_EQ(CalendarDate::daysInMonth(1900, 2), 28);
  EXPECT_EQ(CalendarDate::daysInMonth(2000, 2), 29);
  EXPECT_EQ(CalendarDate::daysInMonth(2025, 4), 30);
  EXPECT_EQ(CalendarDate::daysInMonth(2025, 13), 0);
  EXPECT_EQ(CalendarDate::daysInMonth(2025, 0), 0);
}

TEST(CalendarDate, DayNumbersAndWeekdays) {
  EXPECT_EQ(date("1970-01-01").daysSinceEpoch(), 0);
  EXPECT_EQ(date("0001-01-01").daysSinceEpoch(), -719162);
  EXPECT_EQ(date("9999-12-31").daysSinceEpoch(), 2932896);
  // Weekdays run from Monday as 1 to Sunday as 7. The epoch day is a Thursday, so its week starts
  // three days earlier, in the previous year.
  EXPECT_EQ(date("1970-01-01").weekday(), 4);
  EXPECT_EQ(date("1970-01-01").startOfWeek(), date("1969-12-29"));
  EXPECT_EQ(date("2026-12-20").weekday(), 7);
  EXPECT_EQ(date("2026-12-21").startOfWeek(), date("2026-12-21"));
  EXPECT_EQ(date("0001-01-01").weekday(), 1);
  // days() counts from the object to the argument, so an earlier argument gives a negative number.
  EXPECT_EQ(date("2025-01-01").days(date("2024-12-31")), -1);
  // The two ends of the supported range, both sides of zero, 1970-03-01 (59) and the leap day
  // 2000-02-29 (11016).
  for (std::int64_t n : {-719162LL, -1LL, 0LL, 59LL, 11016LL, 2932896LL}) {
    EXPECT_EQ(CalendarDate::fromDaysSinceEpoch(n).daysSinceEpoch(), n);
  }
}

TEST(CalendarDate, AddingDaysWalksMonthsAndClamps) {
  struct Row {
    const char* from;
    std::int64_t n;
    const char* to;
  };
  for (auto r : {Row{"9999-12-30", 5, "9999-12-31"}, Row{"0001-01-02", -5, "0001-01-01"},
                 Row{"2025-03-01", -1, "2025-02-28"}, Row{"2024-03-01", -1, "2024-02-29"},
                 Row{"2024-12-31", 1, "2025-01-01"}, Row{"2024-01-01", 366, "2025-01-01"},
                 Row{"2025-01-31", 29, "2025-03-01"}, Row{"2025-03-31", -31, "2025-02-28"},
                 Row{"2025-06-15", 0, "2025-06-15"}, Row{"2020-02-29", 3653, "2030-03-01"}}) {
    EXPECT_EQ(date(r.from).addingDays(r.n), date(r.to)) << r.from << " + " << r.n;
  }
  // Counts at and near the 64-bit limits land on the supported ends.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // The distance between the supported ends, 3652058 days. Adding exactly this much must reach the
  // other end, and one day more must stay there.
  const std::int64_t span = date("0001-01-01").days(date("9999-12-31"));
  // 2024-06-15 is day 19889, so adding it to kMax - 19000 would pass the 64-bit limit by 889. The
  // clamp therefore has to be decided without forming that sum.
  for (auto r :
       {Row{"2024-06-15", kMax, "9999-12-31"}, Row{"2024-06-15", kMax - 19000, "9999-12-31"},
        Row{"9999-12-31", kMax, "9999-12-31"}, Row{"1900-06-15", kMin, "0001-01-01"},
        Row{"1900-06-15", kMin + 26000, "0001-01-01"}, Row{"0001-01-01", kMin, "0001-01-01"},
        Row{"2024-06-15", kMin, "0001-01-01"}, Row{"1900-06-15", kMax, "9999-12-31"},
        Row{"0001-01-01", span, "9999-12-31"}, Row{"0001-01-01", span + 1, "9999-12-31"},
        Row{"9999-12-31", -span, "0001-01-01"}, Row{"9999-12-31", -span - 1, "0001-01-01"}}) {
    EXPECT_EQ(date(r.from).addingDays(r.n), date(r.to)) << r.from << " + " << r.n;
  }
  // The walk agrees with day-number arithmetic.
  CalendarDate start = date("1999-11-17");
  // The range takes in the leap day 2000-02-29, 104 days after the start. Steps of 37 days are
  // longer than any month, so the results fall on varying days.
  for (std::int64_t n = -800; n <= 800; n += 37) {
    EXPECT_EQ(start.addingDays(n).daysSinceEpoch(), start.daysSinceEpoch() + n);
  }
}

TEST(CalendarDate, AddingMonthsClampsTheDay) {
  // The month moves first, then the day is cut to the length of the month reached. A day once cut
  // does not come back: a further month from 2025-02-28 starts from 28, not from 31.
  EXPECT_EQ(date("2024-02-29").addingMonths(12), date("2025-02-28"));
  EXPECT_EQ(date("2024-01-31").addingMonths(1), date("2024-02-29"));
  EXPECT_EQ(date("2025-01-31").addingMonths(1), date("2025-02-28"));
  EXPECT_EQ(date("2025-03-31").addingMonths(-1), date("2025-02-28"));
  EXPECT_EQ(date("2025-01-15").addingMonths(-13), date("2023-12-15"));
}

TEST(CalendarDate, AddingMonthsNearThe64BitLimitsDoesNotWrap) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Row {
    CalendarDate from;
    std::int64_t n;
    CalendarDate to;
  };
  // kMax months are 768614336404564650 years and 7 months, which takes January 2024 to August.
  // kMin rounds down to -768614336404564651 years plus 4 months, which takes March to July.
  for (auto r : {Row{{2024, 1, 31}, kMax, {768614336404566674, 8, 31}},
                 Row{{2024, 3, 31}, kMin, {-768614336404562627, 7, 31}},
                 Row{{1, 1, 1}, kMin, {-768614336404564650, 5, 1}},
                 Row{{9999, 12, 31}, kMax, {768614336404574650, 7, 31}}}) {
    EXPECT_EQ(r.from.addingMonths(r.n), r.to) << r.from.isoString() << " + " << r.n;
  }
  EXPECT_EQ((YearMonth{2025, 6}).addingMonths(kMax), (YearMonth{768614336404566676, 1}));
  EXPECT_EQ((YearMonth{2025, 6}).addingMonths(kMin), (YearMonth{-768614336404562626, 10}));
  // Only a year past the 64-bit range is held at it.
  EXPECT_EQ(YearMonth::make(kMax, 12), (YearMonth{kMax, 12}));
  // Month 13 would belong to the year after kMax, so the result is held at December of kMax. Month
  // 0 of kMin is held at January in the same way.
  EXPECT_EQ(YearMonth::make(kMax, 13), (YearMonth{kMax, 12}));
  EXPECT_EQ(YearMonth::make(kMin, 0), (YearMonth{kMin, 1}));
  EXPECT_EQ((YearMonth{kMax, 12}).next(), (YearMonth{kMax, 12}));
}

TEST(CalendarDate, DatesAndMonthsAtThe64BitLimitsHashAndAdd) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // The rows hold dates as fields, because date() cannot parse years outside 1 to 9999.
  struct Row {
    CalendarDate from;
    std::int64_t n;
    CalendarDate to;
  };
  // A step within the month keeps an extreme year, as from {kMax, 12, 31} to the 30th. A step that
  // leaves the month towards the nearer limit gives the supported end instead. {kMax, 3, 1} moves
  // back to February 28, since that year is not a leap year.
  for (auto r : {Row{{kMax, 12, 31}, 1, {9999, 12, 31}}, Row{{kMax, 12, 31}, -1, {kMax, 12, 30}},
                 Row{{kMax, 12, 31}, kMax, {9999, 12, 31}}, Row{{kMin, 1, 1}, -1, {1, 1, 1}},
                 Row{{kMin, 1, 1}, 1, {kMin, 1, 2}}, Row{{kMin, 1, 1}, kMin, {1, 1, 1}},
                 Row{{kMin, 3, 1}, -1, {1, 1, 1}}, Row{{kMax, 3, 1}, -1, {kMax, 2, 28}},
                 // Fields that are no real day.
                 Row{{2024, kMax, 1}, 1, {9999, 12, 31}}, Row{{2024, 1, kMin}, -1, {1, 1, 1}},
                 Row{{2024, 1, kMax}, -1, {2024, 1, kMax - 1}}}) {
    EXPECT_EQ(r.from.addingDays(r.n), r.to) << r.from.isoString() << " + " << r.n;
  }
  // At the last month of the range nothing moves, and the day stays 31 as well.
  EXPECT_EQ((CalendarDate{kMax, 12, 31}).addingMonths(1), (CalendarDate{kMax, 12, 31}));
  EXPECT_EQ((CalendarDate{kMin, 1, 31}).addingMonths(-1), (CalendarDate{kMin, 1, 31}));
  EXPECT_EQ((CalendarDate{kMax, 1, 31}).addingMonths(1), (CalendarDate{kMax, 2, 28}));

  // Day counts beyond int64 are held at its limits.
  EXPECT_EQ((CalendarDate{kMax, 12, 31}).daysSinceEpoch(), kMax);
  EXPECT_EQ((CalendarDate{kMin, 1, 1}).daysSinceEpoch(), kMin);
  EXPECT_EQ(date("2024-01-01").days(CalendarDate{kMax, 1, 1}), kMax);
  EXPECT_EQ((CalendarDate{kMax, 1, 1}).days(CalendarDate{kMin, 1, 1}), kMin);
  // Weekdays repeat every 400 years: kMax is 207 past a multiple of 400, kMin 192.
  EXPECT_EQ((CalendarDate{kMax, 6, 15}).weekday(), date("2207-06-15").weekday());
  // 400 years are 146097 days, exactly 20871 weeks. The weekday of such years has to come from the
  // reduced year, as their day number is held at the limit and has lost the weekday.
  EXPECT_EQ((CalendarDate{kMin, 6, 15}).weekday(), date("2192-06-15").weekday());

  EXPECT_EQ((YearMonth{kMax, 12}).months(YearMonth{kMin, 1}), kMin);
  EXPECT_EQ((YearMonth{kMin, 1}).months(YearMonth{kMax, 12}), kMax);
  // next() of the last month returns that same month, so a loop that merely steps until it is past
  // the end would not finish here.
  EXPECT_EQ((YearMonth{kMax, 11}).monthsThrough(YearMonth{kMax, 12}),
            (std::vector<YearMonth>{{kMax, 11}, {kMax, 12}}));
  EXPECT_EQ((YearMonth{kMin, 1}).previous(), (YearMonth{kMin, 1}));

  // Hashing the extremes is defined and tells them apart.
  const std::vector<CalendarDate> dates = {
      {kMax, 12, 31}, {kMax, 12, 30}, {kMin, 1, 1}, {kMin, kMin, kMin}, {kMax, kMax, kMax}};
  // Equal sizes show that no two values compare equal; contains() shows that each is found again
  // by its hash.
  std::unordered_set<CalendarDate> dateSet(dates.begin(), dates.end());
  EXPECT_EQ(dateSet.size(), dates.size());
  for (const auto& d : dates) EXPECT_TRUE(dateSet.contains(d)) << d.isoString();
  const std::vector<YearMonth> months = {{kMax, 12}, {kMax, 11}, {kMin, 1}, {kMin, kMin}};
  std::unordered_set<YearMonth> monthSet(months.begin(), months.end());
  EXPECT_EQ(monthSet.size(), months.size());
  for (const auto& m : months) EXPECT_TRUE(monthSet.contains(m)) << m.isoString();
}

TEST(CalendarDate, NextDateOfADayOfTheMonth) {
  // The start date itself counts as a match. The day is cut to the month's length before
  // comparing, so 31 in April means the 30th. Day 30 asked from January 31 is already past, which
  // leads to February 28.
  EXPECT_EQ(CalendarDate::nextDate(15, date("2025-03-10")), date("2025-03-15"));
  EXPECT_EQ(CalendarDate::nextDate(15, date("2025-03-15")), date("2025-03-15"));
  EXPECT_EQ(CalendarDate::nextDate(15, date("2025-03-16")), date("2025-04-15"));
  EXPECT_EQ(CalendarDate::nextDate(31, date("2025-04-10")), date("2025-04-30"));
  EXPECT_EQ(CalendarDate::nextDate(31, date("2025-01-31")), date("2025-01-31"));
  EXPECT_EQ(CalendarDate::nextDate(30, date("2025-01-31")), date("2025-02-28"));
  EXPECT_EQ(CalendarDate::nextDate(5, date("2025-12-20")), date("2026-01-05"));
}

TEST(YearMonth, NormalisesAndCounts) {
  // Months are carried into the year in both directions. Month -12 lies 13 months before January
  // 2024, which is December 2022.
  EXPECT_EQ(YearMonth::make(2024, 13), (YearMonth{2025, 1}));
  EXPECT_EQ(YearMonth::make(2024, 0), (YearMonth{2023, 12}));
  EXPECT_EQ(YearMonth::make(2024, -12), (YearMonth{2022, 12}));
  EXPECT_EQ((YearMonth{2025, 12}).next(), (YearMonth{2026, 1}));
  EXPECT_EQ((YearMonth{2025, 1}).previous(), (YearMonth{2024, 12}));
  EXPECT_EQ((YearMonth{2025, 11}).months(YearMonth{2026, 2}), 3);
  // Both ends are listed, so a distance of 3 gives four months. An end before the start gives an
  // empty list, not a backward one.
  EXPECT_EQ((YearMonth{2025, 11}).monthsThrough(YearMonth{2026, 2}),
            (std::vector<YearMonth>{{2025, 11}, {2025, 12}, {2026, 1}, {2026, 2}}));
  EXPECT_TRUE((YearMonth{2026, 2}).monthsThrough(YearMonth{2025, 11}).empty());
  EXPECT_EQ((YearMonth{2024, 2}).lastDay(), date("2024-02-29"));
  EXPECT_EQ((YearMonth{2024, 2}).firstDay(), date("2024-02-01"));
  EXPECT_EQ(YearMonth::fromISOString("2025-03"), (YearMonth{2025, 3}));
  // Parsing wants exactly two pieces, a month from 1 to 12 and a year up to 9999, although
  // YearMonth itself can hold more.
  for (const char* bad : {"2025-13", "2025-03-01", "10000-01", "2025"}) {
    EXPECT_EQ(YearMonth::fromISOString(bad), std::nullopt) << bad;
  }
  EXPECT_LT((YearMonth{2024, 12}), (YearMonth{2025, 1}));
}

}  // namespace
}  // namespace calendar_date_test
}  // namespace coffer
