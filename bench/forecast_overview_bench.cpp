// The forecast over 24 months and the overview details, loaded end to end
// from the ten-year ledger grown with 200 commitments and 20 loans
// (bench/forecast_ledger.h), as of its last day.
//
// Measured (Release, 8 shared cores, load average about 20; rough):
//   BM_ForecastLoad/24             568 ms CPU  (target 100 ms: missed)
//   BM_OverviewDetailsLoad         p50 303 ms, p95 349 ms CPU (target p95 100 ms: missed)
//   BM_ForecastOverviewParts  0 detected subscriptions   207 ms
//                             1 recurrent payees         206 ms
// The outflows of the last two years are read once, led by the transactions
// of the range, and serve both detections; the forecast's remaining time is
// its grouped sums over the ledger.
//
// With the outflows with a payee kept by day and each account's account-side
// sum kept by the schema's triggers, and the forecast's money now loading
// only today's rates (Release, CPU time, load average 6 to 12; rough):
//   BM_ForecastLoad/24           299 -> 91 ms   (statements 130 -> 140)
//   BM_OverviewDetailsLoad       p50 337 -> 167 ms, p95 360 -> 188 ms
//                                (statements 463 -> 461)
//   BM_ForecastOverviewParts/0   140 -> 27 ms; /1 160 -> 26 ms;
//                            /3  112 -> 108 ms; /4 196 -> 40 ms
// The overview's rest is the category pace: thirteen grouped month reads,
// each loading a year of rates.
//
// With the pace's months read in one walk of seven months' entries and one
// load of the rates (Release, CPU time, load average 4 to 10; rough):
//   BM_OverviewDetailsLoad       p50 149 -> 90 to 115 ms, p95 184 -> 115 to 120 ms
//                                (target p95 100 ms: missed; statements 461 -> 270)
//   BM_ForecastOverviewParts/3   108 -> 37 ms
// What is left is that walk's index look-ups (about 27 ms) and until
// payday (/4, about 40 ms).
//
// With the pace's months, the month so far's summary and its top merchants
// from one read: the categories' kept day sums (budgetCategoryTotal) with
// each refund moved to its purchase's day, and the merchants' own month of
// entries; until payday with the schedules read once and only the
// budgetable accounts' current balances (Release, CPU time, two runs back
// to back with the old head, load average 10 to 12; rough):
//   BM_OverviewDetailsLoad       p50 106 / 107 -> 54 / 45 ms,
//                                p95 115 / 124 -> 61 / 50 ms (statements 270 -> 218)
//   BM_ForecastOverviewParts/3   40 -> 9 to 12 ms; /4 32 to 42 -> 22 to 28 ms
// What is left is mostly until payday's two years of kept outflows (/8,
// 15 to 26 ms) and the merchants' walk of the month's entries.
//
// With the forecast's usual spending and income of the seven measured
// periods summed from one read of their entries instead of fourteen grouped
// statements (Release, CPU time, two pairs back to back with the old head,
// load average 11; rough):
//   BM_ForecastLoad/24           105 / 84 -> 62 / 65 ms (statements 140 -> 101)
//   BM_OverviewDetailsLoad       p95 58 / 60 -> 54 / 57 ms (not changed)
// What is left: that read's entry look-ups by transaction (about 17 ms of
// its 30), the outflows of the two detections (16 to 22 ms), and the
// balances, schedules and debts (10 to 14 ms).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/forecast_ledger.h"
#include "db/figures/sql_report_repository.h"
#include "services/reports/category_pace_loader.h"
#include "services/reports/forecast_loader.h"
#include "services/reports/month_so_far_loader.h"
#include "services/reports/overview_details_loader.h"
#include "services/reports/tax_summary_loader.h"
#include "services/reports/until_payday_loader.h"
#include "services/rules/detected_subscriptions.h"
#include "services/rules/recurrent_payees.h"

namespace {

using namespace coffer;

// Counts the statements the database's connection starts while it lives
// (every repository reads through that one connection).
class StatementCount {
 public:
  explicit StatementCount(const AppDatabase& db) : db_(db) {
    db_.writer().read([&](Connection& c) {
      sqlite3_trace_v2(c.handle(), SQLITE_TRACE_STMT, &StatementCount::note, this);
    });
  }
  ~StatementCount() {
    db_.writer().read([](Connection& c) { sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr); });
  }
  StatementCount(const StatementCount&) = delete;
  StatementCount& operator=(const StatementCount&) = delete;
  std::int64_t count = 0;

 private:
  static int note(unsigned, void* self, void*, void*) {
    ++static_cast<StatementCount*>(self)->count;
    return 0;
  }
  const AppDatabase& db_;
};

// The statements of one call of `load`.
template <class Load>
double statementsOf(const AppDatabase& db, Load load) {
  StatementCount counted(db);
  load();
  return static_cast<double>(counted.count);
}

void BM_ForecastLoad(benchmark::State& state) {
  auto& ledger = bench::forecastLedger();
  const ForecastLoader loader{ledger.db()};
  for (auto _ : state) {
    Forecast forecast = loader.load(ledger.lastDay, state.range(0), ledger.base);
    benchmark::DoNotOptimize(forecast.months.data());
  }
  state.counters["statements"] = statementsOf(
      ledger.db(), [&] { return loader.load(ledger.lastDay, state.range(0), ledger.base); });
}
BENCHMARK(BM_ForecastLoad)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_OverviewDetailsLoad(benchmark::State& state) {
  auto& ledger = bench::forecastLedger();
  const OverviewDetailsLoader loader{ledger.db()};
  for (auto _ : state) {
    OverviewDetails details = loader.load(ledger.lastDay, ledger.base);
    benchmark::DoNotOptimize(details.topMerchants.data());
  }
  state.counters["statements"] =
      statementsOf(ledger.db(), [&] { return loader.load(ledger.lastDay, ledger.base); });
}
BENCHMARK(BM_OverviewDetailsLoad)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(20)
    ->ComputeStatistics("p50",
                        [](const std::vector<double>& v) {
                          std::vector<double> s = v;
                          std::sort(s.begin(), s.end());
                          return s[s.size() / 2];
                        })
    ->ComputeStatistics("p95", [](const std::vector<double>& v) {
      std::vector<double> s = v;
      std::sort(s.begin(), s.end());
      return s[(s.size() * 95) / 100 < s.size() ? (s.size() * 95) / 100 : s.size() - 1];
    });

}  // namespace

namespace {

// The reads and services behind the two loads, one at a time.
void BM_ForecastOverviewParts(benchmark::State& state) {
  auto& ledger = bench::forecastLedger();
  const CalendarDate today = ledger.lastDay;
  SqlReportRepository reports(ledger.db());
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        benchmark::DoNotOptimize(DetectedSubscriptions::load(ledger.db(), today, ledger.base));
        break;
      case 1:
        benchmark::DoNotOptimize(RecurrentPayees::load(reports, today, ledger.base));
        break;
      case 2:
        benchmark::DoNotOptimize(TaxSummaryLoader{ledger.db()}.outlook(today, ledger.base));
        break;
      case 3:
        benchmark::DoNotOptimize(CategoryPaceLoader{ledger.db()}.load(today, ledger.base, false));
        break;
      case 4:
        benchmark::DoNotOptimize(UntilPaydayLoader{ledger.db()}.load(today, ledger.base));
        break;
      case 5:
        benchmark::DoNotOptimize(OverviewDetailsLoader{ledger.db()}.staleReconciliation(today));
        break;
      case 6:
        benchmark::DoNotOptimize(
            reports.periodSummary(YearMonth::of(today).firstDay(), today, ledger.base));
        break;
      case 7:
        benchmark::DoNotOptimize(reports.topMerchants(YearMonth::of(today).firstDay(), today,
                                                      ledger.base,
                                                      OverviewDetailsLoader::merchantLimit));
        break;
      default:
        benchmark::DoNotOptimize(reports.recurrenceObservations(
            today.addingDays(-MonthEndProjection::historyDays), today, ledger.base));
        break;
    }
  }
}
BENCHMARK(BM_ForecastOverviewParts)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

}  // namespace
