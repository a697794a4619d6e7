/*
 * Turns the period of a reading, or the words of a question, into dates relative to a given today.
 * periodWindows yields three parts: the window asked for, a comparable window and, for some kinds,
 * the previous one to compare with; it yields nothing for a period it cannot use. upcomingThrough
 * and dayOfMonthNamed look ahead instead and give a single end date. The last test covers the
 * number parsing for counts such as "3 meses". Today is passed in as a fixed date, so results do
 * not depend on the clock.
 */
#include "core/assistant/period_windows.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace coffer {
namespace period_windows_test {
namespace {

using Period = AssistantReadingPeriod;

// Dereferences the parse result unchecked, so it must be given a valid ISO date; the malformed
// dates in these tests go to periodWindows as plain text.
CalendarDate day(std::string_view text) { return *CalendarDate::fromISOString(text); }

DateWindow between(std::string_view from, std::string_view to) {
  return DateWindow::between(day(from), day(to));
}

// Sets the kind alone. Counts, dates, month and year stay unset until a test fills them in.
Period kind(std::string kindText) { return Period{std::move(kindText)}; }

TEST(PeriodWindows, ThisMonthIsTheDefault) {
  const auto windows = periodWindows(std::nullopt, day("2025-03-31"));
  ASSERT_TRUE(windows);
  EXPECT_EQ(windows->window, DateWindow::thisMonth());
  // The window itself stays symbolic, but the comparable one runs from the 1st to today, so that a
  // part month is set against an equally long part.
  EXPECT_EQ(windows->comparable, between("2025-03-01", "2025-03-31"));
  // The same day a month earlier would be February 31, so the end is cut back to the 28th.
  EXPECT_EQ(windows->previous, between("2025-02-01", "2025-02-28"));
  EXPECT_EQ(periodWindows(kind("thisMonth"), day("2025-03-31")), windows);
  // January rolls back into December of the year before.
  EXPECT_EQ(periodWindows(std::nullopt, day("2025-01-12"))->previous,
            between("2024-12-01", "2024-12-12"));
}

TEST(PeriodWindows, LastMonthAndYearToDate) {
  // A finished month is compared whole: from January 15, 2025 the comparable window is December
  // 2024 and the previous one November 2024, with no cut at the 15th.
  const auto last = periodWindows(kind("lastMonth"), day("2025-01-15"));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->window, DateWindow::lastMonth());
  EXPECT_EQ(last->comparable, DateWindow::month({2024, 12}));
  EXPECT_EQ(last->previous, DateWindow::month({2024, 11}));

  const auto ytd = periodWindows(kind("yearToDate"), day("2024-02-29"));
  ASSERT_TRUE(ytd);
  EXPECT_EQ(ytd->window, DateWindow::yearToDate());
  EXPECT_EQ(ytd->comparable, DateWindow::yearToDate());
  // February 29 does not exist in 2023, so the previous window ends on the 28th.
  EXPECT_EQ(ytd->previous, between("2023-01-01", "2023-02-28"));
}

TEST(PeriodWindows, MonthAndYear) {
  Period month = kind("month");
  // A "month" period must say which month; there is no fallback to the current one.
  EXPECT_FALSE(periodWindows(month, day("2025-05-01")));
  // In turn: a month above 12, a wrong separator, month zero, year zero and no number at all.
  for (const char* bad : {"2025-13", "2025/03", "2025-00", "0000-05", "march"}) {
    month.month = bad;
    EXPECT_FALSE(periodWindows(month, day("2025-05-01"))) << bad;
  }
  month.month = "2025-03";
  EXPECT_EQ(periodWindows(month, day("2025-05-01")),
            (PeriodWindows{DateWindow::month({2025, 3}), DateWindow::month({2025, 3}),
                           DateWindow::month({2025, 2})}));
  month.month = "2025-01";
  EXPECT_EQ(periodWindows(month, day("2025-05-01"))->previous, DateWindow::month({2024, 12}));

  Period year = kind("year");
  // Without a year the current one is taken, and as a whole: it runs to December 31 although today
  // is July 4.
  EXPECT_EQ(periodWindows(year, day("2025-07-04")),
            (PeriodWindows{between("2025-01-01", "2025-12-31"), between("2025-01-01", "2025-12-31"),
                           between("2024-01-01", "2024-12-31")}));
  // 2 is the lowest year accepted. Its previous window is year 1, whereas year 1 itself is refused
  // below, as its previous year would be 0.
  year.year = 2;
  EXPECT_EQ(periodWindows(year, day("2025-07-04"))->previous, between("0001-01-01", "0001-12-31"));
  for (std::int64_t bad : {1, 10000, 0, -4}) {
    year.year = bad;
    EXPECT_FALSE(periodWindows(year, day("2025-07-04"))) << bad;
  }
  year.year = 9999;
  EXPECT_TRUE(periodWindows(year, day("2025-07-04")));
}

TEST(PeriodWindows, CountedAndBetweenWindowsHaveNoPrevious) {
  const CalendarDate today = day("2025-06-10");
  struct Case {
    Period period;
    std::optional<DateWindow> window;
  };
  // Takes an optional so that a missing count can be tested beside counts out of range.
  auto withDays = [](std::optional<std::int64_t> n) {
    Period p = kind("lastDays");
    p.days = n;
    return p;
  };
  auto withMonths = [](std::optional<std::int64_t> n) {
    Period p = kind("lastMonths");
    p.months = n;
    return p;
  };
  auto from = [](std::optional<std::string> a, std::optional<std::string> b) {
    Period p = kind("between");
    p.from = std::move(a);
    p.to = std::move(b);
    return p;
  };
  // Days may run from 1 to 3660 and months from 1 to 120. A "between" period has the same ceiling
  // in days with both ends counted: January 1, 2020 to January 7, 2030 is 3660 days and passes,
  // one day more does not. Equal ends make a window of one day; reversed, missing or impossible
  // dates give nothing. Kinds are matched by exact case, and "nextDays" and "restOfMonth" have a
  // meaning for upcomingThrough but none here.
  const std::vector<Case> cases = {
      {withDays(3660), DateWindow::lastDays(3660)},
      {withDays(1), DateWindow::lastDays(1)},
      {withDays(3661), std::nullopt},
      {withDays(0), std::nullopt},
      {withDays(std::nullopt), std::nullopt},
      {withMonths(120), DateWindow::lastMonths(120)},
      {withMonths(121), std::nullopt},
      {withMonths(0), std::nullopt},
      {from("2020-01-01", "2030-01-07"), between("2020-01-01", "2030-01-07")},
      {from("2020-01-01", "2030-01-08"), std::nullopt},
      {from("2024-05-02", "2024-05-01"), std::nullopt},
      {from("2024-05-02", "2024-05-02"), between("2024-05-02", "2024-05-02")},
      {from("2024-02-30", "2024-05-02"), std::nullopt},
      {from("2024-02-01", std::nullopt), std::nullopt},
      {kind("allTime"), DateWindow::allTime()},
      {kind("since"), std::nullopt},
      {kind("nextDays"), std::nullopt},
      {kind("restOfMonth"), std::nullopt},
      {kind("ThisMonth"), std::nullopt},
      {kind(""), std::nullopt},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto windows = periodWindows(cases[i].period, today);
    // Must stop the test on a mismatch, since the lines below dereference both optionals; when
    // both are empty there is nothing further to compare.
    ASSERT_EQ(windows.has_value(), cases[i].window.has_value()) << i;
    if (!windows) continue;
    EXPECT_EQ(windows->window, *cases[i].window) << i;
    EXPECT_EQ(windows->comparable, *cases[i].window) << i;
    EXPECT_FALSE(windows->previous) << i;
  }
}

TEST(PeriodWindows, UpcomingThrough) {
  const CalendarDate today = day("2025-04-10");
  struct Case {
    const char* question;
    const char* through;
  };
  // Two weeks add 14 days to April 10 and give April 24. Without a usable count or phrase the end
  // is 30 days on, May 10; "15 semanas" and "100 days" are too far ahead and end there as well.
  // "next month" runs to the last day of May, while "this week" means seven days from today.
  const std::vector<Case> cases = {
      {"what is due in the next 2 weeks", "2025-04-24"},
      {"recibos de las proximas 15 semanas", "2025-05-10"},
      {"bills in 100 days", "2025-05-10"},
      {"que pagos tengo en 5 dias", "2025-04-15"},
      {"proximos tres dias", "2025-04-13"},
      {"what falls due next month", "2025-05-31"},
      {"pagos de esta semana", "2025-04-17"},
      {"anything left this month", "2025-04-30"},
      {"que pago hoy", "2025-04-10"},
      {"what is due tomorrow", "2025-04-11"},
      {"upcoming bills", "2025-05-10"},
      // Days come before weeks, weeks before phrases.
      {"the next 2 weeks or 3 days this month", "2025-04-13"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(upcomingThrough(today, std::nullopt, foldQuestion(c.question)), day(c.through))
        << c.question;

  Period next = kind("nextDays");
  // The upper bound for the reading's count. Ninety days from April 10 is July 9, and the reading
  // wins over "this month" in the question.
  next.days = 90;
  EXPECT_EQ(upcomingThrough(today, next, foldQuestion("this month")), day("2025-07-09"));
  next.days = 91;  // out of range: the words decide
  EXPECT_EQ(upcomingThrough(today, next, foldQuestion("this month")), day("2025-04-30"));
  EXPECT_EQ(upcomingThrough(today, kind("restOfMonth"), foldQuestion("que me queda")),
            day("2025-04-30"));
  // The reading's kind also wins over "today" in the words, so the end stays at the end of April.
  EXPECT_EQ(upcomingThrough(today, kind("restOfMonth"), foldQuestion("what is due today")),
            day("2025-04-30"));
  // No reading and no question leave the default of 30 days, just as an empty question does.
  EXPECT_EQ(upcomingThrough(today, std::nullopt, std::nullopt), day("2025-05-10"));
  EXPECT_EQ(upcomingThrough(today, std::nullopt, foldQuestion("")), day("2025-05-10"));
  // Adding days stays within the supported years.
  EXPECT_EQ(upcomingThrough(day("9999-12-20"), std::nullopt, std::nullopt), day("9999-12-31"));
}

TEST(PeriodWindows, DayOfMonthNamed) {
  struct Case {
    const char* today;
    const char* question;
    std::optional<const char*> named;
  };
  // A day counts when "hasta", "until" or "till" leads to it; "the 25th" alone names nothing. The
  // day is looked for in the current month: the 15th is already past on April 20 and is not moved
  // to May, while the 20th, today, is accepted. April has no 31st, and a number too long to parse
  // is no day.
  const std::vector<Case> cases = {
      {"2025-04-10", "cuanto puedo gastar hasta el dia 25", "2025-04-25"},
      {"2025-04-10", "hasta el 25", "2025-04-25"},
      {"2025-04-10", "until the 25th", "2025-04-25"},
      {"2025-04-02", "till the 3rd", "2025-04-03"},
      {"2025-04-20", "until the 15th", std::nullopt},
      {"2025-04-20", "until the 20th", "2025-04-20"},
      {"2025-04-10", "hasta el dia 31", std::nullopt},
      {"2025-04-10", "hasta el dia 0", std::nullopt},
      {"2025-04-10", "the 25th", std::nullopt},
      {"2025-04-10", "hasta el", std::nullopt},
      {"2025-04-10", "until the end", std::nullopt},
      {"2025-04-10", "until the 99999999999999999999999", std::nullopt},
      // A failed position does not end the scan.
      {"2025-04-10", "until the 5th or until the 28th", "2025-04-28"},
  };
  for (const auto& c : cases) {
    const auto named = dayOfMonthNamed(day(c.today), foldQuestion(c.question));
    // An unset expectation has no date to parse, so the two outcomes need separate checks.
    if (c.named)
      EXPECT_EQ(named, day(*c.named)) << c.question;
    else
      EXPECT_FALSE(named) << c.question;
  }
  EXPECT_FALSE(dayOfMonthNamed(day("2025-04-10"), std::nullopt));
}

TEST(QuestionCounts, NumberValueAndCountBeforeUnit) {
  using AssistantCues::countBeforeUnit;
  using AssistantCues::numberValue;
  EXPECT_EQ(numberValue("12"), 12);
  EXPECT_EQ(numberValue("07"), 7);
  // Signs are parsed and negative values returned as they are.
  EXPECT_EQ(numberValue("-3"), -3);
  EXPECT_EQ(numberValue("+3"), 3);
  EXPECT_EQ(numberValue("uno"), 1);
  EXPECT_EQ(numberValue("thirty"), 30);
  // A number word outside the known ones, trailing letters, a lone sign and an empty text give
  // nothing. The last text has twenty digits, more than a 64-bit integer can hold, and must not
  // wrap into some other value.
  for (const char* none : {"trece", "3x", "", "+", "-", "99999999999999999999"})
    EXPECT_FALSE(numberValue(none)) << none;

  constexpr std::array<std::string_view, 2> months = {"meses", "months"};
  // The singular stands for one when no number precedes it, as in "el mes pasado"; the plural
  // without a number gives nothing.
  constexpr std::array<std::string_view, 1> month = {"mes"};
  constexpr std::array<std::string_view, 2> days = {"dias", "days"};
  auto words = [](const char* q) { return foldQuestion(q).words; };
  EXPECT_EQ(countBeforeUnit(months, words("ultimos 3 meses")), 3);
  EXPECT_EQ(countBeforeUnit(months, words("last two months")), 2);
  EXPECT_EQ(countBeforeUnit(month, words("el mes pasado")), 1);
  EXPECT_EQ(countBeforeUnit(month, words("el ultimo mes")), 1);
  EXPECT_FALSE(countBeforeUnit(months, words("los ultimos meses")));
  EXPECT_FALSE(countBeforeUnit(months, words("meses")));
  // Zero is a count and comes back as such, distinct from no count, so rejecting it is left to the
  // caller.
  EXPECT_EQ(countBeforeUnit(months, words("0 meses")), 0);
  // The first count before a matching unit is taken: 15, and not the later 3.
  EXPECT_EQ(countBeforeUnit(days, words("hace 15 dias y 3 dias")), 15);
}

}  // namespace
}  // namespace period_windows_test
}  // namespace coffer
