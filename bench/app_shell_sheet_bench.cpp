// Opening a sheet: from nothing to a sheet on screen, drawn once, over a
// window with its write-failure alerts on the app model and the lock gate
// attached (so the cover is laid as the sheet comes up). The content is a
// managing screen: a stack with its title and Done button, the minimum
// frame, a form of three sections of eight rows in the form style. With
// the chrome (every layer, in the forwarding form) and without, so the
// chrome's own share shows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/kit/feedback.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/shell/lock_gate.h"
#include "app/shell/write_failure_alert.h"
#include "bench/managing_sheet_screen.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "platform/tests/private_pam.h"
#include "platform/user_defaults.h"
#include "services/settings/app_lock.h"

namespace {

using namespace coffer;

void BM_SheetOpen(benchmark::State& state) {
  const bool chrome = state.range(0) != 0;
  const testing::PrivatePam pam;
  const auto settings = pam.folder() / "defaults.json";
  std::ofstream(settings) << R"({"lock.enabled":true,"lock.timeoutMinutes":5})";
  UserDefaults defaults(settings);
  AppLock lock(defaults);
  lock.setState(AppLock::Unlocked{});
  LockGate gate(lock, std::make_shared<PamAuthenticator>("permit", pam.folder()));
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  kit::NoFeedbackSink feedback;
  WriteFailureAlerts alerts(store, feedback);
  QWidget window;
  window.resize(1240, 820);
  alerts.attachWindow(&window);
  window.show();
  gate.attach(*qApp);
  QApplication::processEvents();

  for (auto _ : state) {
    auto* sheet = new kit::SheetHost(bench_support::managingSheetScreen(), &window);
    if (chrome) sheet->sheetChromeForwarding(false);
    sheet->present();
    QApplication::processEvents();
    benchmark::DoNotOptimize(sheet->grab());
    state.PauseTiming();
    if (chrome && store.alertHosts().size() != 1)
      state.SkipWithError("the sheet was not registered");
    delete sheet;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SheetOpen)
    ->ArgName("chrome")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
