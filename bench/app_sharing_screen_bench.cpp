// The shared expenses screen over the ten-year ledger grown with people
// (bench/ledger_fixture.h, addSharedExpensesLoad: 120 people, 40 of them also in
// USD, 20 taken off the list, 15 groups), read through the app model:
// opening the page (every card and row built, the groups read once), a new
// revision of the app model (the groups read again, the page drawn again)
// and a redraw that no revision caused (drawn again, nothing read).
//
// Measured (Release -O2, offscreen, shared machine; means of 3):
//   BM_PageOpen          48 ms   one read of the groups per open
//   BM_NewRevision       7.4 ms  one read per revision
//   BM_UnrelatedRedraw   2.7 ms  no read
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/sharing/shared_expenses_view.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

using bench::settled;

CofferStore& loadedStore() {
  static CofferStore* store = [] {
    auto& ledger = bench::sharedLedger();
    bench::addSharedExpensesLoad(ledger);
    return bench::openedStore(ledger);
  }();
  return *store;
}

// The page shown with its groups read and drawn.
void shown(SharedExpensesView& view) {
  view.resize(1240, 820);
  view.show();
  settled(view.groupsLoad());
  QApplication::processEvents();
  view.repaint();
}

void BM_PageOpen(benchmark::State& state) {
  CofferStore& store = loadedStore();
  int reads = 0;
  for (auto _ : state) {
    SharedExpensesView view(store);
    shown(view);
    reads += view.groupReads();
  }
  state.counters["people"] = static_cast<double>(store.sharing().sharedPeople().size());
  state.counters["readsPerOpen"] =
      static_cast<double>(reads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PageOpen)->Unit(benchmark::kMillisecond);

// What a committed write costs the page once the app model has reloaded: the
// revision moves, the groups are read again and the page drawn again.
void BM_NewRevision(benchmark::State& state) {
  CofferStore& store = loadedStore();
  SharedExpensesView view(store);
  shown(view);
  const int before = view.groupReads();
  for (auto _ : state) {
    store.sessionArea().advanceRevision();
    settled(view.groupsLoad());
    QApplication::processEvents();
    view.repaint();
  }
  state.counters["readsPerRevision"] =
      static_cast<double>(view.groupReads() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NewRevision)->Unit(benchmark::kMillisecond);

// A change of what the page shows without a new revision: drawn again from
// the app model, the groups kept.
void BM_UnrelatedRedraw(benchmark::State& state) {
  CofferStore& store = loadedStore();
  SharedExpensesView view(store);
  shown(view);
  const int before = view.groupReads();
  const Money base = store.netWorth();
  const Money other(base.minorUnits + 1, base.currency);
  bool flip = false;
  for (auto _ : state) {
    store.accountsArea().setNetWorth((flip = !flip) ? other : base);
    QApplication::processEvents();
    view.repaint();
  }
  state.counters["reads"] = static_cast<double>(view.groupReads() - before);
}
BENCHMARK(BM_UnrelatedRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
