// The Reports screen on the generated ten-year ledger of 100,000
// transactions (bench/ledger_fixture.h), as of its last day:
//   BM_ReportsScreenFirstPaint/P  the screen built and shown on preset P
//                                 (0 last week ... 5 last twelve months, as
//                                 the navigator's period request opens it)
//                                 until every section is laid out with its
//                                 figures, the months ahead loaded, and the
//                                 page painted once;
//   BM_ReportsScrollToSection     a request for the months ahead on the
//                                 shown screen until the column is laid out
//                                 at the section's place and painted (the
//                                 first of its two scrolls, without the
//                                 animation's own time).
//
// Targets: an opening within 100 ms; a redraw within 16 ms.
//
// Measured: see the closing note of the screen (figures move with the
// machine's load).
#include <benchmark/benchmark.h>

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/analysis/reports_view.h"
#include "app/navigation/navigator.h"
#include "app/reports/forecast_section.h"
#include "app/reports/forecast_task.h"
#include "app/reports/reports_model.h"
#include "bench/app_store_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;
using Clock = std::chrono::steady_clock;

CofferStore& tenYears() {
  static CofferStore* store = bench::openedStore(bench::sharedLedger());
  return *store;
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void percentiles(benchmark::State& state, std::vector<double> times) {
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  const auto at = [&](double share) {
    return times[static_cast<std::size_t>(share * static_cast<double>(times.size() - 1))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p95_ms"] = at(0.95);
}

// Until the figures and the months ahead are in and laid out.
void settle(ReportsView& view) {
  bench::settled(view.model().reloadTask());
  while (view.forecastSection()->task().isLoading() || view.model().loadsStarted() == 0)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  QCoreApplication::processEvents();
}

void BM_ReportsScreenFirstPaint(benchmark::State& state) {
  CofferStore& store = tenYears();
  const auto preset = dateRangePresetAllCases.at(static_cast<std::size_t>(state.range(0)));
  std::vector<double> times;
  for (auto _ : state) {
    Navigator navigator;
    const auto start = Clock::now();
    navigator.setPendingReportPreset(preset);
    ReportsView view(store, navigator);
    view.resize(1240, 820);
    view.show();
    // A preset other than the opening one reloads; this month loads.
    if (preset == DateRangePreset::thisMonth) {
      while (view.model().loadsStarted() == 0 || view.model().spending().empty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    settle(view);
    const QPixmap painted = view.grab();
    times.push_back(millisecondsSince(start));
    benchmark::DoNotOptimize(painted.cacheKey());
    if (view.model().didFail()) {
      state.SkipWithError("the load failed");
      break;
    }
  }
  state.SetLabel(std::string(toText(preset)));
  percentiles(state, times);
}
BENCHMARK(BM_ReportsScreenFirstPaint)
    ->DenseRange(0, 5)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReportsScrollToSection(benchmark::State& state) {
  CofferStore& store = tenYears();
  Navigator navigator;
  ReportsView view(store, navigator);
  view.resize(1240, 820);
  view.show();
  while (view.model().loadsStarted() == 0 || view.model().spending().empty())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  settle(view);
  QScrollBar* bar = view.scrollArea()->verticalScrollBar();
  std::vector<double> times;
  for (auto _ : state) {
    bar->setValue(0);
    const auto start = Clock::now();
    navigator.setPendingReportSection(ReportSection::forecast);
    const QPixmap painted = view.scrollArea()->viewport()->grab();
    times.push_back(millisecondsSince(start));
    benchmark::DoNotOptimize(painted.cacheKey());
    state.PauseTiming();
    while (view.isScrolling()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    state.ResumeTiming();
  }
  percentiles(state, times);
}
BENCHMARK(BM_ReportsScrollToSection)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
