// The account screens on the generated ten-year ledger (bench/ledger_fixture.h,
// 100,000 transactions): the count of what deleting the busiest account would
// remove (its main checking account, about 25,000 transactions at scale 1),
// read through the app model as the deletion sheet reads it; the deletion
// sheet from being made to showing those counts; and the account editor on
// that account from being made to drawn.
//
// Measured (Release, shared machine at load average 8; medians of 3), at
// 100,000 transactions, the account touched by 25,166 of them:
//   BM_DeletionImpactRead    201 ms   (the repository's one read: every
//                                      entry of the touched transactions
//                                      grouped to tell survivors apart, in
//                                      one pass; three passes took 519 ms)
//   BM_DeletionSheetReady    316 ms   (the sheet shows its progress
//                                      indicator meanwhile; the read runs off
//                                      the user-interface thread)
//   BM_AccountEditorOpen     9.6 ms
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/accounts/account_draft.h"
#include "app/accounts/account_editor_view.h"
#include "app/accounts/delete_account_view.h"
#include "app/model/coffer_store.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

template <class T>
T await(QFuture<T> future) {
  while (!future.isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 1);
  if constexpr (!std::is_void_v<T>) return future.result();
}

struct Screens {
  bench::Ledger& ledger = bench::sharedLedger();
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt,
                    nullptr};
  Screens() {
    store.setEnvironment(AppEnvironment(ledger.db(), CurrencyCode::eur(), true, std::nullopt));
    await(store.reload());
  }
  const Account& busiest() const { return ledger.accounts.front(); }
};

Screens& screens() { return bench::screenFixture<Screens>(); }

void countTransactions(benchmark::State& state, const AccountDeletionImpact& impact) {
  state.counters["transactions"] =
      static_cast<double>(impact.transactionsRemoved + impact.transactionsTrimmed);
}

void BM_DeletionImpactRead(benchmark::State& state) {
  Screens& s = screens();
  AccountDeletionImpact impact;
  for (auto _ : state) {
    auto read = await(s.store.accountDeletionImpact(s.busiest().id));
    impact = *std::get<std::optional<AccountDeletionImpact>>(read);
  }
  countTransactions(state, impact);
}
BENCHMARK(BM_DeletionImpactRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeletionSheetReady(benchmark::State& state) {
  Screens& s = screens();
  for (auto _ : state) {
    DeleteAccountView view(s.store, s.busiest(), [](DeleteAccountView::Outcome) {});
    view.resize(480, 640);
    view.show();
    await(view.impactLoad());
    QApplication::processEvents();
    benchmark::DoNotOptimize(view.impact());
  }
}
BENCHMARK(BM_DeletionSheetReady)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AccountEditorOpen(benchmark::State& state) {
  Screens& s = screens();
  for (auto _ : state) {
    AccountEditorView view(
        std::make_shared<AccountDraft>(s.busiest(), true), s.store,
        [](AccountEditorView::MoneyIn) {}, [](const Account&) {});
    view.resize(480, 720);
    view.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(view.problemText());
  }
}
BENCHMARK(BM_AccountEditorOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
