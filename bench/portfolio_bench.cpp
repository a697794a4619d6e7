// The valuation changes of one investment account: 1,000 trades in ten
// securities over ten years, with a price for every security on every day.
// And the holdings and summaries the investments page works out on each
// load: 10,000 trades of 200 securities in four accounts, 5,000 prices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/investments/portfolio.h"
#include "core/investments/portfolio_summary.h"

namespace {

using namespace coffer;

struct Ledger {
  Uuid account = Uuid::timeOrdered();
  std::vector<Uuid> accounts;
  std::vector<Security> securities;
  std::vector<Trade> trades;
  std::vector<SecurityPrice> prices;
};

// How big a generated ledger is; no price count: one for every security on
// every day.
struct Shape {
  int securities = 10;
  int trades = 1000;
  int accounts = 1;
  std::optional<int> prices;
};

Ledger generatedLedger(Shape shape = {}) {
  const CurrencyCode eur = CurrencyCode::eur();
  const CalendarDate first{2015, 1, 1};
  const int days = 3653;
  std::mt19937 random(11);
  Ledger ledger;
  ledger.accounts.push_back(ledger.account);
  for (int i = 1; i < shape.accounts; ++i) ledger.accounts.push_back(Uuid::timeOrdered());
  std::vector<Uuid> securities;
  for (int i = 0; i < shape.securities; ++i) {
    securities.push_back(Uuid::timeOrdered());
    ledger.securities.push_back(Security{securities.back(), "Security " + std::to_string(i),
                                         std::nullopt, SecurityKind::fund, eur});
  }

  std::map<std::pair<Uuid, Uuid>, std::int64_t> held;
  std::vector<int> tradeDays;
  for (int i = 0; i < shape.trades; ++i) tradeDays.push_back(static_cast<int>(random() % days));
  std::sort(tradeDays.begin(), tradeDays.end());
  for (int day : tradeDays) {
    const Uuid& security = securities[random() % securities.size()];
    // One account draws nothing, so the one-account ledger stays as it was.
    const Uuid& account =
        shape.accounts > 1 ? ledger.accounts[random() % ledger.accounts.size()] : ledger.account;
    std::int64_t& units = held[{account, security}];
    int roll = static_cast<int>(random() % 10);
    TradeKind kind = roll < 6 || units == 0 ? TradeKind::buy
                     : roll < 9             ? TradeKind::sell
                                            : TradeKind::dividend;
    std::int64_t quantity = 0;
    if (kind == TradeKind::buy) quantity = 1 + static_cast<std::int64_t>(random() % 5'000'000'000);
    if (kind == TradeKind::sell) quantity = 1 + static_cast<std::int64_t>(random()) % units;
    units += kind == TradeKind::buy ? quantity : -quantity;
    ledger.trades.push_back(Trade{Uuid::timeOrdered(), account, security, kind,
                                  first.addingDays(day), Quantity{quantity},
                                  Money(1 + static_cast<std::int64_t>(random() % 1'000'000), eur),
                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  }
  const auto price = [&](const Uuid& security, int day) {
    ledger.prices.push_back(SecurityPrice{
        Uuid::timeOrdered(), security, first.addingDays(day),
        UnitPrice{1'000'000 + static_cast<std::int64_t>(random() % 100'000'000'000), eur}});
  };
  if (shape.prices) {
    for (int i = 0; i < *shape.prices; ++i)
      price(securities[random() % securities.size()], static_cast<int>(random() % days));
    std::sort(ledger.prices.begin(), ledger.prices.end(),
              [](const SecurityPrice& a, const SecurityPrice& b) { return a.date < b.date; });
  } else {
    for (int day = 0; day < days; ++day)
      for (const auto& security : securities) price(security, day);
  }
  return ledger;
}

void BM_ValuationChanges(benchmark::State& state) {
  Ledger ledger = generatedLedger();
  for (auto _ : state) {
    auto changes = Portfolio::valuationChanges(ledger.account, CurrencyCode::eur(), ledger.trades,
                                               ledger.prices);
    benchmark::DoNotOptimize(changes);
  }
}
BENCHMARK(BM_ValuationChanges)->Unit(benchmark::kMillisecond);

// The same figures from the gain recomputed on every date: the reference the
// one-pass computation is checked against.
void BM_ValuationChangesRecomputingEveryDate(benchmark::State& state) {
  Ledger ledger = generatedLedger();
  for (auto _ : state) {
    std::set<CalendarDate> dates;
    for (const auto& trade : ledger.trades) dates.insert(trade.date);
    for (const auto& price : ledger.prices)
      if (price.date >= *dates.begin()) dates.insert(price.date);
    std::vector<Trade> kept;
    for (const auto& trade : ledger.trades)
      if (trade.kind != TradeKind::dividend) kept.push_back(trade);
    std::int64_t previous = 0;
    std::map<CalendarDate, Money> changes;
    for (const auto& date : dates) {
      std::int64_t gain = Portfolio::valuationGain(kept, ledger.prices, date, CurrencyCode::eur());
      if (gain != previous) changes.emplace(date, Money(gain - previous, CurrencyCode::eur()));
      previous = gain;
    }
    benchmark::DoNotOptimize(changes);
  }
}
BENCHMARK(BM_ValuationChangesRecomputingEveryDate)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the investments page works out from the data it read, on the
// user-interface thread: the holdings as of today and one summary per
// currency. The page keeps this on its thread while it stays below 50 ms.
void BM_PageHoldings(benchmark::State& state) {
  const Ledger ledger =
      generatedLedger({.securities = 200, .trades = 10'000, .accounts = 4, .prices = 5'000});
  const CalendarDate today{2025, 1, 1};
  for (auto _ : state) {
    std::vector<Holding> holdings =
        Portfolio::holdings(ledger.securities, ledger.trades, ledger.prices, today);
    std::vector<PortfolioSummary> summaries = PortfolioSummary::of(holdings);
    benchmark::DoNotOptimize(holdings);
    benchmark::DoNotOptimize(summaries);
  }
  state.counters["holdings"] = static_cast<double>(
      Portfolio::holdings(ledger.securities, ledger.trades, ledger.prices, today).size());
}
BENCHMARK(BM_PageHoldings)->Unit(benchmark::kMillisecond);

}  // namespace
