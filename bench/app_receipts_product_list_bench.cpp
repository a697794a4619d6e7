// The products screen over the ten-year ledger grown by 2,000 bought
// products and 200,000 receipt lines (bench/receipt_ledger.h) and 20,000
// products never bought (addProductLoad), read through the app model:
// opening the screen (the products read, the summaries over the lines,
// the two groups sorted and drawn), the two reads of a load alone, and the
// redraw of the list alone.
//
// Measured (the -O1 build of scripts/build, offscreen, shared machine at a
// load of about 12; wall time):
//   BM_ProductListOpen      1019 ms with a date formatter made per row and
//                           rows of several heights; 254 ms with one
//                           formatter for the list and rows of one height
//   BM_ProductListingRead   168-188 ms (the products, then the summaries)
//   BM_ProductListRedraw    0.4 ms  (the target: 16 ms)
// The opening misses its 100 ms: about three quarters of it is the
// summaries' one query over the 200,000 lines (the latest line per product
// by date, sort order and id); the rest is the 22,000 rows told to the two
// lists. A kept table of each product's count and latest line, kept by the
// triggers as the kept totals are, would make the read a scan of 2,000 rows.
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
