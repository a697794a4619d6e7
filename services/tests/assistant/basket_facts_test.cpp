/*
 * Checks how basketFacts compares the prices of products bought at two shops, and how
 * cheaperCounts tallies the outcome. Each basketFacts test records purchases in a fresh space,
 * asks with a plan for March 2025 and unpacks the AssistantBasket from the answer. Purchases have
 * to be recorded before the question is asked. cheaperCounts is also fed hand-made rows, with no
 * space behind them.
 */
#include "services/assistant/basket_facts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/assistant/price_facts.h"
#include "services/tests/assistant/receipt_fact_space.h"

namespace coffer {
namespace basket_facts_test {
namespace {

using testing::kEUR;
using testing::kUSD;
using testing::ReceiptFactSpace;

Money eur(std::int64_t minor) { return Money(minor, kEUR); }

struct TwoShops : ReceiptFactSpace {
  Uuid first = payee("Shop 1");
  Uuid second = payee("Shop 2");

  // The purchase total equals its single line, and the fixed date of 10 March keeps every purchase
  // inside marchPlan's window.
  void buy(const Uuid& at, const Uuid& product, std::int64_t minor,
           std::int64_t quantityMilli = 1000, std::optional<std::string> unit = std::nullopt) {
    purchase({2025, 3, 10}, minor, at, {bought(product, quantityMilli, minor, std::move(unit))});
  }
};

AssistantPlan marchPlan(std::int64_t top = 5) {
  return testing::factPlan(TransactionFilter::fromThrough({2025, 3, 1}, {2025, 3, 31}),
                           {2025, 4, 1}, top);
}

TEST(BasketFacts, ProductsBoughtAtBothShops) {
  TwoShops space;
  const Uuid a = space.product("A"), b = space.product("B"), c = space.product("C"),
             d = space.product("D"), e = space.product("E");
  space.buy(space.first, a, 100);
  space.buy(space.first, b, 200);
  space.buy(space.first, b, 220);
  space.buy(space.first, c, 250);
  // Weighed at the first shop, counted at the second: not compared.
  space.buy(space.first, e, 150, 500, "kilogram");
  space.buy(space.second, e, 90);
  space.buy(space.second, c, 250);
  space.buy(space.second, b, 300);
  space.buy(space.second, d, 400);

  const AssistantAnswer answer =
      basketFacts(space.answerer(), marchPlan(), space.first, space.second);
  const auto& facts = testing::factsOf<AssistantBasket>(answer);
  // The 4 counts products, not purchases: the first shop has five purchases, but B was bought
  // twice.
  EXPECT_EQ(facts.first, (AssistantAmountRow{space.first.uuidString(), "Shop 1", eur(0), 4}));
  EXPECT_EQ(facts.second, (AssistantAmountRow{space.second.uuidString(), "Shop 2", eur(0), 4}));
  // A and D were each bought at one shop only and E's units differ, so just B and C pair.
  ASSERT_EQ(facts.rows.size(), 2u);
  // 210 lies midway between B's two prices, 200 and 220, and the 2 beside it is the number of
  // purchases behind it.
  EXPECT_EQ(facts.rows[0],
            (AssistantBasketRow{b, "B", {eur(210), 2}, {eur(300), 1}, std::nullopt}));
  EXPECT_EQ(facts.rows[1].productID, c);
  // B is cheaper at the first shop; C costs the same at both.
  EXPECT_EQ(facts.cheaperAtFirst, 1);
  EXPECT_EQ(facts.cheaperAtSecond, 0);
  EXPECT_EQ(answer.hiddenRows, 0);

  // One shop against itself: every product pairs, none is cheaper.
  const auto self = testing::factsOf<AssistantBasket>(
      basketFacts(space.answerer(), marchPlan(), space.first, space.first));
  // A, B, C and E all pair here, E included, because its unit now agrees with itself.
  EXPECT_EQ(self.rows.size(), 4u);
  EXPECT_EQ(self.cheaperAtFirst + self.cheaperAtSecond, 0);

  // A shop that is not among the payees: no name, no purchases, no pairs.
  const Uuid unknown = Uuid::random();
  // Held by value because the answer it is read from is a temporary that ends with this statement.
  const auto alone = testing::factsOf<AssistantBasket>(
      basketFacts(space.answerer(), marchPlan(), space.first, unknown));
  EXPECT_EQ(alone.second, (AssistantAmountRow{unknown.uuidString(), std::nullopt, eur(0), 0}));
  EXPECT_TRUE(alone.rows.empty());
}

TEST(BasketFacts, AtLeastTenRowsInNameOrder) {
  TwoShops space;
  // Counting down makes creation order the reverse of name order, so the expected order cannot
  // come from insertion.
  for (int i = 13; i >= 0; --i) {
    char name[8];
    std::snprintf(name, sizeof name, "P%02d", i);
    const Uuid product = space.product(name);
    space.buy(space.first, product, 100 + i);
    // First-shop prices run from 100 to 113, so all 14 products are cheaper there than at 150.
    space.buy(space.second, product, 150);
  }
  // Asking for 5 rows still gives ten, which leaves 14 - 10 = 4 hidden.
  const AssistantAnswer few =
      basketFacts(space.answerer(), marchPlan(5), space.first, space.second);
  const auto& rows = testing::factsOf<AssistantBasket>(few).rows;
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.front().name, "P00");
  EXPECT_EQ(rows.back().name, "P09");
  EXPECT_EQ(few.hiddenRows, 4);
  // The counts take every pair, not only those shown.
  EXPECT_EQ(testing::factsOf<AssistantBasket>(few).cheaperAtFirst, 14);

  // A request above ten is taken as it stands: 12 rows shown, 14 - 12 = 2 hidden.
  const AssistantAnswer more =
      basketFacts(space.answerer(), marchPlan(12), space.first, space.second);
  EXPECT_EQ(testing::factsOf<AssistantBasket>(more).rows.size(), 12u);
  EXPECT_EQ(more.hiddenRows, 2);
}

TEST(BasketFacts, CheaperCountsWeighOneCurrencyOnly) {
  auto row = [](Money atFirst, Money atSecond) {
    return AssistantBasketRow{Uuid::random(), "X", {atFirst, 1}, {atSecond, 1}, std::nullopt};
  };
  // 200 EUR against 100 USD would be "lower" by the codes' text; it is
  // neither cheaper nor dearer.
  const std::vector<AssistantBasketRow> rows = {
      row(eur(200), eur(300)), row(eur(300), eur(200)), row(eur(250), eur(250)),
      row(eur(200), Money(100, kUSD)), row(Money(100, kUSD), eur(200))};
  // The first two rows give one point to each side; the equal pair and the two mixed-currency
  // pairs give none.
  EXPECT_EQ(cheaperCounts(rows), (std::pair<std::int64_t, std::int64_t>{1, 1}));
}

}  // namespace
}  // namespace basket_facts_test
}  // namespace coffer
