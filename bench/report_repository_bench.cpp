// Report figures on the ten-year ledger (bench/ledger_fixture.h: 100,000
// transactions, 300,000 entries, one rate a day for five foreign
// currencies), in an encrypted file that ran every migration. Every figure
// is in EUR; about a fifth of the entries are in the foreign currencies and
// are converted per day.
//
// Measured (Release, shared cores, load average ~20; wall / CPU time):
//   BM_SpendingByCategory/span:0     9 ms /    6 ms
//   BM_SpendingByCategory/span:1   119 ms /   74 ms
//   BM_SpendingByCategory/span:2  1908 ms / 1087 ms
//   BM_MonthFlows120               300 to 680 ms / 290 to 360 ms
//   BM_NetWorthHistory120          256 to 392 ms / 249 to 263 ms
//   BM_TopMerchantsYear            288 ms /  195 ms
// Spending over all ten years walks the transactions by date and reads
// each one's categorised entries through the transaction index, so most of
// the entry rows are read at random; month flows and net worth read the
// entries in index order and each transaction's state and date from its
// covering index.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/ledger_fixture.h"
#include "db/repositories/sql_report_repository.h"

namespace {

using namespace coffer;

std::vector<YearMonth> allMonths(const bench::Ledger& ledger) {
  std::vector<YearMonth> months;
  for (YearMonth m = ledger.firstMonth; m <= ledger.lastMonth; m = m.next()) months.push_back(m);
  return months;
}

// Spending by category for the last month, the last year, all ten years.
void BM_SpendingByCategory(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  SqlReportRepository reports(ledger.db());
  const CalendarDate to = ledger.lastDay;
  const CalendarDate from = state.range(0) == 0   ? CalendarDate{2024, 12, 1}
                            : state.range(0) == 1 ? CalendarDate{2024, 1, 1}
                                                  : ledger.firstDay;
  std::size_t categories = 0;
  for (auto _ : state) {
    auto outcome = reports.spendingByCategory(from, to, ledger.base);
    categories = outcome.value.size();
    benchmark::DoNotOptimize(outcome.value.data());
  }
  if (categories == 0) state.SkipWithError("no spending");
}
BENCHMARK(BM_SpendingByCategory)
    ->ArgName("span")  // 0 month, 1 year, 2 all time
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

void BM_MonthFlows120(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  SqlReportRepository reports(ledger.db());
  const std::vector<YearMonth> months = allMonths(ledger);
  for (auto _ : state) {
    auto outcome = reports.monthFlows(months, ledger.base);
    benchmark::DoNotOptimize(outcome.value.data());
  }
  if (months.size() != 120) state.SkipWithError("not 120 months");
}
BENCHMARK(BM_MonthFlows120)->Unit(benchmark::kMillisecond);

void BM_NetWorthHistory120(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  SqlReportRepository reports(ledger.db());
  const std::vector<YearMonth> months = allMonths(ledger);
  for (auto _ : state) {
    auto outcome = reports.netWorthHistory(months, ledger.base);
    benchmark::DoNotOptimize(outcome.value.data());
  }
}
BENCHMARK(BM_NetWorthHistory120)->Unit(benchmark::kMillisecond);

void BM_TopMerchantsYear(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  SqlReportRepository reports(ledger.db());
  std::size_t merchants = 0;
  for (auto _ : state) {
    auto outcome = reports.topMerchants({2024, 1, 1}, ledger.lastDay, ledger.base, 10);
    merchants = outcome.value.size();
    benchmark::DoNotOptimize(outcome.value.data());
  }
  if (merchants != 10) state.SkipWithError("fewer than 10 merchants");
}
BENCHMARK(BM_TopMerchantsYear)->Unit(benchmark::kMillisecond);

}  // namespace
