// The ledger header and the balance figure on the generated ten-year ledger
// (bench/ledger_fixture.h, 100,000 transactions): the header redrawn after a
// filter change (its chips named again, the period capsule and the figures
// updated, the whole band painted), and the balance figure over the busiest
// account (about 25,000 transactions): its running balance at the end of a
// day of the middle of the ledger, and the sum of all its movements when a
// filter narrows it, each worked out and painted. The account's balance
// history is read once, untimed (BM_BalanceHistoryRead times that read).
//
// Measured (Release, shared machine at load average 9 to 10), 100,000
// transactions, the busiest account touched by 25,166 of them over 3,651 days:
//   BM_HeaderRedrawAfterFilterChange  2.6 ms   (chips named again, painted)
//   BM_BalanceHistoryRead              30 ms   (once per account choice, off
//                                               the user-interface thread)
//   BM_BalanceFigure/1                1.2 ms   (running balance on a day, its
//                                               title cross-fading)
//   BM_BalanceFigure/0                0.5 ms   (the sum of 25,166 movements)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/ledger/ledger_balance_header.h"
#include "app/ledger/ledger_header.h"
#include "app/model/coffer_store.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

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
  }
  const Account& busiest() const { return ledger.accounts.front(); }
};

Screen& screen() { return bench::screenFixture<Screen>(); }

void paint(QWidget& widget) {
  QPixmap target(widget.size());
  widget.render(&target);
  benchmark::DoNotOptimize(target);
}

// A category and a tag of chips and this month against two categories and
// the last 30 days, as the filter sheet or a chip press changes them.
void BM_HeaderRedrawAfterFilterChange(benchmark::State& state) {
  Screen& s = screen();
  TransactionFilter narrow;
  narrow.dates = DateWindow::thisMonth();
  narrow.categoryIDs = {s.ledger.categories[10].id};
  TransactionFilter wider;
  wider.dates = DateWindow::lastDays(30);
  wider.categoryIDs = {s.ledger.categories[3].id, s.ledger.categories[20].id};
  wider.accountIDs = {s.ledger.accounts[0].id, s.ledger.accounts[1].id};
  TransactionFilter filter = narrow;
  std::string query;
  LedgerSort sort = LedgerSort::dateDescending;
  LedgerHeader header(
      LedgerHeader::Inputs{
          .choice = {[&] { return LedgerAccountChoice::of(filter); },
                     [&](LedgerAccountChoice c) { filter = c.applied(filter); }},
          .accounts = s.store.accounts(),
          .filter = {[&] { return filter; }, [&](TransactionFilter f) { filter = std::move(f); }},
          .query = {[&] { return query; }, [&](std::string q) { query = std::move(q); }},
          .sort = {[&] { return sort; }, [&](LedgerSort o) { sort = o; }},
          .figures = {.total = Money(-125000, CurrencyCode::eur()), .count = 12},
          .showFilters = [] {},
          .importStatement = [] {},
      },
      s.store);
  header.resize(1240, header.heightForWidth(1240));
  header.setAttribute(Qt::WA_DontShowOnScreen);
  header.show();
  QApplication::processEvents();
  bool flip = false;
  std::int64_t count = 12;
  for (auto _ : state) {
    flip = !flip;
    filter = flip ? wider : narrow;
    header.refresh();
    header.setFigures(
        {.total = Money(flip ? -98000 : -125000, CurrencyCode::eur()), .count = ++count});
    header.resize(1240, header.heightForWidth(1240));
    QApplication::processEvents();
    paint(header);
  }
}
BENCHMARK(BM_HeaderRedrawAfterFilterChange)->Unit(benchmark::kMillisecond)->UseRealTime();

const AccountBalanceHistory& busiestHistory() {
  static const AccountBalanceHistory history = [] {
    auto read = await(screen().store.balanceHistory(screen().busiest().id));
    if (!read) {
      std::fputs("the balance history could not be read\n", stderr);
      std::exit(1);
    }
    return std::move(*read);
  }();
  return history;
}

void BM_BalanceHistoryRead(benchmark::State& state) {
  Screen& s = screen();
  std::size_t days = 0;
  for (auto _ : state) {
    auto read = await(s.store.balanceHistory(s.busiest().id));
    days = read ? read->days.size() : 0;
    benchmark::DoNotOptimize(read);
  }
  state.counters["days"] = static_cast<double>(days);
}
BENCHMARK(BM_BalanceHistoryRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The account's movements, newest first, as the listed rows carry them.
const std::vector<Money>& busiestMovements() {
  static const std::vector<Money> movements = [] {
    TransactionFilter filter;
    filter.accountIDs = {screen().busiest().id};
    auto rows = await(screen().store.filteredRows(filter));
    std::vector<Money> found;
    if (rows) {
      for (const TransactionRowItem& row : *rows) {
        const auto moved = row.accountMovement.find(screen().busiest().id);
        if (moved != row.accountMovement.end()) found.push_back(moved->second);
      }
    }
    return found;
  }();
  return movements;
}

// range(0): 1 the running balance at the end of a day, 0 the filtered sum.
void BM_BalanceFigure(benchmark::State& state) {
  const bool runs = state.range(0) == 1;
  const AccountBalanceHistory& history = busiestHistory();
  const std::vector<Money>& movements = busiestMovements();
  using Inputs = LedgerBalanceHeaderHost::Inputs;
  auto inputsFor = [&](CalendarDate day) {
    return Inputs{.account = history.accountID,
                  .runs = runs,
                  .history = history,
                  .movements = movements,
                  .firstDay = day,
                  .newestFirst = false,
                  .today = {2024, 12, 31}};
  };
  LedgerBalanceHeaderHost host(inputsFor({2019, 6, 14}));
  host.resize(900, 90);
  host.setAttribute(Qt::WA_DontShowOnScreen);
  host.show();
  QApplication::processEvents();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    host.setInputs(inputsFor(flip ? CalendarDate{2019, 6, 15} : CalendarDate{2019, 6, 14}));
    QApplication::processEvents();
    paint(host);
  }
  state.counters["movements"] = static_cast<double>(movements.size());
  state.counters["days"] = static_cast<double>(history.days.size());
}
BENCHMARK(BM_BalanceFigure)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
