// Ticking a row of the reconcile sheet on the generated ten-year ledger
// (bench/ledger_fixture.h, 100,000 transactions), over the account whose
// pending and cleared transactions come nearest 5,000: the balance as
// ticked worked out again from every listed movement, and the whole tick
// as the sheet takes it (the ticks handed to the list, the figures, the
// difference and the notes followed, the visible rows painted).
//
// Measured (Release, shared machine at load average 16 to 20), 100,000
// transactions, the nearest account listing 4,618 pending and cleared rows:
//   BM_BalanceAsTicked     0.40 ms  (every listed movement summed again)
//   BM_TickToDifference    6.2 ms   (the tick, the figures and notes, the
//                                    visible rows painted)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <cstdlib>
#include <memory>

#include "app/kit/number_field.h"
#include "app/model/coffer_store.h"
#include "app/reconcile/reconcile_figures.h"
#include "app/reconcile/reconcile_view.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/search/transaction_filter.h"

namespace {

using namespace coffer;

struct Sheet {
  std::unique_ptr<CofferStore> store{bench::openedStore(bench::sharedLedger())};
  std::optional<Account> account;
  std::vector<TransactionRowItem> rows;

  Sheet() {
    // The account whose pending and cleared rows come nearest 5,000.
    std::size_t best = 0;
    for (const Account& candidate : store->accounts()) {
      TransactionFilter filter;
      filter.accountIDs = {candidate.id};
      filter.statuses = {TransactionStatus::pending, TransactionStatus::cleared};
      auto read =
          bench::settled(store->filteredRows(filter)).value_or(std::vector<TransactionRowItem>());
      const auto distance = [](std::size_t n) { return n > 5000 ? n - 5000 : 5000 - n; };
      if (rows.empty() || distance(read.size()) < distance(best)) {
        best = read.size();
        account = candidate;
        rows = std::move(read);
      }
    }
  }
};

Sheet& sheet() { return bench::screenFixture<Sheet>(); }

void BM_BalanceAsTicked(benchmark::State& state) {
  Sheet& s = sheet();
  std::unordered_set<Uuid> ticked = ReconcileFigures::clearedRows(s.rows);
  const Uuid flipped = s.rows[s.rows.size() / 2].id;
  for (auto _ : state) {
    if (!ticked.erase(flipped)) ticked.insert(flipped);
    auto balance =
        ReconcileFigures::balanceAsTicked(s.store->balances(), s.account->id, s.rows, ticked);
    benchmark::DoNotOptimize(ReconcileFigures::difference(balance, balance));
  }
  state.counters["rows"] = static_cast<double>(s.rows.size());
}
BENCHMARK(BM_BalanceAsTicked)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TickToDifference(benchmark::State& state) {
  Sheet& s = sheet();
  ReconcileView view(*s.store, *s.account);
  view.resize(620, 740);
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.show();
  while (!view.hasLoaded()) QApplication::processEvents(QEventLoop::AllEvents, 1);
  view.statementField()->setText(QStringLiteral("1000"));
  const Uuid flipped = view.pending()[view.pending().size() / 2].id;
  QPixmap canvas(view.list()->viewport()->size());
  for (auto _ : state) {
    view.toggle(flipped);
    benchmark::DoNotOptimize(view.difference());
    view.list()->viewport()->render(&canvas);
  }
  state.counters["rows"] = static_cast<double>(view.pending().size());
}
BENCHMARK(BM_TickToDifference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
