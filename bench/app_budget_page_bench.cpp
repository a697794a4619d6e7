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
//
// From the write to the page drawn again (20 writes, p50 / p95):
//   BM_WriteToRedraw/0  assign  238 / 549 ms: write 18, reload up to the
//                       revision about 120, the month read and drawn 98
//   BM_WriteToRedraw/1  move    208 / 241 ms: write 18, reload about 105,
//                       read and drawn 84
// The reload after a budget write and the scope's read of the month over
// the whole ledger are most of it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/budget/budget_view.h"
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

void drawn(BudgetView& page) {
  QApplication::processEvents();
  page.refresh();
  page.repaint();
}

void BM_PageOpen(benchmark::State& state) {
  CofferStore& store = loadedStore();
  BudgetScope scope(benchClock());
  settled(scope.load(store));
  for (auto _ : state) {
    BudgetView page(store, scope);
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
  BudgetView page(store, scope);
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

// From "Assign" or "Move" to the page drawn again, as the program runs it:
// the app model's write, the reload it starts up to the new revision, the
// scope's read of the month (what the window's tasks run on the revision)
// and the page drawn. Argument 0: assign, alternating two amounts; 1: move
// one unit back and forth between two categories. Counters: p50/p95 of the
// whole road, of the write alone and of the scope's read and frame.
void BM_WriteToRedraw(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto since = [](Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  CofferStore& store = loadedStore();
  store.startObserving(*store.environment());
  BudgetScope scope(benchClock());
  settled(scope.load(store));
  BudgetView page(store, scope);
  page.resize(1240, 820);
  page.show();
  drawn(page);
  const std::vector<BudgetCategoryState>& categories = scope.budget()->categories;
  const Uuid first = categories.at(0).categoryID;
  const Uuid second = categories.at(1).categoryID;
  const CurrencyCode currency = scope.budget()->currency;
  std::vector<double> total, write, screen;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const std::int64_t before = store.revision();
    const auto start = Clock::now();
    if (state.range(0) == 0) {
      settled(store.assignBudget(Money(flip ? 12'300 : 45'600, currency), first, scope.month()));
    } else {
      settled(store.moveAssigned(Money(100, currency), flip ? first : second, flip ? second : first,
                                 scope.month()));
    }
    write.push_back(since(start));
    while (store.revision() == before || store.isReloading())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const auto revised = Clock::now();
    settled(scope.load(store));
    drawn(page);
    screen.push_back(since(revised));
    total.push_back(since(start));
  }
  store.stopObserving();
  const auto report = [&](std::vector<double> values, const std::string& prefix) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
      return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
    };
    state.counters[prefix + "p50_ms"] = at(0.50);
    state.counters[prefix + "p95_ms"] = at(0.95);
  };
  report(total, "");
  report(write, "write_");
  report(screen, "screen_");
}
BENCHMARK(BM_WriteToRedraw)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
