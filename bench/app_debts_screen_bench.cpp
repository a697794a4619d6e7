// The debts page over the ten-year ledger of 100,000 transactions grown
// with 20 debts with terms in three currencies (bench/ledger_fixture.h,
// addDebtLoad: 10 in EUR, 6 in USD, 4 in GBP), one exchange rate a day
// towards EUR for the ten years, read through the app model:
//
// - BM_PlanFigures: what one keystroke in an extra field works out without
//   a window: the terms that count, the summaries, the detail lines and
//   the payoff plans over the page's rate table (made once per revision).
// - BM_RateTable: making that table from every rate, once per revision.
// - BM_ExtraKeystroke: one keystroke in the EUR extra field of the shown
//   page: the page works everything out again and redraws its panels and
//   rows, on the user-interface thread, nothing read.
//
// Target: a keystroke under 5 ms on the user-interface thread.
//
// Measured (scripts/build's -O1, offscreen, shared machine at load average
// about 13 on 15 cores):
//   BM_PlanFigures     4.9 ms   everything worked out again, 24 debts (the
//                               ledger's own loans and cards among them)
//   BM_RateTable       0.7 ms   18,265 rates, once per revision
//   BM_ExtraKeystroke  2.1 ms   plans and their panels only
// A keystroke first worked everything out again, the rate table included:
// 10.3 ms. The page now keeps the table for the revision and the summaries
// and rows for the revision and terms (neither depends on the extra or the
// order), so a keystroke costs the two simulations of the plan (with the
// extra and at each debt's own payment, month by month) and its redraw.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "app/debts/debt_figures.h"
#include "app/debts/debts_view.h"
#include "app/model/coffer_store.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

using bench::settled;

CofferStore& loadedStore() {
  static CofferStore* store = [] {
    auto& ledger = bench::sharedLedger();
    bench::addDebtLoad(ledger);
    return bench::openedStore(ledger);
  }();
  return *store;
}

StoreSharing::DebtsRead allTerms(CofferStore& store) {
  ReadResult<StoreSharing::DebtsRead> read = settled(store.sharing().debtTerms());
  return std::get<StoreSharing::DebtsRead>(read);
}

void BM_PlanFigures(benchmark::State& state) {
  CofferStore& store = loadedStore();
  const StoreSharing::DebtsRead read = allTerms(store);
  const std::vector<DebtTerms>& terms = read.terms;
  const RateTable table(store.rates(), store.baseCurrency());
  std::map<CurrencyCode, std::string, CurrencyCodeOrder> extras;
  std::size_t groups = 0;
  std::int64_t typed = 0;
  for (auto _ : state) {
    extras[CurrencyCode::eur()] = std::to_string(typed++ % 500);
    const std::vector<AccountBalance> debts = store.sharing().debts();
    const DebtTermsByAccount byAccount = debtTermsByAccount(debts, terms);
    const std::vector<AccountBalance> listed = listedDebts(debts, byAccount);
    benchmark::DoNotOptimize(debtSummaries(listed, byAccount, read.paid, store.today()));
    for (const AccountBalance& each : listed) {
      const auto found = byAccount.find(each.account.id);
      const DebtTerms* own = found == byAccount.end() ? nullptr : &found->second;
      benchmark::DoNotOptimize(
          debtDetailText(each, own, paidMonthsOf(read.paid, each.account.id), store.today()));
    }
    groups = debtPlans(listed, byAccount, read.paid, store.baseCurrency(), extras,
                       PayoffPlan::Strategy::avalanche, store.today(), table)
                 .size();
  }
  state.counters["groups"] = static_cast<double>(groups);
  state.counters["rates"] = static_cast<double>(store.rates().size());
}
BENCHMARK(BM_PlanFigures)->Unit(benchmark::kMillisecond);

void BM_RateTable(benchmark::State& state) {
  CofferStore& store = loadedStore();
  for (auto _ : state) benchmark::DoNotOptimize(RateTable(store.rates(), store.baseCurrency()));
}
BENCHMARK(BM_RateTable)->Unit(benchmark::kMillisecond);

void BM_ExtraKeystroke(benchmark::State& state) {
  CofferStore& store = loadedStore();
  DebtsView view(store);
  view.resize(1240, 820);
  view.show();
  settled(view.load());
  QApplication::processEvents();
  view.repaint();
  std::int64_t typed = 0;
  for (auto _ : state) {
    view.setExtra(CurrencyCode::eur(), std::to_string(typed++ % 500));
    view.repaint();
  }
  state.counters["debts"] = static_cast<double>(view.listed().size());
  state.counters["panels"] = static_cast<double>(view.plans().size());
}
BENCHMARK(BM_ExtraKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
