// The weekly summary and the day notice, loaded end to end from the
// ten-year ledger as of its last day.
//
// Measured (RelWithDebInfo, 8 shared cores under load; rough):
//   BM_WeeklySummaryLoad            24 ms   (nine weekly category reads)
//   BM_DayNoticeLoad             1,759 ms
//   BM_DayNoticeParts  0 the day's transactions   0.2 ms
//                      1 budget month         1,312 ms  (ten years of carry-over, month by month)
//                      2 balances, categories, types  14 ms
// The day notice is the budget engine's month; the rest takes 15 ms.
//
// With the budget month's history read in one pass (Release, CPU time, load
// average about 10; median of 3, rough): BM_DayNoticeLoad 721 -> 271 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/ledger_fixture.h"
#include "core/search/transaction_filter.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_account_type_repository.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/budget/budget_engine.h"
#include "services/reports/weekly_summary_loader.h"
#include "services/rules/day_notice_loader.h"

namespace {

using namespace coffer;

void BM_WeeklySummaryLoad(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  const WeeklySummaryLoader loader{ledger.db()};
  for (auto _ : state) {
    WeeklySummary summary = loader.load(ledger.lastDay, ledger.base);
    benchmark::DoNotOptimize(summary.spent.minorUnits);
  }
}
BENCHMARK(BM_WeeklySummaryLoad)->Unit(benchmark::kMillisecond);

void BM_DayNoticeLoad(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  const DayNoticeLoader loader{std::make_shared<SqlTransactionRepository>(ledger.db()),
                               std::make_shared<SqlCategoryRepository>(ledger.db()),
                               std::make_shared<SqlAccountRepository>(ledger.db()),
                               std::make_shared<SqlBudgetRepository>(ledger.db()),
                               std::make_shared<SqlAccountTypeRepository>(ledger.db())};
  for (auto _ : state) {
    DayNotice notice = loader.load(ledger.lastDay, ledger.base);
    benchmark::DoNotOptimize(notice.movements);
  }
}
BENCHMARK(BM_DayNoticeLoad)->Unit(benchmark::kMillisecond);

// The reads behind one day notice, one at a time.
void BM_DayNoticeParts(benchmark::State& state) {
  auto& ledger = bench::sharedLedger();
  auto accounts = std::make_shared<SqlAccountRepository>(ledger.db());
  auto categories = std::make_shared<SqlCategoryRepository>(ledger.db());
  auto budgets = std::make_shared<SqlBudgetRepository>(ledger.db());
  TransactionFilter filter;
  filter.dates = DateWindow::between(ledger.lastDay, ledger.lastDay);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        benchmark::DoNotOptimize(SqlTransactionRepository(ledger.db())
                                     .filteredTransactionsAsOf(filter, ledger.lastDay)
                                     .size());
        break;
      case 1:
        benchmark::DoNotOptimize(BudgetEngine(budgets, accounts, categories, ledger.base)
                                     .categoryStates(YearMonth::of(ledger.lastDay))
                                     .categories.size());
        break;
      default:
        benchmark::DoNotOptimize(accounts->balances(false).size());
        benchmark::DoNotOptimize(categories->categories(true).size());
        benchmark::DoNotOptimize(SqlAccountTypeRepository(ledger.db()).catalog().byID.size());
    }
  }
}
BENCHMARK(BM_DayNoticeParts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
