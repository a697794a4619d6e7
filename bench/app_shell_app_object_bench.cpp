// The application object on the generated ten-year ledger
// (bench/ledger_fixture.h): a cold start, from making the application
// object to its first main window showing the shell over the open ledger
// (the bootstrap and its first reload included, and the key derivation of
// the open), and the settings window opened and closed, its tabs switched and
// its content built again on a change of language.
//
// Measured (Release, shared machine under load; rough), 100,000 transactions:
//   BM_ColdStartToFirstWindow         170 ms   (250 ms before the start read
//                                               the first screens' data apart
//                                               from the rest; about 100 ms of
//                                               it is the key derivation: see
//                                               app_shell_start_bench)
//   BM_SettingsWindowOpenAndClose      20.7 ms (no ledger open yet; target 100 ms)
//   BM_SettingsWindowOpenWithSections  33.1 ms (every section over the open
//                                               ledger; target 100 ms)
//   BM_SettingsTabSwitch               21.2 ms (5.1 ms of CPU: the rest is the
//                                               loaded machine; target 16 ms,
//                                               missed in real time)
//   BM_SettingsRebuildOnLanguageChange 74.3 ms (every section built again in
//                                               the other language; target
//                                               100 ms)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/model/linux_reminder_scheduler.h"
#include "app/shell/coffer_app.h"
#include "app/shell/coffer_window.h"
#include "app/shell/root_view.h"
#include "app/shell/settings_window.h"
#include "bench/app_start_fixture.h"
#include "bench/private_folder.h"
#include "bench/screen_bench_main.h"
#include "platform/user_defaults.h"
#include "services/settings/interface_settings.h"

namespace {

using namespace coffer;
namespace fs = std::filesystem;

using bench::StartFolders;

StartFolders& folders() { return bench::startFolders(); }

CofferAppSetup setupOver(StartFolders& start, const fs::path& defaults) {
  return bench::startSetup(start, defaults);
}

void BM_ColdStartToFirstWindow(benchmark::State& state) {
  StartFolders& start = folders();
  const bench::PrivateFolder config;
  for (auto _ : state) {
    auto app = std::make_unique<CofferApp>(setupOver(start, config.file("defaults.json")));
    app->start(*qApp);
    CofferWindow* window = app->mainWindows().front();
    while (window->rootView().face() != RootView::Face::shell) {
      if (app->store().didFailToLoad()) {
        state.SkipWithError("the ledger did not open");
        break;
      }
      QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    state.PauseTiming();
    for (CofferWindow* open : app->mainWindows()) open->close();
    while (app->store().isLoading()) QApplication::processEvents(QEventLoop::AllEvents, 1);
    app.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ColdStartToFirstWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SettingsWindowOpenAndClose(benchmark::State& state) {
  StartFolders& start = folders();
  const bench::PrivateFolder config;
  CofferApp app(setupOver(start, config.file("defaults.json")));
  app.store();
  for (auto _ : state) {
    SettingsWindow* window = app.openSettings();
    QApplication::processEvents();
    window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_SettingsWindowOpenAndClose)->Unit(benchmark::kMillisecond)->UseRealTime();

// The application object with the ledger open, for the settings window's
// sections over it.
struct OpenApp {
  OpenApp() : app(setupOver(folders(), config.file("defaults.json"))) {
    QFuture<void> started = app.store().bootstrap();
    while (!started.isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  bench::PrivateFolder config;
  CofferApp app;
};

// Opened, drawn and closed with every section of the three tabs.
void BM_SettingsWindowOpenWithSections(benchmark::State& state) {
  OpenApp open;
  for (auto _ : state) {
    SettingsWindow* window = open.app.openSettings();
    window->repaint();
    QApplication::processEvents();
    window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_SettingsWindowOpenWithSections)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tab chosen and drawn, going round the three.
void BM_SettingsTabSwitch(benchmark::State& state) {
  OpenApp open;
  SettingsWindow* window = open.app.openSettings();
  int pane = 0;
  for (auto _ : state) {
    pane = (pane + 1) % 3;
    window->tabs()->setPane(static_cast<SettingsPane>(pane));
    window->repaint();
    QApplication::processEvents();
  }
  window->close();
}
BENCHMARK(BM_SettingsTabSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window built again in the other language, as a language chosen in it
// does (every window is rebuilt; the main window is not open here).
void BM_SettingsRebuildOnLanguageChange(benchmark::State& state) {
  OpenApp open;
  SettingsWindow* window = open.app.openSettings();
  bool spanish = false;
  for (auto _ : state) {
    spanish = !spanish;
    open.app.language().setLanguage(spanish ? AppLanguage::spanish : AppLanguage::english);
    window->repaint();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  open.app.language().setLanguage(AppLanguage::english);
  window->close();
}
BENCHMARK(BM_SettingsRebuildOnLanguageChange)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
