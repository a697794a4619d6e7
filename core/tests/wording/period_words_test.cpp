/*
 * Checks the AssistantCues functions that find years, months, days and quarters in a question.
 * Each question is folded first; lookups of whole phrases get the folded text, while those that
 * depend on neighbouring words get the word list. Functions that must choose a year are given
 * today's year and month as plain numbers, so no test reads the clock.
 */
#include "core/wording/period_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/wording/question_words.h"

namespace coffer {
namespace period_words_test {
namespace {

using AssistantCues::DayRange;

// A four-digit number counts as a year from 1990 to 2100, both included. The currency must stand
// right beside it: "2024, 50 €" folds to 2024, 50, eur, where the sign belongs to the 50, so 2024
// remains a year. In "2024 in €" the sign touches no number and folding drops it.
TEST(PeriodWords, MentionsPeriod) {
  struct Case {
    const char* question;
    bool period;
  };
  const std::vector<Case> cases = {
      {"cuanto gaste este mes", true},
      {"gastos 2023", true},
      {"gastos 1990", true},
      {"gastos 2100", true},
      {"gastos 1989", false},
      {"gastos 2101", false},
      {"recibo 12345", false},
      // A number with a currency word or sign beside it is an amount.
      {"gaste 2000 euros en ropa", false},
      {"gasté 2000 € en ropa", false},
      {"gasté 2000€ en ropa", false},
      {"more than €2000", false},
      {"more than $ 2025 at lidl", false},
      {"over 2024 £", false},
      {"gastos de 2024, 50 €", true},
      {"2024 in €", true},
      {"cuanto gaste", false},
      {"mesa", false},
      {"since when", true},
      {"", false},
  };
  for (const auto& c : cases) {
    // The function needs both forms of the same folded question, so they are taken from one
    // result.
    const auto q = foldQuestion(c.question);
    EXPECT_EQ(AssistantCues::mentionsPeriod(q.text, q.words), c.period) << c.question;
  }
}

// The result is in calendar order without repeats, whatever the order or language of the words.
TEST(PeriodWords, MonthsNamed) {
  using Months = std::vector<std::int64_t>;
  auto months = [](const char* q) { return AssistantCues::monthsNamed(foldQuestion(q).text); };
  EXPECT_EQ(months("marzo y enero"), (Months{1, 3}));
  EXPECT_EQ(months("setiembre"), (Months{9}));
  EXPECT_EQ(months("September"), (Months{9}));
  // Three mentions in two languages are one month.
  EXPECT_EQ(months("enero enero january"), (Months{1}));
  // The English modal verb is no month; the month after "in" is.
  EXPECT_EQ(months("how much may i spend"), Months{});
  EXPECT_EQ(months("may we spend more"), Months{});
  EXPECT_EQ(months("what did i spend in may"), (Months{5}));
  EXPECT_EQ(months("in may i spent a lot"), (Months{5}));
  // Each "may" is judged by its own neighbours: the first is the verb, the last the month.
  EXPECT_EQ(months("may i see may"), (Months{5}));
  EXPECT_EQ(months("mayoria marzos"), Months{});
  // ASSERT stops the test here if the table is not one entry per month.
  ASSERT_EQ(AssistantCues::monthNames().size(), 12u);
  // Questions are folded before the search, so a name stored with an accent or a capital could
  // never match. Each name must come through folding unchanged.
  for (const auto& month : AssistantCues::monthNames())
    for (std::string_view name : month.names)
      EXPECT_EQ(foldQuestion(name).text, " " + std::string(name) + " ");
}

// The day may stand before the month, as in "15 de enero", or after it, as in "march 3". The year
// is fixed before the day is checked against the calendar, which is why 29 February depends on
// today's year.
TEST(PeriodWords, DayOfNamedMonth) {
  struct Case {
    const char* question;
    std::optional<CalendarDate> date;
  };
  // Today is February 2025.
  const std::vector<Case> cases = {
      {"el 15 de marzo", CalendarDate{2024, 3, 15}},  // later month: last year
      {"march 3", CalendarDate{2024, 3, 3}},
      {"15 de enero", CalendarDate{2025, 1, 15}},
      {"el 3 de marzo 12", CalendarDate{2024, 3, 3}},         // the day before "de" wins
      {"31 de abril y 5 de mayo", std::nullopt},              // no such day: the search ends
      {"40 de marzo y 2 de mayo", CalendarDate{2024, 5, 2}},  // out of range: skipped
      {"29 de febrero", std::nullopt},                        // 2025 is no leap year
      {"marzo", std::nullopt},
      {"tres de marzo", std::nullopt},  // digits only
      {"99999999999999999999 de marzo", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AssistantCues::dayOfNamedMonth(foldQuestion(c.question).words, 2025, 2), c.date)
        << c.question;
  // Seen from June 2024, February has passed and keeps that leap year, so the words that gave
  // nothing for 2025 now give a date.
  EXPECT_EQ(AssistantCues::dayOfNamedMonth(foldQuestion("29 de febrero").words, 2024, 6),
            (CalendarDate{2024, 2, 29}));
}

// With two quarters named, the answer is not simply the first one written: "q4 y q1" gives 1.
TEST(PeriodWords, QuarterNamed) {
  auto quarter = [](const char* q) { return AssistantCues::quarterNamed(foldQuestion(q).text); };
  EXPECT_EQ(quarter("el primer trimestre"), 1);
  EXPECT_EQ(quarter("Q3"), 3);
  EXPECT_EQ(quarter("2o trimestre"), 2);
  EXPECT_EQ(quarter("fourth quarter"), 4);
  EXPECT_EQ(quarter("q4 y q1"), 1);
  // EXPECT_FALSE on the optional asks for no value at all: the bare word carries no number.
  EXPECT_FALSE(quarter("trimestre"));
  EXPECT_FALSE(quarter("q5"));
}

// A range needs a connective before the first day, two numbers in rising order and days that the
// month really has. If one of these fails the result is empty and no shorter range is offered.
TEST(PeriodWords, DayRangeOfNamedMonth) {
  struct Case {
    const char* question;
    std::optional<DayRange> range;
  };
  // Both end days are part of the range.
  const DayRange march{{2025, 3, 3}, {2025, 3, 10}};
  // Today is June 2025.
  const std::vector<Case> cases = {
      {"entre el 3 y el 10 de marzo", march},
      {"del 3 al 10 de marzo", march},
      {"gastos del 1 al 3 al 10 de marzo", march},  // the last two numbers
      {"desde el 28 hasta el 31 de febrero", std::nullopt},
      {"del 10 al 3 de marzo", std::nullopt},  // backwards
      {"del 0 al 3 de marzo", std::nullopt},
      {"del 3 al 32 de marzo", std::nullopt},
      {"3 al 10 de marzo", std::nullopt},  // no connective before the first day
      {"from 3 to 10 march", std::nullopt},
      {"del 3 de marzo", std::nullopt},  // one number
      {"del 3 al 10 de agosto", DayRange{{2024, 8, 3}, {2024, 8, 10}}},
      {"del 99999999999999999999 al 3 de marzo", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AssistantCues::dayRangeOfNamedMonth(foldQuestion(c.question).words, 2025, 6), c.range)
        << c.question;
}

// December is later than January, so recentYear would normally go back one year. At the lowest
// 64-bit value there is no year before, and the year is kept as it is.
TEST(PeriodWords, ExtremeTodayDoesNotOverflow) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(AssistantCues::recentYear(12, kMin, 1), kMin);
  // March and April are both later than the January passed as today, so both calls meet the same
  // lower limit. Only the presence of a result is checked.
  const auto words = foldQuestion("del 3 al 10 de marzo y el 5 de abril").words;
  EXPECT_TRUE(AssistantCues::dayOfNamedMonth(words, kMin, 1));
  EXPECT_TRUE(AssistantCues::dayRangeOfNamedMonth(words, kMin, 1));
}

}  // namespace
}  // namespace period_words_test
}  // namespace coffer
