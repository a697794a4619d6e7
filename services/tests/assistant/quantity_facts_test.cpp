/*
 * Checks the quantities bought per product that quantityFacts sums from receipt lines, and the
 * number of months it reports for averages per month. The first test seeds purchases and checks
 * grouping, order, cut and currency. The second uses a space without purchases, since the months
 * come from the plan's window and not from the ledger.
 */
#include "services/assistant/quantity_facts.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/assistant/price_facts.h"
#include "services/tests/assistant/receipt_fact_space.h"

namespace coffer {
namespace quantity_facts_test {
namespace {

using testing::kEUR;
using testing::ReceiptFactSpace;
using testing::SeedLine;

// The fixed today, 15 July 2025, lies after the windows used here, so none of them reaches into
// the future.
AssistantPlan windowPlan(DateWindow window, std::int64_t top = 10) {
  TransactionFilter filter;
  filter.dates = window;
  return testing::factPlan(filter, {2025, 7, 15}, top);
}

TEST(QuantityFacts, ProductsMostSpentFirstCutToTop) {
  ReceiptFactSpace space;
  const Uuid rice = space.product("Rice");
  const Uuid apples = space.product("Apples");
  using R = ReceiptFactSpace;
  space.purchase({2025, 5, 2}, 900, std::nullopt,
                 {R::bought(rice, 1000, 300), R::bought(rice, 2000, 600),
                  // The same product by weight and by piece: two rows.
                  R::bought(apples, 1500, 450, "kilogram"), R::bought(apples, 2000, 100)});
  // Same product and unit as the euro rice lines, so only the currency keeps it out of their row.
  SeedLine dollars = R::bought(rice, 1000, 999);
  dollars.currency = "USD";
  space.purchase({2025, 5, 3}, 999, std::nullopt, {dollars});
  // Outside the window.
  space.purchase({2025, 7, 1}, 5000, std::nullopt, {R::bought(apples, 1000, 5000)});

  const AssistantPlan plan =
      windowPlan(DateWindow::between(CalendarDate{2025, 5, 1}, CalendarDate{2025, 5, 31}), 2);
  const AssistantAnswer answer = quantityFacts(space.answerer(), plan, false);
  const auto& facts = testing::factsOf<AssistantQuantities>(answer);
  ASSERT_EQ(facts.rows.size(), 2u);
  // Rice adds up to 1000 + 2000 = 3000 thousandths and 300 + 600 = 900 cents. Its count is 2
  // although both lines are from one purchase, and the dollar line adds nothing to any of the
  // three.
  EXPECT_EQ(facts.rows[0],
            (AssistantQuantity{rice, "Rice", 3000, std::nullopt, 2, Money(900, kEUR)}));
  EXPECT_EQ(facts.rows[1], (AssistantQuantity{apples, "Apples", 1500, PackageUnit::kilogram, 1,
                                              Money(450, kEUR)}));
  // The row cut off is apples by the piece, at 100 the least spent.
  EXPECT_EQ(answer.hiddenRows, 1);
  // A currency left out of the sums is named here, so the reader can be told the amounts are not
  // complete.
  EXPECT_EQ(answer.unconvertible, CurrencyCodeSet{CurrencyCode("USD")});
  EXPECT_EQ(facts.months, std::nullopt);
  EXPECT_EQ(answer.query, plan.query);
}

TEST(QuantityFacts, MonthsOfTheWindow) {
  ReceiptFactSpace space;
  struct Case {
    const char* what;
    DateWindow window;
    bool perMonth;
    std::optional<std::int64_t> months;
  };
  // Calendar months touched are counted, not lengths of time: 20 April to 5 May is 16 days but two
  // months. Without a first day there is nothing to count from, so the result is absent rather
  // than zero.
  const std::vector<Case> cases = {
      {"a quarter", DateWindow::between(CalendarDate{2025, 4, 1}, CalendarDate{2025, 6, 30}), true,
       3},
      {"across a month end",
       DateWindow::between(CalendarDate{2025, 4, 20}, CalendarDate{2025, 5, 5}), true, 2},
      {"inside one month", DateWindow::month(YearMonth{2025, 6}), true, 1},
      {"no first day", DateWindow::between(std::nullopt, CalendarDate{2025, 6, 30}), true,
       std::nullopt},
      {"not asked", DateWindow::between(CalendarDate{2025, 4, 1}, CalendarDate{2025, 6, 30}), false,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(testing::factsOf<AssistantQuantities>(
                  quantityFacts(space.answerer(), windowPlan(c.window), c.perMonth))
                  .months,
              c.months);
  }
}

}  // namespace
}  // namespace quantity_facts_test
}  // namespace coffer
