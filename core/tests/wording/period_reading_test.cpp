/*
 * Runs questions through readPeriodWords and compares the whole period that comes back. Small
 * builders make the starting and expected periods, the tests fill tables of Case rows, and
 * expectReadings does the folding, the call and the comparison. Besides the question, a result
 * depends on the starting period, the comparison flag, the grouping and today's date, which is
 * passed in so that relative phrases have fixed answers. Two tests also call AssistantCues
 * directly, for comparison words and for the month compared with.
 */
#include "core/wording/period_reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace coffer {
namespace period_reading_test {
namespace {

using Period = AssistantReadingPeriod;

// Period equality covers every member, so an expected value built here also demands that no month,
// year, count or date is set.
Period kind(const char* k) { return Period{k}; }
// Both ends belong to the span, so a single day has equal ends, as "ayer" does. Dates are compared
// as text: an unpadded "2025-3-5" would not equal "2025-03-05".
Period between(const char* from, const char* to) {
  Period p{"between"};
  p.from = from;
  p.to = to;
  return p;
}
Period month(const char* m) {
  Period p{"month"};
  p.month = m;
  return p;
}
Period year(std::int64_t y) {
  Period p{"year"};
  p.year = y;
  return p;
}
// An absent count is not the same as a number. Given nullopt as the start, the reader has to find
// the count in the words or use its default of 7.
Period lastDays(std::optional<std::int64_t> d) {
  Period p{"lastDays"};
  p.days = d;
  return p;
}
// Without a count in the words the default is 3 months, or 6 when the grouping is by month.
Period lastMonths(std::optional<std::int64_t> m) {
  Period p{"lastMonths"};
  p.months = m;
  return p;
}

// Rows are filled by position, so the order of the members matters: a fourth value in braces is
// today's date. New members belong at the end, with a default, or the existing rows change
// meaning.
struct Case {
  const char* question;
  std::optional<Period> start;
  Period expected;
  CalendarDate today = {2025, 6, 10};  // a Tuesday
  std::optional<bool> compare = std::nullopt;
  std::optional<std::string> groupBy = std::nullopt;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row of the
// table.
void expectReadings(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const Period read =
        readPeriodWords(c.start, c.compare, c.groupBy, foldQuestion(c.question), c.today);
    // The period is wrapped in a reading because the JSON writer takes a whole reading. The
    // message is built only when the row fails.
    EXPECT_EQ(read, c.expected) << c.question << " / today " << c.today.isoString() << " / got "
                                << writeReadingJSON(AssistantReading{.period = read});
  }
}

// The question holds no period words, so the starting period alone decides. A start that cannot be
// used, such as month 13, a "month" with no month or a "between" with no ends, falls back to this
// month.
TEST(PeriodReading, StartingPeriod) {
  // A "from" without a "to" runs up to today, whatever the kind says: "2025-3-5" becomes
  // 2025-03-05 to 2025-06-10, with the zeros filled in.
  Period monthFrom = kind("thisMonth");
  monthFrom.from = "2025-3-5";
  // This start lies after today, 10 June, so closing it at today would turn the span round. The
  // period is returned unchanged instead.
  Period futureFrom = kind("thisMonth");
  futureFrom.from = "2025-07-01";
  // Two dates in order outweigh the kind: "lastMonths" gives way to a "between" with padded dates.
  Period both = kind("lastMonths");
  both.from = "2025-1-2";
  both.to = "2025-2-3";
  // The end comes before the start, so no "between" is made, and the period returns with its kind,
  // both dates and the count of 2 intact.
  Period backwards = kind("lastMonths");
  backwards.from = "2025-03-01";
  backwards.to = "2025-02-01";
  backwards.months = 2;
  // Built from lastDays to carry a count of 7, which shows that a forward-looking kind falls back
  // to this month even when its count is usable.
  Period nextDays = lastDays(7);
  nextDays.kind = "nextDays";
  Period openBetween = kind("between");
  openBetween.from = "2025-01-01";
  Period unknown = kind("fortnightly");
  unknown.days = 3;
  expectReadings({
      {"cuanto gaste", std::nullopt, kind("thisMonth")},
      {"cuanto gaste", month("2025-13"), kind("thisMonth")},
      {"cuanto gaste", kind("month"), kind("thisMonth")},
      {"cuanto gaste", kind("between"), kind("thisMonth")},
      {"cuanto gaste", nextDays, kind("thisMonth")},
      {"cuanto gaste", kind("restOfMonth"), kind("thisMonth")},
      {"cuanto gaste", monthFrom, between("2025-03-05", "2025-06-10")},
      {"cuanto gaste", futureFrom, futureFrom},
      {"cuanto gaste", both, between("2025-01-02", "2025-02-03")},
      {"cuanto gaste", backwards, backwards},
      // A "between" keeps its open end: the resolver reads it.
      {"cuanto gaste", openBetween, openBetween},
      // A kind outside the table is kept as it is.
      {"cuanto gaste", unknown, unknown},
  });
}

// These words settle the period whatever the start was: "today" wins over a starting "lastMonth".
// "Desde marzo" asked on 10 February 2025 goes back to March 2024, since March 2025 has not begun;
// asked in June it stays in 2025. A weekend in progress stops at today, so Saturday the 14th gives
// one day, and on Sunday the 15th the past weekend is still the 7th and 8th. A named quarter is
// not cut at today: the third one runs to 30 September.
TEST(PeriodReading, SpansThatDecideAtOnce) {
  expectReadings({
      {"desde marzo", std::nullopt, between("2024-03-01", "2025-02-10"), {2025, 2, 10}},
      {"desde marzo", std::nullopt, between("2025-03-01", "2025-06-10")},
      {"desde el 5 de marzo", std::nullopt, kind("thisMonth")},
      {"q2 2023", std::nullopt, between("2023-04-01", "2023-06-30")},
      {"tercer trimestre", std::nullopt, between("2025-07-01", "2025-09-30")},
      {"fin de semana", std::nullopt, between("2025-06-07", "2025-06-08"), {2025, 6, 11}},
      {"el finde", std::nullopt, between("2025-06-14", "2025-06-14"), {2025, 6, 14}},
      {"el fin de semana pasado", std::nullopt, between("2025-06-07", "2025-06-08"), {2025, 6, 15}},
      {"last weekend", std::nullopt, between("2025-06-07", "2025-06-08"), {2025, 6, 9}},
      {"del 3 al 10 de marzo", std::nullopt, between("2025-03-03", "2025-03-10")},
      {"el 15 de marzo", std::nullopt, between("2025-03-15", "2025-03-15")},
      {"hasta el 15 de marzo", std::nullopt, kind("thisMonth")},
      {"antes de ayer", std::nullopt, between("2025-06-08", "2025-06-08")},
      {"day before yesterday", std::nullopt, between("2025-06-08", "2025-06-08")},
      {"ayer", std::nullopt, between("2025-06-09", "2025-06-09")},
      {"today", kind("lastMonth"), between("2025-06-10", "2025-06-10")},
  });
}

// A written year counts only if it is no amount and differs from today's year: 2023 gives that
// year, while "2023 euros" and 2025 leave this month. When a phrase follows "mas que" it is the
// yardstick and not the period asked about, so "mas que el ano pasado" moves a starting 2024 on to
// 2025. "Cada marzo" picks out no single March and leaves the default.
TEST(PeriodReading, Refinements) {
  expectReadings({
      {"gastos de 2023", std::nullopt, year(2023)},
      {"gastos de 2025", std::nullopt, kind("thisMonth")},
      {"gaste 2023 € en ropa", std::nullopt, kind("thisMonth")},
      {"gastos de más de €2023", std::nullopt, kind("thisMonth")},
      {"gastos de 2023 euros", std::nullopt, kind("thisMonth")},
      {"marzo", std::nullopt, month("2024-03"), {2025, 2, 10}},
      {"marzo 2031", std::nullopt, month("2031-03"), {2025, 2, 10}},
      {"cada marzo", std::nullopt, kind("thisMonth")},
      {"el ano pasado", std::nullopt, year(2024)},
      {"este ano y el ano pasado", std::nullopt, kind("yearToDate")},
      {"en lo que va de ano", std::nullopt, kind("yearToDate")},
      {"el mes pasado", std::nullopt, kind("lastMonth")},
      {"el mes pasado", lastMonths(1), kind("lastMonth")},
      {"el mes pasado", month("2025-06"), kind("lastMonth")},
      {"gaste mas que el mes pasado", std::nullopt, kind("thisMonth")},
      {"gaste mas que el ano pasado", year(2024), year(2025)},
      {"el pasado ano", kind("year"), year(2024)},
      {"how much may i spend", std::nullopt, kind("thisMonth")},
      {"how much may i spend in may", std::nullopt, month("2024-05"), {2025, 2, 10}},
      // A month later than today's moves back a year unless its year is written.
      {"gastos", month("2025-09"), month("2024-09")},
      {"gastos 2025", month("2025-09"), month("2025-09")},
  });
}

TEST(PeriodReading, ComparingWithThePrevious) {
  // With two months and the comparison flag set, the more recent one is the period: March 2025
  // over January 2025.
  Case compareMonths{"marzo frente a enero", std::nullopt, month("2025-03")};
  compareMonths.compare = true;
  // Recency is judged after the years are settled. In February 2025, November means 2024-11 and
  // January means 2025-01, so January wins although 11 is the higher month number.
  Case laterLastYear{"noviembre o enero", kind("lastMonth"), month("2025-01")};
  laterLastYear.compare = true;
  laterLastYear.today = {2025, 2, 10};
  // With the flag set, last month is the side compared against, so the period stays this month.
  // The same words without the flag give "lastMonth" in Refinements.
  Case keepsLastMonth{"el mes pasado", std::nullopt, kind("thisMonth")};
  keepsLastMonth.compare = true;
  // The same holds for a year: unflagged, these words read as 2024.
  Case lastYear{"el ano pasado", std::nullopt, kind("thisMonth")};
  lastYear.compare = true;
  expectReadings({compareMonths, laterLastYear, keepsLastMonth, lastYear});

  auto comparison = [](const char* q) {
    return AssistantCues::mentionsComparison(foldQuestion(q));
  };
  EXPECT_TRUE(comparison("comparado con el mes pasado"));
  EXPECT_TRUE(comparison("a vs b"));
  // A lone "o" between two things is enough to count as a comparison.
  EXPECT_TRUE(comparison("luz o agua"));
  // "ocio" begins with the same letter, but only the whole word "o" counts.
  EXPECT_FALSE(comparison("cuanto gaste en ocio"));
}

// Units become days or months: a week is 7 days, a fortnight 14, a quarter 3 months, and "two
// weeks" is 2 x 7 = 14 days. A number in the words fills a start that lacks one. "Dia de la
// semana" asks about weekdays, so its "semana" must not turn into 7 days.
TEST(PeriodReading, RelativeSpans) {
  Case byMonth{"gastos por mes", lastMonths(std::nullopt), lastMonths(6)};
  byMonth.groupBy = "month";
  // Grouping by month widens the default even with no start and no period words: six months
  // instead of this month.
  Case groupedNoWords{"gastos", std::nullopt, lastMonths(6)};
  groupedNoWords.groupBy = "month";
  // A period written in the question beats the wider default that comes with the grouping.
  Case groupedThisMonth{"gastos este mes", std::nullopt, kind("thisMonth")};
  groupedThisMonth.groupBy = "month";
  expectReadings({
      {"la semana pasada", std::nullopt, lastDays(7)},
      {"last week", std::nullopt, lastDays(7)},
      {"esta semana", std::nullopt, lastDays(7)},
      {"ultima quincena", std::nullopt, lastDays(14)},
      {"ultimo trimestre", std::nullopt, lastMonths(3)},
      // Counted back from today, in both languages.
      {"ultimos 3 meses", std::nullopt, lastMonths(3)},
      {"los 3 ultimos meses", std::nullopt, lastMonths(3)},
      {"last 3 months", std::nullopt, lastMonths(3)},
      {"in the past 6 months", std::nullopt, lastMonths(6)},
      {"last 30 days", std::nullopt, lastDays(30)},
      {"ultimos 30 dias", std::nullopt, lastDays(30)},
      {"the past two weeks", std::nullopt, lastDays(14)},
      {"past 3 months by month", std::nullopt, lastMonths(3)},
      {"ultimos 3 meses", lastMonths(std::nullopt), lastMonths(3)},
      {"ultimas 2 semanas", lastDays(std::nullopt), lastDays(14)},
      {"ultimos 10 dias", lastDays(std::nullopt), lastDays(10)},
      {"que dia de la semana gasto mas", std::nullopt, kind("thisMonth")},
      {"gastos", lastMonths(std::nullopt), lastMonths(3)},
      {"gastos", lastDays(std::nullopt), lastDays(7)},
      byMonth,
      groupedNoWords,
      groupedThisMonth,
  });
}

// Spans people write that the words above miss, in both languages alike.
TEST(PeriodReading, WholeLedgerRangesWeeksAndSeasons) {
  // A day inside a winter that began the year before. "This winter" therefore starts on 2025-12-01
  // and stops at this day, and the one before it starts on 2024-12-01.
  const CalendarDate winterDay{2026, 1, 20};
  // Range ends are worked out after the years. "From november to january" crosses the new year, as
  // 2024-11-01 to 2025-01-31, and February 2024 ends on the 29th. "Desde abril hasta julio" is cut
  // at 10 June. "Desde 2031" cannot run up to today, so it stays a plain year. Weeks of a month
  // count from its first day, making the second one days 8 to 14, while the last one is the final
  // seven days, 22 to 28 February 2025.
  expectReadings({
      // The whole ledger, unless something narrower is written.
      {"what is the most I ever paid", std::nullopt, kind("allTime")},
      {"how much did I earn overall", std::nullopt, kind("allTime")},
      {"cuanto he gastado desde siempre en cine", std::nullopt, kind("allTime")},
      {"gastos en total", std::nullopt, kind("allTime")},
      {"since I started using this", std::nullopt, kind("allTime")},
      {"en total este mes", std::nullopt, kind("thisMonth")},
      {"in total in 2023", std::nullopt, year(2023)},
      // Since a year, or a month of a year written.
      {"spending since 2023", std::nullopt, between("2023-01-01", "2025-06-10")},
      {"desde 2024", std::nullopt, between("2024-01-01", "2025-06-10")},
      {"since March 2024", std::nullopt, between("2024-03-01", "2025-06-10")},
      {"desde 2031", std::nullopt, year(2031)},
      // Ranges of months, never past today.
      {"from February to April", std::nullopt, between("2025-02-01", "2025-04-30")},
      {"de febrero a abril", std::nullopt, between("2025-02-01", "2025-04-30")},
      {"entre enero y marzo de 2024", std::nullopt, between("2024-01-01", "2024-03-31")},
      {"desde abril hasta julio", std::nullopt, between("2025-04-01", "2025-06-10")},
      {"from november to january", std::nullopt, between("2024-11-01", "2025-01-31")},
      {"from October 2023 to February 2024", std::nullopt, between("2023-10-01", "2024-02-29")},
      {"gastos de marzo", std::nullopt, month("2025-03")},
      {"march and may", std::nullopt, kind("thisMonth")},
      // A week of a named month.
      {"the second week of May", std::nullopt, between("2025-05-08", "2025-05-14")},
      {"la ultima semana de febrero", std::nullopt, between("2025-02-22", "2025-02-28")},
      {"primera semana de agosto", std::nullopt, between("2024-08-01", "2024-08-07")},
      // Seasons: the latest begun, the one before after "last" while it lasts.
      {"this spring", std::nullopt, between("2025-03-01", "2025-05-31")},
      {"en verano", std::nullopt, between("2025-06-01", "2025-06-10")},
      {"last summer", std::nullopt, between("2024-06-01", "2024-08-31")},
      {"este invierno", std::nullopt, between("2024-12-01", "2025-02-28")},
      {"this winter", std::nullopt, between("2025-12-01", "2026-01-20"), winterDay},
      {"el invierno pasado", std::nullopt, between("2024-12-01", "2025-02-28"), winterDay},
      {"en otono", std::nullopt, between("2025-09-01", "2025-11-30"), winterDay},
      {"summer 2023", std::nullopt, between("2023-06-01", "2023-08-31")},
      // In winter, last summer is the one that ended.
      {"last summer", std::nullopt, between("2025-06-01", "2025-08-31"), winterDay},
      {"el verano pasado", std::nullopt, between("2025-06-01", "2025-08-31"), winterDay},
      // Set against the last one while it lasts, this summer is the one begun.
      {"this summer compared with last summer", std::nullopt, between("2025-06-01", "2025-06-10")},
      {"este verano comparado con el verano pasado", std::nullopt,
       between("2025-06-01", "2025-06-10")},
  });
}

// The month has to follow the comparing words, so "marzo vs abril" gives 4 and not 3. Words in
// between, as in "con el mes de enero", do not hide it.
TEST(PeriodReading, MonthComparedWith) {
  // Takes the word list and not the text, since the answer depends on which word comes after
  // which.
  const auto compared = [](const char* q) {
    return AssistantCues::monthComparedWith(foldQuestion(q).words);
  };
  EXPECT_EQ(compared("spending compared with February"), 2);
  EXPECT_EQ(compared("gastos comparado con el mes de enero"), 1);
  EXPECT_EQ(compared("este mes frente a marzo"), 3);
  EXPECT_EQ(compared("marzo vs abril"), 4);
  EXPECT_EQ(compared("compared with last month"), std::nullopt);
  EXPECT_EQ(compared("march spending"), std::nullopt);
}

// 1317624576693539401 weeks is the last count that fits: times 7 it is exactly
// 9223372036854775807, the 64-bit maximum. One week more falls back to the plain 7 days, as does a
// day count too long to be read as a number. The loop below discards its results: at the first and
// last dates and at the lowest year, the calls only have to return.
TEST(PeriodReading, HugeCountsStillGiveAPeriod) {
  // Seven times this many weeks does not fit 64 bits: the week count is
  // passed over and the unit alone decides.
  expectReadings({
      {"ultimas 2000000000000000000 semanas", lastDays(std::nullopt), lastDays(7)},
      {"ultimas 1317624576693539402 semanas", lastDays(std::nullopt), lastDays(7)},
      {"ultimas 1317624576693539401 semanas", lastDays(std::nullopt),
       lastDays(std::numeric_limits<std::int64_t>::max())},
      {"ultimos 99999999999999999999 dias", lastDays(std::nullopt), lastDays(7)},
  });
  // Today at the edges of the calendar.
  for (const CalendarDate today : {CalendarDate{1, 1, 1}, CalendarDate{9999, 12, 31},
                                   CalendarDate{std::numeric_limits<std::int64_t>::min(), 1, 1}})
    for (const char* q :
         {"fin de semana pasado", "antes de ayer", "desde marzo", "el ano pasado", "q4",
          "noviembre", "del 3 al 10 de diciembre", "desde 2023", "de noviembre a febrero",
          "la primera semana de enero", "el invierno pasado", "last summer"})
      (void)readPeriodWords(std::nullopt, std::nullopt, std::nullopt, foldQuestion(q), today);
}

}  // namespace
}  // namespace period_reading_test
}  // namespace coffer
