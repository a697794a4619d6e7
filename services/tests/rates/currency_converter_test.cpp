#include "services/rates/currency_converter.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace currency_converter_test {
namespace {

using Source = FXRate::Source;
const CurrencyCode& EUR = CurrencyCode::eur();
const CurrencyCode& USD = CurrencyCode::usd();
const CurrencyCode& GBP = CurrencyCode::gbp();
const CurrencyCode& JPY = CurrencyCode::jpy();
const CalendarDate kDay{2025, 6, 30};

FXRate rate(const CurrencyCode& base, const CurrencyCode& quote, std::int64_t minor,
            std::int64_t scale, CalendarDate date = kDay, Source source = Source::published) {
  return FXRate(Uuid::random(), base, quote, minor, scale, date, source);
}

// Answers as the database's store does: the pair in either direction, dated
// on or before the day, chosen by FXRate::preferred within the age limit.
// `raw` hands back the newest rate of the pair without the age rule, as a
// careless implementation might.
class MemoryRates final : public FXRepository {
 public:
  explicit MemoryRates(std::vector<FXRate> rates, bool raw = false)
      : rates_(std::move(rates)), raw_(raw) {}

  std::vector<FXRate> allRates() override { return rates_; }
  void save(const FXRate& rate) override { rates_.push_back(rate); }
  bool deleteRate(const Uuid&) override { return false; }
  std::int64_t deleteRates(const std::vector<Uuid>&) override { return 0; }
  std::optional<FXRate> rate(const CurrencyCode& from, const CurrencyCode& to,
                             const CalendarDate& on) override {
    lookups.push_back(from);
    if (failing) throw std::runtime_error("disk gone");
    if (from == to) return std::nullopt;
    std::vector<FXRate> pair;
    for (const FXRate& r : rates_) {
      bool matches = (r.base == from && r.quote == to) || (r.base == to && r.quote == from);
      if (matches && (raw_ || r.date <= on)) pair.push_back(r);
    }
    if (raw_) return pair.empty() ? std::nullopt : std::optional<FXRate>(pair.front());
    return FXRate::preferred(pair, to, on, kMaxRateAgeDays);
  }

  std::vector<CurrencyCode> lookups;
  bool failing = false;

 private:
  std::vector<FXRate> rates_;
  bool raw_;
};

struct Converter {
  std::shared_ptr<MemoryRates> rates;
  CurrencyConverter converter;

  explicit Converter(std::vector<FXRate> stored, bool raw = false)
      : rates(std::make_shared<MemoryRates>(std::move(stored), raw)), converter(rates, EUR) {}
};

CurrencyConverter::Rollup rollup(std::int64_t total, CurrencyCodeSet unconvertible = {},
                                 std::optional<std::int64_t> age = std::nullopt) {
  return {Money(total, EUR), std::move(unconvertible), age};
}

TEST(CurrencyConverter, BaseAmountsAddUpWithoutLookups) {
  Converter c({});
  EXPECT_EQ(c.converter.rollUp({}, kDay), rollup(0));
  EXPECT_EQ(c.converter.rollUp({Money(1000, EUR), Money(-250, EUR), Money(5, EUR)}, kDay),
            rollup(755));
  EXPECT_TRUE(c.rates->lookups.empty());
}

TEST(CurrencyConverter, ConvertsEachForeignAmountWithOneLookupPerCurrency) {
  // EUR→USD stored from the base: a USD amount goes through the inverse.
  // Amounts of one currency share its lookup, each converted on its own.
  Converter c({rate(EUR, USD, 125, 2, kDay.addingDays(-3)), rate(GBP, EUR, 12, 1, kDay)});
  auto result = c.converter.rollUp(
      {Money(1000, EUR), Money(12500, USD), Money(0, USD), Money(1000, GBP)}, kDay);
  EXPECT_EQ(result, rollup(1000 + 10000 + 0 + 1200, {}, 3));
  EXPECT_EQ(c.rates->lookups, (std::vector<CurrencyCode>{USD, GBP}));
}

TEST(CurrencyConverter, CurrenciesWithoutARateAreNamedAndLeftOut) {
  // A zero amount still names its currency; a rate dated after the day is not
  // in force, nor is one beyond the age limit.
  Converter c({rate(EUR, USD, 11, 1, kDay.addingDays(1)),
               rate(EUR, GBP, 9, 1, kDay.addingDays(-kMaxRateAgeDays - 1))});
  auto result =
      c.converter.rollUp({Money(1000, EUR), Money(500, USD), Money(0, JPY), Money(7, GBP)}, kDay);
  EXPECT_EQ(result, rollup(1000, {USD, JPY, GBP}));
}

TEST(CurrencyConverter, ReportsTheAgeOfTheOldestRateUsed) {
  Converter c({rate(EUR, USD, 11, 1, kDay.addingDays(-kMaxRateAgeDays)),
               rate(EUR, GBP, 9, 1, kDay.addingDays(-2))});
  EXPECT_EQ(c.converter.rollUp({Money(900, GBP), Money(1100, USD)}, kDay).oldestRateAgeDays,
            kMaxRateAgeDays);
  EXPECT_EQ(c.converter.rollUp({Money(900, GBP)}, kDay).oldestRateAgeDays, 2);
}

TEST(CurrencyConverter, ARepositoryThatIgnoresTheAgeRuleDoesNotSlipAnOldRateIn) {
  Converter c({rate(EUR, USD, 11, 1, kDay.addingDays(-3 * 365))}, true);
  EXPECT_EQ(c.converter.rollUp({Money(1100, USD)}, kDay), rollup(0, {USD}));
}

TEST(CurrencyConverter, FailuresEndTheRollUp) {
  Converter overflowing({rate(EUR, USD, 1, 4)});
  EXPECT_EQ(testing::thrownFailure<MoneyError>(
                [&] { (void)overflowing.converter.rollUp({Money(INT64_MAX, USD)}, kDay); }),
            MoneyError(MoneyError::AmountOutOfBounds{std::to_string(INT64_MAX)}));

  // Each amount fits, their sum does not.
  Converter c({rate(EUR, USD, 1, 0)});
  EXPECT_EQ(testing::thrownFailure<MoneyError>([&] {
              (void)c.converter.rollUp({Money(INT64_MAX, EUR), Money(1, USD)}, kDay);
            }),
            MoneyError(MoneyError::AmountOutOfBounds{"1"}));
  EXPECT_EQ(testing::thrownFailure<MoneyError>([&] {
              (void)c.converter.rollUp({Money(INT64_MIN, EUR), Money(-1, EUR)}, kDay);
            }),
            MoneyError(MoneyError::AmountOutOfBounds{"-1"}));

  c.rates->failing = true;
  EXPECT_THROW((void)c.converter.rollUp({Money(1, EUR), Money(1, USD)}, kDay), std::runtime_error);
}

}  // namespace
}  // namespace currency_converter_test
}  // namespace coffer
