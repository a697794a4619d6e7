/*
 * Checks the spending or income per day that perDayFacts reports: the total of a window divided by
 * its days. Each test fills the in-memory ledger of a SmallAnswerer, builds a plan with a fixed
 * today, and reads the AssistantRate out of the answer. The ledger must be filled before
 * perDayFacts runs, since the figures come from it. The last test also looks at which groupings
 * were asked for.
 */
#include "services/assistant/per_day_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/tests/assistant/small_grouping.h"

namespace coffer {
namespace per_day_facts_test {
namespace {

using testing::planOf;
using D = GroupDimension;

const CurrencyCode kEUR("EUR");
Money eur(std::int64_t minor) { return Money(minor, kEUR); }

AssistantPlan perDayPlan(DateWindow dates, CalendarDate today,
                         AssistantSubject subject = AssistantSubject::spending) {
  return planOf(AssistantRequest::PerDay{}, dates, today, D::none, 10, subject);
}

// The answer must hold an AssistantRate, because the pointer is dereferenced without a check.
const AssistantRate& rateOf(const AssistantAnswer& answer) {
  return *answer.facts.get<AssistantRate>();
}

TEST(PerDayFacts, DaysRunToTodayOrTheWindowsEnd) {
  struct Case {
    const char* what;
    DateWindow dates;
    std::int64_t days;
    std::int64_t total;
    std::int64_t perDay;
  };
  // Days count both ends and stop at today, 10 March 2025. Year to date is 31 + 28 + 10 = 69 days,
  // and 150000 / 69 = 2173.9 rounds to 2174. The window to 30 April still has 10 days. A window
  // that has not begun counts as one day, so the division has a divisor.
  const std::vector<Case> cases = {
      {"this month on the 10th", DateWindow::thisMonth(), 10, 30000, 3000},
      {"last month, February", DateWindow::lastMonth(), 28, 120000, 4286},
      {"year to date", DateWindow::yearToDate(), 69, 150000, 2174},
      {"window ending in the future",
       DateWindow::between(CalendarDate{2025, 3, 1}, CalendarDate{2025, 4, 30}), 10, 30000, 3000},
      {"window starting after today",
       DateWindow::between(CalendarDate{2025, 3, 20}, CalendarDate{2025, 3, 25}), 1, 0, 0},
  };
  for (const Case& c : cases) {
    testing::SmallAnswerer s;
    // One ledger serves each case, so the window alone decides the total: February holds 120000,
    // March 30000, the year so far both.
    s.grouping->ledger = {{"-", "food", {2025, 2, 10}, 120000}, {"-", "food", {2025, 3, 4}, 30000}};
    const auto answer = perDayFacts(s.answerer, perDayPlan(c.dates, {2025, 3, 10}));
    EXPECT_EQ(rateOf(answer).days, c.days) << c.what;
    EXPECT_EQ(rateOf(answer).total.value, eur(c.total)) << c.what;
    EXPECT_EQ(rateOf(answer).perDay, eur(c.perDay)) << c.what;
    EXPECT_EQ(answer.whole, rateOf(answer).total) << c.what;
  }
}

TEST(PerDayFacts, AllTimeSpansTheFirstToTheLastMovement) {
  testing::SmallAnswerer s;
  s.grouping->ledger = {{"-", "food", {2025, 5, 1}, 1000}, {"-", "food", {2025, 5, 30}, 2000}};
  // Today is a month after the last movement and must not stretch the span: 1 to 30 May is 30
  // days, and 3000 / 30 = 100.
  const auto answer = perDayFacts(s.answerer, perDayPlan(DateWindow::allTime(), {2025, 7, 1}));
  EXPECT_EQ(rateOf(answer).days, 30);
  EXPECT_EQ(rateOf(answer).first, (CalendarDate{2025, 5, 1}));
  EXPECT_EQ(rateOf(answer).last, (CalendarDate{2025, 5, 30}));
  EXPECT_EQ(rateOf(answer).perDay, eur(100));

  // With no movements there are no end dates to report, but the day count is still 1 and the rate
  // zero.
  testing::SmallAnswerer empty;
  const auto nothing = perDayFacts(empty.answerer, perDayPlan(DateWindow::allTime(), {2025, 7, 1}));
  EXPECT_EQ(rateOf(nothing).days, 1);
  EXPECT_EQ(rateOf(nothing).perDay, eur(0));
  EXPECT_EQ(rateOf(nothing).first, std::nullopt);
  EXPECT_EQ(rateOf(nothing).last, std::nullopt);
}

TEST(PerDayFacts, HalvesRoundToEvenAndIncomeIsPositive) {
  const DateWindow twoDays =
      DateWindow::between(CalendarDate{2025, 3, 1}, CalendarDate{2025, 3, 2});
  struct Case {
    std::int64_t amount;
    AssistantSubject subject;
    std::int64_t perDay;
  };
  // Over two days, 10001 gives 5000.5 and goes down to 5000, while 10003 gives 5001.5 and goes up
  // to 5002. Income is stored negative and has its sign turned, so -10003 also yields 5002.
  for (const Case& c : std::vector<Case>{{10001, AssistantSubject::spending, 5000},
                                         {10003, AssistantSubject::spending, 5002},
                                         {-10003, AssistantSubject::income, 5002}}) {
    testing::SmallAnswerer s;
    s.grouping->ledger = {{"-", "x", {2025, 3, 1}, c.amount}};
    const auto answer = perDayFacts(s.answerer, perDayPlan(twoDays, {2025, 3, 10}, c.subject));
    EXPECT_EQ(rateOf(answer).perDay, eur(c.perDay)) << c.amount;
    EXPECT_EQ(answer.whole.value.minorUnits, c.amount < 0 ? -c.amount : c.amount);
  }
}

TEST(PerDayFacts, ANamedTagBreaksTheTotalDownByCategory) {
  testing::SmallAnswerer s;
  s.grouping->ledger = {{"-", "food", {2025, 3, 1}, 500},
                        {"-", "travel", {2025, 3, 2}, 900},
                        {"-", "food", {2025, 3, 3}, 100}};
  // The tag filters are put in the interpretation alone and the query stays as planned, so the
  // breakdown below still sums all three entries.
  AssistantPlan plan = perDayPlan(DateWindow::thisMonth(), {2025, 3, 10});
  plan.interpretation.filters = {
      AssistantNamedFilter{.kind = AssistantNameKind::tag, .names = {"Trip"}, .excluded = true}};
  const auto excluded = perDayFacts(s.answerer, plan);
  EXPECT_TRUE(rateOf(excluded).byCategory.empty());
  // An excluded tag must not even cause the grouping by category to be run.
  EXPECT_TRUE(s.grouping->windowsAsked(D::category).empty());

  // The excluded filter stays in the list, so one included tag is enough to bring the breakdown,
  // wherever it stands.
  plan.interpretation.filters.push_back(
      AssistantNamedFilter{.kind = AssistantNameKind::tag, .names = {"Trip"}, .excluded = false});
  const auto named = perDayFacts(s.answerer, plan);
  // Largest amount first: travel 900 from one entry, then food 500 + 100 = 600 from two.
  const std::vector<AssistantAmountRow> expected = {{"travel", "travel", eur(900), 1},
                                                    {"food", "food", eur(600), 2}};
  EXPECT_EQ(rateOf(named).byCategory, expected);
}

}  // namespace
}  // namespace per_day_facts_test
}  // namespace coffer
