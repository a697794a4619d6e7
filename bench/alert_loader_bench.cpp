// The ledger alerts loaded end to end from the ten-year ledger grown to 30
// outflows a day over the last 730 days with 200 regular payees
// (bench/alert_ledger.h), and the parts of one load on their own.
//
// Measured (Release, 8 shared cores, load average about 15; medians of 3,
// rough): 22,573 outflows in the 730 days, 200 recurring payments found,
// 20 alerts.
//   BM_AlertLoaderLoad                  1,028 ms
//   BM_AlertLoaderParts  observations     277 ms  (the repository's read and conversion)
//                        detector           2 ms
//                        budget month     718 ms  (ten years of carry-over, month by month)
//                        alerts            13 ms  (duplicates, unusual charges, rises, limits)
// The load is the two repository reads; the alert detectors take 13 ms.
//
// With the budget month's history read in one pass (Release, CPU time, load
// average 9 to 12; median of 3, rough), before -> after:
//   BM_AlertLoaderLoad                  1,265 -> 517 ms
//   BM_AlertLoaderParts  observations     204 -> 214 ms
//                        budget month     857 -> 253 ms
//
// With the budget's months kept by the repository between reads
// (Release, CPU time, load average 12; one run, rough): BM_AlertLoaderLoad
// 16 ms, of which the outflows 11.4, the detector 1.5 and the alerts 2.3;
// the budget month read again without a change costs next to nothing, and
// after a save in today's month about 1 ms (budget_engine_bench
// BM_EnvelopesAfterSave) against 20 read from the first month.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alert_ledger.h"
#include "core/budget/ledger_alerts.h"
#include "core/rules/recurrence_detector.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "db/repositories/sql_suggestion_repository.h"
#include "services/budget/alert_loader.h"
#include "services/budget/budget_engine.h"

namespace {

using namespace coffer;

AlertLoader loaderOver(const bench::Ledger& ledger) {
  return {std::make_shared<SqlReportRepository>(ledger.db()),
          std::make_shared<SqlScheduleRepository>(ledger.db()),
          std::make_shared<SqlSuggestionRepository>(ledger.db()),
          std::make_shared<SqlBudgetRepository>(ledger.db()),
          std::make_shared<SqlAccountRepository>(ledger.db()),
          std::make_shared<SqlCategoryRepository>(ledger.db())};
}

void BM_AlertLoaderLoad(benchmark::State& state) {
  auto& ledger = bench::alertLedger();
  const AlertLoader loader = loaderOver(ledger);
  std::size_t alerts = 0;
  for (auto _ : state) {
    auto loaded = loader.load(ledger.lastDay, ledger.base);
    alerts = loaded.size();
    benchmark::DoNotOptimize(loaded.data());
  }
  state.counters["alerts"] = static_cast<double>(alerts);
}
BENCHMARK(BM_AlertLoaderLoad)->Unit(benchmark::kMillisecond);

// The parts of one load, one after another.
void BM_AlertLoaderParts(benchmark::State& state) {
  auto& ledger = bench::alertLedger();
  const AlertLoader loader = loaderOver(ledger);
  const CalendarDate today = ledger.lastDay;
  const auto observations =
      loader.reports
          ->recurrenceObservations(today.addingDays(-AlertLoader::historyDays), today, ledger.base)
          .value;
  const auto candidates = RecurrenceDetector::subscriptionCandidates(
      observations, today, {}, RecurrenceDetector::kMinimumCount,
      RecurrenceDetector::kTolerancePercent);
  BudgetEngine engine(loader.budgets, loader.accounts, loader.categories, ledger.base);
  const auto budget = engine.categoryStates(YearMonth::of(today));
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        benchmark::DoNotOptimize(
            loader.reports->recurrenceObservations(today.addingDays(-730), today, ledger.base));
        break;
      case 1:
        benchmark::DoNotOptimize(RecurrenceDetector::subscriptionCandidates(
            observations, today, {}, RecurrenceDetector::kMinimumCount,
            RecurrenceDetector::kTolerancePercent));
        break;
      case 2:
        benchmark::DoNotOptimize(engine.categoryStates(YearMonth::of(today)));
        break;
      case 3:
        benchmark::DoNotOptimize(LedgerAlerts::build(observations, candidates, budget, {}, today));
        break;
    }
  }
  state.counters["observations"] = static_cast<double>(observations.size());
  state.counters["candidates"] = static_cast<double>(candidates.size());
}
BENCHMARK(BM_AlertLoaderParts)
    ->ArgName("observations0_detector1_budget2_alerts3")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
