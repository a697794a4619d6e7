// The transaction detail over the ten-year ledger of 100,000 transactions
// grown with 2,000 products and 200,000 receipt lines (bench/receipt_ledger.h)
// and 20,000 more products (addProductLoad), on a transaction with four
// receipt lines, read through the app model:
//
// - BM_DetailOpen: the page made and shown, then its one run read (the
//   transaction, its trade, lines, attachments and the products the lines
//   name) and the cards drawn again.
// - BM_ReloadAfterUnrelatedWrite: a new revision after a write elsewhere in
//   the ledger: the run read again and the cards drawn again; the counter
//   gives the runs per reload.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/details/transaction_detail_view.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_loads.h"
#include "bench/receipt_ledger.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

CofferStore& loadedStore() {
  static CofferStore* store = [] {
    auto& ledger = bench::receiptLedger();
    bench::addProductLoad(ledger);
    return bench::openedStore(ledger);
  }();
  return *store;
}

TransactionRowItem itemised(CofferStore& store) {
  const Uuid id = store.environment()->database.writer().read([](Connection& db) {
    Statement row = db.prepare(
        "SELECT transactionId FROM receiptLineItem WHERE productId IS NOT NULL ORDER BY rowid "
        "LIMIT 1");
    row.step();
    return *Uuid::parse(row.text(0));
  });
  for (const TransactionRowItem& row : store.allRows()) {
    if (row.id == id) return row;
  }
  TransactionRowItem seed;
  seed.id = id;
  return seed;
}

void answered(const TransactionDetailView& view, int answers) {
  while (view.answers() < answers) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  QApplication::processEvents();
}

void BM_DetailOpen(benchmark::State& state) {
  CofferStore& store = loadedStore();
  Navigator navigator;
  const TransactionRowItem seed = itemised(store);
  std::size_t lines = 0;
  for (auto _ : state) {
    TransactionDetailView view(store, navigator, seed);
    view.resize(420, 820);
    view.show();
    answered(view, 1);
    view.repaint();
    lines = view.lines().size();
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_DetailOpen)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReloadAfterUnrelatedWrite(benchmark::State& state) {
  CofferStore& store = loadedStore();
  Navigator navigator;
  TransactionDetailView view(store, navigator, itemised(store));
  view.resize(420, 820);
  view.show();
  answered(view, 1);
  int reloads = 0;
  const int before = view.runs();
  for (auto _ : state) {
    // What a new revision does to the page.
    view.reload();
    answered(view, view.answers() + 1);
    view.repaint();
    ++reloads;
  }
  state.counters["runs_per_reload"] = static_cast<double>(view.runs() - before) / reloads;
}
BENCHMARK(BM_ReloadAfterUnrelatedWrite)
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
