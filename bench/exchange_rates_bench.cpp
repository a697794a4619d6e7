// Exchange rates on a long history (bench/rate_ledger.h): the rate screens'
// pairs built from 220,000 stored rates, and the net worth of 60 accounts in
// 30 currencies summed into EUR through the database's rate store, one lookup
// per foreign amount.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/rate_ledger.h"
#include "core/money/rate_pairs.h"
#include "db/repositories/sql_fx_repository.h"
#include "services/rates/currency_converter.h"

namespace {

using namespace coffer;
using namespace coffer::bench;

constexpr std::size_t kPairRates = 220'000;
constexpr int kAccounts = 60;

void BM_RatePairs(benchmark::State& state) {
  Ledger& ledger = rateLedger();
  std::vector<FXRate> rates = SqlFXRepository(ledger.db()).allRates();
  if (rates.size() < kPairRates) {
    state.SkipWithError("too few rates");
    return;
  }
  rates.erase(rates.begin() + kPairRates, rates.end());
  std::size_t points = 0;
  for (auto _ : state) {
    auto pairs = RatePairs::pairs(rates, ledger.lastDay);
    points = 0;
    for (const auto& pair : pairs) points += pair.history.size();
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["rates"] = static_cast<double>(rates.size());
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_RatePairs)->Unit(benchmark::kMillisecond);

void BM_NetWorthRollUp(benchmark::State& state) {
  Ledger& ledger = rateLedger();
  const std::vector<CurrencyCode>& codes = rateLedgerCurrencies();
  // EUR and 29 of the grown currencies, two accounts each.
  std::vector<Money> balances;
  for (int a = 0; a < kAccounts; ++a) {
    const CurrencyCode& currency = a < 2 ? ledger.base : codes[static_cast<std::size_t>(a / 2 - 1)];
    balances.emplace_back(1'000'000 + 7919 * a, currency);
  }
  CurrencyConverter converter(std::make_shared<SqlFXRepository>(ledger.db()), ledger.base);
  for (auto _ : state) {
    auto rollup = converter.rollUp(balances, ledger.lastDay);
    if (!rollup.unconvertible.empty()) state.SkipWithError("a currency without a rate");
    benchmark::DoNotOptimize(rollup);
  }
  state.counters["amounts"] = static_cast<double>(balances.size());
}
BENCHMARK(BM_NetWorthRollUp)->Unit(benchmark::kMillisecond);

}  // namespace
