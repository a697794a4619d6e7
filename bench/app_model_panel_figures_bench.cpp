// The overview panel's figures on the generated ten-year ledger
// (bench/ledger_fixture.h), as of its last day, for a panel of 12 pieces of
// which 6 are indicators (3 set against the period before):
//   BM_PanelFiguresLoad        the app model's load alone;
//   BM_FirstPaintReady         the stored layout and the figures, read side
//                              by side as the overview's two tasks run them
//                              after the reload (target 200 ms);
//   BM_CommitToFiguresReplaced one commit until the figures task has
//                              replaced its figures: the reload the commit
//                              causes, then the load its revision starts.
//
// Measured (Release, shared machine at load average 7 to 12; rough),
// 100,000 transactions, today 2024-12-31:
//   BM_PanelFiguresLoad           p50  79 ms, p95 121 ms
//   BM_PanelFiguresParts  0 month so far  9 ms; 1 details 36 ms;
//                         2 six months   17 ms; 3 days     4 ms;
//                         4 six readings 32 ms
//   BM_FirstPaintReady            p50 102 ms, p95 132 ms (target 200 ms: met)
//   BM_CommitToFiguresReplaced    p50 1,359 ms, p95 1,533 ms: the reload
//                                 to its revision p50 1,219 ms (one commit
//                                 straight after another waits for the
//                                 previous reload's last read, the most used
//                                 categories), then the figures p50 133 ms,
//                                 p95 188 ms
// With the kept sums at any span and the outflows kept between reads (gcc
// -O1, load 3 to 8; 10,000 / 100,000 / 300,000 transactions), the commit to
// its figures p50 17 / 47 / 109 ms (reload 11 / 23 / 39, figures 6.6 / 23 /
// 70); with the indicators' one read beside the other parts, 16 / 39 / 81 ms
// (reload 10 / 23 / 39, figures 5.5 / 16 / 42). Again at a load of 14 to 24:
// 21 / 52 / 106 ms (reload 14 / 29 / 47, figures 7.4 / 23 / 57), 5.0x from
// 10,000 to 300,000: the trend, the outflows, the details and the
// indicators are each read again in full after every commit
// (bench/app_model_commit_reads_bench.cpp).
// Before and after the other currencies' day sums were kept between reads
// (load 3 to 8; 10,000 / 100,000 / 300,000): 16.7 / 39.9 / 80.7 ms (reload
// 10.7 / 22.6 / 39.8, figures 6.0 / 17.3 / 42.0), then 16.2 / 42.3 / 77.8 ms
// (reload 10.3 / 23.6 / 38.7, figures 5.9 / 18.8 / 42.2): the indicators'
// read runs beside the details, whose pace walks this month's entries for
// its merchants and whose money until pay day detects the recurring
// payments, and those set the figures' time.
// Before and after the trend's account day sums were kept between reads
// (10,000 / 100,000 / 300,000; a pair at load 1 to 3, then one at 6 to 9):
// 14.7 / 37.8 / 85.0 ms then 14.3 / 37.2 / 75.0 ms (reload 9.2 / 21.1 /
// 41.1, then 8.6 / 17.9 / 37.8; figures 5.5 / 16.7 / 45.0, then 5.7 / 19.3
// / 36.9); 15.8 / 40.9 / 76.9 then 15.4 / 36.0 / 84.2 ms (reload 10.0 /
// 22.9 / 37.1, then 9.2 / 17.5 / 39.8). The trend is read beside the
// balances and the outflows, and at 300,000 the reload waits for the
// outflows' detection and alerts (about 23 ms, /4 of
// bench/app_model_commit_reads_bench.cpp), the figures for the details:
// the frame moves within the noise, still about 5x from 10,000 to 300,000.
// Before and after the other currencies' figures were kept converted and
// summed by period (main's binary and this one side by side, load 5 to 9;
// 10,000 / 300,000): p50 12.9 / 80.7 ms (reload 7.5 / 40.8, figures 5.4 /
// 41.0), then 13.0 / 69.9 ms (reload 9.4 / 34.6, figures 3.5 / 35.6),
// 5.4x: the figures wait for the details (the pace's walk of this month's
// merchants and the money until pay day), the reload for the outflows.
// Again (load 4.4 to 5.9; 10,000 / 100,000 / 300,000): p50 19.2 / 25.3 /
// 39.4 ms, 2.06x (reload 12.8 / 15.1 / 16.7, figures 5.97 / 10.6 / 22.7).
// The growth is the figures': in bench/app_model_commit_reads_bench.cpp
// (load 3.9 to 6.5; 10,000 / 300,000) /8 details 4.60 / 26.3 ms, of which
// /13 pace 3.19 / 22.0 (the walk of this month's entries for its
// merchants, from the start of the month after every commit), and /11
// indicators 7.13 / 30.8 beside it.
// Before the readings' summaries and spending were read in one walk of the
// ledger and the month so far's thirteen summaries in another, the load
// took p50 460 ms, p95 598 ms (the readings 233 ms, the month so far
// 77 ms) and the first paint p50 445 ms, p95 603 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrent>
#include <algorithm>
#include <chrono>
#include <vector>

#include "app/overview/overview_figures_task.h"
#include "bench/app_store_fixture.h"
#include "bench/panel_pieces.h"
#include "db/repositories/sql_ledger_settings.h"
#include "services/reports/panel_figures_loader.h"

namespace {

using namespace coffer;
using Clock = std::chrono::steady_clock;

QCoreApplication& figuresApplication() {
  static int argc = 1;
  static char name[] = "app_model_panel_figures_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

CofferStore& figuresStore() {
  figuresApplication();
  static CofferStore* store = bench::openedStore(bench::sharedLedger());
  return *store;
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void reportPercentiles(benchmark::State& state, std::vector<double> milliseconds,
                       const char* prefix = "") {
  if (milliseconds.empty()) return;
  std::sort(milliseconds.begin(), milliseconds.end());
  const auto at = [&](double share) {
    return milliseconds[static_cast<std::size_t>(share *
                                                 static_cast<double>(milliseconds.size() - 1))];
  };
  state.counters[std::string(prefix) + "p50_ms"] = at(0.50);
  state.counters[std::string(prefix) + "p95_ms"] = at(0.95);
}

void BM_PanelFiguresLoad(benchmark::State& state) {
  CofferStore& store = figuresStore();
  const auto pieces = bench::twelvePanelPieces(bench::sharedLedger());
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = Clock::now();
    const OverviewPanelFigures figures = bench::settled(store.panelFigures(pieces));
    times.push_back(millisecondsSince(start));
    if (figures.indicators.size() != 6 || !figures.details || !figures.monthSoFar) {
      state.SkipWithError("a part of the figures is missing");
      break;
    }
  }
  reportPercentiles(state, times);
}
BENCHMARK(BM_PanelFiguresLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Each part on its own, on this thread: 0 month so far, 1 details, 2 six
// months of flows, 3 the days of the month, 4 the six readings.
void BM_PanelFiguresParts(benchmark::State& state) {
  CofferStore& store = figuresStore();
  const auto& env = *store.environment();
  const PanelFiguresLoader loader{env.database, env.reports, env.baseCurrency, store.today()};
  const auto pieces = bench::twelvePanelPieces(bench::sharedLedger());
  OverviewPanelFigures parts;
  parts.monthSoFar = loader.monthSoFar();
  parts.details = loader.details();
  const IndicatorReader reader = loader.reader(store.categories(), parts);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        benchmark::DoNotOptimize(loader.monthSoFar());
        break;
      case 1:
        benchmark::DoNotOptimize(loader.details());
        break;
      case 2:
        benchmark::DoNotOptimize(loader.months());
        break;
      case 3:
        benchmark::DoNotOptimize(loader.days());
        break;
      default:
        benchmark::DoNotOptimize(reader.readings(pieces));
    }
  }
}
BENCHMARK(BM_PanelFiguresParts)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_FirstPaintReady(benchmark::State& state) {
  CofferStore& store = figuresStore();
  const auto& env = *store.environment();
  const auto pieces = bench::twelvePanelPieces(bench::sharedLedger());
  SqlLedgerSettings(env.database)
      .savePanelLayout(PanelLayout(pieces), PanelPlace::overview, timestampNow());
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto layout = QtConcurrent::run(&store.pool(), [database = env.database] {
      return SqlLedgerSettings(database).panelLayout(PanelPlace::overview);
    });
    // The figures task starts once the layout has given the pieces.
    const auto read = bench::settled(layout);
    const OverviewPanelFigures figures =
        bench::settled(store.panelFigures(read ? read->pieces() : pieces));
    times.push_back(millisecondsSince(start));
    if (!read || figures.indicators.size() != 6) {
      state.SkipWithError("the layout or a reading is missing");
      break;
    }
  }
  reportPercentiles(state, times);
}
BENCHMARK(BM_FirstPaintReady)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_CommitToFiguresReplaced(benchmark::State& state) {
  CofferStore& store = figuresStore();
  const auto& ledger = bench::sharedLedger();
  const auto& env = *store.environment();
  store.startObserving(env);
  OverviewFiguresTask task(store);
  bool replaced = false;
  QObject::connect(&task, &OverviewFiguresTask::figuresChanged, [&] { replaced = true; });
  task.setPieces(bench::twelvePanelPieces(ledger));
  while (!replaced) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);

  std::vector<double> total, reload, figures;
  std::int64_t serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = {2024, 12, 1 + static_cast<int>(serial++ % 28)};
    t.entries = {{Uuid::random(), ledger.accounts.front().id, std::nullopt,
                  Money(-(1000 + serial), CurrencyCode::eur())},
                 {Uuid::random(), ledger.accounts.front().id, ledger.categories.at(1).id,
                  Money(1000 + serial, CurrencyCode::eur())}};
    replaced = false;
    const std::int64_t before = store.revision();
    state.ResumeTiming();
    const auto start = Clock::now();
    env.transactions->save(t);
    while (store.revision() == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double reloaded = millisecondsSince(start);
    while (!replaced) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    total.push_back(millisecondsSince(start));
    reload.push_back(reloaded);
    figures.push_back(total.back() - reloaded);
  }
  store.stopObserving();
  reportPercentiles(state, total);
  reportPercentiles(state, reload, "reload_");
  reportPercentiles(state, figures, "figures_");
}
BENCHMARK(BM_CommitToFiguresReplaced)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
