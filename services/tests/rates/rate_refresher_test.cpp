/*
 * Checks how RateRefresher turns a reference sheet into stored rates, using a real SQL store in a
 * test database and a provider that returns a fixed sheet. refreshAll covers the currencies passed
 * in plus those found in stored rates, and skips what is already there; refreshPair derives a
 * single pair and returns it every time. Both save each rate in its two directions and return what
 * they saved. The fixture joins store, provider and refresher, and the provider's fetch counter
 * shows when no request was needed.
 */
#include "services/rates/rate_refresher.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "db/repositories/sql_fx_repository.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace rate_refresher_test {
namespace {

using Source = FXRate::Source;
const CurrencyCode& EUR = CurrencyCode::eur();
const CurrencyCode& USD = CurrencyCode::usd();
const CurrencyCode& GBP = CurrencyCode::gbp();
const CurrencyCode& CHF = CurrencyCode::chf();
const CalendarDate kSheetDay{2024, 5, 3};

// Hands out one sheet and counts the fetches.
class FixedProvider final : public ExchangeRateProvider {
 public:
  // Returns a copy of the public sheet, so a repeated call gives the same figures and only the
  // counter changes.
  ReferenceRateSheet latestSheet() override {
    ++fetches;
    return sheet;
  }
  // Figures are a whole number and a count of decimals, so USD is 1.08 and GBP 0.85 per euro.
  // Quotes without a date count for the sheet's day; CHF has an earlier one of its own.
  ReferenceRateSheet sheet{kSheetDay,
                           EUR,
                           {{USD, {108, 2, std::nullopt}},
                            {GBP, {85, 2, std::nullopt}},
                            {CHF, {95, 2, CalendarDate{2024, 5, 2}}}}};
  int fetches = 0;
};

// The real store, failing its `failAt`-th save.
class FailingStore final : public FXRepository {
 public:
  // Keeps a reference, so the inner store must outlive this one. failAt counts from 1.
  FailingStore(SqlFXRepository& inner, int failAt) : inner_(inner), failAt_(failAt) {}
  std::vector<FXRate> allRates() override { return inner_.allRates(); }
  void save(const FXRate& rate) override {
    // Throws before the inner save, so the failing rate never reaches the database while earlier
    // ones stay in it.
    if (++saves_ == failAt_) throw std::runtime_error("disk full");
    inner_.save(rate);
  }
  bool deleteRate(const Uuid& id) override { return inner_.deleteRate(id); }
  std::int64_t deleteRates(const std::vector<Uuid>& ids) override {
    return inner_.deleteRates(ids);
  }
  std::optional<FXRate> rate(const CurrencyCode& from, const CurrencyCode& to,
                             const CalendarDate& on) override {
    return inner_.rate(from, to, on);
  }

 private:
  SqlFXRepository& inner_;
  int failAt_;
  int saves_ = 0;
};

// Members are built in the order declared: the store needs the database of the space, and the
// refresher needs the provider. GoogleTest makes a new fixture for each test, so rates and fetch
// counts start afresh.
struct Refresh : ::testing::Test {
  testing::TestSpace space;
  SqlFXRepository store{space.database};
  std::shared_ptr<FixedProvider> provider = std::make_shared<FixedProvider>();
  RateRefresher refresher{provider};
};

// A rate without its id. Ids differ from run to run, so expected rates can only be compared by
// these fields.
struct Pair {
  CurrencyCode base, quote;
  std::int64_t rateMinor, scale;
  CalendarDate date;
  Source source;
  bool operator==(const Pair&) const = default;
};

std::vector<Pair> figures(const std::vector<FXRate>& rates) {
  std::vector<Pair> out;
  for (const FXRate& r : rates)
    out.push_back({r.base, r.quote, r.rateMinor, r.scale, r.date, r.source});
  return out;
}

TEST_F(Refresh, NothingToRefreshFetchesNothing) {
  EXPECT_TRUE(refresher.refreshAll(EUR, {EUR}, store).empty());
  EXPECT_TRUE(refresher.refreshAll(EUR, {}, store).empty());
  EXPECT_TRUE(refresher.refreshPair(USD, USD, store).empty());
  // The base itself, an empty list with an empty store, and a pair of one currency with itself all
  // leave nothing to ask for, and this is settled before the provider is called.
  EXPECT_EQ(provider->fetches, 0);
}

TEST_F(Refresh, StoresBothDirectionsInCodeOrderOnce) {
  // GBP comes before USD although USD was asked for first, and the base is dropped from the list.
  // The reverse rates are rounded to 8 decimals: 1 / 0.85 = 1.17647059 is kept as 117647059, and 1
  // / 1.08 = 0.92592593 as 92592593.
  const std::vector<Pair> expected = {
      {EUR, GBP, 85, 2, kSheetDay, Source::published},
      {GBP, EUR, 117647059, 8, kSheetDay, Source::published},
      {EUR, USD, 108, 2, kSheetDay, Source::published},
      {USD, EUR, 92592593, 8, kSheetDay, Source::published},
  };
  auto first = refresher.refreshAll(EUR, {USD, GBP, EUR}, store);
  EXPECT_EQ(provider->fetches, 1);
  EXPECT_EQ(figures(first), expected);
  EXPECT_EQ(store.allRates().size(), 4u);

  // The same sheet again stores nothing.
  EXPECT_TRUE(refresher.refreshAll(EUR, {USD, GBP}, store).empty());
  // The sheet has to be fetched again to find out that it holds nothing new.
  EXPECT_EQ(provider->fetches, 2);
  EXPECT_EQ(store.allRates().size(), 4u);
}

TEST_F(Refresh, CurrenciesOfStoredRatesAreRefreshedToo) {
  // An old USD→CHF rate brings CHF (and USD) in; a typed rate of the sheet's
  // day and pair does not stop the published one.
  store.save(FXRate(Uuid::random(), USD, CHF, 9, 1, CalendarDate{2020, 1, 1}, Source::typed));
  // Being already stored stops a rate only when it is a published one, so this typed rate must not
  // make the refresher skip EUR to USD.
  store.save(FXRate(Uuid::random(), EUR, USD, 11, 1, kSheetDay, Source::typed));
  auto saved = refresher.refreshAll(EUR, {}, store);
  std::vector<std::pair<CurrencyCode, CurrencyCode>> pairs;
  for (const FXRate& r : saved) pairs.emplace_back(r.base, r.quote);
  EXPECT_EQ(pairs, (std::vector<std::pair<CurrencyCode, CurrencyCode>>{
                       {EUR, CHF}, {CHF, EUR}, {EUR, USD}, {USD, EUR}}));
  EXPECT_EQ(saved[0].date, (CalendarDate{2024, 5, 2}));  // the quote's own date
  // The two typed rates stay beside the four published ones.
  EXPECT_EQ(store.allRates().size(), 6u);
}

TEST_F(Refresh, RefreshPairStoresWhatTheSheetGivesEachTime) {
  auto first = refresher.refreshPair(USD, GBP, store);
  // The pair is crossed through the euro: 0.85 / 1.08 = 0.78703704 one way and 1.08 / 0.85 =
  // 1.27058824 the other. Each direction is worked out from the quotes, not by inverting the
  // rounded result.
  ASSERT_EQ(figures(first), (std::vector<Pair>{
                                {USD, GBP, 78703704, 8, kSheetDay, Source::published},
                                {GBP, USD, 127058824, 8, kSheetDay, Source::published},
                            }));
  auto again = refresher.refreshPair(USD, GBP, store);
  // Unlike refreshAll, the second call returns both rates again, though the store still ends up
  // with two.
  EXPECT_EQ(again.size(), 2u);
  // The store keeps one published rate per day and ordered pair.
  EXPECT_EQ(figures(store.allRates()).size(), 2u);
  // The sheet has no yen quote, which gives an empty result and not an error.
  EXPECT_TRUE(refresher.refreshPair(USD, CurrencyCode::jpy(), store).empty());
}

TEST_F(Refresh, AFailedWriteKeepsWhatWasStoredBefore) {
  // Saves run in code order, so the two GBP directions succeed and the third save, EUR to USD,
  // throws. The refresher passes the exception on and does not undo the first two.
  FailingStore failing(store, 3);
  EXPECT_THROW((void)refresher.refreshAll(EUR, {USD, GBP}, failing), std::runtime_error);
  EXPECT_EQ(figures(store.allRates()).size(), 2u);  // EUR↔GBP
}

}  // namespace
}  // namespace rate_refresher_test
}  // namespace coffer
