/*
 * Feeds hand-built price points of one product to PriceHistory and checks the figures it derives:
 * median, cheapest and latest price per shop, the shared unit, the change between first and last
 * price, and the price per package unit. A small builder fills in a one-piece EUR purchase, so a
 * test spells out just the fields it is about. Expected values are worked by hand and compared
 * exactly in minor units, which pins rounding as well as ordering. Input that cannot be priced
 * shows two outcomes, an empty optional or a thrown MoneyError, depending on the method called.
 */
#include "core/receipts/price_history.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/support/checked_int.h"

namespace coffer {
namespace price_history_test {
namespace {

const Uuid kProduct = *Uuid::parse("00000000-0000-0000-0000-000000000001");
// The two shop ids differ so that kShopA sorts before kShopB, which the tie-breaking by id relies
// on.
const Uuid kShopA = *Uuid::parse("00000000-0000-0000-0000-0000000000AA");
const Uuid kShopB = *Uuid::parse("00000000-0000-0000-0000-0000000000BB");

// Quantities are in thousandths, so the default of 1000 is one whole piece and the price per unit
// equals the amount passed in minor. Every point falls in January 2025, which makes the day alone
// decide the date order.
ProductPricePoint point(std::optional<Uuid> shop, int day, std::int64_t minor,
                        std::int64_t quantityMilli = 1000, const char* currency = "EUR",
                        std::optional<PackageUnit> unit = std::nullopt) {
  return ProductPricePoint{kProduct,
                           shop,
                           CalendarDate{2025, 1, day},
                           quantityMilli,
                           Money(minor, CurrencyCode(currency)),
                           unit};
}

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode("EUR")); }

TEST(PriceHistoryTest, EmptyHistoryHasNoFigures) {
  PriceHistory history({});
  EXPECT_TRUE(history.merchantPrices().empty());
  EXPECT_FALSE(history.commonUnit().has_value());
  EXPECT_FALSE(history.changeBasisPoints().has_value());
  EXPECT_FALSE(history.latestUnitPrice(Product{kProduct, "Rice", {}, 500, PackageUnit::kilogram})
                   .has_value());
  EXPECT_TRUE(history.currencies().empty());
  EXPECT_FALSE(history.hasSeveralShops());
}

TEST(PriceHistoryTest, ShopsAreOrderedByMedianThenId) {
  // The purchase without a shop and kShopA tie at a median of 95, so their ids decide. The missing
  // shop has the id "-", which sorts before a digit, and kShopB comes last with 110 although it
  // was bought from first.
  PriceHistory history({point(kShopB, 1, 110), point(kShopA, 2, 95), point(std::nullopt, 3, 95),
                        point(kShopB, 4, 110)});
  auto prices = history.merchantPrices();
  ASSERT_EQ(prices.size(), 3u);
  EXPECT_EQ(prices[0].id(), "-");
  EXPECT_EQ(prices[1].payeeID, kShopA);
  EXPECT_EQ(prices[2].payeeID, kShopB);
  // The second number is how many prices the median rests on, here the two purchases at 110.
  EXPECT_EQ(prices[2].median, (Measured<Money>{eur(110), 2}));
  EXPECT_EQ(prices[2].timesBought, 2);
  EXPECT_TRUE(history.hasSeveralShops());
}

TEST(PriceHistoryTest, MedianCheapestAndLatestOfOneShop) {
  // Sorted, the prices are 100, 110, 120, 130. With an even count the median is the mean of the
  // middle two, (110 + 120) / 2 = 115. The points are given out of price order, so taking the
  // middle of the input would not prove the sort.
  auto even = PriceHistory({point(kShopA, 1, 100), point(kShopA, 2, 120), point(kShopA, 3, 110),
                            point(kShopA, 4, 130)})
                  .merchantPrices();
  EXPECT_EQ(even[0].median, (Measured<Money>{eur(115), 4}));
  auto tie = PriceHistory({point(kShopA, 1, 100), point(kShopA, 2, 125)}).merchantPrices();
  EXPECT_EQ(tie[0].median.value, eur(112));  // 112.5 to even

  // Lowest paid twice: the earlier date; 3 items for 4.50 cost 1.50 each.
  auto shop = PriceHistory({point(kShopA, 5, 300), point(kShopA, 2, 150), point(kShopA, 3, 150),
                            point(kShopA, 9, 450, 3000)})
                  .merchantPrices()[0];
  // Three purchases cost 150 per piece, on days 2, 3 and 9. The earliest one is reported, even
  // though day 5 stands first in the input.
  EXPECT_EQ(shop.cheapest, (DatedMoney{eur(150), CalendarDate{2025, 1, 2}}));
  // The latest price is per piece, while latestPaid and latestQuantityMilli keep the line as
  // bought: 450 for 3000 thousandths.
  EXPECT_EQ(shop.latest, eur(150));
  EXPECT_EQ(shop.latestPaid, eur(450));
  EXPECT_EQ(shop.latestQuantityMilli, 3000);
}

TEST(PriceHistoryTest, LatestCurrencyDecidesWhatIsMeasured) {
  // The newest point is in USD, so the median and cheapest price leave the EUR points out, even
  // the numerically lower 50. The purchase count still covers both currencies and stays at 3.
  auto shop = PriceHistory({point(kShopA, 1, 50, 1000, "EUR"), point(kShopA, 2, 70, 1000, "EUR"),
                            point(kShopA, 3, 200, 1000, "USD")})
                  .merchantPrices()[0];
  EXPECT_EQ(shop.median, (Measured<Money>{Money(200, CurrencyCode("USD")), 1}));
  EXPECT_EQ(shop.cheapest.amount, Money(200, CurrencyCode("USD")));
  EXPECT_EQ(shop.timesBought, 3);
}

TEST(PriceHistoryTest, EffectiveUnits) {
  // The second point has a whole quantity and no unit, so it has no price unit. One point without
  // a unit is enough to leave the history and the shop without a common one.
  PriceHistory mixed(
      {point(kShopA, 1, 100, 1000, "EUR", PackageUnit::kilogram), point(kShopA, 2, 100, 1000)});
  EXPECT_FALSE(mixed.commonUnit().has_value());
  EXPECT_FALSE(mixed.merchantPrices()[0].unit.has_value());
  // A quantity of 1500 is not a whole number of pieces and therefore counts as weighed in
  // kilograms, which agrees with the unit stated on the second point.
  PriceHistory weighed(
      {point(kShopA, 1, 300, 1500), point(kShopA, 2, 100, 1000, "EUR", PackageUnit::kilogram)});
  EXPECT_EQ(weighed.commonUnit(), PackageUnit::kilogram);
  EXPECT_EQ(weighed.merchantPrices()[0].unit, PackageUnit::kilogram);
}

TEST(PriceHistoryTest, ChangeInBasisPoints) {
  // The change runs from the oldest to the newest price across shops: (125 - 100) * 10000 / 100 =
  // 2500.
  EXPECT_EQ(PriceHistory({point(kShopA, 1, 100), point(kShopB, 2, 125)}).changeBasisPoints(), 2500);
  // -1 * 10000 / 300 is -33.3, which rounds to -33.
  EXPECT_EQ(PriceHistory({point(kShopA, 1, 300), point(kShopA, 2, 299)}).changeBasisPoints(), -33);
  // Same date: ordered by identity text ("1000" before "999"), not as given.
  EXPECT_EQ(PriceHistory({point(kShopA, 1, 999), point(kShopA, 1, 1000)}).changeBasisPoints(), -10);
  EXPECT_FALSE(PriceHistory({point(kShopA, 1, 100)}).changeBasisPoints().has_value());
  EXPECT_FALSE(PriceHistory({point(kShopA, 1, 100), point(kShopA, 2, 100, 1000, "USD")})
                   .changeBasisPoints()
                   .has_value());
  // A first price of zero cannot be divided by, so there is no change to report.
  EXPECT_FALSE(PriceHistory({point(kShopA, 1, 0), point(kShopA, 2, 100)}).changeBasisPoints());
  // A point with quantity zero has no unit price. Here that gives an empty result, unlike
  // merchantPrices, which throws for such a point.
  EXPECT_FALSE(PriceHistory({point(kShopA, 1, 100, 0), point(kShopA, 2, 100)}).changeBasisPoints());
  // (last − first) × 10000 beyond int64 has no value instead of wrapping.
  EXPECT_FALSE(PriceHistory({point(kShopA, 1, 1), point(kShopA, 2, kInt64Max / 1000)})
                   .changeBasisPoints()
                   .has_value());
  // The product leaves int64 but the result fits: exact.
  EXPECT_EQ(PriceHistory({point(kShopA, 1, 100'000), point(kShopA, 2, 10'000'000'000'000'000)})
                .changeBasisPoints(),
            999'999'999'990'000);
}

TEST(PriceHistoryTest, LatestUnitPriceAndFailures) {
  PriceHistory history({point(kShopA, 1, 100), point(kShopA, 2, 120)});
  // The latest price of 120 buys a package of 500 thousandths of a kilogram, so a whole kilogram
  // costs 120 * 1000 / 500 = 240.
  EXPECT_EQ(history.latestUnitPrice(Product{kProduct, "Rice", {}, 500, PackageUnit::kilogram}),
            eur(240));
  // A package size of zero or a missing package yields no value rather than an exception.
  EXPECT_FALSE(history.latestUnitPrice(Product{kProduct, "Rice", {}, 0, PackageUnit::kilogram}));
  EXPECT_FALSE(history.latestUnitPrice(Product{kProduct, "Rice", {}, {}, {}}));
  // With a usable package but a purchase of quantity zero, the price itself cannot be computed and
  // the MoneyError reaches the caller.
  PriceHistory broken({point(kShopA, 1, 100, 0)});
  EXPECT_THROW(broken.merchantPrices(), MoneyError);
  EXPECT_THROW(broken.latestUnitPrice(Product{kProduct, "Rice", {}, 500, PackageUnit::kilogram}),
               MoneyError);
}

}  // namespace
}  // namespace price_history_test
}  // namespace coffer
