// The ledger's actions over the rows of the generated ten-year ledger
// (bench/ledger_fixture.h, read through the app model as the transactions
// screen reads them), 50,000 rows listed:
// - the menu of several rows built at its opening, for 3, 1,000 and all
//   50,000 selected (the listed rows in list order and the kinds they carry);
// - the selection bar following a change of selection, for 1 and 50,000;
// - the app model's category change and status marks, 100 transactions.
//
// Targets: a menu or the bar ready under 16 ms for a few rows and under
// 100 ms for every row; the writes are one write per transaction.
//
// Measured (Release, shared machine), 50,000 listed rows:
//   BM_SelectionMenuOpens   3 selected 2.8 ms   1,000 8.7 ms   50,000 33 ms
//   BM_SelectionBarFollows  1 selected 1.9 ms   50,000 29 ms
//   BM_SetCategory          100 transactions 185 ms (one write each)
//   BM_MarkStatus           100 transactions  72 ms (one write each)
// Before the rows were read through a reference and each row's kind found
// through one table, the menu took 55 ms for 3 rows and the bar 57 ms for one.
#include <benchmark/benchmark.h>
#include <unicode/locid.h>

#include <QApplication>
#include <memory>
#include <set>

#include "app/kit/theme.h"
#include "app/ledger/bulk_category_control.h"
#include "app/ledger/ledger_selection_bar.h"
#include "app/ledger/ledger_selection_menu.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"
#include "core/support/app_language.h"

namespace {

using namespace coffer;

CofferStore& sharedStore() {
  static const std::unique_ptr<CofferStore> store = [] {
    bench::screenApplication();
    auto& ledger = bench::sharedLedger();
    bench::useProgramPageCache(ledger);
    auto made = std::make_unique<CofferStore>(
        std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt, nullptr);
    made->setEnvironment(
        AppEnvironment(ledger.db(), CurrencyCode::eur(), true, ledger.folder.file("Attachments")));
    bench::settled(made->reloadLoadedState());
    return made;
  }();
  return *store;
}

// The newest 50,000 rows (all of a smaller ledger), newest first: the
// screen's listed rows.
const std::vector<TransactionRowItem>& listed() {
  static const std::vector<TransactionRowItem> rows = [] {
    auto read = bench::settled(sharedStore().filteredRows(TransactionFilter{}));
    if (!read || read->empty()) std::abort();
    if (read->size() > 50'000) read->resize(50'000);
    return std::move(*read);
  }();
  return rows;
}

// Every `step`-th listed id, `count` of them.
std::set<Uuid> selected(std::size_t count) {
  const auto& rows = listed();
  const std::size_t step = std::max<std::size_t>(1, rows.size() / count);
  std::set<Uuid> ids;
  for (std::size_t at = 0; at < rows.size() && ids.size() < count; at += step)
    ids.insert(rows[at].id);
  return ids;
}

LedgerActions actionsOver(Navigator& navigator) {
  LedgerActions actions;
  actions.store = &sharedStore();
  actions.navigator = &navigator;
  actions.orderedRows = [] { return &listed(); };
  return actions;
}

void BM_SelectionMenuOpens(benchmark::State& state) {
  Navigator navigator;
  const LedgerActions actions = actionsOver(navigator);
  const std::set<Uuid> ids = selected(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto menu = ledgerSelectionMenu(actions, ids);
    benchmark::DoNotOptimize(menu);
  }
  state.counters["selected"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_SelectionMenuOpens)->Arg(3)->Arg(1'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

void BM_SelectionBarFollows(benchmark::State& state) {
  Navigator navigator;
  QWidget screen;
  auto* bar = new LedgerSelectionBar(actionsOver(navigator), kit::Density::compact, &screen);
  screen.resize(1240, 200);
  screen.setAttribute(Qt::WA_DontShowOnScreen);
  screen.show();
  QApplication::processEvents();
  const std::set<Uuid> ids = selected(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    navigator.setSelection(ids);  // the bar follows at once
    state.PauseTiming();
    navigator.setSelection({});
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(bar);
  state.counters["selected"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_SelectionBarFollows)->Arg(1)->Arg(50'000)->Unit(benchmark::kMillisecond);

// 100 categorised transactions (two entries) among the listed rows.
std::vector<Uuid> hundredCategorised() {
  std::vector<Uuid> ids;
  for (const TransactionRowItem& row : listed()) {
    if (!row.isTransfer && row.categoryIDs.size() == 1) ids.push_back(row.id);
    if (ids.size() == 100) break;
  }
  return ids;
}

void BM_SetCategory(benchmark::State& state) {
  CofferStore& store = sharedStore();
  const std::vector<Uuid> ids = hundredCategorised();
  std::vector<Uuid> expenses;
  for (const Category& category : store.categories())
    if (category.kind == CategoryKind::expense) expenses.push_back(category.id);
  std::size_t turn = 0;
  for (auto _ : state) {
    const auto change = bench::settled(store.setCategory(ids, expenses[turn++ % expenses.size()]));
    benchmark::DoNotOptimize(change);
  }
  state.counters["transactions"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_SetCategory)->Unit(benchmark::kMillisecond);

void BM_MarkStatus(benchmark::State& state) {
  CofferStore& store = sharedStore();
  const std::vector<Uuid> ids = hundredCategorised();
  bool cleared = false;
  for (auto _ : state) {
    cleared = !cleared;
    bench::settled(
        store.markStatus(cleared ? TransactionStatus::cleared : TransactionStatus::pending, ids));
  }
  state.counters["transactions"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_MarkStatus)->Unit(benchmark::kMillisecond);

}  // namespace
