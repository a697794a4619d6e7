/*
 * Exercises exchange rates held as an integer and a decimal scale (10856 at scale 4 is 1.0856
 * quote per base), from single conversions up to the lookup table. FXRate converts, inverts,
 * crosses and picks the preferred rate from a list. RateConversion and RateTable reach the same
 * answers by prepared routes, so their tests use convert() and preferred() as the reference.
 * Amounts are in minor units, which means a conversion also has to bridge the two currencies'
 * scales.
 */
#include "core/money/exchange_rate.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/support/json_support.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace exchange_rate_test {
namespace {

using Source = FXRate::Source;
const CurrencyCode& EUR = CurrencyCode::eur();
const CurrencyCode& USD = CurrencyCode::usd();
const CurrencyCode& GBP = CurrencyCode::gbp();
const CurrencyCode& JPY = CurrencyCode::jpy();

const CalendarDate kDay{2025, 6, 30};

// Each call draws a random id, so two rates built from the same arguments are not equal. Tests
// that expect a particular rate back keep the object and compare with that.
FXRate rate(const CurrencyCode& base, const CurrencyCode& quote, std::int64_t minor,
            std::int64_t scale, CalendarDate date = kDay, Source source = Source::published) {
  return FXRate(Uuid::random(), base, quote, minor, scale, date, source);
}

TEST(FXRate, ConvertsExactlyInBothDirections) {
  FXRate eurUsd = rate(EUR, USD, 10856, 4);
  EXPECT_EQ(eurUsd.convert(Money(10000, EUR)), Money(10856, USD));
  EXPECT_EQ(eurUsd.convert(Money(10000, USD)), Money(9211, EUR));  // 92.11 through the inverse
  // 10.50 EUR times 162.34 is 1704.57 yen; JPY has no minor digits, so the cents factor of 100 is
  // divided out before rounding.
  EXPECT_EQ(rate(EUR, JPY, 16234, 2).convert(Money(1050, EUR)), Money(1705, JPY));  // 1704.57
  EXPECT_EQ(rate(USD, EUR, 5, 1).convert(Money(1, USD)), Money(0, EUR));            // 0.5 to even
  EXPECT_EQ(rate(USD, EUR, 5, 1).convert(Money(3, USD)), Money(2, EUR));            // 1.5 to even
  EXPECT_EQ(rate(USD, EUR, 5, 1).convert(Money(-3, USD)), Money(-2, EUR));
  EXPECT_EQ(rate(EUR, USD, 0, 4).convert(Money(500, EUR)), Money(0, USD));
  // Going from quote to base would divide by the rate; a zero rate gives zero instead of failing.
  EXPECT_EQ(rate(EUR, USD, 0, 4).convert(Money(500, USD)), Money(0, EUR));
}

TEST(FXRate, ConversionFailures) {
  FXRate eurUsd = rate(EUR, USD, 10856, 4);
  // GBP is on neither side of the rate, and the error names the amount's currency first, then the
  // rate's base.
  EXPECT_EQ(testing::thrownFailure<MoneyError>([&] { (void)eurUsd.convert(Money(5, GBP)); }),
            MoneyError(MoneyError::CurrencyMismatch{GBP, EUR}));
  // The error carries the amount that was passed in, not the overflowing product.
  EXPECT_EQ(testing::thrownFailure<MoneyError>(
                [&] { (void)rate(EUR, USD, 1000, 0).convert(Money(INT64_MAX / 10, EUR)); }),
            MoneyError(MoneyError::AmountOutOfBounds{std::to_string(INT64_MAX / 10)}));
  // The true result would be close to zero, but a scale of 40 is beyond what the arithmetic
  // handles, so it is reported as out of bounds and not rounded to 0.
  EXPECT_EQ(testing::thrownFailure<MoneyError>(
                [&] { (void)rate(EUR, USD, 1, 40).convert(Money(-7, EUR)); }),
            MoneyError(MoneyError::AmountOutOfBounds{"-7"}));
}

// A conversion worked out once gives each amount what convert() gives it,
// result or error.
TEST(FXRate, ConversionWorkedOutOnceConvertsAsConvertDoes) {
  const CurrencyCode KWD = CurrencyCode::kwd();
  // The rates cover currencies with 0, 2 and 3 minor digits, a zero rate, a scale too large to
  // use, and a rate that overflows with large amounts, so results and errors are both compared.
  const std::vector<FXRate> rates = {
      rate(EUR, USD, 10856, 4), rate(EUR, JPY, 16234, 2), rate(USD, EUR, 5, 1),
      rate(EUR, USD, 0, 4),     rate(EUR, USD, 1, 40),    rate(EUR, KWD, 3321, 4),
      rate(JPY, EUR, 61, 4),    rate(EUR, USD, 1000, 0),  rate(EUR, USD, INT64_MAX, 18)};
  const std::vector<std::int64_t> amounts = {
      0, 1, -1, 3, -3, 10000, 1050, INT64_MAX / 10, INT64_MAX, -INT64_MAX};
  // Turns a thrown MoneyError into a value, so that one EXPECT_EQ compares either outcome. The
  // return type is spelled out because the two returns differ in type.
  auto outcome = [](auto&& convert) -> std::variant<Money, MoneyError> {
    try {
      return convert();
    } catch (const MoneyError& error) {
      return error;
    }
  };
  for (const FXRate& r : rates)
    for (const CurrencyCode& from : {r.base, r.quote, GBP}) {
      // Built outside outcome(), so constructing it must not throw even for GBP or an unusable
      // scale; the error has to wait until an amount is converted.
      const RateConversion conversion(r, from);
      for (std::int64_t amount : amounts)
        EXPECT_EQ(outcome([&] { return conversion(amount); }),
                  outcome([&] { return r.convert(Money(amount, from)); }))
            << r.base.code() << r.quote.code() << " " << r.rateMinor << "e-" << r.scale << " "
            << amount << " " << from.code();
    }
}

TEST(FXRate, Inverted) {
  FXRate eurUsd = rate(EUR, USD, 10856, 4, kDay, Source::typed);
  FXRate inverse = eurUsd.inverted();
  EXPECT_EQ(inverse.base, USD);
  EXPECT_EQ(inverse.quote, EUR);
  // The inverse scale is the old scale plus 8 plus the number of digits in rateMinor: 4 + 8 + 5 =
  // 17. The new integer is then 10^(17 + 4) / 10856, rounded.
  EXPECT_EQ(inverse.scale, 17);
  EXPECT_EQ(inverse.rateMinor, 92114959469417833);
  EXPECT_EQ(inverse.date, kDay);
  EXPECT_EQ(inverse.source, Source::typed);
  EXPECT_NE(inverse.id, eurUsd.id);

  struct Row {
    std::int64_t minor, scale, invMinor, invScale;
  };
  // Crossing a power of ten moves the scale by one: 9 and 99 give scales 9 and 10, while 10 and
  // 100 give 10 and 11. This keeps at least nine significant digits whatever the size of the rate.
  // A zero rate inverts to zero, and a scale of 38 is too large to invert and gives 0 at scale 0.
  for (auto r : {Row{0, 4, 0, 13}, Row{1, 0, 1000000000, 9}, Row{2, 0, 500000000, 9},
                 Row{-4, 1, -25000000000, 10}, Row{5, 38, 0, 0}, Row{INT64_MAX, 0, 108420217, 27},
                 Row{9, 0, 111111111, 9}, Row{10, 0, 1000000000, 10}, Row{99, 0, 101010101, 10},
                 Row{100, 0, 1000000000, 11}}) {
    FXRate inv = rate(EUR, USD, r.minor, r.scale).inverted();
    EXPECT_EQ(inv.rateMinor, r.invMinor) << r.minor;
    EXPECT_EQ(inv.scale, r.invScale) << r.minor;
  }
}

TEST(FXRate, Cross) {
  FXRate usd = rate(EUR, USD, 10856, 4);
  FXRate gbp = rate(EUR, GBP, 8412, 4);
  FXRate c = FXRate::cross(usd, gbp);
  EXPECT_EQ(c.base, USD);
  EXPECT_EQ(c.quote, GBP);
  // Both rates start from EUR, so USD to GBP is 0.8412 / 1.0856 = 0.774871039..., rounded at scale
  // 8.
  EXPECT_EQ(c.rateMinor, 77487104);
  EXPECT_EQ(c.scale, 8);
  EXPECT_EQ(c.source, Source::published);
  // One typed input makes the result typed, while a legacy one beside a published one leaves it
  // published.
  EXPECT_EQ(FXRate::cross(usd, rate(EUR, GBP, 8412, 4, kDay, Source::typed)).source, Source::typed);
  EXPECT_EQ(FXRate::cross(usd, rate(EUR, GBP, 8412, 4, kDay, Source::legacy)).source,
            Source::published);

  EXPECT_EQ(
      testing::thrownFailure<MoneyError>([&] { (void)FXRate::cross(usd, rate(USD, GBP, 1, 0)); }),
      MoneyError(MoneyError::CurrencyMismatch{EUR, USD}));
  // Rates of different days cannot be crossed. This is reported as a currency mismatch too, with
  // the shared base on both sides, which is why EUR appears twice.
  EXPECT_EQ(testing::thrownFailure<MoneyError>(
                [&] { (void)FXRate::cross(usd, rate(EUR, GBP, 1, 0, kDay.addingDays(1))); }),
            MoneyError(MoneyError::CurrencyMismatch{EUR, EUR}));
  // The first rate is the divisor, so it must not be zero.
  EXPECT_EQ(
      testing::thrownFailure<MoneyError>([&] { (void)FXRate::cross(rate(EUR, USD, 0, 4), gbp); }),
      MoneyError(MoneyError::AmountOutOfBounds{"0"}));
}

TEST(FXRate, PreferredFollowsTheOneRule) {
  FXRate oldTyped = rate(EUR, USD, 11000, 4, kDay.addingDays(-400), Source::typed);
  FXRate published = rate(EUR, USD, 10856, 4, kDay.addingDays(-1));
  FXRate recentTyped = rate(EUR, USD, 10500, 4, kDay.addingDays(-10), Source::typed);
  FXRate future = rate(EUR, USD, 9999, 4, kDay.addingDays(1), Source::typed);

  // Without a given limit a typed rate wins only while it is fairly recent: at 400 days it loses
  // to yesterday's published rate, but at 10 days it wins. Rates dated after the day asked for are
  // never chosen.
  EXPECT_EQ(FXRate::preferred({oldTyped, published}, USD, kDay, std::nullopt), published);
  EXPECT_EQ(FXRate::preferred({published, recentTyped, future}, USD, kDay, std::nullopt),
            recentTyped);
  EXPECT_EQ(FXRate::preferred({future}, USD, kDay, std::nullopt), std::nullopt);
  EXPECT_EQ(FXRate::preferred({}, USD, kDay, std::nullopt), std::nullopt);

  FXRate eightDays = rate(EUR, USD, 1, 0, kDay.addingDays(-8));
  // A limit is a hard cut-off in days, whereas no limit lets an old rate through when nothing
  // better exists.
  EXPECT_EQ(FXRate::preferred({eightDays}, USD, kDay, 7), std::nullopt);
  EXPECT_EQ(FXRate::preferred({eightDays}, USD, kDay, std::nullopt), eightDays);
  // A typed rate within a given limit beats a newer published one.
  FXRate typedFive = rate(EUR, USD, 2, 0, kDay.addingDays(-5), Source::typed);
  EXPECT_EQ(FXRate::preferred({typedFive, published}, USD, kDay, 7), typedFive);
  // With a limit of 4 the five-day-old typed rate is out of reach, so the published one is all
  // that remains.
  EXPECT_EQ(FXRate::preferred({typedFive, published}, USD, kDay, 4), published);
}

TEST(FXRate, PreferredTieBreaksDoNotDependOnOrder) {
  FXRate quoted = rate(EUR, USD, 1, 0);
  FXRate other = rate(USD, EUR, 1, 0);
  // The highest possible id would win a comparison of ids, so this shows that a rate quoted in the
  // target currency is preferred before ids are looked at.
  other.id = *Uuid::parse("FFFFFFFF-FFFF-4FFF-BFFF-FFFFFFFFFFFF");
  EXPECT_EQ(FXRate::preferred({quoted, other}, USD, kDay, std::nullopt), quoted);
  EXPECT_EQ(FXRate::preferred({other, quoted}, USD, kDay, std::nullopt), quoted);

  FXRate low = rate(EUR, USD, 1, 0), high = rate(EUR, USD, 2, 0);
  low.id = *Uuid::parse("0A000000-0000-4000-8000-000000000000");
  high.id = *Uuid::parse("A0000000-0000-4000-8000-000000000000");
  // With day, source and direction equal, the greater id decides, which makes the choice
  // independent of the list order.
  EXPECT_EQ(FXRate::preferred({high, low}, USD, kDay, std::nullopt), high);
  EXPECT_EQ(FXRate::preferred({low, high}, USD, kDay, std::nullopt), high);
}

TEST(FXRate, JsonForm) {
  FXRate r(*Uuid::parse("00000000-0000-4000-8000-000000000001"), EUR, USD, 10856, 4, {2025, 3, 7},
           Source::published);
  EXPECT_EQ(r.toJson(), json::parse(R"({"id":"00000000-0000-4000-8000-000000000001",
      "base":{"code":"EUR"},"quote":{"code":"USD"},"rateMinor":10856,"scale":4,
      "date":{"year":2025,"month":3,"day":7},"source":"published"})"));
  EXPECT_EQ(FXRate::fromJson(r.toJson()), r);

  FXRate noSource = json::parse(R"({"id":"00000000-0000-4000-8000-000000000001",
      "base":{"code":"EUR"},"quote":{"code":"USD"},"rateMinor":10856,"scale":-2,
      "date":{"year":2025,"month":3,"day":7},"source":null})")
                        .get<FXRate>();
  // A null source reads as typed and a negative scale is raised to 0, but an unknown source name
  // such as "Typed" with a capital is an error.
  EXPECT_EQ(noSource.source, Source::typed);
  EXPECT_EQ(noSource.scale, 0);
  EXPECT_THROW((void)json::parse(R"({"id":"00000000-0000-4000-8000-000000000001",
      "base":{"code":"EUR"},"quote":{"code":"USD"},"rateMinor":1,"scale":0,
      "date":{"year":2025,"month":3,"day":7},"source":"Typed"})")
                   .get<FXRate>(),
               DecodingError);
  EXPECT_EQ(FXRate(Uuid::random(), EUR, USD, 1, -3, kDay).scale, 0);
}

TEST(RateTable, KeepsOnlyDirectRatesTowardsTheBase) {
  // GBP to USD does not touch the base and EUR to EUR converts nothing, so both are left out.
  // Either direction counts: EUR to USD is filed under USD and used through its inverse.
  RateTable table({rate(GBP, USD, 12, 1), rate(EUR, EUR, 1, 0), rate(EUR, USD, 10856, 4),
                   rate(GBP, EUR, 117, 2)},
                  EUR);
  EXPECT_EQ(table.byCurrency().size(), 2u);
  EXPECT_EQ(table.byCurrency().at(USD).size(), 1u);
  EXPECT_EQ(table.byCurrency().at(GBP).size(), 1u);
  EXPECT_EQ(table.rate(EUR, kDay), std::nullopt);
  EXPECT_EQ(table.rate(JPY, kDay), std::nullopt);
  EXPECT_EQ(table.converted(Money(10000, USD), kDay), Money(9211, EUR));
  EXPECT_EQ(table.converted(Money(100, GBP), kDay), Money(117, EUR));
  // The base has no rate to itself, yet an amount already in it comes back unchanged.
  EXPECT_EQ(table.converted(Money(5, EUR), kDay), Money(5, EUR));
  EXPECT_EQ(table.converted(Money(5, JPY), kDay), std::nullopt);
  // The rate is 366 days old here, just past the default limit; the next check passes a limit of
  // 400 and finds it.
  EXPECT_EQ(table.converted(Money(10000, USD), kDay.addingDays(366)), std::nullopt);
  EXPECT_EQ(table.converted(Money(10000, USD), kDay.addingDays(366), 400), Money(9211, EUR));

  RateTable nothing({rate(GBP, USD, 12, 1)}, EUR);
  EXPECT_TRUE(nothing.byCurrency().empty());
}

// The table's binary searches must choose exactly what the linear rule chooses.
TEST(RateTable, AgreesWithPreferredOnRandomRates) {
  // The seed fixes currencies, dates and values, but ids come from Uuid::random, so ties settled
  // by id can fall differently on each run. Both sides see the same rates, so they must still
  // agree.
  std::mt19937 random(20251217);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 50; ++round) {
    std::vector<FXRate> rates;
    for (int i = 0; i < 40; ++i) {
      bool towards = pick(2) == 0;
      // All rates link USD and EUR, because preferred() takes only the target currency and would
      // otherwise mix pairs.
      FXRate r = rate(towards ? USD : EUR, towards ? EUR : USD, 1 + pick(100), pick(3),
                      kDay.addingDays(-pick(900)), static_cast<Source>(pick(3)));
      rates.push_back(r);
      // Repeats about one rate in four with the same day, direction and source but another id and
      // value, to force ties down to the id.
      if (pick(4) == 0)
        rates.push_back(FXRate(Uuid::random(), r.base, r.quote, 7, 0, r.date, r.source));
    }
    RateTable table(rates, EUR);
    for (int q = 0; q < 40; ++q) {
      // Ranges from 929 days before kDay to 20 after, so some queries can fall before the oldest
      // rate and others after the newest.
      CalendarDate on = kDay.addingDays(-pick(950) + 20);
      std::int64_t limit = pick(3) == 0 ? 30 : 365;
      EXPECT_EQ(table.rate(USD, on, limit), FXRate::preferred(rates, EUR, on, limit));
    }
  }
}

// Rates handed over grouped make the table the flat list makes, leaving out
// what does not belong in a list.
TEST(RateTable, GroupedRatesMakeTheTableTheFlatListMakes) {
  std::mt19937 random(20261219);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<FXRate> flat;
  std::unordered_map<CurrencyCode, std::vector<FXRate>> grouped;
  for (int i = 0; i < 120; ++i) {
    const CurrencyCode& other = pick(2) == 0 ? USD : GBP;
    const bool towards = pick(2) == 0;
    FXRate r = rate(towards ? other : EUR, towards ? EUR : other, 1 + pick(100), pick(3),
                    kDay.addingDays(-pick(60)), static_cast<Source>(pick(3)));
    flat.push_back(r);
    // The key is the currency on the other side from the base, whichever direction the rate has.
    grouped[other].push_back(r);
  }
  grouped[USD].push_back(rate(GBP, USD, 12, 1));  // links neither side with the base
  grouped[GBP].push_back(rate(EUR, USD, 11, 1));  // another currency's
  grouped[EUR].push_back(rate(EUR, EUR, 1, 0));
  // The subscript alone inserts an empty list. It must not show up as a currency in the table, or
  // the comparison of byCurrency() below would fail.
  grouped[JPY];  // empty
  const RateTable fromFlat(flat, EUR), fromGrouped(EUR, grouped);
  EXPECT_EQ(fromGrouped.byCurrency(), fromFlat.byCurrency());
  // Rates lie within the 60 days up to kDay, so the walk begins before the oldest possible one and
  // ends after the newest.
  for (int day = -70; day <= 5; ++day)
    for (const CurrencyCode& currency : {USD, GBP, JPY})
      EXPECT_EQ(fromGrouped.rate(currency, kDay.addingDays(day), 30),
                fromFlat.rate(currency, kDay.addingDays(day), 30));
}

}  // namespace
}  // namespace exchange_rate_test
}  // namespace coffer
