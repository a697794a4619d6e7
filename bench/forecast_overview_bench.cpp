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
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/forecast_ledger.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_report_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "services/reports/category_pace_loader.h"
#include "services/reports/forecast_loader.h"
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
      case 8:
        benchmark::DoNotOptimize(
            reports.recurrenceObservations(today.addingDays(-730), today, ledger.base));
        break;
      case 9:
        benchmark::DoNotOptimize(SqlAccountRepository(ledger.db()).balances(false));
        break;
      case 10:
        benchmark::DoNotOptimize(SqlScheduleRepository(ledger.db()).schedules());
        break;
      case 11:
      case 12:
      case 13:
      case 14:
      case 15: {
        static const char* sqls[] = {
            // full walk
            "SELECT x.day, e.categoryId, e.currency, e.amountMinor, x.tid, x.payee FROM ("
            "SELECT t.id AS tid, t.date AS day, t.payeeId AS payee FROM ledgerTransaction t\n"
            "  WHERE t.date >= ?2 AND t.date <= ?3 AND t.deletedAt IS NULL\n"
            "    AND NOT EXISTS (SELECT 1 FROM ledgerTransaction o\n"
            "      WHERE o.id = t.refundsTransactionId AND o.deletedAt IS NULL)\n"
            "  UNION ALL\n"
            "  SELECT t.id AS tid, o.date AS day, t.payeeId AS payee FROM ledgerTransaction o\n"
            "  JOIN ledgerTransaction t ON t.refundsTransactionId = o.id\n"
            "  WHERE o.date >= ?2 AND o.date <= ?3 AND o.deletedAt IS NULL AND t.deletedAt IS NULL"
            ") x JOIN entry e INDEXED BY idx_entry_transactionCategory ON e.transactionId = x.tid "
            "WHERE e.categoryId >= ''",
            // first part only, no entries
            "SELECT t.id AS tid, t.date AS day, t.payeeId AS payee FROM ledgerTransaction t\n"
            "  WHERE t.date >= ?2 AND t.date <= ?3 AND t.deletedAt IS NULL\n"
            "    AND NOT EXISTS (SELECT 1 FROM ledgerTransaction o\n"
            "      WHERE o.id = t.refundsTransactionId AND o.deletedAt IS NULL)",
            // second part only
            "  SELECT t.id AS tid, o.date AS day, t.payeeId AS payee FROM ledgerTransaction o\n"
            "  JOIN ledgerTransaction t ON t.refundsTransactionId = o.id\n"
            "  WHERE o.date >= ?2 AND o.date <= ?3 AND o.deletedAt IS NULL AND t.deletedAt IS NULL",
            // dates only from index
            "SELECT t.id, t.date FROM ledgerTransaction t WHERE t.date >= ?2 AND t.date <= ?3",
            // entries of first part
            "SELECT e.categoryId, e.currency, e.amountMinor FROM ledgerTransaction t CROSS JOIN "
            "entry e INDEXED BY idx_entry_transactionCategory ON e.transactionId = t.id WHERE "
            "t.date >= ?2 AND t.date <= ?3 AND e.categoryId >= ''",
        };
        ledger.db().writer().read([&](Connection& db) {
          Statement st = db.prepare(sqls[state.range(0) - 11]);
          st.bind(2, YearMonth::of(today).addingMonths(-6).firstDay().isoString())
              .bind(3, today.isoString());
          std::int64_t n = 0;
          while (st.step()) ++n;
          state.counters["rows"] = static_cast<double>(n);
          return 0;
        });
        break;
      }
      case 16: {
        YearMonth month = YearMonth::of(today);
        std::vector<std::pair<CalendarDate, CalendarDate>> cuts{{month.firstDay(), today}}, wholes;
        for (std::int64_t k = 1; k <= 6; ++k) {
          YearMonth earlier = month.addingMonths(-k);
          CalendarDate last = earlier.lastDay();
          cuts.push_back(
              {earlier.firstDay(), {earlier.year, earlier.month, std::min(today.day, last.day)}});
          wholes.push_back({earlier.firstDay(), last});
        }
        auto r = reports.spendingAndSummaries(cuts, wholes, ledger.base);
        state.counters["ok"] = r.has_value();
        break;
      }
      default:
        benchmark::DoNotOptimize(
            reports.topMerchants(YearMonth::of(today).firstDay(), today, ledger.base, 3));
        break;
    }
  }
}
BENCHMARK(BM_ForecastOverviewParts)->DenseRange(0, 16)->Unit(benchmark::kMillisecond);

}  // namespace
