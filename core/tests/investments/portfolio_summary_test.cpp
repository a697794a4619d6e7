/*
 * Checks how holdings are summed into one PortfolioSummary per currency. The constructor sums the
 * holdings it is given in one currency, while `of` splits a mixed list by currency and orders the
 * results. The helpers build holdings directly from chosen amounts, with no trades or prices
 * behind them, so each expected total can be added up by hand.
 */
#include "core/investments/portfolio_summary.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/money/money.h"

namespace coffer {
namespace portfolio_summary_test {
namespace {

// Amounts are in cents, so eur(12'000) is €120.00.
Money eur(std::int64_t cents) { return {cents, CurrencyCode::eur()}; }

// A holding of `units` whole units in the cost's currency.
Holding holding(std::int64_t units, Money cost, std::optional<Money> value, Money realized,
                Money dividends) {
  // The security takes its currency from the cost, which is how one helper serves the tests with
  // several currencies.
  Holding h{.security = Security{.id = Uuid::random(), .name = "Fund", .currency = cost.currency},
            .accountID = Uuid::random(),
            .quantity = Quantity{units * Quantity::unitsPerWhole},
            .cost = cost,
            .value = value,
            .realized = realized,
            .dividends = dividends};
  // Without a value the unrealised gain stays unset, which is the state the summary has to handle
  // by falling back on the cost.
  if (value) h.unrealized = Money(value->minorUnits - cost.minorUnits, cost.currency);
  return h;
}

TEST(PortfolioSummary, OpenHoldingsMakeTheValueAndEveryHoldingTheGainsAndDividends) {
  const std::vector<Holding> holdings = {
      holding(10, eur(10'000), eur(12'000), eur(500), eur(100)),
      // No value: its cost counts as its value, and nothing as unrealised.
      holding(2, eur(3'000), std::nullopt, eur(0), eur(0)),
      // Sold out: only its realised gain and dividends count.
      holding(0, eur(0), eur(0), eur(-700), eur(40)),
  };
  const PortfolioSummary summary(CurrencyCode::eur(), holdings);
  // 12'000 from the valued holding and 3'000 from the cost of the unvalued one.
  EXPECT_EQ(summary.value, eur(15'000));
  EXPECT_EQ(summary.cost, eur(13'000));
  EXPECT_EQ(summary.unrealized, eur(2'000));
  EXPECT_EQ(summary.realized, eur(-200));
  EXPECT_EQ(summary.dividends, eur(140));
  // 2'000 unrealised, less 200 realised, plus 140 of dividends.
  EXPECT_EQ(summary.totalReturn(), eur(1'940));
}

TEST(PortfolioSummary, ACurrencyAllSoldKeepsItsGainsWithNothingOpen) {
  const PortfolioSummary summary(CurrencyCode::eur(),
                                 {holding(0, eur(0), eur(0), eur(900), eur(60))});
  EXPECT_EQ(summary.value, eur(0));
  EXPECT_EQ(summary.cost, eur(0));
  EXPECT_EQ(summary.unrealized, eur(0));
  EXPECT_EQ(summary.totalReturn(), eur(960));
}

TEST(PortfolioSummary, OneSummaryPerCurrencyByValueWithoutConversion) {
  const Money usd(90'000, CurrencyCode::usd());
  const Money jpy(50'000, CurrencyCode::jpy());
  const std::vector<Holding> holdings = {
      holding(1, eur(1'000), eur(1'000), eur(0), eur(0)),
      holding(1, usd, usd, Money(0, CurrencyCode::usd()), Money(0, CurrencyCode::usd())),
      holding(1, jpy, jpy, Money(0, CurrencyCode::jpy()), Money(0, CurrencyCode::jpy())),
      holding(1, eur(500), eur(600), eur(0), eur(0)),
  };
  const std::vector<PortfolioSummary> summaries = PortfolioSummary::of(holdings);
  ASSERT_EQ(summaries.size(), 3u);
  // The order follows the plain count of smallest units, 90'000 before 50'000 before 1'600,
  // although the euro holdings come first in the input.
  EXPECT_EQ(summaries[0].currency, CurrencyCode::usd());
  EXPECT_EQ(summaries[1].currency, CurrencyCode::jpy());
  EXPECT_EQ(summaries[2].currency, CurrencyCode::eur());
  EXPECT_EQ(summaries[2].value, eur(1'600));
  EXPECT_TRUE(PortfolioSummary::of({}).empty());
}

TEST(PortfolioSummary, SumsBeyondTheIntegerRangeAreRefusedNotWrapped) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::vector<Holding> big = {holding(1, eur(kMax), eur(kMax), eur(0), eur(0)),
                                    holding(1, eur(1), eur(1), eur(0), eur(0))};
  EXPECT_THROW(PortfolioSummary::of(big), MoneyError);
  // Each sum fits, their total return does not.
  const std::vector<Holding> returns = {holding(0, eur(0), eur(0), eur(kMax), eur(kMax))};
  // Realised gains and dividends are both at the maximum. The constructor itself throws, so a
  // summary whose total return does not fit is never built.
  EXPECT_THROW(PortfolioSummary(CurrencyCode::eur(), returns), MoneyError);
}

}  // namespace
}  // namespace portfolio_summary_test
}  // namespace coffer
