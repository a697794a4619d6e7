// The budget page over the ten-year ledger grown to 300 categories
// (bench/ledger_fixture.h, addBudgetLoad), read through the app model and
// the window's budget scope: opening the page on a month already loaded
// (cards, list and goals built and drawn), and switching the month (the
// scope's read of the new month's envelopes and goal progress, then the
// cards and the list drawn for it), with every group folded and with every
// group open.
//
// The budget lists the 264 expense categories of the 300. Measured (-O1,
// offscreen, shared machine under load; means of 3):
//   BM_PageOpen          37 ms   cards, 31 folded rows and goals drawn
//   BM_MonthSwitch/0     90 ms   the new month read and drawn, groups folded
//   BM_MonthSwitch/1     78 ms   the same with all 295 rows open
//   BM_MonthRead         60 ms   of which the scope's read of the month
// A switch is mostly the budget engine's read of the month's envelopes over
// the 100,000 transactions; the page's own redraw is 20 to 30 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/budget/mac_budget.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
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
    bench::addBudgetLoad(ledger);
    return bench::openedStore(ledger);
  }();
  return *store;
}

const FixedClock& benchClock() {
  static const FixedClock clock(CalendarDate{2024, 12, 31});
  return clock;
}

void drawn(MacBudget& page) {
  QApplication::processEvents();
  page.refresh();
  page.repaint();
}

void BM_PageOpen(benchmark::State& state) {
  CofferStore& store = loadedStore();
  BudgetScope scope(benchClock());
  settled(scope.load(store));
  for (auto _ : state) {
    MacBudget page(store, scope);
    page.resize(1240, 820);
    page.show();
    drawn(page);
  }
  state.counters["categories"] = static_cast<double>(scope.budget()->categories.size());
}
BENCHMARK(BM_PageOpen)->Unit(benchmark::kMillisecond);

// The month before and after in turn, as the navigator moves it: the read
// and the page drawn for the new month. Argument 1: every group open.
void BM_MonthSwitch(benchmark::State& state) {
  CofferStore& store = loadedStore();
  BudgetScope scope(benchClock());
  settled(scope.load(store));
  MacBudget page(store, scope);
  page.resize(1240, 820);
  page.show();
  drawn(page);
  if (state.range(0) == 1) {
    // Each toggle draws the list again: take the ids first.
    const std::vector<EnvelopeGroup> groups = page.groups();
    for (const EnvelopeGroup& group : groups) page.toggleGroup(group.id);
  }
  bool back = true;
  for (auto _ : state) {
    if (back) {
      page.showPreviousMonth();
    } else {
      page.showNextMonth();
    }
    back = !back;
    settled(scope.load(store));
    drawn(page);
  }
  state.counters["rows"] = static_cast<double>(page.envelopeList()->rows().rowCount());
}
BENCHMARK(BM_MonthSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Where a switch spends its time: the scope's read of a month alone.
void BM_MonthRead(benchmark::State& state) {
  CofferStore& store = loadedStore();
  BudgetScope scope(benchClock());
  bool back = true;
  for (auto _ : state) {
    scope.setMonth(back ? scope.month().previous() : scope.month().next());
    back = !back;
    settled(scope.load(store));
  }
}
BENCHMARK(BM_MonthRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
