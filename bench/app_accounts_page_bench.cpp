// The accounts place on the generated ten-year ledger (bench/ledger_fixture.h,
// 100,000 transactions) grown to 300 active accounts (addAccountLoad), so it
// reads as a list: from a committed write (one account renamed) through the
// app model's reload and the page's own load (the archived accounts and
// every account's latest statement date, in one read each) to the page
// drawn again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/places/accounts_view.h"
#include "bench/ledger_fixture.h"
#include "bench/ledger_loads.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

template <class T>
T await(QFuture<T> future) {
  while (!future.isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 1);
  if constexpr (!std::is_void_v<T>) return future.result();
}

struct Place {
  bench::Ledger& ledger = []() -> bench::Ledger& {
    bench::Ledger& shared = bench::sharedLedger();
    bench::addAccountLoad(shared, 300);
    return shared;
  }();
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt,
                    nullptr};
  Navigator navigator;
  std::unique_ptr<AccountsView> page;
  Place() {
    store.setEnvironment(AppEnvironment(ledger.db(), CurrencyCode::eur(), true, std::nullopt));
    await(store.reload());
    page = std::make_unique<AccountsView>(store, navigator);
    page->resize(1240, 820);
    page->show();
    await(page->loading());
    QApplication::processEvents();
  }
};

Place& place() { return bench::screenFixture<Place>(); }

void BM_AccountsPageAfterWrite(benchmark::State& state) {
  Place& p = place();
  Account renamed = p.store.balances().front().account;
  int n = 0;
  for (auto _ : state) {
    renamed.name = "Everyday " + std::to_string(++n);
    await(p.store.saveAccount(renamed));
    await(p.store.reload());
    await(p.page->loading());
    QApplication::processEvents();
    benchmark::DoNotOptimize(p.page->accountWidgets().size());
  }
  state.counters["accounts"] = static_cast<double>(p.page->shown().size());
  state.counters["list"] = p.page->isList() ? 1 : 0;
}
BENCHMARK(BM_AccountsPageAfterWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
