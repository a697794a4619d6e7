// The Taxes screen over a generated ledger of one year (bench/ledger_fixture.h,
// 10,000, 20,000 and 50,000 transactions in 2024) with tax rules and 20
// categories that count: the time from making the page to the page settled
// (the rules, both lists of profiles, the year's summary and the outlook
// read through the app model, every card built, laid out and drawn); the
// figure sheet of the payment on account opened over the settled page; the
// workbook of the year made.
//
// Measured (Release -O1, offscreen, loaded shared machine, one run):
//   BM_TaxesScreenSettled 10k / 20k / 50k   270 / 670 / 762 ms
//   BM_TaxSummaryRead     10k / 20k / 50k   102 / 230 / 555 ms
//   BM_TaxOutlookRead     10k / 20k / 50k    91 / 172 / 510 ms
//   BM_TaxFigureSheetOpen                   28 ms
// The summary and the outlook each work the year out again from every
// entry of its movements; they dominate the settled page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <map>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/taxes/tax_figure_sheet.h"
#include "app/taxes/taxes_view.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

struct TaxLedger {
  std::unique_ptr<bench::Ledger> ledger;
  CofferStore* store = nullptr;
};

// One ledger per scale, with rules and 20 profiles, built on first use.
CofferStore& taxStore(int tenths) {
  static std::map<int, TaxLedger> built;
  TaxLedger& entry = built[tenths];
  if (entry.store == nullptr) {
    entry.ledger = bench::buildLedger(tenths, 1);
    entry.store = bench::openedStore(*entry.ledger);
    CofferStore& store = *entry.store;
    bench::settled(store.taxes().saveTaxRules(TaxRules(TaxRules::Period::quarterly,
                                                       TaxRules::Instalment::netSoFar, 2000, 700,
                                                       Money(200000, CurrencyCode::eur()), 20, 1)));
    int profiles = 0;
    for (const Category& category : store.categories()) {
      if (profiles == 20) break;
      const bool income = category.kind == CategoryKind::income;
      bench::settled(
          store.taxes().saveTaxProfile({category.id, income ? 100 : 50, 2100, income ? 1500 : 0}));
      ++profiles;
    }
    bench::settled(store.reload());
  }
  return *entry.store;
}

bool settledPage(const TaxesView& view) {
  return view.state() == TaxesView::State::full && view.summary() && view.outlook();
}

void BM_TaxesScreenSettled(benchmark::State& state) {
  CofferStore& store = taxStore(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TaxesView view(store);
    view.resize(1100, 820);
    view.show();
    while (!settledPage(view)) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    bench::settled(view.load());
    view.repaint();
  }
  state.counters["transactions"] = static_cast<double>(state.range(0)) * 10000;
}
BENCHMARK(BM_TaxesScreenSettled)->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

// Where the settled page's time goes: the reads alone, through the app model.
void BM_TaxSummaryRead(benchmark::State& state) {
  CofferStore& store = taxStore(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(bench::settled(store.taxes().taxSummary(2024)));
}
BENCHMARK(BM_TaxSummaryRead)->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_TaxOutlookRead(benchmark::State& state) {
  CofferStore& store = taxStore(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(bench::settled(store.taxes().taxOutlook()));
}
BENCHMARK(BM_TaxOutlookRead)->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_TaxFigureSheetOpen(benchmark::State& state) {
  CofferStore& store = taxStore(5);
  TaxesView view(store);
  view.resize(1100, 820);
  view.show();
  while (!settledPage(view)) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  const TaxYear& year = *view.summary()->year;
  for (auto _ : state) {
    TaxFigureSheet sheet(store, year, {TaxFigure::instalment, 4}, nullptr, false);
    sheet.resize(500, 640);
    sheet.show();
    sheet.repaint();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_TaxFigureSheetOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
