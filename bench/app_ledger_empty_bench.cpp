// The list the ledger shows while nothing is listed, on the generated
// ten-year ledger (bench/ledger_fixture.h, 100,000 transactions), filtered to
// its busiest account (about 25,000 transactions) with a period that leaves
// nothing: the list made, laid out and painted with the account's balance
// header over the message (opening the empty list), and the list drawn again
// after a chip press (a category clause taken off); then a day's balance
// over that account's whole history, as the day list asks it once per day
// heading. The history is read once, untimed.
//
// Measured (Release, shared machine at load average 10 to 11), the busiest
// account's history of 3,651 days:
//   BM_EmptyListOpen             2.9 ms   (made, laid out and painted)
//   BM_EmptyListRedrawAfterChip  1.6 ms   (chips, header and message again)
//   BM_DayBalance                 87 ns   (one day heading's balance)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/ledger/ledger_empty_list.h"
#include "app/ledger/ledger_screen_callbacks.h"
#include "app/model/coffer_store.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "core/support/app_language.h"

namespace {

using namespace coffer;

template <class T>
T await(QFuture<T> future) {
  while (!future.isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 1);
  if constexpr (!std::is_void_v<T>) return future.result();
}

struct Screen {
  bench::Ledger& ledger = bench::sharedLedger();
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt,
                    nullptr};
  Screen() {
    bench::useProgramPageCache(ledger);
    store.setEnvironment(AppEnvironment(ledger.db(), CurrencyCode::eur(), true, std::nullopt));
    await(store.reload());
    auto read = await(store.balanceHistory(busiest().id));
    if (!read) {
      std::fputs("the balance history could not be read\n", stderr);
      std::exit(1);
    }
    history = std::move(*read);
  }
  const Account& busiest() const { return ledger.accounts.front(); }

  AccountBalanceHistory history{Uuid(), Money(0, CurrencyCode::eur()), {}};
};

Screen& screen() { return bench::screenFixture<Screen>(); }

void paint(QWidget& widget) {
  QPixmap target(widget.size());
  widget.render(&target);
  benchmark::DoNotOptimize(target);
}

// The screen's cells as the list reads them.
struct Cells {
  std::string query;
  TransactionFilter filter;
  LedgerSort sort = LedgerSort::dateDescending;
  std::optional<AccountBalanceHistory> history;

  LedgerEmptyList::Inputs inputs() {
    return {.query = [this] { return query; },
            .filter = {[this] { return filter; },
                       [this](TransactionFilter value) { filter = std::move(value); }},
            .sort = [this] { return sort; },
            .history = [this] { return history; },
            .showAll = [] {}};
  }
};

Cells busiestCells() {
  Screen& s = screen();
  Cells cells;
  cells.filter.accountIDs = {s.busiest().id};
  cells.filter.dates = DateWindow::month(YearMonth{2030, 1});
  cells.history = s.history;
  return cells;
}

void BM_EmptyListOpen(benchmark::State& state) {
  Screen& s = screen();
  Cells cells = busiestCells();
  for (auto _ : state) {
    LedgerEmptyList list(cells.inputs(), s.store);
    list.resize(1240, 700);
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.show();
    QApplication::processEvents();
    paint(list);
  }
  state.counters["days"] = static_cast<double>(s.history.days.size());
}
BENCHMARK(BM_EmptyListOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyListRedrawAfterChip(benchmark::State& state) {
  Screen& s = screen();
  Cells cells = busiestCells();
  const TransactionFilter plain = cells.filter;
  TransactionFilter chipped = plain;
  chipped.categoryIDs = {s.ledger.categories[3].id, s.ledger.categories[20].id};
  LedgerEmptyList list(cells.inputs(), s.store);
  list.resize(1240, 700);
  list.setAttribute(Qt::WA_DontShowOnScreen);
  list.show();
  QApplication::processEvents();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    cells.filter = flip ? chipped : plain;
    list.refresh();
    QApplication::processEvents();
    paint(list);
  }
}
BENCHMARK(BM_EmptyListRedrawAfterChip)->Unit(benchmark::kMillisecond)->UseRealTime();

// One call per day heading: a 400-row page shows up to 400 of them.
void BM_DayBalance(benchmark::State& state) {
  Screen& s = screen();
  const auto balance = LedgerScreenCallbacks::dayBalance(s.history);
  const CalendarDate first =
      s.history.days.empty() ? CalendarDate{2015, 1, 1} : s.history.days.front().date;
  std::int64_t day = 0;
  for (auto _ : state) {
    const CalendarDate date = first.addingDays(day++ % 3650);
    benchmark::DoNotOptimize(balance(date));
  }
}
BENCHMARK(BM_DayBalance);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
