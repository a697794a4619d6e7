// The split part rows of the transaction editor over the ten-year ledger's
// categories and accounts (bench/ledger_fixture.h), read through the app
// model as the editor gets them: one keystroke in the amount of a part of
// a 20-part split, the draft told, the rows and the "Unallocated" figure
// following it, then the rows drawn; and building the 20 rows afresh.
//
// Measured (Release -O2, offscreen, shared machine; means of 3):
//   BM_PartRowsKeystroke    6.8 ms  (the 20 rows drawn whole each time)
//   BM_PartRowsBuild       14.3 ms
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "app/editor/editor_choices.h"
#include "app/editor/split_part_rows.h"
#include "app/kit/number_field.h"
#include "app/model/coffer_store.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

constexpr int kParts = 20;

using bench::settled;

// The app model after its load of the ten-year ledger.
CofferStore& loadedStore() {
  static CofferStore* store = [] {
    auto& ledger = bench::sharedLedger();
    return bench::openedStore(ledger);
  }();
  return *store;
}

// A split expense of 20 parts of 50.00, each in another category and paid
// from several accounts, so every row shows its "Paid from".
std::unique_ptr<TransactionDraft> splitDraft(const CofferStore& store) {
  auto draft = std::make_unique<TransactionDraft>(CalendarDate{2024, 12, 31}, CurrencyCode::eur(),
                                                  store.accounts().front().id);
  draft->setAmountText("1000.00");
  draft->setSplitsAccounts(true);
  const std::vector<Category> categories = categoryChoices(store, draft->values());
  std::vector<DraftPart> parts;
  for (int i = 0; i < kParts; ++i) {
    const Account& account =
        store.accounts()[static_cast<std::size_t>(i) % store.accounts().size()];
    parts.push_back({Uuid::timeOrdered(), account.id,
                     categories[static_cast<std::size_t>(i * 7) % categories.size()].id, "50.00"});
  }
  draft->setParts(parts);
  return draft;
}

std::unique_ptr<SplitPartRows> rowsOver(TransactionDraft& draft, CofferStore& store) {
  auto rows = std::make_unique<SplitPartRows>(
      draft, store, categoryChoices(store, draft.values()), store.mostUsedCategoryIDs(),
      accountChoices(store, draft.values()), std::vector<Uuid>{}, draft.currency(), [] {});
  rows->resize(600, rows->sizeHint().height());
  return rows;
}

void BM_PartRowsKeystroke(benchmark::State& state) {
  CofferStore& store = loadedStore();
  std::unique_ptr<TransactionDraft> draft = splitDraft(store);
  std::unique_ptr<SplitPartRows> rows = rowsOver(*draft, store);
  rows->show();
  QApplication::processEvents();
  QLineEdit* field = rows->rows()[7]->amountField();
  bool longer = false;
  for (auto _ : state) {
    // A typed digit and its removal, in turn: each one change of the draft.
    field->setText(longer ? QStringLiteral("50.00") : QStringLiteral("50.0"));
    longer = !longer;
    rows->repaint();
    QApplication::processEvents();
  }
  state.counters["parts"] = static_cast<double>(rows->rows().size());
}
BENCHMARK(BM_PartRowsKeystroke)->Unit(benchmark::kMillisecond);

void BM_PartRowsBuild(benchmark::State& state) {
  CofferStore& store = loadedStore();
  std::unique_ptr<TransactionDraft> draft = splitDraft(store);
  for (auto _ : state) {
    std::unique_ptr<SplitPartRows> rows = rowsOver(*draft, store);
    rows->show();
    rows->repaint();
    QApplication::processEvents();
  }
  state.counters["categories"] = static_cast<double>(store.categories().size());
}
BENCHMARK(BM_PartRowsBuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
