// The receipt intake model (app/receipts/receipt_intake_model.h) with one
// paper of 300 lines over 8 categories (bench/ledger_fixture.h): one edit
// of a line's category followed by what the items step reads after it (the
// per-category totals, the totals check and the split of the receipt
// total), and one link of a line to a product, which regroups the paper,
// followed by the same reads. Target: under 5 ms per edit.
//
// Measured (Release, shared machine; rough; medians of three runs):
//   BM_IntakeCategoryEditAndReads   146 us  (the copy of the paper the edit
//                                            writes, then four passes over
//                                            the lines)
//   BM_IntakeProductLinkAndReads    0.9 ms  (the regrouping's folded texts of
//                                            300 parts; the machine was busy)
#include <benchmark/benchmark.h>

#include <vector>

#include "app/receipts/receipt_intake_model.h"
#include "bench/ledger_fixture.h"

namespace {

using namespace coffer;

constexpr int kLines = 300;
constexpr int kCategories = 8;

struct Intake {
  std::vector<Uuid> categories = bench::generatedCategoryIDs(kCategories);
  ReceiptIntakeModel model{CurrencyCode::eur()};
  Product product;

  Intake() {
    StagedReceipt staged = bench::generatedStagedReceipt(kLines, CurrencyCode::eur(), categories);
    model.setChosenCategories(categories);
    model.setPapers(staged.papers);
    product.id = Uuid::random();
    product.name = "Item";
    model.setProducts({product});
  }
};

void readItemsStep(const ReceiptIntakeModel& model) {
  benchmark::DoNotOptimize(model.categoryTotals());
  benchmark::DoNotOptimize(model.totalsDiffer());
  benchmark::DoNotOptimize(model.itemsTotal());
  const std::optional<Money> total = model.statedTotal();
  benchmark::DoNotOptimize(model.categorySplit(total.value_or(model.itemsTotal())));
}

void BM_IntakeCategoryEditAndReads(benchmark::State& state) {
  Intake intake;
  std::size_t at = 0;
  for (auto _ : state) {
    const StagedReceiptLine& line = intake.model.papers()[0].lines[at % kLines];
    intake.model.setCategory(intake.categories[at % kCategories], line.id());
    readItemsStep(intake.model);
    ++at;
  }
}
BENCHMARK(BM_IntakeCategoryEditAndReads)->Unit(benchmark::kMicrosecond);

void BM_IntakeProductLinkAndReads(benchmark::State& state) {
  Intake intake;
  std::size_t at = 0;
  for (auto _ : state) {
    const std::vector<StagedReceiptLine>& lines = intake.model.papers()[0].lines;
    const StagedReceiptLine line = lines[at % lines.size()];
    // Linking and unlinking by turns keeps the paper at its size.
    intake.model.setProduct(line.productID ? std::nullopt : std::optional(intake.product.id), line);
    readItemsStep(intake.model);
    ++at;
  }
}
BENCHMARK(BM_IntakeProductLinkAndReads)->Unit(benchmark::kMicrosecond);

}  // namespace
