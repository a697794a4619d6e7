/*
 * Checks how a product's price change is found between its first and last purchase, and how such
 * changes are ranked. The first test hands observations straight to makeProductChange, which
 * returns a row or nothing for one product and one direction. The second runs productChangesFacts
 * over receipts in a ledger space, adding the window, the order and the cut to the plan's top.
 */
#include "services/assistant/product_changes_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/price_facts.h"
#include "services/tests/assistant/receipt_fact_space.h"

namespace coffer {
namespace product_changes_facts_test {
namespace {

using testing::kEUR;
using testing::kUSD;
using testing::ReceiptFactSpace;

// One purchase in March 2025. Euro and no unit are the defaults, so a case names them only where
// they matter.
struct Bought {
  int day;
  std::int64_t minor;
  CurrencyCode currency = kEUR;
  std::optional<PackageUnit> unit;
};

// Keeps the purchases in the order given, so a case can hand them over out of date order. Price
// and total are equal, as for a quantity of one.
std::vector<GroupedObservation> observed(const std::string& key,
                                         const std::vector<Bought>& purchases) {
  std::vector<GroupedObservation> out;
  for (const Bought& b : purchases) {
    out.push_back({.key = {.id = key, .label = "Rice"},
                   .amount = Money(b.minor, b.currency),
                   .total = Money(b.minor, b.currency),
                   .date = {2025, 3, b.day},
                   .unit = b.unit});
  }
  return out;
}

TEST(ProductChanges, OneProductsChange) {
  const std::string key = Uuid::random().uuidString();
  const std::int64_t huge = std::int64_t{1} << 62;
  struct Case {
    const char* what;
    std::vector<Bought> purchases;
    std::optional<std::int64_t> rise;
    std::optional<std::int64_t> fall;
  };
  // The change is (last - first) × 10000 / first, so 200 to 250 gives 50 × 10000 / 200 = 2500. An
  // equal price is neither a rise nor a fall, whatever happened in between. A first price of zero
  // cannot be divided by, and prices in two currencies cannot be compared.
  const std::vector<Case> cases = {
      {"dearer", {{1, 200}, {9, 250}}, 2500, std::nullopt},
      // −3333.3 truncated toward zero.
      {"cheaper", {{1, 300}, {9, 200}}, std::nullopt, -3333},
      {"back where it was", {{1, 200}, {5, 500}, {9, 200}}, std::nullopt, std::nullopt},
      {"ordered by date, not as read", {{9, 250}, {1, 200}}, 2500, std::nullopt},
      {"one purchase", {{1, 200}}, std::nullopt, std::nullopt},
      {"free at first", {{1, 0}, {9, 200}}, std::nullopt, std::nullopt},
      {"two currencies", {{1, 200}, {9, 250, kUSD}}, std::nullopt, std::nullopt},
      // (2^62 − 1) × 10000 leaves int64: no row rather than a wrapped one.
      {"change beyond int64", {{1, 1}, {9, huge}}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both directions are asked in each case, so a rise must also be missing from the falls and
    // the other way round.
    const auto rise = makeProductChange(key, observed(key, c.purchases), true);
    const auto fall = makeProductChange(key, observed(key, c.purchases), false);
    // Turning the row into an optional number lets one comparison check both whether there is a
    // row and its value.
    EXPECT_EQ(rise ? std::optional(rise->changeBasisPoints) : std::nullopt, c.rise);
    EXPECT_EQ(fall ? std::optional(fall->changeBasisPoints) : std::nullopt, c.fall);
  }
  // The key "-" is no product ID, so there is no row even though the prices rise.
  EXPECT_FALSE(makeProductChange("-", observed("-", {{1, 200}, {9, 250}}), true));

  // The middle purchase changes neither end, but it counts in n. A unit is reported only when the
  // purchases agree on it.
  const auto row = makeProductChange(
      key, observed(key, {{1, 200, kEUR, PackageUnit::kilogram}, {5, 220}, {9, 250}}), true);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->productID.uuidString(), key);
  EXPECT_EQ(row->name, "Rice");
  EXPECT_EQ(row->first, (DatedMoney{Money(200, kEUR), {2025, 3, 1}}));
  EXPECT_EQ(row->last, (DatedMoney{Money(250, kEUR), {2025, 3, 9}}));
  EXPECT_EQ(row->n, 3);
  // Kilogram and none differ.
  EXPECT_EQ(row->unit, std::nullopt);
  const auto weighed = makeProductChange(
      key,
      observed(key, {{1, 200, kEUR, PackageUnit::kilogram}, {9, 250, kEUR, PackageUnit::kilogram}}),
      true);
  ASSERT_TRUE(weighed.has_value());
  EXPECT_EQ(weighed->unit, PackageUnit::kilogram);
}

TEST(ProductChanges, RisesFromTheLedgerLargestFirst) {
  ReceiptFactSpace space;
  // Two products rise by 5000, one by 2500, one falls.
  std::vector<Uuid> products;
  // In basis points: 5000, 5000, 2500 and -3333. The tie between the first two puts the order of
  // equal changes to the test.
  const std::vector<std::pair<std::int64_t, std::int64_t>> prices = {
      {200, 300}, {100, 150}, {400, 500}, {300, 200}};
  for (std::size_t i = 0; i < prices.size(); ++i) {
    products.push_back(space.product("P" + std::to_string(i)));
    space.purchase({2025, 3, 2}, prices[i].first, std::nullopt,
                   {ReceiptFactSpace::bought(products[i], 1000, prices[i].first)});
    space.purchase({2025, 3, 20}, prices[i].second, std::nullopt,
                   {ReceiptFactSpace::bought(products[i], 1000, prices[i].second)});
  }
  // Outside the window.
  space.purchase({2025, 4, 2}, 999, std::nullopt,
                 {ReceiptFactSpace::bought(products[2], 1000, 999)});

  const AssistantPlan plan = testing::factPlan(
      TransactionFilter::fromThrough({2025, 3, 1}, {2025, 3, 31}), {2025, 4, 10}, /*top=*/2);
  const AssistantAnswer answer = productChangesFacts(space.answerer(), plan, true);
  const auto& facts = testing::factsOf<AssistantProductChanges>(answer);
  EXPECT_TRUE(facts.rise);
  ASSERT_EQ(facts.rows.size(), 2u);
  // The IDs are made at run time, so which of the tied products comes first has to be worked out
  // here: the smaller ID text.
  const bool firstSortsFirst = products[0].uuidString() < products[1].uuidString();
  EXPECT_EQ(facts.rows[0].productID, firstSortsFirst ? products[0] : products[1]);
  EXPECT_EQ(facts.rows[1].productID, firstSortsFirst ? products[1] : products[0]);
  EXPECT_EQ(facts.rows[0].changeBasisPoints, 5000);
  // Three products rise and two are kept. The falling one is not counted as hidden.
  EXPECT_EQ(answer.hiddenRows, 1);
  EXPECT_EQ(answer.query, plan.query);

  const AssistantAnswer falls = productChangesFacts(space.answerer(), plan, false);
  const auto& fallen = testing::factsOf<AssistantProductChanges>(falls);
  ASSERT_EQ(fallen.rows.size(), 1u);
  EXPECT_EQ(fallen.rows[0].productID, products[3]);
  EXPECT_EQ(fallen.rows[0].changeBasisPoints, -3333);
  EXPECT_EQ(falls.hiddenRows, 0);
}

}  // namespace
}  // namespace product_changes_facts_test
}  // namespace coffer
