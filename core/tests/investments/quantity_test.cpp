/*
 * Pins two fixed-point types held in an int64: Quantity counts hundred-millionths of a whole, and
 * UnitPrice counts millionths of a currency's minor unit. Tables drive text formatting and parsing
 * for both, and the later tests join them: fromAmount divides Money by a Quantity to get a price,
 * and value multiplies a price back into Money. Failure comes in two forms that callers must tell
 * apart. Text or amounts that give no result yield an empty optional, while arithmetic beyond
 * int64 throws MoneyError and malformed JSON throws DecodingError.
 */
#include "core/investments/quantity.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/support/json_support.h"

namespace coffer {
namespace quantity_test {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(QuantityTest, FormatsWithoutTrailingZerosOrGrouping) {
  struct Case {
    std::int64_t units;
    char separator;
    const char* text;
  };
  // 1'212'345'678 units split into 12 wholes and 12345678 hundred-millionths. Trailing zeros go,
  // and the separator goes with them when no decimals are left, so 300'000'000 is "3".
  const Case cases[] = {
      {300'000'000, ',', "3"},
      {100'000'000, '.', "1"},
      {250'000'000, ',', "2,5"},
      {1, '.', "0.00000001"},
      {1'212'345'678, ',', "12,12345678"},
      {0, ',', "0"},
      {123'456'700'000'000, '.', "1234567"},
      {kMax, '.', "92233720368.54775807"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Quantity{c.units}.formatted(c.separator), c.text) << c.units;
}

TEST(QuantityTest, ParsesWithTheSharedDecimalReader) {
  struct Case {
    const char* text;
    char separator;
    std::optional<std::int64_t> units;
  };
  // "1.234" is grouping because three digits follow the full stop, but "0.234" has the same shape
  // and still reads as a decimal, since a group cannot start with a bare zero.
  const Case cases[] = {
      {"1,5", ',', 150'000'000},
      {"1.5", ',', 150'000'000},        // a lone full stop not followed by three digits
      {"1.234", ',', 123'400'000'000},  // grouping
      {"0.234", ',', 23'400'000},
      {"0", ',', 0},
      {" 12,12345678 ", ',', 1'212'345'678},
      {"1\u00A0000,5", ',', 100'050'000'000},
      {"0,123456789", ',', std::nullopt},  // nine decimals are refused, not rounded
      {"-1", '.', std::nullopt},
      {"", '.', std::nullopt},
      {"abc", '.', std::nullopt},
      {"92233720369", '.', std::nullopt},  // beyond int64 units
  };
  for (const auto& c : cases) {
    auto parsed = Quantity::parse(c.text, c.separator);
    EXPECT_EQ(parsed ? std::optional(parsed->units) : std::nullopt, c.units) << c.text;
  }
}

TEST(QuantityTest, ArithmeticRefusesToWrap) {
  EXPECT_EQ(Quantity::fromWhole(3), Quantity{300'000'000});
  EXPECT_EQ(Quantity{5} + Quantity{7}, Quantity{12});
  // Subtraction may go below zero, although parsing refuses "-1".
  EXPECT_EQ(Quantity{5} - Quantity{7}, Quantity{-2});
  EXPECT_TRUE(Quantity::zero.isZero());
  EXPECT_FALSE(Quantity::zero.isPositive());
  EXPECT_LT(Quantity{1}, Quantity{2});

  try {
    (void)(Quantity{kMax} + Quantity{1});
    FAIL() << "expected amountOutOfBounds";
  } catch (const MoneyError& e) {
    // The payload is the int64 limit as text, not the sum that went past it.
    EXPECT_EQ(e, MoneyError(MoneyError::AmountOutOfBounds{std::to_string(kMax)}));
  }
  // -kMax - 1 is the lowest int64 and still fits, so 2 is the smallest amount that overflows here.
  EXPECT_THROW((void)(Quantity{-kMax} - Quantity{2}), MoneyError);
  // Times 100'000'000 this is 9'223'372'036'900'000'000, just above kMax.
  EXPECT_THROW(Quantity::fromWhole(92'233'720'369), MoneyError);
}

TEST(QuantityTest, JsonForm) {
  EXPECT_EQ(Quantity{250'000'000}.toJson(), json::parse(R"({"units":250000000})"));
  EXPECT_EQ(Quantity::fromJson(json::parse(R"({"units":250000000})")), Quantity{250'000'000});
  EXPECT_THROW(Quantity::fromJson(json::parse(R"({"units":2.5})")), DecodingError);
}

TEST(UnitPriceTest, FormatsWithTheCurrencyScaleAndUpToSixMoreDecimals) {
  struct Case {
    CurrencyCode currency;
    std::int64_t micros;
    char separator;
    const char* text;
  };
  // 123'456 micros are 0.123456 cents, hence 0.00123456 euros. The currency's own decimals stay
  // even when zero ("0.00", "1.000"); further ones appear only as needed.
  const Case cases[] = {
      {CurrencyCode::eur(), 1'250'000'000, ',', "12,50"},
      {CurrencyCode::eur(), 123'456, ',', "0,00123456"},
      {CurrencyCode::eur(), 12'345'678'900, ',', "123,456789"},
      {CurrencyCode::eur(), 0, '.', "0.00"},
      {CurrencyCode::jpy(), 1'500'000'000, '.', "1500"},
      {CurrencyCode::jpy(), 1'500'250'000, '.', "1500.25"},
      {CurrencyCode::kwd(), 1'000'000'000, '.', "1.000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ((UnitPrice{c.micros, c.currency}.formatted(c.separator)), c.text) << c.micros;
}

TEST(UnitPriceTest, ParsesWithScalePlusSixDecimals) {
  struct Case {
    const char* text;
    CurrencyCode currency;
    std::optional<std::int64_t> micros;
  };
  // Euros allow 2 + 6 decimals and yen 0 + 6, so the ninth and the seventh decimal are refused
  // instead of rounded.
  const Case cases[] = {
      {"12,5", CurrencyCode::eur(), 1'250'000'000},
      {"0,00123456", CurrencyCode::eur(), 123'456},
      {"0,001234567", CurrencyCode::eur(), std::nullopt},  // a ninth decimal
      {"1500,25", CurrencyCode::jpy(), 1'500'250'000},
      {"1500,2500001", CurrencyCode::jpy(), std::nullopt},
      {"-12,5", CurrencyCode::eur(), std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = UnitPrice::parse(c.text, c.currency, ',');
    EXPECT_EQ(parsed ? std::optional(parsed->micros) : std::nullopt, c.micros) << c.text;
    if (parsed) {
      EXPECT_EQ(parsed->currency, c.currency);
    }
  }
}

TEST(UnitPriceTest, PriceImpliedByAnAmount) {
  const auto& eur = CurrencyCode::eur();
  // 1000 cents over 3 is 333.333333 cents, which is 333'333'333 micros.
  EXPECT_EQ(UnitPrice::fromAmount(Money(1000, eur), Quantity::fromWhole(3)),
            (UnitPrice{333'333'333, eur}));
  EXPECT_EQ(UnitPrice::fromAmount(Money(3125, eur), Quantity{250'000'000}),
            (UnitPrice{1'250'000'000, eur}));
  // Half a micro rounds to the even neighbour, symmetrically.
  EXPECT_EQ(UnitPrice::fromAmount(Money(1, eur), Quantity{200'000'000'000'000})->micros, 0);
  // The quantity is 2'000'000 wholes, so 3 cents give 1.5 micros, which goes to 2.
  EXPECT_EQ(UnitPrice::fromAmount(Money(3, eur), Quantity{200'000'000'000'000})->micros, 2);
  EXPECT_EQ(UnitPrice::fromAmount(Money(-3, eur), Quantity{200'000'000'000'000})->micros, -2);
  EXPECT_EQ(UnitPrice::fromAmount(Money(1000, eur), Quantity::zero), std::nullopt);
  // A zero or negative quantity has no price, and neither has a quotient beyond int64.
  EXPECT_EQ(UnitPrice::fromAmount(Money(1000, eur), Quantity{-1}), std::nullopt);
  EXPECT_EQ(UnitPrice::fromAmount(Money(kMax, eur), Quantity{1}), std::nullopt);
}

TEST(UnitPriceTest, ValueOfAQuantityRoundsHalfToEven) {
  const auto& eur = CurrencyCode::eur();
  EXPECT_EQ((UnitPrice{1'250'000'000, eur}.value(Quantity{250'000'000})), Money(3125, eur));
  struct Case {
    std::int64_t micros;
    std::int64_t minorUnits;
  };
  // 1'000'000 micros make one cent, so these are exact halves: 1.5 and 2.5 both land on 2.
  const Case ties[] = {
      {500'000, 0}, {1'500'000, 2}, {2'500'000, 2}, {-500'000, 0}, {-1'500'000, -2}};
  for (const auto& c : ties)
    EXPECT_EQ((UnitPrice{c.micros, eur}.value(Quantity::fromWhole(1))), Money(c.minorUnits, eur))
        << c.micros;

  try {
    (void)UnitPrice{kMax, eur}.value(Quantity{kMax});
    FAIL() << "expected amountOutOfBounds";
  } catch (const MoneyError& e) {
    EXPECT_EQ(e, MoneyError(MoneyError::AmountOutOfBounds{std::to_string(kMax)}));
  }
}

TEST(UnitPriceTest, JsonForm) {
  UnitPrice price{1'250'000'000, CurrencyCode::eur()};
  const char* text = R"({"micros":1250000000,"currency":{"code":"EUR"}})";
  EXPECT_EQ(price.toJson(), json::parse(text));
  EXPECT_EQ(UnitPrice::fromJson(json::parse(text)), price);
  EXPECT_THROW(UnitPrice::fromJson(json::parse(R"({"micros":1})")), DecodingError);
}

}  // namespace
}  // namespace quantity_test
}  // namespace coffer
