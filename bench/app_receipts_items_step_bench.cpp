// The receipt intake's items step with 100 staged lines over 8 of the
// ten-year ledger's expense categories (bench/ledger_fixture.h,
// generatedStagedReceipt), read through the app model: opening the step
// (every section and the list of lines, one painted row per line, their
// menus not built), one edit of a line's quantity (the model's write, the
// keyed list told that one row changed, the others kept), and opening one
// row's link menu, whose product suggestions are searched only then.
//
// Measured (the -O1 build of scripts/build, offscreen, shared machine with
// other builds running; medians of 3, wall time):
//   BM_ItemsStepOpen           23.8 ms (the sections' widgets and a hundred
//                                       painted rows; no suggestion searched)
//   BM_ItemsStepQuantityEdit   6.1 ms  (the write, the sections drawn from
//                                       the model again, one row announced)
//   BM_ItemsStepLinkMenu       0.18 ms (one row's suggestions over 2,000
//                                       products, when its menu opens)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/receipts/receipt_intake_model.h"
#include "app/receipts/receipt_items_step.h"
#include "app/receipts/staged_line_list.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

constexpr int kLines = 100;
constexpr std::size_t kCategories = 8;

CofferStore& store() {
  static CofferStore* opened = bench::openedStore(bench::sharedLedger());
  return *opened;
}

std::vector<Uuid> chosenCategories() {
  std::vector<Uuid> chosen;
  for (const Category& category : store().receipts().receiptCategoryOptions()) {
    if (chosen.size() == kCategories) break;
    chosen.push_back(category.id);
  }
  return chosen;
}

std::unique_ptr<ReceiptIntakeModel> filledModel() {
  auto model = std::make_unique<ReceiptIntakeModel>(CurrencyCode::eur());
  const std::vector<Uuid> categories = chosenCategories();
  StagedReceipt staged = bench::generatedStagedReceipt(kLines, CurrencyCode::eur(), categories);
  std::vector<Product> products;
  for (int i = 0; i < 2000; ++i)
    products.push_back(Product{.id = Uuid::random(), .name = "Item " + std::to_string(i)});
  model->setProducts(std::move(products));
  model->setChosenCategories(categories);
  model->setPapers(staged.papers);
  return model;
}

void BM_ItemsStepOpen(benchmark::State& state) {
  std::unique_ptr<ReceiptIntakeModel> model = filledModel();
  for (auto _ : state) {
    ReceiptItemsStep step(store(), *model);
    step.resize(620, 760);
    step.show();
    QApplication::processEvents();
    step.repaint();
  }
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_ItemsStepOpen)->Unit(benchmark::kMillisecond);

void BM_ItemsStepQuantityEdit(benchmark::State& state) {
  std::unique_ptr<ReceiptIntakeModel> model = filledModel();
  ReceiptItemsStep step(store(), *model);
  step.resize(620, 760);
  step.show();
  QApplication::processEvents();
  std::size_t at = 0;
  for (auto _ : state) {
    StagedReceiptLine line = model->allLines()[at++ % kLines];
    const StagedReceiptLine::Part& part = line.parts.front();
    line.setQuantity(part.quantityMilli == 2000 ? 1000 : 2000, part.id);
    model->replaceLine(std::move(line));
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ItemsStepQuantityEdit)->Unit(benchmark::kMillisecond);

void BM_ItemsStepLinkMenu(benchmark::State& state) {
  std::unique_ptr<ReceiptIntakeModel> model = filledModel();
  ReceiptItemsStep step(store(), *model);
  std::size_t at = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        step.lineList()->lineRow(static_cast<int>(at++ % kLines)).linkMenuEntries());
  }
}
BENCHMARK(BM_ItemsStepLinkMenu)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
