// The main window's shell over the generated ten-year ledger
// (bench/ledger_fixture.h, read through the app model as the window reads
// it): a cold window start (the window, the shell with its top bar and the
// overview's page built, laid out and drawn once; the app model is loaded
// before, its own start is app_model_bench's), a switch between two
// pages already built (the fades run to their end and the window drawn; no
// page is built again), and the resident memory of the process before and
// after all 20 places have been visited.
//
// No place has a screen yet: every page here is the benchmark's own, a
// heading over a list of the ledger's 2,000 newest transactions drawn by
// the kit's row painter, each page with its own copy of the rows.
//
// Targets: a switch under 16 ms; the window's start under 100 ms.
//
// Measured (Release, shared machine at load average 6 to 8; medians of 3):
//   BM_ColdWindowStart            7.9 ms   (window, shell, top bar, one page,
//                                           first drawing)
//   BM_SwitchBetweenBuiltPages    2.3 ms   (the work of a switch with its fades
//                                           ended; the fades themselves take
//                                           280 ms of the user's time)
//   BM_AllPagesBuilt              heap 170 MiB with one page, 204 MiB with all
//                                 20: about 1.8 MiB a page, nearly all of it
//                                 the page's own copy of its 2,000 rows
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QMainWindow>
#include <QVBoxLayout>
#include <map>
#include <memory>

#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row.h"
#include "app/kit/transaction_row_model.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/shell/shell.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

constexpr int kPageRows = 2000;

template <class T>
QFuture<T> settle(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return future;
}

// The app model over the shared ledger, loaded once.
CofferStore& ledgerStore() {
  static CofferStore* store = [] {
    auto& ledger = bench::sharedLedger();
    bench::useProgramPageCache(ledger);
    auto* made = new CofferStore(std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}),
                                 std::nullopt, nullptr);
    made->setEnvironment(
        AppEnvironment(ledger.db(), CurrencyCode::eur(), true, ledger.folder.file("Attachments")));
    settle(made->reloadLoadedState());
    return made;
  }();
  return *store;
}

const std::vector<TransactionRowItem>& pageRows() {
  static const std::vector<TransactionRowItem> rows = [] {
    TransactionFilter filter;
    filter.limit = kPageRows;
    auto found = settle(ledgerStore().filteredRows(filter)).result();
    if (!found || found->size() != static_cast<std::size_t>(kPageRows)) std::abort();
    return *found;
  }();
  return rows;
}

// The benchmark's page of a place, counting its builds.
struct BenchPages {
  BenchPages() {
    for (const Destination place : destinationAllCases) {
      pages.add(place, [this, place](const PageObjects&) -> QWidget* {
        ++builds[place];
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(32, 8, 32, 0);
        column->addWidget(new kit::KitLabel(QString::fromStdString(title(place)),
                                            kit::TypeRamp::Step::hero, kit::ColorToken::ink));
        auto* list = new QListView;
        list->setUniformItemSizes(true);
        auto* model = new kit::TransactionRowModel(kit::Density::compact, true, list);
        model->setRows(pageRows());
        list->setItemDelegate(new kit::TransactionRowDelegate(kit::Density::compact, true, list));
        list->setModel(model);
        column->addWidget(list, 1);
        return page;
      });
    }
  }
  PlacePages pages;
  std::map<Destination, int> builds;
};

// One main window with its shell.
struct ShellWindow {
  explicit ShellWindow(const PlacePages& pages)
      : scope(clock), shell(new Shell(ledgerStore(), navigator, scope, pages, {})) {
    shell->install(window);
    window.resize(1240, 820);
    window.setAttribute(Qt::WA_DontShowOnScreen);
  }
  ~ShellWindow() { delete shell; }

  FixedClock clock{CalendarDate{2024, 12, 31}};
  Navigator navigator;
  BudgetScope scope;
  QMainWindow window;
  Shell* shell;
};

// The bytes the allocator has handed out and not had back.
double heapMiB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

long residentKiB() {
  QFile status(QStringLiteral("/proc/self/statm"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = status.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

void BM_ColdWindowStart(benchmark::State& state) {
  pageRows();
  BenchPages bench;
  for (auto _ : state) {
    auto shown = std::make_unique<ShellWindow>(bench.pages);
    shown->window.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(shown->window.grab());
    state.PauseTiming();
    shown.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ColdWindowStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SwitchBetweenBuiltPages(benchmark::State& state) {
  pageRows();
  BenchPages bench;
  ShellWindow shown(bench.pages);
  shown.window.show();
  QApplication::processEvents();
  shown.navigator.go(Destination::transactions);
  shown.shell->settleMotion();
  QApplication::processEvents();
  bool toOverview = true;
  for (auto _ : state) {
    shown.navigator.go(toOverview ? Destination::dashboard : Destination::transactions);
    shown.shell->settleMotion();
    shown.window.repaint();
    toOverview = !toOverview;
  }
  for (const auto& [place, count] : bench.builds) {
    if (count != 1) state.SkipWithError("a page was built again");
  }
}
BENCHMARK(BM_SwitchBetweenBuiltPages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AllPagesBuilt(benchmark::State& state) {
  pageRows();
  for (auto _ : state) {
    BenchPages bench;
    ShellWindow shown(bench.pages);
    shown.window.show();
    QApplication::processEvents();
    const double heapBefore = heapMiB();
    const long residentBefore = residentKiB();
    for (const Destination place : destinationAllCases) {
      shown.navigator.go(place);
      shown.shell->settleMotion();
      QApplication::processEvents();
    }
    const double heapAfter = heapMiB();
    const long residentAfter = residentKiB();
    if (shown.shell->built().size() != destinationAllCases.size()) {
      state.SkipWithError("not every page was built");
    }
    state.counters["heap MiB, 1 page"] = heapBefore;
    state.counters["heap MiB, 20 pages"] = heapAfter;
    state.counters["heap KiB a page"] = (heapAfter - heapBefore) * 1024.0 / 19.0;
    state.counters["resident MiB, 20 pages"] = static_cast<double>(residentAfter) / 1024.0;
    state.counters["resident MiB grown"] =
        static_cast<double>(residentAfter - residentBefore) / 1024.0;
  }
}
BENCHMARK(BM_AllPagesBuilt)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
