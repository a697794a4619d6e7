// The transactions screen over the generated ten-year ledger
// (bench/ledger_fixture.h, through the shared opened app model): opening the
// screen on the unfiltered ledger to its first painted frame; a committed
// write to the repainted list (the write, the app model's reload up to the
// revision, the screen's own load of its rows and the frame drawn), for filters that list
// about 400 (no filter: the most recent page), 5,000 and 50,000 rows; the
// screen's part of that alone (its load, redraw and frame); and one redraw of
// an unchanged screen.
//
// Targets: the screen opens under 100 ms; a redraw under 16 ms.
//
// Measured (Release, shared machine, 100,000-transaction ledger):
//   BM_ScreenOpens (400 rows)                          23.5 ms
//   BM_CommittedWriteToRepaint  400 rows 147 ms   5,029 rows 264 ms   50,030 rows 1.23 s
//     (1.68 s, 1.69 s and 2.45 s while the reload read the most used
//     categories before the revision moved)
//   BM_ScreenLoadAndRepaint     400 rows 16.8 ms  5,022 rows 147 ms   50,022 rows 1.48 s
//   BM_AppModelRead             400 rows 12.9 ms  5,022 rows 124 ms   50,022 rows 1.09 s
//   BM_ScreenRedraw             400 rows 5.5 ms                      50,022 rows 7.8 ms
#include <benchmark/benchmark.h>
#include <unicode/locid.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "app/kit/theme.h"
#include "app/ledger/transactions_view.h"
#include "app/navigation/navigator.h"
#include "bench/app_store_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/support/app_language.h"

namespace {

using namespace coffer;

CofferStore& sharedStore() {
  static CofferStore* store = [] {
    bench::screenApplication();
    return bench::openedStore(bench::sharedLedger());
  }();
  return *store;
}

// The filter that lists about `count` rows: none for the page, else the
// days from the date of the count-th newest transaction on.
TransactionFilter filterListing(std::int64_t count) {
  if (count <= ledger_screen::kPageLimit) return {};
  static const std::vector<TransactionRowItem> rows = [] {
    auto read = bench::settled(sharedStore().filteredRows(TransactionFilter{}));
    if (!read || read->empty()) std::abort();
    return std::move(*read);
  }();
  const auto at = static_cast<std::size_t>(std::min<std::int64_t>(count, rows.size()) - 1);
  TransactionFilter filter;
  filter.dates = DateWindow::between(rows[at].date, std::nullopt);
  return filter;
}

// The screen shown at the window's size, its first load done.
struct ShownScreen {
  Navigator navigator;
  TransactionsView view;
  QImage frame{1240, 820, QImage::Format_ARGB32_Premultiplied};

  explicit ShownScreen(const TransactionFilter& filter) : view(sharedStore(), navigator, nullptr) {
    view.setFilter(filter);
    view.resize(1240, 820);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    settle();
    paint();
  }
  void settle() {
    while (view.loader().isLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    view.refresh();
  }
  void paint() { view.render(&frame); }
};

// A new expense on the last day of the ledger: inside every window above.
LedgerTransaction newExpense() {
  CofferStore& store = sharedStore();
  const Account& account = store.accounts().front();
  Uuid category;
  for (const auto& each : store.categories()) {
    if (each.kind == CategoryKind::expense) {
      category = each.id;
      break;
    }
  }
  LedgerTransaction made;
  made.id = Uuid::random();
  made.date = {2024, 12, 31};
  made.entries = {
      Entry{
          .id = Uuid::random(), .accountID = account.id, .amount = Money(-1250, account.currency)},
      Entry{.id = Uuid::random(),
            .accountID = account.id,
            .categoryID = category,
            .amount = Money(1250, account.currency)}};
  return made;
}

void BM_ScreenOpens(benchmark::State& state) {
  sharedStore();
  for (auto _ : state) {
    ShownScreen shown{TransactionFilter{}};
    benchmark::DoNotOptimize(shown.frame.bits());
  }
}
BENCHMARK(BM_ScreenOpens)->Unit(benchmark::kMillisecond);

void BM_CommittedWriteToRepaint(benchmark::State& state) {
  ShownScreen shown{filterListing(state.range(0))};
  CofferStore& store = sharedStore();
  for (auto _ : state) {
    const LedgerTransaction made = newExpense();
    const std::uint64_t before = shown.view.loader().generation();
    if (!bench::settled(store.saveTransaction(made, std::nullopt, {}, {}, {}, std::nullopt))) {
      state.SkipWithError("save failed");
      break;
    }
    // The screen loads again once the revision moves; the reload's last
    // read (the most used categories) goes on beside it.
    QFuture<void> reloading = store.reload();
    while (shown.view.loader().generation() == before && !reloading.isFinished())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (shown.view.loader().generation() == before) {
      state.SkipWithError("the write started no load");
      break;
    }
    shown.settle();
    shown.paint();
    state.PauseTiming();
    bench::settled(reloading);
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(shown.view.rows() ? shown.view.rows()->size() : 0);
}
BENCHMARK(BM_CommittedWriteToRepaint)
    ->Arg(400)
    ->Arg(5'000)
    ->Arg(50'000)
    ->Unit(benchmark::kMillisecond);

void BM_ScreenLoadAndRepaint(benchmark::State& state) {
  ShownScreen shown{filterListing(state.range(0))};
  for (auto _ : state) {
    shown.view.load();
    shown.settle();
    shown.paint();
  }
  state.counters["rows"] = static_cast<double>(shown.view.rows() ? shown.view.rows()->size() : 0);
}
BENCHMARK(BM_ScreenLoadAndRepaint)
    ->Arg(400)
    ->Arg(5'000)
    ->Arg(50'000)
    ->Unit(benchmark::kMillisecond);

// The app model's read of the rows alone, for comparison.
void BM_AppModelRead(benchmark::State& state) {
  const TransactionFilter filter = ledger_screen::kPageLimit >= state.range(0)
                                       ? LedgerLoader::pagedFilter({}, "")
                                       : filterListing(state.range(0));
  std::size_t rows = 0;
  for (auto _ : state) {
    auto read = bench::settled(sharedStore().filteredRows(filter));
    rows = read ? read->size() : 0;
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_AppModelRead)->Arg(400)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

void BM_ScreenRedraw(benchmark::State& state) {
  ShownScreen shown{filterListing(state.range(0))};
  for (auto _ : state) {
    shown.view.refresh();
    shown.paint();
  }
}
BENCHMARK(BM_ScreenRedraw)->Arg(400)->Arg(50'000)->Unit(benchmark::kMillisecond);

}  // namespace
