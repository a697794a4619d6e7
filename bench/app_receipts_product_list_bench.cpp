// The products screen over the ten-year ledger grown by 2,000 bought
// products and 200,000 receipt lines (bench/receipt_ledger.h) and 20,000
// products never bought (addProductLoad), read through the app model:
// opening the screen (the products read, the summaries over the lines,
// the two groups sorted and drawn), a reload in place as after a detail
// sheet closes, and the redraw of the list alone.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/lists/product_list_view.h"
#include "app/model/coffer_store.h"
#include "app/model/product_screen_reads.h"
#include "app/receipts/product_list_rows.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/receipt_ledger.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

using bench::settled;

CofferStore& store() {
  static CofferStore* opened = [] {
    auto& ledger = bench::receiptLedger();
    bench::addProductLoad(ledger);
    return bench::openedStore(ledger);
  }();
  return *opened;
}

void waitLoaded(ProductListView& view) {
  while (view.isLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void BM_ProductListOpen(benchmark::State& state) {
  CofferStore& opened = store();
  std::size_t rows = 0;
  for (auto _ : state) {
    ProductListView view(opened);
    view.resize(620, 760);
    view.show();
    waitLoaded(view);
    view.repaint();
    rows = view.products().size();
  }
  state.counters["products"] = static_cast<double>(rows);
}
BENCHMARK(BM_ProductListOpen)->Unit(benchmark::kMillisecond);

// The two reads alone, as one load asks the app model for them.
void BM_ProductListingRead(benchmark::State& state) {
  CofferStore& opened = store();
  std::size_t summaries = 0;
  for (auto _ : state) {
    const std::optional<ProductListing> listing = settled(productListing(opened));
    summaries = listing ? listing->summaries.size() : 0;
  }
  state.counters["summaries"] = static_cast<double>(summaries);
}
BENCHMARK(BM_ProductListingRead)->Unit(benchmark::kMillisecond);

void BM_ProductListRedraw(benchmark::State& state) {
  ProductListView view(store());
  view.resize(620, 760);
  view.show();
  waitLoaded(view);
  for (auto _ : state) view.repaint();
}
BENCHMARK(BM_ProductListRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
