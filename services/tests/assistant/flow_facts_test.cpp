/*
 * Checks the income, expense, net, savings rate and day count that flowFacts works out for a
 * plan's date window. Each test seeds categorised movements through FlowSpace, builds a plan with
 * windowPlan and asks through the space's answerer. The months to break down are passed apart from
 * the plan, so they may lie outside its window. The edge cases cover currencies without a rate,
 * results beyond int64 and windows that are open or end outside the ledger's dates.
 */
#include "services/assistant/flow_facts.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/assistant/ledger_facts.h"
#include "services/tests/assistant/receipt_fact_space.h"

namespace coffer {
namespace flow_facts_test {
namespace {

using testing::kEUR;
using testing::ReceiptFactSpace;

Money eur(std::int64_t minor) { return Money(minor, kEUR); }

struct FlowSpace : ReceiptFactSpace {
  // Spending as a positive amount; a negative one is a refund.
  void spend(CalendarDate date, std::int64_t minor, const char* currency = "EUR") {
    // The sign is flipped for the account's side: 240000 is stored as -240000, and a refund of
    // -5000 as +5000.
    write([&](Connection& db) {
      testing::seedTransaction(
          db, testing::makeCategorised(account.id, food.id, -minor, date, currency));
    });
  }
  void earn(CalendarDate date, std::int64_t minor) {
    write([&](Connection& db) {
      testing::seedTransaction(db, testing::makeCategorised(account.id, salary.id, minor, date));
    });
  }
};

// Sets the dates and no other filter. Today is fixed so that day counts do not depend on the
// clock.
AssistantPlan windowPlan(DateWindow window, CalendarDate today = {2025, 6, 10}) {
  TransactionFilter filter;
  filter.dates = window;
  return testing::factPlan(filter, today, 10, StatisticsUniverse::movements);
}

const DateWindow kMay = DateWindow::month(YearMonth{2025, 5});

TEST(FlowFacts, IncomeExpenseAndSavingsRate) {
  FlowSpace space;
  space.earn({2025, 5, 5}, 300000);
  space.spend({2025, 5, 10}, 240000);
  // No USD rate is stored, so this amount stays out of the expense and its currency is reported as
  // unconvertible.
  space.spend({2025, 5, 11}, 5000, "USD");
  // Outside May, so it is missing from the totals and shows up only in the June entry of the
  // months.
  space.spend({2025, 6, 1}, 7000);

  const AssistantPlan plan = windowPlan(kMay);
  const AssistantAnswer answer =
      flowFacts(space.answerer(), plan, {YearMonth{2025, 5}, YearMonth{2025, 6}});
  const auto& facts = testing::factsOf<AssistantFlow>(answer);
  EXPECT_EQ(facts.income, eur(300000));
  EXPECT_EQ(facts.expense, eur(240000));
  EXPECT_EQ(facts.net, eur(60000));
  // 60000 × 10000 ÷ 300000 = 2000 basis points, or 20%.
  EXPECT_EQ(facts.savingsRateBasisPoints, 2000);
  EXPECT_EQ(facts.days, 31);
  ASSERT_EQ(facts.months.size(), 2u);
  EXPECT_EQ(facts.months[1].expense, eur(7000));
  EXPECT_EQ(facts.unconvertible, CurrencyCodeSet{CurrencyCode("USD")});
  EXPECT_EQ(answer.unconvertible, facts.unconvertible);
  EXPECT_EQ(answer.whole, (Measured<Money>{eur(60000), 0}));
  EXPECT_EQ(answer.query, plan.query);

  // The other filters of the plan do not narrow the ledger's flow.
  AssistantPlan narrowed = plan;
  // A random payee matches no movement, so if this filter were applied the net would be 0 instead
  // of 60000.
  narrowed.query.filter.payeeIDs = {Uuid::random()};
  EXPECT_EQ(testing::factsOf<AssistantFlow>(flowFacts(space.answerer(), narrowed, {})).net,
            eur(60000));
  EXPECT_TRUE(
      testing::factsOf<AssistantFlow>(flowFacts(space.answerer(), plan, {})).months.empty());
}

TEST(FlowFacts, NetAndRate) {
  struct Case {
    const char* what;
    std::int64_t income;
    std::int64_t expense;
    std::int64_t net;
    std::optional<std::int64_t> rate;
  };
  // 2^62 fits int64 and so does its negation, but twice it does not. As a negative expense it is a
  // refund, which raises the net to 1 + 2^62.
  const std::int64_t huge = std::int64_t{1} << 62;
  const std::vector<Case> cases = {
      // −333.3 truncated toward zero.
      {"spent more than earned", 300000, 310000, -10000, -333},
      {"no income", 0, 5000, -5000, std::nullopt},
      // (2^62 + 1) × 10000 ÷ 1 is beyond int64: the rate is absent, not a failure.
      {"a rate beyond int64", 1, -huge, huge + 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlowSpace space;
    if (c.income != 0) space.earn({2025, 5, 5}, c.income);
    space.spend({2025, 5, 6}, c.expense);
    // Copied, not bound by reference, because the answer is a temporary that ends with this
    // statement.
    const auto facts =
        testing::factsOf<AssistantFlow>(flowFacts(space.answerer(), windowPlan(kMay), {}));
    EXPECT_EQ(facts.net, eur(c.net));
    EXPECT_EQ(facts.savingsRateBasisPoints, c.rate);
  }
}

TEST(FlowFacts, ANetBeyondInt64FailsClearly) {
  FlowSpace space;
  const std::int64_t huge = std::int64_t{1} << 62;
  space.earn({2025, 5, 5}, huge);
  // The refund adds to the income: 2^62 + 2^62 = 2^63, one more than int64 holds. Unlike the rate,
  // a net that does not fit has no absent value to fall back on, so the call throws.
  space.spend({2025, 5, 6}, -huge);
  EXPECT_THROW(flowFacts(space.answerer(), windowPlan(kMay), {}), MoneyError);
}

// Both ends count and the end is capped at today: 31 days of May plus 10 of June make 41.
TEST(FlowFacts, ThePeriodCounted) {
  struct Case {
    const char* what;
    bool seeded;
    DateWindow window;
    std::int64_t days;
  };
  const std::vector<Case> cases = {
      // 1 May to today, 10 June.
      {"past today", true,
       DateWindow::between(CalendarDate{2025, 5, 1}, CalendarDate{2025, 12, 31}), 41},
      // 12 May 2023 to 10 June 2025.
      {"open start", true, DateWindow::allTime(), 761},
      {"open start, empty ledger", false, DateWindow::allTime(), 1},
      // Ends before the ledger starts: the first day alone.
      {"ends before the start", true, DateWindow::between(std::nullopt, CalendarDate{2023, 1, 1}),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlowSpace space;
    // The first movement sets where an open window starts. The count runs to today and not to the
    // last movement, which would give 752 days instead of 761.
    if (c.seeded) {
      space.spend({2023, 5, 12}, 100);
      space.spend({2025, 6, 1}, 100);
    }
    EXPECT_EQ(
        testing::factsOf<AssistantFlow>(flowFacts(space.answerer(), windowPlan(c.window), {})).days,
        c.days);
  }
}

}  // namespace
}  // namespace flow_facts_test
}  // namespace coffer
