// A transaction's items sheet with 300 lines over 8 of the ten-year
// ledger's expense categories (bench/ledger_fixture.h,
// generatedStagedReceipt), read through the app model, shown offscreen:
// - BM_ItemsSheetEditToRepaint: one line's amount typed again, up to the
//   sheet drawn again (the groups told to the list, the rows kept, the
//   receipts and category sections made again, laid out and painted);
// - BM_ItemsSheetGroups: the model's groups of the 300 lines worked out;
// - BM_ItemsSheetAmounts: what each category spends and each one's
//   difference against its items worked out.
//
// Measured (the -O1 build of scripts/build, offscreen, a machine busy with
// other builds; medians of 3, wall time):
//   BM_ItemsSheetEditToRepaint  42.6 ms (over the 16 ms aim; 52.8 ms while
//                               each of the 300 kept rows worked out the
//                               sheet's category choices again, now worked
//                               out once per change; of what is left,
//                               the write and the sections drawn again
//                               take 2.4 ms, the paint 2.2 ms and the
//                               event pass after the edit about 30 ms: the
//                               edited row's widgets and the two lower
//                               sections made again, and the form of 300
//                               row widgets laid out again; a list with a
//                               delegate for the lines would meet the aim)
//   BM_ItemsSheetGroups          0.13 ms
//   BM_ItemsSheetAmounts         0.25 ms (the line's write included)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "app/model/coffer_store.h"
#include "app/receipts/receipt_items_model.h"
#include "app/receipts/receipt_items_view.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

using bench::settled;

constexpr int kLines = 300;
constexpr std::size_t kCategories = 8;

CofferStore& store() {
  static CofferStore* opened = bench::openedStore(bench::sharedLedger());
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

// A line's amount typed again: a whole number of euros, never the same
// twice running.
ReceiptItemsModel::Line retyped(const ReceiptItemsModel& model, int round) {
  ReceiptItemsModel::Line line = model.lines()[kLines / 2];
  line.amountText = std::to_string(1 + round % 9) + ".00";
  return line;
}

void BM_ItemsSheetEditToRepaint(benchmark::State& state) {
  ReceiptItemsView view(store(), ItemsSubject::unsaved(movement()), CurrencyCode::eur());
  view.resize(620, 760);
  settled(view.load());
  view.show();
  QApplication::processEvents();
  if (view.groupRows().size() < kLines / 2) state.SkipWithError("the sheet shows too few rows");
  int round = 0;
  for (auto _ : state) {
    view.model().update(retyped(view.model(), round++));
    QApplication::processEvents();
    view.repaint();
  }
  state.counters["lines"] = kLines;
  state.counters["rows"] = static_cast<double>(view.groupRows().size());
}
BENCHMARK(BM_ItemsSheetEditToRepaint)->Unit(benchmark::kMillisecond);

void BM_ItemsSheetGroups(benchmark::State& state) {
  ReceiptItemsModel model(CurrencyCode::eur());
  settled(model.load(store(), movement()));
  for (auto _ : state) benchmark::DoNotOptimize(model.groups());
}
BENCHMARK(BM_ItemsSheetGroups)->Unit(benchmark::kMillisecond);

void BM_ItemsSheetAmounts(benchmark::State& state) {
  ReceiptItemsModel model(CurrencyCode::eur());
  settled(model.load(store(), movement()));
  int round = 0;
  for (auto _ : state) {
    model.update(retyped(model, round++));
    benchmark::DoNotOptimize(model.categoryAmounts());
    benchmark::DoNotOptimize(model.differences());
  }
}
BENCHMARK(BM_ItemsSheetAmounts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
