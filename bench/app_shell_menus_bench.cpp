// The welcome screen's finish and the menu commands' enablement.
//
// BM_WelcomeFinish: "Start" on the account step of a fresh encrypted ledger
// on disk: the one write that starts the ledger (base currency, the
// thirteen starter categories, the first account), then the environment
// rebuilt over the same file and the full reload that hands the window to
// the shell. Each run starts from a new empty file (not timed).
//
// BM_CommandsFollowFocus: two main windows, one with the transaction editor
// open; the front window switches and every item's title and enablement is
// brought up to date for it, as on each change of focus.
//
// Measured (Release, shared machine under load, medians of 3):
//   BM_WelcomeFinish          46 ms  (the write, the rebuild and the reload)
//   BM_CommandsFollowFocus    32 us  (14 items, 18 places, 4 menus in two bars)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <memory>

#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/shell/menu_commands.h"
#include "app/welcome/welcome_flow.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "platform/user_defaults.h"
#include "services/settings/amount_privacy.h"

namespace {

using namespace coffer;

template <class T>
T awaitMenus(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  if constexpr (!std::is_void_v<T>) return future.result();
}

void BM_WelcomeFinish(benchmark::State& state) {
  int serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::PrivateFolder folder;
    const std::string path = folder.file("coffer.sqlite");
    auto store = std::make_unique<CofferStore>(
        std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
    store->setEnvironmentMaker([path] {
      return AppEnvironment(AppDatabase::open(path, bench::ledgerKey()), CurrencyCode::eur(), true,
                            std::nullopt);
    });
    // The fresh ledger opened and read, as the welcome has it before its
    // button works.
    awaitMenus(store->bootstrap());
    WelcomeFlow flow(*store, nullptr, nullptr, {}, nullptr, "usd");
    flow.setAccountName("Everyday " + std::to_string(++serial));
    flow.setOpeningText("1,250.40");
    state.ResumeTiming();
    if (!awaitMenus(flow.finish(true))) {
      state.SkipWithError("the ledger did not start");
      break;
    }
    state.PauseTiming();
    if (store->isFresh() || store->accounts().size() != 1) {
      state.SkipWithError("the shell would not follow");
      break;
    }
    store->stopObserving();
    awaitMenus(store->reload());
    store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WelcomeFinish)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CommandsFollowFocus(benchmark::State& state) {
  bench::PrivateFolder folder;
  UserDefaults defaults{std::filesystem::path(folder.file("defaults.json"))};
  AmountPrivacy privacy(defaults);
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  Navigator first, second;
  BudgetScope firstScope(store.clock()), secondScope(store.clock());
  QWidget firstWindow, secondWindow;
  FocusedWindows windows;
  CofferCommands commands(store, privacy, windows, {});
  QMenuBar firstBar(&firstWindow), secondBar(&secondWindow);
  commands.populate(firstBar);
  commands.populate(secondBar);
  firstWindow.show();
  secondWindow.show();
  windows.add(&firstWindow, {&first, &firstScope});
  windows.add(&secondWindow, {&second, &secondScope});
  first.newTransaction(store, TransactionDraft::Shape::expense);
  QApplication::processEvents();
  bool front = false;
  for (auto _ : state) {
    front = !front;
    QApplication::setActiveWindow(front ? &firstWindow : &secondWindow);
    commands.refresh();
    if (commands.action(CofferCommands::Item::newTransaction)->isEnabled() == front)
      state.SkipWithError("enablement did not follow the window in front");
  }
}
BENCHMARK(BM_CommandsFollowFocus)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
