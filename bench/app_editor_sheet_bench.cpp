// The transaction editor sheet over the ten-year ledger (bench/ledger_fixture.h),
// its app model loaded as the program loads it (bench/app_store_fixture.h):
// a new transaction asked for, as Ctrl+N asks, until its sheet is on screen,
// drawn once, with the amount field holding the focus; and Save pressed on a
// filled expense until the sheet has closed: the payee found, the
// transaction stored in the encrypted database, its tags set (the reload its
// commit would cause is not part of it: the model does not observe here);
// and the sheet's start-up loads, which run behind the shown sheet.
//
// Measured (Release -O2, offscreen, shared machine at load average 9 to 12),
// 100,000 transactions:
//   BM_NewTransactionSheetShown     15.3 ms   (target 100 ms)
//   BM_SaveFromTheSheet              7.4 ms   (target 100 ms; payee, save, tags)
//   BM_SheetStartUpLoads           1,828 ms   (off the user-interface thread;
//                                              the pickers get their recently
//                                              used entries that late)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointer>
#include <memory>
#include <string>

#include "app/editor/amount_section.h"
#include "app/editor/transaction_editor_view.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/shell/hosted_views.h"
#include "app/shell/root_sheets.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/support/app_language.h"

namespace {

using namespace coffer;

CofferStore& loadedStore() {
  static CofferStore* store = bench::openedStore(bench::sharedLedger());
  return *store;
}

void settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void BM_NewTransactionSheetShown(benchmark::State& state) {
  CofferStore& store = loadedStore();
  QWidget window;
  window.resize(1240, 820);
  window.show();
  Navigator navigator;
  SheetViews views;
  addHostedViews(views);
  RootSheets sheets(window, {.store = &store, .navigator = &navigator}, views);
  settle();
  for (auto _ : state) {
    navigator.newTransaction(store, TransactionDraft::Shape::expense);
    kit::SheetHost* host = sheets.sheet(RootSheets::Slot::editor);
    if (host == nullptr) {
      state.SkipWithError("no editor sheet");
      break;
    }
    QApplication::processEvents();
    benchmark::DoNotOptimize(host->grab());
    auto* editor = host->findChild<TransactionEditorView*>();
    if (editor == nullptr || host->focusWidget() != editor->amountSection()->field()) {
      state.SkipWithError("the amount field does not hold the focus");
      break;
    }
    state.PauseTiming();
    navigator.setEditorDraft(nullptr);
    settle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NewTransactionSheetShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveFromTheSheet(benchmark::State& state) {
  CofferStore& store = loadedStore();
  const Account& account = store.accounts().front();
  const std::optional<Category> category = [&]() -> std::optional<Category> {
    for (const Category& c : store.categories()) {
      if (c.kind == CategoryKind::expense) return c;
    }
    return std::nullopt;
  }();
  if (!category) {
    state.SkipWithError("no expense category");
    return;
  }
  const std::string payee =
      store.payees().empty() ? std::string("Corner shop") : store.payees().front().name;
  QWidget window;
  window.resize(1240, 820);
  window.show();
  settle();
  std::int64_t saved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto draft = std::make_shared<TransactionDraft>(CalendarDate{2024, 12, 31}, account.currency,
                                                    account.id);
    draft->setAmountText("12.50");
    draft->setCategoryID(category->id);
    draft->setPayeeText(payee);
    draft->setTagsText("bench, weekly");
    auto* view = new TransactionEditorView(store, draft);
    QPointer<kit::SheetHost> host = new kit::SheetHost(view, &window);
    host->sheetChromeForwarding(false);
    host->present();
    // The start-up loads the sheet began when shown are let finish first.
    while (store.pool().activeThreadCount() > 0) {
      QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    settle();
    state.ResumeTiming();

    QPointer<TransactionEditorView> shown = view;
    view->attemptSave();
    while (shown && shown->isSaving()) QApplication::processEvents(QEventLoop::AllEvents, 1);

    state.PauseTiming();
    if (store.writeFailure() || (host && host->isVisible())) {
      state.SkipWithError("the save did not go through");
      break;
    }
    ++saved;
    if (host) delete host.data();
    settle();
    state.ResumeTiming();
  }
  state.counters["saved"] = static_cast<double>(saved);
}
BENCHMARK(BM_SaveFromTheSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sheet's start-up task alone: the category from the payee, the
// recently used accounts and payees, the tax profiles.
void BM_SheetStartUpLoads(benchmark::State& state) {
  CofferStore& store = loadedStore();
  const Account& account = store.accounts().front();
  auto draft =
      std::make_shared<TransactionDraft>(CalendarDate{2024, 12, 31}, account.currency, account.id);
  TransactionEditorView view(store, draft);
  for (auto _ : state) bench::settled(view.prepare());
  state.counters["recentAccounts"] = static_cast<double>(view.recent().accounts.size());
}
BENCHMARK(BM_SheetStartUpLoads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
