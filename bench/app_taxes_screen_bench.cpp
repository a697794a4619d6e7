// The Taxes screen over a generated ledger (bench/ledger_fixture.h) whose
// year 2024 holds 5,000, 20,000 or 50,000 transactions (the argument, in
// thousands; the smallest ledger spreads 10,000 over 2023 and 2024), with
// tax rules and 20 categories that count:
//   BM_TaxesScreenSettled  from making the page to the page settled (the
//                          rules, both lists of profiles, the year's summary
//                          and the outlook read through the app model, the
//                          review card's first read, every card built,
//                          laid out and drawn); target 100 ms
//   BM_TaxFiguresRead      the summary and the outlook the page reads, alone
//   BM_TaxSummaryRead, BM_TaxOutlookRead  each read on its own
//   BM_TaxReviewCardCycle  the review card of each quarter made, read and
//                          drawn in turn over the settled page's year
//   BM_TaxesPageCommit     an unrelated commit (a payee added) while the
//                          settled page is open, until the store's reload
//                          has ended; the page reads nothing again (the run
//                          fails if it does). The CPU time is the UI
//                          thread's, which blocks it; Time is the whole road
//   BM_TaxesPageTaxableCommit  an income of a category that counts saved in
//                          the review card's period, until the page and the
//                          review card have read again and settled
//   BM_TaxFigureSheetOpen  the figure sheet of the last payment on account
//                          opened over the settled page
//
// Measured (Release -O1, offscreen, loaded shared machine, one run), in ms
// at 5k / 20k / 50k:
//   before the kept monthly sums and the shared year (the summary and the
//   outlook each summed every entry of 2024 again):
//   BM_TaxesScreenSettled   131 (10k) / 227 / 907
//   BM_TaxSummaryRead        55 (10k) / 121 / 352
//   BM_TaxOutlookRead        52 (10k) / 123 / 377
//   (the page then did not wait for the review card's read)
//   after (load average about 5):
//   BM_TaxesScreenSettled    48 / 47 / 123
//   BM_TaxFiguresRead       5.6 / 5.6 / 5.5
//   BM_TaxSummaryRead       2.4 / 3.6 / 5.0
//   BM_TaxOutlookRead       5.0 / 4.5 / 4.5
//   BM_TaxReviewCardCycle    32 / 135 / 331 (UI thread 9 / 15 / 17)
//   BM_TaxesPageCommit      108 / 244 / 644 (UI thread 81 / 62 / 58)
// The year is twelve months of kept sums now; what is left of the settled
// page at 50k is mostly the review card's read of its quarter's entries
// (about 80 ms), which the kept sums do not serve. After a commit the page
// reads everything again and rebuilds every card (the UI thread's part),
// with the store's own reload beside it.
//   then the review card's income from the kept sums and only counts of the
//   counted entries, and the page read again only after commits whose
//   tables can move its figures, making again only the cards that moved
//   (load average about 12):
//   BM_TaxesScreenSettled       33 / 34 / 45 (UI thread 27 / 28 / 26)
//   BM_TaxReviewCardCycle       26 / 71 / 157 (UI thread 11 / 15 / 15)
//   BM_TaxesPageCommit          17 / 110 / 324 (UI thread 5.7 / 5.9 / 8.3)
//   BM_TaxesPageTaxableCommit   63 / 232 / 345 (UI thread 43 / 45 / 37)
// A new payee reads nothing on the page: its road is the store's own
// reload of what the payee table feeds (the rows, the subscriptions, the
// alerts), which grows with the ledger. A taxable save waits for that
// reload too, then the page's figures (about 5 ms) and the review card's
// counts of its quarter's entries (about 40 ms at 50k, through the tax-date
// index), with one period card, the outlook and the year card made again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <map>
#include <memory>
#include <string>

#include "app/model/coffer_store.h"
#include "app/taxes/tax_figure_sheet.h"
#include "app/taxes/tax_review_card.h"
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

// One ledger per size (thousands of transactions in 2024), with rules and 20
// profiles, built on first use.
CofferStore& taxStore(std::int64_t thousands) {
  static std::map<std::int64_t, TaxLedger> built;
  TaxLedger& entry = built[thousands];
  if (entry.store == nullptr) {
    entry.ledger = thousands < 10 ? bench::buildLedger(1, 2)
                                  : bench::buildLedger(static_cast<int>(thousands / 10), 1);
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

// Runs the event loop, sleeping while nothing is to be done, until `done`.
template <class Done>
void spinUntil(Done done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool settledPage(const TaxesView& view) {
  if (view.state() != TaxesView::State::full || !view.summary() || !view.outlook()) return false;
  const TaxReviewCard* review = view.reviewCard();
  return review == nullptr || review->issues() || review->failed();
}

void settle(TaxesView& view) {
  spinUntil([&] { return settledPage(view); });
  bench::settled(view.load());
  view.repaint();
}

void BM_TaxesScreenSettled(benchmark::State& state) {
  CofferStore& store = taxStore(state.range(0));
  for (auto _ : state) {
    TaxesView view(store);
    view.resize(1100, 820);
    view.show();
    settle(view);
  }
  state.counters["transactions"] = static_cast<double>(state.range(0)) * 1000;
}
BENCHMARK(BM_TaxesScreenSettled)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

// Where the settled page's time goes: the reads alone, through the app model.
void BM_TaxFiguresRead(benchmark::State& state) {
  CofferStore& store = taxStore(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(bench::settled(store.taxes().taxFigures(2024)));
}
BENCHMARK(BM_TaxFiguresRead)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_TaxSummaryRead(benchmark::State& state) {
  CofferStore& store = taxStore(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(bench::settled(store.taxes().taxSummary(2024)));
}
BENCHMARK(BM_TaxSummaryRead)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_TaxOutlookRead(benchmark::State& state) {
  CofferStore& store = taxStore(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(bench::settled(store.taxes().taxOutlook()));
}
BENCHMARK(BM_TaxOutlookRead)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_TaxReviewCardCycle(benchmark::State& state) {
  CofferStore& store = taxStore(state.range(0));
  TaxesView view(store);
  view.resize(1100, 820);
  view.show();
  settle(view);
  const TaxYear& year = *view.summary()->year;
  for (auto _ : state) {
    for (std::int64_t period = 1; period <= static_cast<std::int64_t>(year.periods.size());
         ++period) {
      TaxReviewCard card(store, year, period, nullptr, false, {}, {});
      card.resize(1000, 400);
      card.show();
      spinUntil([&] { return card.issues() || card.failed(); });
      card.repaint();
    }
  }
}
BENCHMARK(BM_TaxReviewCardCycle)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_TaxesPageCommit(benchmark::State& state) {
  CofferStore& store = taxStore(state.range(0));
  TaxesView view(store);
  view.resize(1100, 820);
  view.show();
  settle(view);
  // The program observes its ledger: a commit reloads what it touched and
  // advances the revision with the tables it changed.
  store.startObserving(*store.environment());
  static int commit = 0;
  const int reads = view.reads();
  for (auto _ : state) {
    const std::int64_t revision = store.revision();
    bench::settled(
        store.savePayee(Payee{.id = Uuid::random(), .name = "Shop " + std::to_string(++commit)}));
    spinUntil([&] { return store.revision() > revision && !store.isReloading(); });
    view.repaint();
  }
  store.stopObserving();
  if (view.reads() != reads) state.SkipWithError("the page read again after a new payee");
}
BENCHMARK(BM_TaxesPageCommit)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_TaxesPageTaxableCommit(benchmark::State& state) {
  CofferStore& store = taxStore(state.range(0));
  TaxesView view(store);
  view.resize(1100, 820);
  view.show();
  settle(view);
  store.startObserving(*store.environment());
  // An income of a category that counts, in the review card's period.
  // (Copies: the page and the store replace what they hold as they read.)
  const TaxYear& year = *view.summary()->year;
  const CalendarDate day{
      year.year,
      year.periods.at(static_cast<std::size_t>(view.reviewCard()->period() - 1)).firstMonth, 3};
  const Uuid category = view.profiles().front().categoryID;
  const Uuid account = store.accounts().front().id;
  const Money amount(12100, store.accounts().front().currency);
  for (auto _ : state) {
    const int reads = view.reads();
    const TaxReviewCard* review = view.reviewCard();
    const int reviewReads = review->reads();
    LedgerTransaction income;
    income.id = Uuid::random();
    income.date = day;
    income.entries = {Entry{.id = Uuid::random(), .accountID = account, .amount = amount},
                      Entry{.id = Uuid::random(),
                            .accountID = account,
                            .categoryID = category,
                            .amount = Money(-amount.minorUnits, amount.currency)}};
    if (!bench::settled(store.saveTransaction(income, std::nullopt, {}, {}, {}, std::nullopt))) {
      state.SkipWithError("save failed");
      break;
    }
    spinUntil([&] {
      return view.reads() > reads && settledPage(view) &&
             (view.reviewCard() != review || view.reviewCard()->reads() > reviewReads) &&
             view.reviewCard()->answered();
    });
    bench::settled(view.load());
    view.repaint();
  }
  store.stopObserving();
}
BENCHMARK(BM_TaxesPageTaxableCommit)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_TaxFigureSheetOpen(benchmark::State& state) {
  CofferStore& store = taxStore(50);
  TaxesView view(store);
  view.resize(1100, 820);
  view.show();
  settle(view);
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
