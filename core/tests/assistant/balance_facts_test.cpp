/*
 * Checks the figures behind the assistant's budget answers: days elapsed in a month, projected
 * spending, which categories are listed, and the rows built for budgets and targets. Amounts are
 * whole minor units, and expected values are exact, so rounding and overflow are part of what is
 * tested.
 */
#include "core/assistant/balance_facts.h"

#include <gtest/gtest.h>

#include <functional>

namespace coffer {
namespace balance_facts_test {
namespace {

const CurrencyCode kEur("EUR");
// Takes cents, so eur(20000) is 200.00 euros.
Money eur(std::int64_t minor) { return {minor, kEur}; }

// The three amounts share a type, so swapping them compiles without complaint: the order is
// carried, assigned, spent. Each call draws a new random id, and a test that needs a particular
// category must overwrite it.
BudgetCategoryState state(Money carried, Money assigned, Money spent, bool archived = false) {
  return {Uuid::random(), "Food", 0, false, archived, carried, assigned, spent};
}

TEST(BalanceFacts, ElapsedDaysAndPace) {
  const YearMonth june{2025, 6};
  // The result is held within the month: 30 for a date after June, 0 for one before it. Inside the
  // month the current day counts, so 10 June gives 10.
  EXPECT_EQ(AssistantBudget::elapsedDaysOf(june, {2025, 7, 3}), 30);
  EXPECT_EQ(AssistantBudget::elapsedDaysOf(june, {2025, 5, 31}), 0);
  EXPECT_EQ(AssistantBudget::elapsedDaysOf(june, {2025, 6, 10}), 10);

  // Spending is scaled to the full month: 20000 * 30 / 10 = 60000, and on day 7 600000 / 7 rounds
  // to 85714. Day 6 is still too early for a projection, and from the last day on there is none
  // either.
  EXPECT_EQ(AssistantBudget::pace(eur(20000), june, {2025, 6, 10}), eur(60000));
  EXPECT_EQ(AssistantBudget::pace(eur(20000), june, {2025, 6, 7}), eur(85714));
  EXPECT_EQ(AssistantBudget::pace(eur(20000), june, {2025, 6, 6}), std::nullopt);
  EXPECT_EQ(AssistantBudget::pace(eur(20000), june, {2025, 6, 30}), std::nullopt);
  EXPECT_EQ(AssistantBudget::pace(eur(20000), june, {2025, 7, 10}), std::nullopt);
  // One minor unit by day 12 of a 30-day month is 2.5, half to even.
  EXPECT_EQ(AssistantBudget::pace(eur(1), june, {2025, 6, 12}), eur(2));
  // Three times INT64_MAX does not fit, so the projection must throw instead of wrapping round.
  EXPECT_THROW((void)AssistantBudget::pace(eur(INT64_MAX), june, {2025, 6, 10}), MoneyError);
}

TEST(BalanceFacts, BudgetRows) {
  // A category with all amounts at zero is left out, and so is an archived one even with money in
  // it. A negative carried amount is enough to be listed.
  EXPECT_FALSE(AssistantBudget::isListed(state(eur(0), eur(0), eur(0))));
  EXPECT_FALSE(AssistantBudget::isListed(state(eur(0), eur(5000), eur(100), true)));
  EXPECT_TRUE(AssistantBudget::isListed(state(eur(-100), eur(0), eur(0))));

  BudgetCategoryState unplanned = state(eur(0), eur(0), eur(1200));
  ASSERT_TRUE(AssistantBudget::isListed(unplanned));
  AssistantBudgetRow row = AssistantBudgetRow::of(unplanned, std::nullopt);
  EXPECT_EQ(row.planned, eur(0));
  EXPECT_EQ(row.remaining, eur(-1200));
  EXPECT_TRUE(row.isUnplanned);
  EXPECT_TRUE(row.isOver);

  // Planned is 5000 + 25000 = 30000, and remaining is 30000 - 12000 = 18000. The projection of
  // 36000 exceeds the plan, yet isOver stays false because it looks at money already spent.
  AssistantBudgetRow planned =
      AssistantBudgetRow::of(state(eur(5000), eur(25000), eur(12000)), eur(36000));
  EXPECT_EQ(planned.planned, eur(30000));
  EXPECT_EQ(planned.remaining, eur(18000));
  EXPECT_FALSE(planned.isOver);
  EXPECT_FALSE(planned.isUnplanned);
  EXPECT_EQ(planned.projected, eur(36000));

  EXPECT_THROW(AssistantBudgetRow::of(state(Money(100, CurrencyCode("USD")), eur(100), eur(0)),
                                      std::nullopt),
               MoneyError);
}

TEST(BalanceFacts, TargetRowAndHashing) {
  CategoryTarget target{Uuid::random(), Uuid::random(), CategoryTargetKind::byDate, eur(120000),
                        YearMonth{2025, 12}};
  BudgetCategoryState s = state(eur(0), eur(10000), eur(0));
  // The state starts with a random id, so it is tied to the target's category before progress is
  // worked out.
  s.categoryID = target.categoryID;
  TargetProgress progress(target, s, {2025, 6}, {2025, 6});
  AssistantTargetRow row = AssistantTargetRow::of(progress, "Holiday");
  EXPECT_EQ(row.categoryID, target.categoryID);
  EXPECT_EQ(row.kind, CategoryTargetKind::byDate);
  EXPECT_EQ(row.amount, eur(120000));
  // Compared with the progress object, not with a number: this checks that the row carries the
  // value over, not how it is calculated.
  EXPECT_EQ(row.achieved, progress.achieved);
  EXPECT_EQ(row.targetMonth, (YearMonth{2025, 12}));

  AssistantTargetRow other = row;
  other.name = "Trip";
  EXPECT_NE(row, other);
  EXPECT_NE(std::hash<AssistantTargetRow>{}(row), std::hash<AssistantTargetRow>{}(other));
  AssistantBudget a{{2025, 6}, {}, std::nullopt, eur(0), eur(0),
                    eur(0),    10, 30,           {row},  std::nullopt};
  AssistantBudget b = a;
  EXPECT_EQ(std::hash<AssistantBudget>{}(a), std::hash<AssistantBudget>{}(b));
  b.targets = {other};
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace balance_facts_test
}  // namespace coffer
