// The application object on the generated ten-year ledger
// (bench/ledger_fixture.h): a cold start, from making the application
// object to its first main window showing the shell over the open ledger
// (the bootstrap and its first reload included; the key is a raw key in a
// key store of the benchmark's own, so no key derivation is in it), and the
// settings window opened and closed.
//
// Measured (Release, shared machine under load; rough), 100,000 transactions:
//   BM_ColdStartToFirstWindow       2,551 ms   (the bootstrap's first reload is
//                                               most of it, as app_model_bench's
//                                               BM_SessionStart; target 100 ms:
//                                               missed)
//   BM_SettingsWindowOpenAndClose       6.1 ms (empty tabs; target 100 ms)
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
#include "bench/ledger_fixture.h"
#include "bench/private_folder.h"
#include "bench/screen_bench_main.h"
#include "db/keys/database_key_store.h"
#include "platform/memory_secret_store.h"
#include "platform/user_defaults.h"
#include "services/spaces/space_book.h"

namespace {

using namespace coffer;
namespace fs = std::filesystem;

// The ledger as the current space's file under a data folder of its own,
// its key in the benchmark's key store.
struct StartFolders {
  StartFolders() {
    auto ledger = bench::buildLedger(bench::ledgerScaleTenths());
    const fs::path source = ledger->path();
    ledger->database.reset();
    const fs::path appFolder = fs::path(data.file("data")) / SpaceBook::kAppFolderName;
    fs::create_directories(appFolder);
    fs::copy_file(source, appFolder / AppEnvironment::kLedgerName);
    places.dataHome = data.file("data");
    places.secrets = &secrets;
    places.temporaryFolder = data.file("tallyfern");
    fs::create_directories(*places.temporaryFolder);
    DatabaseKeyStore::loadOrCreate(secrets, places.keyLocation, [](std::span<std::uint8_t> bytes) {
      const DatabaseKey key = bench::ledgerKey();
      std::copy(key.bytes.begin(), key.bytes.end(), bytes.begin());
      return 0;
    });
  }
  bench::PrivateFolder data;
  MemorySecretStore secrets;
  AppPlaces places;
};

StartFolders& folders() {
  static StartFolders made;
  return made;
}

CofferAppSetup setupOver(StartFolders& start, const fs::path& defaults) {
  CofferAppSetup setup;
  setup.defaultsFile = defaults;
  setup.places = start.places;
  setup.followsDesktop = false;
  return setup;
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

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
