// The rate screens on a long history (bench/rate_ledger.h): the pairs the
// screens list, newest first, from the newest 50,000 stored rates across
// the ledger's 30 grown pairs; and the page of one pair with 2,000 dated
// rates, built and painted for the first time (its chart and its history).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <memory>
#include <vector>

#include "app/currencies/rate_lines.h"
#include "app/currencies/rate_pair_view.h"
#include "app/model/coffer_store.h"
#include "bench/rate_ledger.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "db/repositories/sql_fx_repository.h"

namespace {

using namespace coffer;
using namespace coffer::bench;

constexpr std::size_t kListedRates = 50'000;
constexpr int kChartPoints = 2'000;

void BM_ListedPairs(benchmark::State& state) {
  Ledger& ledger = rateLedger();
  std::vector<FXRate> rates = SqlFXRepository(ledger.db()).allRates();
  if (rates.size() < kListedRates) {
    state.SkipWithError("too few rates");
    return;
  }
  rates.erase(rates.begin() + kListedRates, rates.end());
  std::size_t pairs = 0;
  for (auto _ : state) {
    auto listed = pairsByNewest(rates, ledger.lastDay);
    pairs = listed.size();
    benchmark::DoNotOptimize(listed);
  }
  state.counters["rates"] = static_cast<double>(rates.size());
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_ListedPairs)->Unit(benchmark::kMillisecond);

void BM_PairPageFirstPaint(benchmark::State& state) {
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  std::vector<FXRate> rates;
  std::int64_t level = 10800;
  for (int day = 0; day < kChartPoints; ++day) {
    level += (day * 7919) % 41 - 20;
    rates.emplace_back(Uuid::random(), CurrencyCode::eur(), CurrencyCode::usd(), level, 4,
                       CalendarDate{2026, 3, 15}.addingDays(-day),
                       day % 5 == 0 ? FXRate::Source::typed : FXRate::Source::published);
  }
  store.currenciesArea().setRates(rates);
  for (auto _ : state) {
    RatePairView page(store, "EUR-USD", nullptr, RateNavigation{});
    page.resize(800, 900);
    page.show();
    QApplication::processEvents();
    QPixmap painted = page.grab();
    benchmark::DoNotOptimize(painted);
  }
  state.counters["points"] = kChartPoints;
}
BENCHMARK(BM_PairPageFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
