/*
 * Checks the price arithmetic, the identity strings, the month count and the equality that price
 * facts rely on. Money is in cents and quantities are in thousandths, so 1500 stands for one and a
 * half items.
 */
#include "core/assistant/price_facts.h"

#include <gtest/gtest.h>

#include <functional>

namespace coffer {
namespace price_facts_test {
namespace {

const CurrencyCode kEur("EUR");

Money eur(std::int64_t minor) { return Money(minor, kEur); }

TEST(PriceFacts, PricePerItemAndPerPackage) {
  // 3.00 for 1.5 items is 2.00 each.
  EXPECT_EQ(assistantPricePerItem(eur(300), 1500), eur(200));
  // 1.00 for 3 items: 33.33... rounds to 33; 0.05 for 2: 2.5 to even 2.
  EXPECT_EQ(assistantPricePerItem(eur(100), 3000), eur(33));
  EXPECT_EQ(assistantPricePerItem(eur(5), 2000), eur(2));
  // 3.5 cents goes up to the even 4, just as 2.5 above goes down to 2, so ties don't always round
  // the same way.
  EXPECT_EQ(assistantPricePerItem(eur(7), 2000), eur(4));
  // A zero quantity must throw, since there is no price to give.
  EXPECT_THROW(assistantPricePerItem(eur(300), 0), MoneyError);
  // 2.00 for a 500 g pack is 4.00 a kilogram.
  EXPECT_EQ(assistantPricePerPackageUnit(eur(200), 500), eur(400));
  EXPECT_THROW(assistantPricePerPackageUnit(eur(200), 0), MoneyError);
}

TEST(PriceFacts, Identities) {
  // The identity joins the date, the shop or a dash, the amount 300 and the quantity. The other
  // amount, 200, is not part of it.
  const AssistantPricePoint noShop{{2024, 5, 1}, std::nullopt, std::nullopt,
                                   eur(200),     eur(300),     1500};
  EXPECT_EQ(noShop.identity(), "2024-05-01|-|300|1500");
  const Uuid shop = Uuid::random();
  AssistantPricePoint atShop = noShop;
  atShop.payeeID = shop;
  EXPECT_EQ(atShop.identity(), "2024-05-01|" + shop.uuidString() + "|300|1500");

  // With no shop the identity is only a dash, so two such prices in one list would share it.
  const AssistantShopPrice shopPrice{
      std::nullopt, std::nullopt, {eur(200), 1}, DatedMoney{eur(200), {2024, 5, 1}}, eur(300)};
  EXPECT_EQ(shopPrice.identity(), "-");

  const Uuid product = Uuid::random();
  // The unit is part of the identity, so one product bought by weight and by piece gives two
  // separate entries.
  const AssistantQuantity byKilo{product, "Apples", 2500, PackageUnit::kilogram, 2, eur(600)};
  AssistantQuantity byUnit = byKilo;
  byUnit.unit = PackageUnit::unit;
  AssistantQuantity noUnit = byKilo;
  noUnit.unit.reset();
  EXPECT_EQ(byKilo.identity(), product.uuidString() + "|kilogram");
  EXPECT_EQ(byUnit.identity(), product.uuidString() + "|unit");
  EXPECT_EQ(noUnit.identity(), product.uuidString() + "|-");
}

TEST(PriceFacts, MonthsSpanned) {
  // Counts the calendar months touched, both ends included, and not the days between. 31 December
  // to 1 January is two days but two months, and a reversed range gives no value.
  EXPECT_EQ(assistantMonthsSpanned({2024, 1, 10}, {2024, 3, 5}), 3);
  EXPECT_EQ(assistantMonthsSpanned({2024, 3, 5}, {2024, 3, 5}), 1);
  EXPECT_EQ(assistantMonthsSpanned({2023, 12, 31}, {2024, 1, 1}), 2);
  EXPECT_FALSE(assistantMonthsSpanned({2024, 3, 6}, {2024, 3, 5}));
}

TEST(PriceFacts, EqualityAndHash) {
  AssistantPrice price{Uuid::random(),
                       "Milk",
                       PackageUnit::litre,
                       1,
                       std::nullopt,
                       std::nullopt,
                       std::nullopt,
                       std::nullopt,
                       std::nullopt,
                       std::nullopt,
                       {},
                       std::nullopt,
                       std::nullopt,
                       {}};
  AssistantPrice other = price;
  EXPECT_EQ(price, other);
  EXPECT_EQ(std::hash<AssistantPrice>{}(price), std::hash<AssistantPrice>{}(other));
  // The litre set above is in another field, so this still changes the value. The hash has to
  // change with it, which shows that packageUnit feeds the hash.
  other.packageUnit = PackageUnit::litre;
  EXPECT_NE(price, other);
  EXPECT_NE(std::hash<AssistantPrice>{}(price), std::hash<AssistantPrice>{}(other));
}

}  // namespace
}  // namespace price_facts_test
}  // namespace coffer
