// The overview page in customise mode on the generated ten-year ledger
// (bench/ledger_fixture.h, 100,000 transactions): one piece dropped onto
// another, from the drop through the panel model's change and the grid laid
// out again to the layout's write stored.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMimeData>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/overview_view.h"
#include "app/overview/piece_edit_chrome.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

// Keeps the event loop turning, in slices of up to 1 ms, until the future ends; a blocking wait
// would hold back events queued for this thread.
template <class T>
T await(QFuture<T> future) {
  while (!future.isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 1);
  // For T = void the return is discarded at compile time, as there is no value to hand back.
  if constexpr (!std::is_void_v<T>) return future.result();
}

struct Page {
  bench::Ledger& ledger = bench::sharedLedger();
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt,
                    nullptr};
  Navigator navigator;
  // Declared after the store and navigator it is built on, so it is destroyed before them.
  std::unique_ptr<OverviewView> page;
  Page() {
    store.setEnvironment(AppEnvironment(ledger.db(), CurrencyCode::eur(), true, std::nullopt));
    await(store.reload());
    page = std::make_unique<OverviewView>(store, navigator, nullptr);
    page->resize(1240, 820);
    page->show();
    // Saving and the figures' load are waited out here, so that neither runs into the timed
    // rounds.
    await(page->model().saving());
    while (!page->figures().isLoaded) QApplication::processEvents(QEventLoop::AllEvents, 1);
    page->model().setEditing(true);
    QApplication::processEvents();
  }
};

Page& overview() { return bench::screenFixture<Page>(); }

void BM_PanelDragReorder(benchmark::State& state) {
  Page& p = overview();
  for (auto _ : state) {
    // Fetched again each round, because the previous drop changed the layout.
    const auto& chromes = p.page->chromes();
    const Uuid first = chromes.front()->piece().id;
    QMimeData payload;
    payload.setText(QString::fromStdString(panelPieceDragText(first)));
    // A copy from before the drop: the loop below ends only when the layout differs from it, so
    // the drop has to move a piece.
    const PanelLayout before = p.page->model().layout();
    chromes[2]->acceptDrop(&payload);
    while (p.page->model().layout() == before)
      QApplication::processEvents(QEventLoop::AllEvents, 1);
    // Counts the write in this round and leaves none pending for the next.
    await(p.page->model().saving());
    QApplication::processEvents();
  }
  state.counters["pieces"] = static_cast<double>(p.page->chromes().size());
}
// Wall time, as CPU time would miss waits on other threads.
BENCHMARK(BM_PanelDragReorder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
