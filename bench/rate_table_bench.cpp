// Converting a ten-year ledger's amounts to the base currency with daily rates.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/money/exchange_rate.h"

namespace {

using namespace coffer;

// Builds 10,400 rates and 100,000 amounts before the timed loop, so that only the lookups and
// conversions are measured; the fixed seed draws the same numbers on every run.
void BM_ConvertHundredThousandAmounts(benchmark::State& state) {
  const CurrencyCode base = CurrencyCode::eur();
  const std::vector<CurrencyCode> foreign{CurrencyCode::usd(), CurrencyCode::gbp(),
                                          CurrencyCode::jpy(), CurrencyCode::chf()};
  const CalendarDate first{2016, 1, 1};
  std::mt19937 random(7);
  std::vector<FXRate> rates;
  for (const auto& currency : foreign) {
    for (int day = 0; day < 2600; ++day) {
      auto source = day % 50 == 0 ? FXRate::Source::typed : FXRate::Source::published;
      rates.emplace_back(Uuid::timeOrdered(), base, currency,
                         10000 + static_cast<int>(random() % 5000), 4,
                         first.addingDays(day * 365 * 10 / 2600), source);
    }
  }
  RateTable table(rates, base);
  std::vector<std::pair<Money, CalendarDate>> amounts;
  for (int i = 0; i < 100000; ++i) {
    // Minor units run from -500000 to 499999, so refunds are converted too.
    amounts.emplace_back(
        Money(static_cast<std::int64_t>(random() % 1000000) - 500000, foreign[i % 4]),
        first.addingDays(static_cast<std::int64_t>(random() % 3650)));
  }
  for (auto _ : state) {
    std::int64_t total = 0;
    for (const auto& [amount, on] : amounts) {
      // An amount without a conversion adds nothing to the sum, yet still counts as an item below.
      if (auto converted = table.converted(amount, on)) total += converted->minorUnits;
    }
    // Keeps the compiler from dropping the conversions, whose sum is otherwise unused.
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(amounts.size()));
}
BENCHMARK(BM_ConvertHundredThousandAmounts)->Unit(benchmark::kMillisecond);

}  // namespace
