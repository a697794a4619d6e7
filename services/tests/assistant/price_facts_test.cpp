/*
 * Checks the price history priceFacts builds for one product from receipt lines in a real ledger
 * space. Purchases are seeded first, then the answer is asked for with a set of shops, where an
 * empty set means every shop. The expected figures follow from the price per item, which is the
 * amount paid over the quantity in thousandths. The tests cover the statistics, the order of
 * purchases, mixed currencies and products with nothing to show.
 */
#include "services/assistant/price_facts.h"

#include <gtest/gtest.h>

#include <set>

#include "core/assistant/price_facts.h"
#include "services/tests/assistant/receipt_fact_space.h"

namespace coffer {
namespace price_facts_test {
namespace {

using testing::kEUR;
using testing::kUSD;
using testing::ReceiptFactSpace;
using testing::SeedLine;

Money eur(std::int64_t minor) { return Money(minor, kEUR); }

// The filter is empty and the date lies after the purchases seeded in these tests, so the plan
// itself excludes none of them.
AssistantPlan anyPlan() { return testing::factPlan(TransactionFilter{}, {2025, 12, 1}); }

// A ledger with one product bought six times: four times at A, once at B, once without a shop. The
// IDs are member initialisers because the constructor body already needs them, and the base space
// must exist before they are made.
struct CoffeeShops : ReceiptFactSpace {
  Uuid coffee = product("Coffee");
  Uuid a = payee("Shop A");
  Uuid b = payee("Shop B");

  CoffeeShops() {
    write([&](Connection& db) {
      // 500 thousandths of a kilogram is half a kilogram, which makes the price per kilogram twice
      // the price per item.
      db.prepare("UPDATE product SET packageSizeMilli = 500, packageUnit = 'kilogram' WHERE id = ?")
          .bind(1, coffee.uuidString())
          .run();
    });
    buy({2025, 6, 3}, a, 1000, 100);
    buy({2025, 7, 1}, a, 1000, 300);
    buy({2025, 8, 9}, a, 1000, 100);
    buy({2025, 9, 1}, b, 1000, 50);
    buy({2025, 9, 2}, std::nullopt, 1000, 60);
    buy({2025, 9, 10}, a, 2000, 400);
  }

  // The amount is for the whole quantity: 2000 thousandths for 400 is two items at 200 each. The
  // purchase has this single line, so its total is the same amount.
  void buy(CalendarDate date, std::optional<Uuid> at, std::int64_t quantityMilli,
           std::int64_t minor) {
    purchase(date, minor, at, {bought(coffee, quantityMilli, minor)});
  }
};

TEST(PriceFacts, OneShopsPurchases) {
  CoffeeShops space;
  const AssistantAnswer answer =
      priceFacts(space.answerer(), anyPlan(), space.coffee, std::set<Uuid>{space.a});

  const auto& facts = testing::factsOf<AssistantPrice>(answer);
  EXPECT_EQ(facts.name, "Coffee");
  // The purchases at B and without a shop are not counted anywhere.
  EXPECT_EQ(facts.n, 4);
  EXPECT_EQ(answer.whole, (Measured<Money>{eur(0), 4}));
  // Prices per item 100, 300, 100, 200: the mean of 100 and 200.
  EXPECT_EQ(facts.typical, (Measured<Money>{eur(150), 4}));
  // Equal lows: the earlier one.
  EXPECT_EQ(facts.lowest, (DatedMoney{eur(100), {2025, 6, 3}}));
  EXPECT_EQ(facts.highest, (DatedMoney{eur(300), {2025, 7, 1}}));
  ASSERT_TRUE(facts.first && facts.latest);
  EXPECT_EQ(*facts.first,
            (AssistantPricePoint{{2025, 6, 3}, space.a, "Shop A", eur(100), eur(100), 1000}));
  // The unit price and the amount paid differ here, 200 against 400, which shows that the two are
  // not mixed up.
  EXPECT_EQ(*facts.latest,
            (AssistantPricePoint{{2025, 9, 10}, space.a, "Shop A", eur(200), eur(400), 2000}));
  // From 100 to 200 is a rise of 100 percent, or 10000 basis points. The 300 in between has no
  // part in it.
  EXPECT_EQ(facts.changeBasisPoints, 10000);
  ASSERT_EQ(facts.shops.size(), 1u);
  EXPECT_EQ(
      facts.shops[0],
      (AssistantShopPrice{space.a, "Shop A", {eur(150), 4}, {eur(100), {2025, 6, 3}}, eur(400)}));
  // 200 per item over a package of half a kilogram.
  EXPECT_EQ(facts.perPackage, eur(400));
  EXPECT_EQ(facts.packageUnit, PackageUnit::kilogram);
  EXPECT_EQ(facts.unit, std::nullopt);
  ASSERT_EQ(facts.purchases.size(), 4u);
  EXPECT_EQ(facts.purchases.front(), *facts.latest);
  EXPECT_EQ(facts.purchases.back(), *facts.first);

  // Every shop: one row each, cheapest median first; the purchase without a
  // shop has no name.
  const auto all =
      testing::factsOf<AssistantPrice>(priceFacts(space.answerer(), anyPlan(), space.coffee, {}));
  EXPECT_EQ(all.n, 6);
  ASSERT_EQ(all.shops.size(), 3u);
  EXPECT_EQ(all.shops[0].payeeID, space.b);
  EXPECT_EQ(all.shops[1].payeeID, std::nullopt);
  EXPECT_EQ(all.shops[1].name, std::nullopt);
  EXPECT_EQ(all.shops[2].payeeID, space.a);
}

TEST(PriceFacts, SameDayOrderAndAnUnpriceablePurchase) {
  ReceiptFactSpace space;
  const Uuid tea = space.product("Tea");
  // A quantity of one thousandth for this total has no price per item in
  // int64: the purchase is left out instead of failing every answer.
  space.purchase({2025, 4, 1}, 1, std::nullopt,
                 {ReceiptFactSpace::bought(tea, 1, std::int64_t{1} << 62)});
  // The cheaper purchase is written first on purpose. If same-day purchases kept the order of
  // writing, the change would be 250 to 1000, or 30000, instead of -7500.
  space.purchase({2025, 5, 1}, 250, std::nullopt, {ReceiptFactSpace::bought(tea, 1000, 250)});
  space.purchase({2025, 5, 1}, 1000, std::nullopt, {ReceiptFactSpace::bought(tea, 1000, 1000)});

  const auto facts =
      testing::factsOf<AssistantPrice>(priceFacts(space.answerer(), anyPlan(), tea, {}));
  EXPECT_EQ(facts.n, 2);
  // "…|1000|…" sorts before "…|250|…" as text.
  ASSERT_TRUE(facts.first && facts.latest);
  EXPECT_EQ(facts.first->paid, eur(1000));
  EXPECT_EQ(facts.latest->paid, eur(250));
  // (250 - 1000) / 1000 is -75 percent.
  EXPECT_EQ(facts.changeBasisPoints, -7500);
  EXPECT_EQ(facts.lowest, (DatedMoney{eur(250), {2025, 5, 1}}));
}

TEST(PriceFacts, TheLatestPurchasesCurrencyRules) {
  ReceiptFactSpace space;
  const Uuid tea = space.product("Tea");
  // Eleven euro purchases at 101 to 111 come before a single dollar one, so the latest purchase
  // has a currency the others lack.
  for (int day = 1; day <= 11; ++day) {
    space.purchase({2025, 3, day}, 100 + day, std::nullopt,
                   {ReceiptFactSpace::bought(tea, 1000, 100 + day)});
  }
  SeedLine dollars = ReceiptFactSpace::bought(tea, 1000, 300);
  dollars.currency = "USD";
  space.purchase({2025, 3, 20}, 300, std::nullopt, {dollars});

  const AssistantAnswer answer = priceFacts(space.answerer(), anyPlan(), tea, {});
  const auto& facts = testing::factsOf<AssistantPrice>(answer);
  // The count takes in both currencies, although the prices below are measured in dollars alone.
  EXPECT_EQ(facts.n, 12);
  EXPECT_EQ(answer.whole, (Measured<Money>{Money(0, kUSD), 12}));
  // Only the one USD purchase is measured.
  EXPECT_EQ(facts.typical, std::nullopt);
  EXPECT_EQ(facts.lowest, (DatedMoney{Money(300, kUSD), {2025, 3, 20}}));
  EXPECT_EQ(facts.highest, facts.lowest);
  // The first purchase is in euros and the latest in dollars, so no change can be worked out
  // between them.
  EXPECT_EQ(facts.changeBasisPoints, std::nullopt);
  ASSERT_TRUE(facts.first.has_value());
  EXPECT_EQ(facts.first->unitPrice, eur(101));
  // The ten newest, newest first.
  ASSERT_EQ(facts.purchases.size(), 10u);
  EXPECT_EQ(facts.purchases[0].date, (CalendarDate{2025, 3, 20}));
  // After 20 March come 11 March back to 3 March, nine more; the purchases of 1 and 2 March are
  // cut off.
  EXPECT_EQ(facts.purchases[9].date, (CalendarDate{2025, 3, 3}));
  // No package size stored.
  EXPECT_EQ(facts.perPackage, std::nullopt);
}

TEST(PriceFacts, NoPurchasesAndAMissingProduct) {
  CoffeeShops space;
  const Uuid nobody = space.payee("Nobody");
  // The product exists but this shop never sold it, so the name and package unit are still filled
  // while each figure taken from purchases is absent.
  const auto none = priceFacts(space.answerer(), anyPlan(), space.coffee, {nobody});
  const auto& facts = testing::factsOf<AssistantPrice>(none);
  EXPECT_EQ(facts.n, 0);
  EXPECT_EQ(none.whole, (Measured<Money>{eur(0), 0}));
  EXPECT_EQ(facts.name, "Coffee");
  EXPECT_EQ(facts.packageUnit, PackageUnit::kilogram);
  EXPECT_FALSE(facts.typical || facts.lowest || facts.highest || facts.first || facts.latest ||
               facts.changeBasisPoints || facts.perPackage);
  EXPECT_TRUE(facts.shops.empty() && facts.purchases.empty());

  // An ID without a product gives an answer that carries the ID asked for, not an exception.
  const Uuid unknown = Uuid::random();
  const auto missing =
      testing::factsOf<AssistantPrice>(priceFacts(space.answerer(), anyPlan(), unknown, {}));
  EXPECT_EQ(missing.productID, unknown);
  EXPECT_EQ(missing.name, "");
  EXPECT_EQ(missing.packageUnit, std::nullopt);
}

}  // namespace
}  // namespace price_facts_test
}  // namespace coffer
