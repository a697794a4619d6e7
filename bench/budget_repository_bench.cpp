// The budget repository's reads for one month of a ten-year ledger
// (bench/ledger_fixture.h: 100,000 transactions, 300,000 entries, 5 of the 25
// accounts in foreign currencies with daily rates, 40 assignments a month)
// in an encrypted file that ran every migration. Measured: a budget month as
// the budget screen loads it (the month's activity in EUR and its
// assignments), and each of the two reads alone.
//
// Measured (Release, 8 shared cores, load average 6 to 8; the least CPU time
// of several repetitions), at 100,000 / 300,000 transactions
// (COFFER_BENCH_LEDGER_SCALE=3):
//   BM_BudgetMonth   5.1 ms / 14 ms
//   BM_Activity      5.2 ms / 17 ms
//   BM_Assignments   0.05 ms
// The activity loads only the rates of the month's currencies from a year
// before it; most of its time is the month's grouped query.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/ledger_fixture.h"
#include "core/dates/calendar_date.h"
#include "db/repositories/sql_budget_repository.h"

namespace {

using namespace coffer;
using bench::LedgerShape;
using bench::sharedLedger;

const YearMonth kMonth{2020, 6};

void BM_BudgetMonth(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlBudgetRepository repository(ledger.db());
  std::size_t categories = 0, assigned = 0;
  bool convertible = true;
  for (auto _ : state) {
    auto activity = repository.activity(kMonth, ledger.base);
    auto assignments = repository.assignments(kMonth);
    categories = activity.byCategory.size();
    assigned = assignments.size();
    convertible = activity.unconvertible.empty();
    benchmark::DoNotOptimize(activity.byCategory.size());
  }
  // Activity touches the income leaves too; spending alone reaches every
  // expense category in a month of about 830 transactions.
  if (categories < LedgerShape::budgetedCategories || !convertible)
    state.SkipWithError("unexpected activity");
  if (assigned != LedgerShape::budgetedCategories) state.SkipWithError("unexpected assignments");
}
BENCHMARK(BM_BudgetMonth)->Unit(benchmark::kMillisecond);

void BM_Activity(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlBudgetRepository repository(ledger.db());
  for (auto _ : state) {
    auto activity = repository.activity(kMonth, ledger.base);
    benchmark::DoNotOptimize(activity.byCategory.size());
  }
}
BENCHMARK(BM_Activity)->Unit(benchmark::kMillisecond);

void BM_Assignments(benchmark::State& state) {
  auto& ledger = sharedLedger();
  SqlBudgetRepository repository(ledger.db());
  for (auto _ : state) {
    auto assignments = repository.assignments(kMonth);
    benchmark::DoNotOptimize(assignments.size());
  }
}
BENCHMARK(BM_Assignments)->Unit(benchmark::kMillisecond);

}  // namespace
