// The program's first start on an empty home (no space, no ledger, no key):
// from making the application object to the welcome's first page drawn in
// its first main window, and to the new ledger made, migrated and opened
// under it (the welcome's buttons enabled). Each run starts from a new
// empty data folder and a new key store of the benchmark's own (a raw key
// made in memory: the keyring's round trips are not in it).
//
// Measured (Release, shared machine under load; rough):
//   BM_EmptyHomeStartToWelcomeDrawn   24 ms (275 ms while the welcome waited
//                                     for the new ledger; target 300 ms)
//   BM_EmptyHomeStartToLedgerReady   222 ms (the new ledger's key derivation
//                                     about 100 ms, its schema about 75 ms)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <filesystem>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/shell/coffer_app.h"
#include "app/shell/coffer_window.h"
#include "app/shell/root_view.h"
#include "bench/private_folder.h"
#include "bench/screen_bench_main.h"
#include "platform/memory_secret_store.h"

namespace {

using namespace coffer;
namespace fs = std::filesystem;

// Notes the first paint of the welcome's first page.
class FirstPaint final : public QObject {
 public:
  bool drawn = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("welcomeFirst"))
      drawn = true;
    return false;
  }
};

// One first start: an empty data folder, a key store with no key, a
// defaults file not written yet.
struct EmptyHome {
  EmptyHome() {
    places.dataHome = folder.file("data");
    places.secrets = &secrets;
    places.temporaryFolder = folder.file("tallyfern");
    fs::create_directories(*places.temporaryFolder);
  }
  CofferAppSetup setup() const {
    CofferAppSetup made;
    made.defaultsFile = folder.file("config/defaults.json");
    made.places = places;
    made.followsDesktop = false;
    return made;
  }
  bench::PrivateFolder folder;
  MemorySecretStore secrets;
  AppPlaces places;
};

// Closes the windows, lets the start-up end and drops the application
// object, outside the timing.
void finish(std::unique_ptr<CofferApp>& app) {
  for (CofferWindow* open : app->mainWindows()) open->close();
  while (app->store().isLoading() && !app->store().didFailToLoad())
    QApplication::processEvents(QEventLoop::AllEvents, 1);
  app.reset();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_EmptyHomeStartToWelcomeDrawn(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto home = std::make_unique<EmptyHome>();
    FirstPaint paint;
    qApp->installEventFilter(&paint);
    state.ResumeTiming();
    auto app = std::make_unique<CofferApp>(home->setup());
    app->start(*qApp);
    while (!paint.drawn) {
      if (app->store().didFailToLoad()) {
        state.SkipWithError("the ledger could not be made");
        break;
      }
      QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    state.PauseTiming();
    qApp->removeEventFilter(&paint);
    finish(app);
    home.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EmptyHomeStartToWelcomeDrawn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_EmptyHomeStartToLedgerReady(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto home = std::make_unique<EmptyHome>();
    state.ResumeTiming();
    auto app = std::make_unique<CofferApp>(home->setup());
    app->start(*qApp);
    while (app->store().isLoading()) {
      if (app->store().didFailToLoad()) {
        state.SkipWithError("the ledger could not be made");
        break;
      }
      QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    if (!app->store().isFresh()) state.SkipWithError("the welcome was not shown");
    state.PauseTiming();
    finish(app);
    home.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EmptyHomeStartToLedgerReady)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
