// The editor's tax section and delete row over the ten-year ledger
// (bench/ledger_fixture.h), read through the app model as the editor gets
// them: the tax section built and drawn with a category rate and an invoice
// date; one keystroke in its VAT field, the draft told and the section
// drawn; and a confirmed deletion from the editor's delete row, from Delete
// to the row's `deleted` (the settled offer, the trash and the undo offer),
// each one taken back by the undo outside the timing. The reload the app
// model makes after the trash, while the editor is already closing, is
// measured on its own.
//
// Measured (Release -O2, offscreen, shared machine; means of 3):
//   BM_TaxSectionBuild     2.4 ms
//   BM_TaxVatKeystroke     0.4 ms
//   BM_DeleteFromEditor   14.5 ms (median 3.7 ms)
//   BM_StoreReload      1,186 ms
#include <benchmark/benchmark.h>
#include <unicode/locid.h>

#include <QApplication>
#include <memory>

#include "app/drafts/transaction_draft.h"
#include "app/editor/delete_transaction_section.h"
#include "app/editor/editor_tax_section.h"
#include "app/kit/number_field.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "core/support/app_language.h"

namespace {

using namespace coffer;

using bench::settled;

CofferStore& taxStore() {
  static CofferStore* store = [] {
    auto& ledger = bench::sharedLedger();
    return bench::openedStore(ledger);
  }();
  return *store;
}

std::unique_ptr<TransactionDraft> taxDraft(const CofferStore& store) {
  auto draft = std::make_unique<TransactionDraft>(CalendarDate{2024, 12, 31}, CurrencyCode::eur(),
                                                  store.accounts().front().id);
  draft->setAmountText("121.00");
  draft->setInvoiceDate(CalendarDate{2024, 11, 30});
  return draft;
}

void BM_TaxSectionBuild(benchmark::State& state) {
  std::unique_ptr<TransactionDraft> draft = taxDraft(taxStore());
  for (auto _ : state) {
    EditorTaxSection section(*draft, 2100);
    section.resize(600, section.sizeHint().height());
    section.show();
    section.repaint();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_TaxSectionBuild)->Unit(benchmark::kMillisecond);

void BM_TaxVatKeystroke(benchmark::State& state) {
  std::unique_ptr<TransactionDraft> draft = taxDraft(taxStore());
  EditorTaxSection section(*draft, 2100);
  section.resize(600, section.sizeHint().height());
  section.show();
  QApplication::processEvents();
  bool longer = false;
  for (auto _ : state) {
    // A typed digit and its removal, in turn: each one change of the draft.
    section.vatField()->setText(longer ? QStringLiteral("10.5") : QStringLiteral("10"));
    longer = !longer;
    section.repaint();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_TaxVatKeystroke)->Unit(benchmark::kMillisecond);

void BM_DeleteFromEditor(benchmark::State& state) {
  CofferStore& store = taxStore();
  // The newest transaction the app model lists, as the editor loads it.
  const Uuid id = store.allRows().front().id;
  const std::optional<LedgerTransaction> saved = store.environment()->transactions->transaction(id);
  if (!saved) {
    state.SkipWithError("no transaction to delete");
    return;
  }
  TransactionDraft draft(*saved, std::nullopt, saved->entries.front().amount.currency);
  DeleteTransactionSection section(draft, store);
  std::int64_t deleted = 0;
  QObject::connect(&section, &DeleteTransactionSection::deleted, [&] { ++deleted; });
  for (auto _ : state) {
    const std::int64_t before = deleted;
    QFuture<void> running = section.confirmDelete(DeleteRequest::make({id}, false));
    while (deleted == before && !running.isFinished()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    state.PauseTiming();
    settled(running);
    settled(store.undo());
    settled(store.reload());
    state.ResumeTiming();
  }
  state.counters["deleted"] =
      benchmark::Counter(static_cast<double>(deleted), benchmark::Counter::kAvgIterations);
}
// Each iteration waits for a reload and an undo untimed: a few suffice.
BENCHMARK(BM_DeleteFromEditor)->Unit(benchmark::kMillisecond)->Iterations(8);

// What the app model's deletion goes on with after the editor has closed.
void BM_StoreReload(benchmark::State& state) {
  CofferStore& store = taxStore();
  for (auto _ : state) settled(store.reload());
}
BENCHMARK(BM_StoreReload)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  coffer::kit::installKit();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("en_US"), status);
  coffer::publishLanguage(coffer::AppLanguage::english);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
