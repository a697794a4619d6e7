// Routing a failed write to its alert. The rules alone: which of the
// windows and stacked sheets shows it, with one window in the background,
// for stacks of 2 to 64 sheets. Then the whole way on screen: a failure set
// in the app model reaches the upper of two sheets in the front window (a
// second window behind), its alert comes up, and "OK" clears it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <memory>

#include "app/kit/feedback.h"
#include "app/kit/glass.h"
#include "app/kit/sheet_host.h"
#include "app/model/alert_router.h"
#include "app/model/coffer_store.h"
#include "app/shell/write_failure_alert.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

void BM_AlertRouterStackedSheets(benchmark::State& state) {
  const auto sheets = static_cast<std::size_t>(state.range(0));
  std::vector<Uuid> hosts;
  std::vector<AlertRouter::Candidate> candidates{{std::nullopt, WindowActivity::key},
                                                 {std::nullopt, WindowActivity::inactive}};
  for (std::size_t i = 0; i < sheets; ++i) {
    hosts.push_back(Uuid::random());
    candidates.push_back({hosts.back(), WindowActivity::key});
  }
  for (auto _ : state) {
    const auto shown = AlertRouter::presenter(hosts, true, candidates);
    if (shown != candidates.size() - 1) state.SkipWithError("not the upper sheet");
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(BM_AlertRouterStackedSheets)->ArgName("sheets")->Arg(2)->Arg(8)->Arg(64);

void activate(QWidget* window) {
  window->activateWindow();
  QApplication::setActiveWindow(window);
  for (int i = 0; i < 100 && QApplication::activeWindow() != window; ++i)
    QApplication::processEvents(QEventLoop::AllEvents, 1);
}

void BM_AlertRoutedToTheUpperSheet(benchmark::State& state) {
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  kit::NoFeedbackSink feedback;
  WriteFailureAlerts alerts(store, feedback);
  QWidget behind;
  QWidget front;
  alerts.attachWindow(&behind);
  alerts.attachWindow(&front);
  behind.show();
  front.show();
  auto* lower = new kit::SheetHost(new QLabel(QStringLiteral("Lower")), &front);
  lower->sheetChrome();
  lower->present();
  auto* upper = new kit::SheetHost(new QLabel(QStringLiteral("Upper")), lower);
  upper->sheetChrome();
  upper->present();
  activate(upper);
  WriteFailureAlert* alert = WriteFailureAlerts::alertOf(upper);
  if (QApplication::activeWindow() != upper || store.alertHosts().size() != 2) {
    state.SkipWithError("the upper sheet is not in front");
    return;
  }

  for (auto _ : state) {
    store.writesArea().setWriteFailure("Nothing was changed. Try again.");
    for (int i = 0; i < 1000 && !alert->isPresented(); ++i)
      QApplication::processEvents(QEventLoop::AllEvents, 1);
    if (!alert->isPresented()) {
      state.SkipWithError("the alert did not come up");
      break;
    }
    alert->box()->okButton()->click();
    if (store.writeFailure()) state.SkipWithError("the failure was not cleared");
    QApplication::processEvents();
    // The front goes back to the sheet once its alert closed.
    state.PauseTiming();
    activate(upper);
    state.ResumeTiming();
  }
  upper->reject();
  lower->reject();
  QApplication::processEvents();
}
BENCHMARK(BM_AlertRoutedToTheUpperSheet)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
