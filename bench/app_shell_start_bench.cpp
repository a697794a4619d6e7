// The program started on the generated ten-year ledger
// (bench/app_start_fixture.h): the application object made and started over
// a data folder whose current space is the ledger, to the first frame that
// draws the ledger's rows. The key in the key store is the program's kind (32
// random bytes, stretched as the codec's passphrase when the ledger opens),
// so each start holds one key derivation; BM_KeyDerivation times it alone.
//
// BM_StartToLedgerRows opens the window on the transactions place, the
// ledger on all accounts (its newest 400 rows), and ends at the first paint
// of the list with rows in it; BM_StartToOverviewRows opens it on its first
// place, the overview, and ends at the first paint of a line of its latest
// transactions. Their counters, in ms from making the application object:
// window (its first paint), shell (the first paint inside the shell), rows
// (the end) and settled (every read of the start landed: the bootstrap
// finished and no reload runs).
//
// Target: the ledger shown under 500 ms.
//
// Measured (Release, shared machine under load, 100,000 transactions; the
// first start of a process is slower, 255 ms to the rows):
//   BM_KeyDerivation          95-130 ms
//   BM_StartToLedgerRows     rows 168 ms  settled 218 ms  window 8 ms
//                            (before the start read in two: rows 254-260 ms,
//                            settled 3 ms later)
//   BM_StartToOverviewRows   rows 159 ms  settled 208 ms  window 4 ms
//                            (before: rows 241 ms)
// Beside the key derivation the ledger shows in about 70 ms: the balances
// and the newest rows (25 ms, read side by side from a cold page cache),
// opening the pool and purging (10 ms), the shell made and drawn (15 ms).
// The rest lands about 50 ms after the first frame: the rates (25 ms), then
// the net-worth trend and the outflows of the subscriptions and alerts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTreeView>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/ledger/ledger_account_choice.h"
#include "app/ledger/transactions_view.h"
#include "app/model/coffer_store.h"
#include "app/overview/piece_card.h"
#include "app/overview/recent_movements_table.h"
#include "app/shell/coffer_app.h"
#include "app/shell/coffer_window.h"
#include "app/shell/shell.h"
#include "bench/app_start_fixture.h"
#include "bench/private_folder.h"
#include "bench/screen_bench_main.h"
#include "db/cipher/cipher_key.h"
#include "platform/user_defaults.h"

namespace {

using namespace coffer;
using Clock = std::chrono::steady_clock;

template <class T>
T* ancestorOf(QWidget* widget) {
  for (QWidget* up = widget; up != nullptr; up = up->parentWidget()) {
    if (auto* found = qobject_cast<T*>(up)) return found;
  }
  return nullptr;
}

// Notes the first paint of the window, of the shell and of the rows.
class FrameWatch : public QObject {
 public:
  using PaintsRows = std::function<bool(QWidget*)>;
  FrameWatch(Clock::time_point started, PaintsRows paintsRows)
      : started_(started), paintsRows_(std::move(paintsRows)) {
    qApp->installEventFilter(this);
  }
  ~FrameWatch() override { qApp->removeEventFilter(this); }

  std::optional<double> window, shell, rows;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const double at = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
    if (!window) window = at;
    if (!shell && ancestorOf<Shell>(widget) != nullptr) shell = at;
    if (!rows && paintsRows_(widget)) rows = at;
    return false;
  }

 private:
  Clock::time_point started_;
  PaintsRows paintsRows_;
};

// The list's viewport of the transactions place, with rows.
bool paintsLedgerRows(QWidget* widget) {
  auto* tree = qobject_cast<QTreeView*>(widget->parentWidget());
  return tree != nullptr && tree->viewport() == widget && tree->model() != nullptr &&
         tree->model()->rowCount() > 0 && ancestorOf<TransactionsView>(tree) != nullptr;
}

// A line of the overview's latest transactions.
bool paintsRecentLine(QWidget* widget) {
  return qobject_cast<PieceRow*>(widget) != nullptr &&
         ancestorOf<RecentMovementsTable>(widget) != nullptr;
}

struct StartFigures {
  double window = 0, shell = 0, rows = 0, settled = 0;
};

// One start to its rows' first frame and on until it settled; none when
// the ledger did not open.
std::optional<StartFigures> startOnce(const bench::StartFolders& start,
                                      const std::filesystem::path& defaults,
                                      std::optional<Destination> place,
                                      const FrameWatch::PaintsRows& paintsRows,
                                      benchmark::State& state) {
  const auto started = Clock::now();
  FrameWatch watch(started, paintsRows);
  auto app = std::make_unique<CofferApp>(bench::startSetup(start, defaults));
  app->start(*qApp);
  CofferWindow* window = app->mainWindows().front();
  if (place) window->navigator().go(*place);
  while (!watch.rows && !app->store().didFailToLoad())
    QApplication::processEvents(QEventLoop::AllEvents, 1);
  std::optional<StartFigures> figures;
  if (watch.rows) {
    state.PauseTiming();
    QFuture<void> bootstrapped = app->store().bootstrap();
    while (!bootstrapped.isFinished() || app->store().isReloading())
      QApplication::processEvents(QEventLoop::AllEvents, 1);
    const double settled =
        std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    figures = StartFigures{*watch.window, watch.shell.value_or(0), *watch.rows, settled};
  } else {
    state.PauseTiming();
  }
  for (CofferWindow* open : app->mainWindows()) open->close();
  while (app->store().isLoading()) QApplication::processEvents(QEventLoop::AllEvents, 1);
  app->store().pool().waitForDone();
  app.reset();
  QApplication::processEvents();
  state.ResumeTiming();
  return figures;
}

void runStarts(benchmark::State& state, std::optional<Destination> place,
               const FrameWatch::PaintsRows& paintsRows) {
  const bench::StartFolders& start = bench::startFolders();
  const bench::PrivateFolder config;
  {
    UserDefaults defaults(config.file("defaults.json"));
    LedgerAccountChoice::all().store(defaults);
  }
  StartFigures sum;
  int runs = 0;
  for (auto _ : state) {
    const auto figures = startOnce(start, config.file("defaults.json"), place, paintsRows, state);
    if (!figures) {
      state.SkipWithError("the ledger did not open");
      break;
    }
    sum.window += figures->window;
    sum.shell += figures->shell;
    sum.rows += figures->rows;
    sum.settled += figures->settled;
    ++runs;
  }
  if (runs == 0) return;
  state.counters["window_ms"] = sum.window / runs;
  state.counters["shell_ms"] = sum.shell / runs;
  state.counters["rows_ms"] = sum.rows / runs;
  state.counters["settled_ms"] = sum.settled / runs;
}

void BM_StartToLedgerRows(benchmark::State& state) {
  runStarts(state, Destination::transactions, paintsLedgerRows);
}
BENCHMARK(BM_StartToLedgerRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_StartToOverviewRows(benchmark::State& state) {
  runStarts(state, std::nullopt, paintsRecentLine);
}
BENCHMARK(BM_StartToOverviewRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The key derivation of an open alone: the database key is a passphrase to
// the page codec, stretched once for the writer and its readers.
void BM_KeyDerivation(benchmark::State& state) {
  const CipherKey key = CipherKey::passphrase(bench::ledgerKey().hex);
  CipherSalt salt{};
  for (auto _ : state) {
    salt[0] = static_cast<std::uint8_t>(salt[0] + 1);
    benchmark::DoNotOptimize(key.derive(salt));
  }
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
