// The valuation changes of one investment account: 1,000 trades in ten
// securities over ten years, with a price for every security on every day.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "core/investments/portfolio.h"

namespace {

using namespace coffer;

struct Ledger {
  Uuid account = Uuid::timeOrdered();
  std::vector<Trade> trades;
  std::vector<SecurityPrice> prices;
};

Ledger generatedLedger() {
  const CurrencyCode eur = CurrencyCode::eur();
  const CalendarDate first{2015, 1, 1};
  const int days = 3653;
  std::mt19937 random(11);
  Ledger ledger;
  std::vector<Uuid> securities;
  for (int i = 0; i < 10; ++i) securities.push_back(Uuid::timeOrdered());

  std::map<Uuid, std::int64_t> held;
  std::vector<int> tradeDays;
  for (int i = 0; i < 1000; ++i) tradeDays.push_back(static_cast<int>(random() % days));
  std::sort(tradeDays.begin(), tradeDays.end());
  for (int day : tradeDays) {
    const Uuid& security = securities[random() % securities.size()];
    std::int64_t& units = held[security];
    int roll = static_cast<int>(random() % 10);
    TradeKind kind = roll < 6 || units == 0 ? TradeKind::buy
                     : roll < 9             ? TradeKind::sell
                                            : TradeKind::dividend;
    std::int64_t quantity = 0;
    if (kind == TradeKind::buy) quantity = 1 + static_cast<std::int64_t>(random() % 5'000'000'000);
    if (kind == TradeKind::sell) quantity = 1 + static_cast<std::int64_t>(random()) % units;
    units += kind == TradeKind::buy ? quantity : -quantity;
    ledger.trades.push_back(Trade{Uuid::timeOrdered(), ledger.account, security, kind,
                                  first.addingDays(day), Quantity{quantity},
                                  Money(1 + static_cast<std::int64_t>(random() % 1'000'000), eur),
                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  }
  for (int day = 0; day < days; ++day)
    for (const auto& security : securities)
      ledger.prices.push_back(SecurityPrice{
          Uuid::timeOrdered(), security, first.addingDays(day),
          UnitPrice{1'000'000 + static_cast<std::int64_t>(random() % 100'000'000'000), eur}});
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

}  // namespace
