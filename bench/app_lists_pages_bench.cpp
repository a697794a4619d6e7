// The Categories and Payees places over generated ledgers (bench/ledger_fixture.h):
// the Categories page's load (the month's pace by family, with the usual
// figure as the median over six months, and the spending and income by
// category, the three reads together) over 100,000 transactions in the
// last 24 months; the families list built and filtered over 2,010
// categories; and the Payees page's two grouped questions, one after the
// other, over the ten-year ledger. Read through the app model.
//
// Measured (Release -O1, offscreen, shared machine): see the closing note
// of the change that added it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/kit/choice_menu.h"
#include "app/lists/categories_page.h"
#include "app/lists/category_families.h"
#include "app/lists/payees_page.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"

namespace {

using namespace coffer;

CofferStore& twoYearStore() {
  static CofferStore* store = [] {
    static std::unique_ptr<bench::Ledger> ledger = bench::buildLedger(10, 2);
    return bench::openedStore(*ledger);
  }();
  return *store;
}

CofferStore& familiesStore() {
  static CofferStore* store = [] {
    static std::unique_ptr<bench::Ledger> ledger = bench::buildLedger(1);
    bench::addCategoryLoad(*ledger, 130);
    return bench::openedStore(*ledger);
  }();
  return *store;
}

// The page's three reads, started together and waited for.
void BM_CategoriesPageMonthReads(benchmark::State& state) {
  CofferStore& store = twoYearStore();
  const CalendarDate today = store.today();
  const CalendarDate first{today.year, today.month, 1};
  std::size_t lines = 0;
  for (auto _ : state) {
    auto pace = store.reports().categoryPace(today);
    auto spending = store.reports().categorySpending(first, today);
    auto income = store.reports().categoryIncome(first, today);
    const auto read = bench::settled(std::move(pace));
    bench::settled(std::move(spending));
    bench::settled(std::move(income));
    if (const auto* value = std::get_if<CategoryPace>(&read)) lines = value->lines.size();
  }
  state.counters["families"] = static_cast<double>(lines);
}
BENCHMARK(BM_CategoriesPageMonthReads)->Unit(benchmark::kMillisecond);

// The page shown and loaded: the reads and the cards drawn.
void BM_CategoriesPageShown(benchmark::State& state) {
  CofferStore& store = twoYearStore();
  Navigator navigator;
  for (auto _ : state) {
    CategoriesPage page(store, navigator);
    page.resize(1240, 820);
    page.show();
    while (page.earned().empty() || !page.pace()) QApplication::processEvents();
    page.repaint();
  }
}
BENCHMARK(BM_CategoriesPageShown)->Unit(benchmark::kMillisecond);

// Building the families list and typing "caf" into its search, then clearing it.
void BM_CategoryFamiliesBuildAndFilter(benchmark::State& state) {
  CofferStore& store = familiesStore();
  std::set<Uuid> open;
  const QString steps[] = {QStringLiteral("c"), QStringLiteral("ca"), QStringLiteral("caf"),
                           QString()};
  for (auto _ : state) {
    CategoryFamilies families(
        store,
        kit::Binding<std::set<Uuid>>{[&] { return open; },
                                     [&](std::set<Uuid> set) { open = std::move(set); }},
        {[](const Category&) {}, [](const Category&) {}, [](const Uuid&) {}});
    families.resize(1100, 800);
    families.show();
    for (const QString& step : steps) {
      families.setQuery(step);
      families.repaint();
    }
  }
  state.counters["categories"] = static_cast<double>(store.categories().size());
}
BENCHMARK(BM_CategoryFamiliesBuildAndFilter)->Unit(benchmark::kMillisecond);

// The Payees page's two questions, one after the other.
void BM_PayeesPageQuestions(benchmark::State& state) {
  CofferStore& store = *bench::openedStore(bench::sharedLedger());
  const CurrencyCode currency = store.environment()->baseCurrency;
  std::size_t payees = 0;
  for (auto _ : state) {
    const auto top = bench::settled(
        store.reports().groupedAnswer(payee_cards::payeeQuery(currency, store.today())));
    bench::settled(store.reports().groupedAnswer(payee_cards::priceQuery(currency, store.today())));
    if (const auto* answer = std::get_if<GroupedAnswer>(&top)) payees = answer->rows.size();
  }
  state.counters["payees"] = static_cast<double>(payees);
}
BENCHMARK(BM_PayeesPageQuestions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
