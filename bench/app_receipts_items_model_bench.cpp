// A transaction's items model with 300 staged lines over 8 of the ten-year
// ledger's expense categories, on the ledger grown to 20,000 products and
// 50,000 printed names of them (bench/ledger_fixture.h, addProductLoad,
// addProductAliasLoad, generatedStagedReceipt), read through the app model:
// - BM_ItemsModelOpen: the load of a transaction being entered (the
//   catalogue read and its matcher made off the interface thread, the
//   proposals for every line) up to what a sheet first draws: the groups,
//   the amounts per category and whether it may be saved; the counter
//   longest_busy_ms is the longest the interface thread was busy in one go;
// - BM_ItemsModelFirstEdit: one line's amount typed again and the same
//   values worked out afresh.
//
// Measured (the -O1 build of scripts/build, offscreen, a machine busy with
// other builds; medians of 3, wall time):
//   BM_ItemsModelOpen        497 ms, longest busy 1.7 ms (nearly all of it
//                            the catalogue read and its matcher built on the
//                            store's pool; copying the delivered catalogue
//                            into the model instead of moving it kept the
//                            interface thread busy 105 ms in one go)
//   BM_ItemsModelFirstEdit   1.4 ms
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/receipts/receipt_items_model.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

using bench::settled;

constexpr int kLines = 300;
constexpr std::size_t kCategories = 8;

CofferStore& store() {
  static CofferStore* opened = [] {
    auto& ledger = bench::sharedLedger();
    bench::addProductLoad(ledger);
    bench::addProductAliasLoad(ledger);
    return bench::openedStore(ledger);
  }();
  return *opened;
}

UnsavedMovement movement() {
  std::vector<Uuid> categories;
  for (const Category& category : store().receipts().receiptCategoryOptions()) {
    if (categories.size() == kCategories) break;
    categories.push_back(category.id);
  }
  const StagedReceipt staged =
      bench::generatedStagedReceipt(kLines, CurrencyCode::eur(), categories);
  UnsavedMovement unsaved{.id = Uuid::random()};
  unsaved.itemization.lines = staged.lineItems(unsaved.id, categories.front());
  for (const ReceiptLineItem& item : unsaved.itemization.lines) {
    auto [at, added] = unsaved.spending.try_emplace(item.categoryID, item.lineTotal);
    if (!added) at->second.minorUnits += item.lineTotal.minorUnits;
  }
  return unsaved;
}

// What a sheet draws first from the model.
std::size_t firstDrawn(const ReceiptItemsModel& model) {
  return model.groups().size() + model.categoryAmounts().size() + (model.canSave() ? 1 : 0);
}

void BM_ItemsModelOpen(benchmark::State& state) {
  CofferStore& opened = store();
  const UnsavedMovement unsaved = movement();
  qint64 longest = 0;
  for (auto _ : state) {
    ReceiptItemsModel model(CurrencyCode::eur());
    QFuture<void> load = model.load(opened, unsaved);
    while (!load.isFinished()) {
      QElapsedTimer busy;
      busy.start();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      longest = std::max(longest, busy.nsecsElapsed());
    }
    QElapsedTimer busy;
    busy.start();
    benchmark::DoNotOptimize(firstDrawn(model));
    longest = std::max(longest, busy.nsecsElapsed());
    if (model.products().empty()) state.SkipWithError("no catalogue");
  }
  state.counters["lines"] = kLines;
  state.counters["longest_busy_ms"] = static_cast<double>(longest) / 1e6;
}
BENCHMARK(BM_ItemsModelOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ItemsModelFirstEdit(benchmark::State& state) {
  ReceiptItemsModel model(CurrencyCode::eur());
  settled(model.load(store(), movement()));
  int round = 0;
  for (auto _ : state) {
    ReceiptItemsModel::Line line = model.lines()[kLines / 2];
    line.amountText = std::to_string(1 + round++ % 9) + ".00";
    model.update(line);
    benchmark::DoNotOptimize(firstDrawn(model));
  }
}
BENCHMARK(BM_ItemsModelFirstEdit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
