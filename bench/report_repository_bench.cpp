// Report figures on the ten-year ledger (bench/ledger_fixture.h: 100,000
// transactions, 300,000 entries, one rate a day for five foreign
// currencies), in an encrypted file that ran every migration. Every figure
// is in EUR; about a fifth of the entries are in the foreign currencies and
// are converted per day.
//
// Measured (Release, shared machine, load average 11 to 14, so rough;
// medians of 3):
//   BM_SpendingByCategory/span:0        3.4 ms
//   BM_SpendingByCategory/span:1         53 ms
//   BM_SpendingByCategory/span:2        135 ms
//   BM_MonthFlows120                    102 ms
//   BM_NetWorthHistory120                63 ms
//   BM_TopMerchantsYear                 154 ms
//   BM_RecurrenceObservationsTwoYears    97 ms  (17,773 observations)
// A month or a year of spending walks the transactions by date and reads
// each one's categorised entries from a covering index. Spending over more
// than two years and month flows over more than 24 months walk every live
// transaction and every categorised entry side by side, both in
// transaction id order, and sum in the program: the engine's grouping sort
// of some 200,000 rows cost several times both passes. Net worth reads the
// live transactions' months by id and the account side of every entry by
// account, finding each entry's transaction in that list.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/ledger_fixture.h"
#include "db/figures/sql_report_repository.h"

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

// The outflows with a payee of the last two years, as recurrence detection
// reads them.
void BM_RecurrenceObservationsTwoYears(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  SqlReportRepository reports(ledger.db());
  std::size_t observations = 0;
  for (auto _ : state) {
    auto outcome = reports.recurrenceObservations(ledger.lastDay.addingDays(-730), ledger.lastDay,
                                                  ledger.base);
    observations = outcome.value.size();
    benchmark::DoNotOptimize(outcome.value.data());
  }
  state.counters["observations"] = static_cast<double>(observations);
  if (observations == 0) state.SkipWithError("no observations");
}
BENCHMARK(BM_RecurrenceObservationsTwoYears)->Unit(benchmark::kMillisecond);

}  // namespace
