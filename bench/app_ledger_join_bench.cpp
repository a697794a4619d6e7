// The ledger screens on the generated ten-year ledger (bench/ledger_fixture.h):
// a filter edit until the ledger's rows are replaced (the app model's
// filtered read and the row list taking its result), a keystroke of the
// join partner picker over 50,000 rows (the lower-cased texts made once,
// when the whole ledger arrives), and the transactions repository's merge
// preview and merge of 2 and 10 transactions (each merge undone, untimed,
// so every round joins the same ones).
//
// Measured (Release, shared machine, load average 5 to 7), 100,000 transactions:
//   BM_FilterEditReplacesRows   67 ms   (alternating 9 and ~4,700 rows; 8 ms for
//                                        the small filter alone)
//   BM_PartnerIndexBuild        27 ms   (once, when the whole ledger arrives)
//   BM_PartnerKeystroke        8.5 ms   (~9,700 rows found and handed to the
//                                        list; 1.6 ms when few match)
//   BM_MergePreview  2        0.04 ms   10   0.15 ms
//   BM_Merge         2         1.9 ms   10    2.9 ms
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/transaction_row_model.h"
#include "app/ledger/join_partners.h"
#include "app/model/coffer_store.h"
#include "bench/ledger_fixture.h"
#include "core/dates/clock.h"
#include "db/repositories/sql_transaction_repository.h"

namespace {

using namespace coffer;

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "app_ledger_join_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

template <class T>
T await(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  if constexpr (!std::is_void_v<T>) return future.result();
}

CofferStore& sharedStore() {
  static const std::unique_ptr<CofferStore> store = [] {
    application();
    auto& ledger = bench::sharedLedger();
    bench::useProgramPageCache(ledger);
    auto made = std::make_unique<CofferStore>(
        std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt, nullptr);
    made->setEnvironment(
        AppEnvironment(ledger.db(), CurrencyCode::eur(), true, ledger.folder.file("Attachments")));
    await(made->reloadLoadedState());
    return made;
  }();
  return *store;
}

// Checking and unchecking a category and a status in the filter sheet: the
// ledger reads its rows for the new filter and shows them.
void BM_FilterEditReplacesRows(benchmark::State& state) {
  CofferStore& store = sharedStore();
  const auto& ledger = bench::sharedLedger();
  kit::TransactionRowModel rows(kit::Density::compact, true);
  TransactionFilter narrow;
  narrow.dates = DateWindow::lastMonths(3);
  narrow.categoryIDs = {ledger.categories[10].id};
  // Unchecking the category and widening the window to a year.
  TransactionFilter wider;
  wider.dates = DateWindow::lastMonths(12);
  wider.statuses = {TransactionStatus::pending, TransactionStatus::cleared};
  bool flip = false;
  std::size_t shown = 0;
  for (auto _ : state) {
    flip = !flip;
    auto read = await(store.filteredRows(flip ? wider : narrow));
    shown += read ? read->size() : 0;
    rows.setRows(read ? std::move(*read) : std::vector<TransactionRowItem>{});
  }
  state.counters["rows per edit"] =
      static_cast<double>(shown) /
      static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_FilterEditReplacesRows)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::vector<TransactionRowItem>& fiftyThousandRows() {
  static const std::vector<TransactionRowItem> rows = [] {
    auto all = await(sharedStore().filteredRows(TransactionFilter{}));
    std::vector<TransactionRowItem> kept =
        all ? std::move(*all) : std::vector<TransactionRowItem>{};
    if (kept.size() > 50'000) kept.resize(50'000);
    return kept;
  }();
  return rows;
}

void BM_PartnerIndexBuild(benchmark::State& state) {
  const auto& rows = fiftyThousandRows();
  for (auto _ : state) {
    JoinPartnerIndex index(rows);
    benchmark::DoNotOptimize(index);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_PartnerIndexBuild)->Unit(benchmark::kMillisecond);

// One keystroke: the candidates for the query, and the list taking them.
void BM_PartnerKeystroke(benchmark::State& state) {
  const JoinPartnerIndex index(fiftyThousandRows());
  kit::TransactionRowModel list(kit::Density::compact, true);
  const Uuid anchor = index.rows().front().id;
  // Typing the payee and then the category of a row, one letter at a time.
  std::vector<std::string> keystrokes;
  for (const std::string& word : {index.rows()[7].payee, index.rows()[7].category}) {
    for (std::size_t n = 1; n <= word.size(); ++n) keystrokes.push_back(word.substr(0, n));
  }
  std::size_t i = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const auto positions = index.candidates(anchor, keystrokes[i++ % keystrokes.size()]);
    std::vector<TransactionRowItem> rows;
    rows.reserve(positions.size());
    for (std::size_t at : positions) rows.push_back(index.rows()[at]);
    found += rows.size();
    list.setRows(std::move(rows));
  }
  state.counters["found per keystroke"] =
      static_cast<double>(found) /
      static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
  state.counters["rows"] = static_cast<double>(index.rows().size());
}
BENCHMARK(BM_PartnerKeystroke)->Unit(benchmark::kMillisecond);

// `count` expenses of one day on the busiest account, each in its own
// category, written once per count.
std::vector<Uuid> duplicates(int count) {
  static std::map<int, std::vector<Uuid>> made;
  auto found = made.find(count);
  if (found != made.end()) return found->second;
  auto& ledger = bench::sharedLedger();
  SqlTransactionRepository repository(ledger.db());
  const Account& account = ledger.accounts.front();
  std::vector<Uuid> ids;
  for (int i = 0; i < count; ++i) {
    const Category& category = ledger.categories[static_cast<std::size_t>(10 + i % 8)];
    LedgerTransaction t;
    t.id = Uuid::timeOrdered();
    t.date = CalendarDate{2024, 12, 20};
    t.memo = "duplicate " + std::to_string(i);
    t.entries = {Entry{.id = Uuid::timeOrdered(),
                       .accountID = account.id,
                       .amount = Money(-3000 - i, account.currency)},
                 Entry{.id = Uuid::timeOrdered(),
                       .accountID = account.id,
                       .categoryID = category.id,
                       .amount = Money(3000 + i, account.currency)}};
    repository.save(t);
    ids.push_back(t.id);
  }
  return made[count] = ids;
}

void BM_MergePreview(benchmark::State& state) {
  const auto ids = duplicates(static_cast<int>(state.range(0)));
  SqlTransactionRepository repository(bench::sharedLedger().db());
  for (auto _ : state) {
    auto preview = repository.mergePreview(ids);
    benchmark::DoNotOptimize(preview);
  }
}
BENCHMARK(BM_MergePreview)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Merge(benchmark::State& state) {
  const auto ids = duplicates(static_cast<int>(state.range(0)));
  SqlTransactionRepository repository(bench::sharedLedger().db());
  for (auto _ : state) {
    auto outcome = repository.mergeWithUndo(ids, std::nullopt);
    state.PauseTiming();
    repository.undoMerge(outcome.undo);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Merge)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
