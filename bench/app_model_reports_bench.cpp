// The Reports screen's model and the Analyze screen's model on a generated
// ledger of 5 years and 50,000 transactions (bench/ledger_fixture.h, scale
// 0.5 over 2020 to 2024), as of its last day:
//   BM_ReportsLoad/P        one load of every figure of preset P (0 last
//                           week, 1 this month, 2 last month, 3 last three
//                           months, 4 year to date, 5 last twelve months)
//                           until it is published;
//   BM_ReportRead/R         one read R of a load of the last twelve months
//                           alone (0 spending, 1 flow, 2 net worth,
//                           3 merchants, 4 summary, 5 income, 6 the period
//                           before, 7 product lines, 8 catalogue, 9 weekly
//                           summary): each read's share of a load;
//   BM_ReportsCommitRefresh one new expense until the figures it changes are
//                           published again (the app model's reload of the
//                           commit, then the model's reads of its tables);
//   BM_AnalysisUniverseSwitch a switch of universe that corrects the
//                           dimension and statistic too, until its last
//                           run's answer is kept; runs started and dropped.
//
// Measured (Release, shared machine with seven other builds running; rough),
// 50,000 transactions over 2020 to 2024, today 2024-12-31:
//   BM_ReportsLoad  p50: last week 65 ms, this month 45 ms, last month
//                   43 ms, last three months 84 ms, year to date 225 ms,
//                   last twelve months 290 ms
//   BM_ReportRead   p50 (last twelve months, each alone): spending 117 ms,
//                   flow 66 ms, net worth 18 ms, merchants 258 ms, summary
//                   102 ms, income 47 ms, the period before 105 ms, product
//                   lines 0.2 ms (the fixture has no receipt lines),
//                   catalogue 0.04 ms, weekly summary 20 ms. Alone they add
//                   up to 730 ms; the load reads spending, both summaries
//                   and the merchants in one walk of the ledger, so it takes
//                   290 ms, most of it that walk.
//   BM_ReportsCommitRefresh p50 297 ms, p95 333 ms, 8 of the 9 reads (the
//                   catalogue is not read again)
//   BM_AnalysisUniverseSwitch p50 272 ms, p95 309 ms: 2 runs started a
//                   switch, 1 of them dropped.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/reports/analysis_model.h"
#include "app/reports/reports_model.h"
#include "bench/app_store_fixture.h"

namespace {

using namespace coffer;
using Clock = std::chrono::steady_clock;

QCoreApplication& reportsApplication() {
  static int argc = 1;
  static char name[] = "app_model_reports_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

bench::Ledger& fiveYears() {
  static std::unique_ptr<bench::Ledger> ledger = bench::buildLedger(5, 5);
  return *ledger;
}

CofferStore& reportsStore() {
  reportsApplication();
  static CofferStore* store = bench::openedStore(fiveYears());
  return *store;
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void reportPercentiles(benchmark::State& state, std::vector<double> milliseconds) {
  if (milliseconds.empty()) return;
  std::sort(milliseconds.begin(), milliseconds.end());
  const auto at = [&](double share) {
    return milliseconds[static_cast<std::size_t>(share *
                                                 static_cast<double>(milliseconds.size() - 1))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p95_ms"] = at(0.95);
}

void BM_ReportsLoad(benchmark::State& state) {
  CofferStore& store = reportsStore();
  ReportsModel model(store);
  const auto preset = dateRangePresetAllCases.at(static_cast<std::size_t>(state.range(0)));
  model.setPreset(preset);
  bench::settled(model.reloadTask());
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = Clock::now();
    bench::settled(model.load());
    times.push_back(millisecondsSince(start));
    if (model.didFail() || model.netWorth().size() != 12) {
      state.SkipWithError("the load failed");
      break;
    }
  }
  state.SetLabel(std::string(toText(preset)));
  reportPercentiles(state, times);
}
BENCHMARK(BM_ReportsLoad)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReportRead(benchmark::State& state) {
  CofferStore& store = reportsStore();
  ReportRequest request =
      ReportRequest::make(DateRangePreset::last12Months, store.today(), CurrencyCode::eur());
  const auto read = static_cast<ReportRead>(state.range(0));
  request.reads = ReportReads();
  request.reads.add(read);
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = Clock::now();
    const auto figures = bench::settled(store.reports().reportFigures(request));
    times.push_back(millisecondsSince(start));
    if (!std::holds_alternative<ReportFigures>(figures)) {
      state.SkipWithError("the read failed");
      break;
    }
  }
  reportPercentiles(state, times);
}
BENCHMARK(BM_ReportRead)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReportsCommitRefresh(benchmark::State& state) {
  CofferStore& store = reportsStore();
  const bench::Ledger& ledger = fiveYears();
  const AppEnvironment& env = *store.environment();
  ReportsModel model(store);
  bench::settled(model.load());
  store.startObserving(env);
  bool published = false;
  QObject::connect(&model, &ReportsModel::changed, [&](ReportsChange change) {
    if (change == ReportsChange::summary) published = true;
  });
  std::vector<double> times;
  std::int64_t serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = {2024, 12, 1 + (serial++ % 28)};
    t.entries = {{Uuid::random(), ledger.accounts.front().id, std::nullopt,
                  Money(-(1000 + serial), CurrencyCode::eur())},
                 {Uuid::random(), ledger.accounts.front().id, ledger.categories.at(1).id,
                  Money(1000 + serial, CurrencyCode::eur())}};
    published = false;
    state.ResumeTiming();
    const auto start = Clock::now();
    env.transactions->save(t);
    while (!published) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    times.push_back(millisecondsSince(start));
  }
  store.stopObserving();
  state.counters["reads"] = static_cast<double>(model.lastReads().count());
  reportPercentiles(state, times);
}
BENCHMARK(BM_ReportsCommitRefresh)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnalysisUniverseSwitch(benchmark::State& state) {
  CofferStore& store = reportsStore();
  AnalysisModel model(store);
  TransactionFilter year;
  year.dates = DateWindow::lastMonths(12);
  model.setFilter(year);
  std::vector<double> times;
  std::uint64_t switches = 0;
  const std::uint64_t runsBefore = model.runsStarted();
  for (auto _ : state) {
    state.PauseTiming();
    // Transactions by payee, how often: categories keep the payee and fall
    // back to the total, so one switch starts two runs.
    model.setUniverse(StatisticsUniverse::movements);
    model.setDimension(GroupDimension::payee);
    model.setStatistic(GroupStatistic::cadence);
    while (model.isLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const std::uint64_t runs = model.runsStarted();
    state.ResumeTiming();
    const auto start = Clock::now();
    model.setUniverse(StatisticsUniverse::categories);
    while (model.isLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    times.push_back(millisecondsSince(start));
    state.counters["runs_per_switch"] = static_cast<double>(model.runsStarted() - runs);
    ++switches;
    if (model.didFail() || model.rows().empty()) {
      state.SkipWithError("the last run gave no answer");
      break;
    }
  }
  state.counters["runs_dropped_per_switch"] = state.counters["runs_per_switch"] - 1;
  state.counters["runs_total"] = static_cast<double>(model.runsStarted() - runsBefore);
  state.counters["switches"] = static_cast<double>(switches);
  reportPercentiles(state, times);
}
BENCHMARK(BM_AnalysisUniverseSwitch)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
