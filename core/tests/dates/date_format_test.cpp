/*
 * Checks how date text becomes a CalendarDate under a given field order, and how that order is
 * found from samples. parseDate is held to bare dates, parseExportDate also to trailing times,
 * undivided digits and month names, and detect to naming an order when the samples settle it. A
 * hint fixes which part is day, month and year, while an optional today decides the century of
 * short years. Text with a doubtful meaning must come back as nullopt rather than as a guessed
 * date.
 */
#include "core/dates/date_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace date_format_test {
namespace {

using DateFormatDetector::detect;
using DateFormatDetector::parseDate;

// Without a today, a year of 0 to 99 in the day-first and month-first orders has 2000 added, so 99
// gives 2099 and 0 gives 2000, while 100 stays 100. An ISO year is taken as written, so 24 is the
// year 24.
TEST(DateFormat, ReadsEachOrder) {
  struct Case {
    const char* text;
    DateFormatHint hint;
    std::optional<CalendarDate> expected;
  };
  // A run of mixed separators counts as one, and spaces and tabs around the text are dropped, but
  // a newline is not. The refusals cover a wrong number of parts, a sign, year 0, days the month
  // does not have, and a number too long for 64 bits.
  const Case cases[] = {
      {"31.12.24", DateFormatHint::dayFirst, CalendarDate{2024, 12, 31}},
      {"12/31/24", DateFormatHint::monthFirst, CalendarDate{2024, 12, 31}},
      {"2024-1-5", DateFormatHint::iso, CalendarDate{2024, 1, 5}},
      {"24-01-05", DateFormatHint::iso, CalendarDate{24, 1, 5}},
      {"05//01//2024", DateFormatHint::dayFirst, CalendarDate{2024, 1, 5}},
      {"5-01/.2024", DateFormatHint::dayFirst, CalendarDate{2024, 1, 5}},
      {" \t2024-01-05\t ", DateFormatHint::iso, CalendarDate{2024, 1, 5}},
      {"1/1/99", DateFormatHint::monthFirst, CalendarDate{2099, 1, 1}},
      {"1/1/100", DateFormatHint::monthFirst, CalendarDate{100, 1, 1}},
      {"1/1/0", DateFormatHint::dayFirst, CalendarDate{2000, 1, 1}},
      {"2/29/2024", DateFormatHint::monthFirst, CalendarDate{2024, 2, 29}},
      {"2/29/2023", DateFormatHint::monthFirst, std::nullopt},
      {"2024-01-05T10:00", DateFormatHint::iso, std::nullopt},
      {"5 Jan 2024", DateFormatHint::dayFirst, std::nullopt},
      {"2024-01-05\n", DateFormatHint::iso, std::nullopt},
      {"2024-01", DateFormatHint::iso, std::nullopt},
      {"2024-01-05-01", DateFormatHint::iso, std::nullopt},
      {"+2024-01-05", DateFormatHint::iso, std::nullopt},
      {"0000-01-05", DateFormatHint::iso, std::nullopt},
      {"2024-13-05", DateFormatHint::iso, std::nullopt},
      {"2024-04-31", DateFormatHint::iso, std::nullopt},
      {"2024-04-00", DateFormatHint::iso, std::nullopt},
      {"99999999999999999999-01-05", DateFormatHint::iso, std::nullopt},
      // Beyond the ledger's last year.
      {"10000-01-05", DateFormatHint::iso, std::nullopt},
      {"", DateFormatHint::iso, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseDate(c.text, c.hint), c.expected) << c.text << " " << toText(c.hint);
  }
}

// A short year that would land more than 20 years ahead of today moves back a century: from 2026,
// 46 stays 2046, but 47 would be 2047 and becomes 1947.
TEST(DateFormat, TwoDigitYearsFarAheadOfTodayAreLastCentury) {
  // A fixed today keeps the table true whatever day the tests run.
  const CalendarDate today{2026, 12, 29};
  struct Case {
    const char* text;
    DateFormatHint hint;
    std::optional<CalendarDate> expected;
  };
  const Case cases[] = {
      {"01/17/95", DateFormatHint::monthFirst, CalendarDate{1995, 1, 17}},
      {"6/1/94", DateFormatHint::dayFirst, CalendarDate{1994, 1, 6}},
      {"1/1/46", DateFormatHint::dayFirst, CalendarDate{2046, 1, 1}},  // 20 years on
      {"1/1/47", DateFormatHint::dayFirst, CalendarDate{1947, 1, 1}},
      {"1/1/24", DateFormatHint::dayFirst, CalendarDate{2024, 1, 1}},
      {"1/1/0", DateFormatHint::dayFirst, CalendarDate{2000, 1, 1}},
      {"29/2/96", DateFormatHint::dayFirst, CalendarDate{1996, 2, 29}},
      // Four digits are never moved; neither is an ISO year.
      {"1/1/2095", DateFormatHint::dayFirst, CalendarDate{2095, 1, 1}},
      {"0095-01-01", DateFormatHint::iso, CalendarDate{95, 1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseDate(c.text, c.hint, today), c.expected) << c.text;
    // Plain dates must read the same through both functions, the century rule included.
    EXPECT_EQ(DateFormatDetector::parseExportDate(c.text, c.hint, today), c.expected) << c.text;
  }
  // Without today the rule stays 2000...2099.
  EXPECT_EQ(parseDate("01/17/95", DateFormatHint::monthFirst), (CalendarDate{2095, 1, 17}));
}

TEST(DateFormat, ExportFormsWithTimesCompactDigitsAndMonthNames) {
  using DateFormatDetector::parseExportDate;
  const CalendarDate jan2{2024, 1, 2};
  struct Case {
    const char* text;
    DateFormatHint hint;
    std::optional<CalendarDate> expected;
  };
  // The hint decides how undivided digits split: 02012024 gives 2, 1 and 2024 day first, but
  // 20240102 would give day 20 of month 24 and is refused. A month name makes the hint irrelevant,
  // so 2-JAN-24 reads under iso, and its short year still follows the century rule.
  const Case cases[] = {
      {"2024-01-02 10:15:00", DateFormatHint::iso, jan2},
      {"2024-01-02T10:15:00.123Z", DateFormatHint::iso, jan2},
      {"2024-01-02T10:15:00+01:00", DateFormatHint::iso, jan2},
      {"02/01/2024 10:15", DateFormatHint::dayFirst, jan2},
      {"01/02/2024  9:05", DateFormatHint::monthFirst, jan2},
      {"02.01.24, 10:15", DateFormatHint::dayFirst, jan2},
      {"02.01.24,10:15:30", DateFormatHint::dayFirst, jan2},
      {"2024-01-02 , 10:15", DateFormatHint::iso, jan2},
      {"20240102", DateFormatHint::iso, jan2},
      {"02012024", DateFormatHint::dayFirst, jan2},
      {"20240102", DateFormatHint::dayFirst, std::nullopt},
      {"02 Jan 2024", DateFormatHint::monthFirst, jan2},
      {"2-JAN-24", DateFormatHint::iso, jan2},
      {"2 ene 2024", DateFormatHint::dayFirst, jan2},
      {"2 de enero de 2024", DateFormatHint::dayFirst, jan2},
      {"Jan 2, 2024", DateFormatHint::dayFirst, jan2},
      {"January 2, 2024 10:15", DateFormatHint::iso, jan2},
      {"2024-ene.-02", DateFormatHint::iso, jan2},
      {"15 Sept. 1998", DateFormatHint::iso, CalendarDate{1998, 9, 15}},
      {"14 dic 95", DateFormatHint::dayFirst, CalendarDate{1995, 12, 14}},
      // Refused: a meaning that is not certain, or no date at all.
      {"2024-01-02 10:15 tomorrow", DateFormatHint::iso, std::nullopt},
      {"2024-01-02 25", DateFormatHint::iso, std::nullopt},
      {"Jan Feb 2024", DateFormatHint::iso, std::nullopt},
      {"2 Janu 2024", DateFormatHint::iso, std::nullopt},
      {"2024 2 Jan", DateFormatHint::iso, std::nullopt},
      {"31 Feb 2024", DateFormatHint::iso, std::nullopt},
      {"240102", DateFormatHint::iso, std::nullopt},
      {"T10:15", DateFormatHint::iso, std::nullopt},
      {"02.01.24, late", DateFormatHint::dayFirst, std::nullopt},
  };
  const CalendarDate today{2026, 12, 29};
  for (const auto& c : cases) {
    // The hint is printed too, because 20240102 stands in the table under two hints.
    EXPECT_EQ(parseExportDate(c.text, c.hint, today), c.expected)
        << c.text << " " << toText(c.hint);
  }
}

TEST(DateFormat, DetectsTheOneOrderThatFitsEverySample) {
  using V = std::vector<std::string>;
  // Both samples read day first and month first, with different dates, so there is no answer. In
  // the next check 13 cannot be a month, which settles it.
  EXPECT_EQ(detect(V{"01/02/2024", "03/04/2024"}), std::nullopt);
  EXPECT_EQ(detect(V{"01/02/2024", "03/04/2024", "13/02/2024"}), DateFormatHint::dayFirst);
  EXPECT_EQ(detect(V{"01/02/2024", "12/31/2024"}), DateFormatHint::monthFirst);
  EXPECT_EQ(detect(V{"2024-01-02", "2024-12-31"}), DateFormatHint::iso);
  EXPECT_EQ(detect(V{" ", "\t", ""}), std::nullopt);
  EXPECT_EQ(detect(V{}), std::nullopt);
  // Blank samples have no vote, but one unreadable sample rules out every order.
  EXPECT_EQ(detect(V{"13/02/2024", "", "  ", "14/02/2024"}), DateFormatHint::dayFirst);
  EXPECT_EQ(detect(V{"13/02/2024", "yesterday"}), std::nullopt);
  // Orders that read every sample alike: the first of them.
  EXPECT_EQ(detect(V{"02 Jan 2024", "3 feb 2024"}), DateFormatHint::iso);
  EXPECT_EQ(detect(V{"13/02/2024 10:00", "20/02/2024"}), DateFormatHint::dayFirst);
}

TEST(DateFormat, PartsAndTextForms) {
  // Separators at either end or in a row make no empty parts.
  EXPECT_EQ(DateFormatDetector::dateParts("-05//01.2024/"),
            (std::vector<std::string_view>{"05", "01", "2024"}));
  for (auto hint : dateFormatHintAllCases) {
    EXPECT_EQ(dateFormatHintFromText(toText(hint)), hint);
  }
  EXPECT_EQ(dateFormatHintFromText("dayfirst"), std::nullopt);
  EXPECT_EQ(toText(DateFormatHint::monthFirst), "monthFirst");
}

}  // namespace
}  // namespace date_format_test
}  // namespace coffer
