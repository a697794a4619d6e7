// The list screens over the ten-year ledger grown to 3,000 payees and 1,500
// categories, with a tag that 500 rules add (bench/ledger_fixture.h), read
// through the app model: opening the payees screen (its possible duplicates
// worked out once), ticking a payee (the rows drawn again, the pairs kept),
// the duplicate pairs alone, a keystroke of the categories screen's search,
// and renaming the tag there and back, which rewrites every rule that adds
// it.
//
// Measured (offscreen, shared machine under load; medians of 3), with the
// pairs and the archived categories painted rows of list models: opening
// the payees screen 126 ms (3,000 payees, 1,496 pairs; 55 ms of it the
// duplicate finder), a tick 7 ms, the pairs alone 56 ms, a search
// keystroke over 1,500 categories 12 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/categories/payee_browser.h"
#include "app/lists/category_list_view.h"
#include "app/lists/payee_list_view.h"
#include "app/model/coffer_store.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/categories/payee_duplicates.h"
#include "db/repositories/sql_tag_repository.h"

namespace {

using namespace coffer;

struct ListsLoad {
  CofferStore* store = nullptr;
  Tag holiday;
};

ListsLoad& loaded() {
  static ListsLoad load = [] {
    auto& ledger = bench::sharedLedger();
    bench::addPayeeLoad(ledger);
    bench::addCategoryLoad(ledger);
    ListsLoad made;
    made.holiday = bench::addTagRuleLoad(ledger);
    made.store = bench::openedStore(ledger);
    return made;
  }();
  return load;
}

void BM_PayeeListOpen(benchmark::State& state) {
  CofferStore& store = *loaded().store;
  std::size_t pairs = 0;
  for (auto _ : state) {
    PayeeListView view(store);
    view.resize(520, 700);
    view.show();
    QApplication::processEvents();
    view.repaint();
    pairs = view.pairs().size();
  }
  state.counters["payees"] = static_cast<double>(store.payees().size());
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_PayeeListOpen)->Unit(benchmark::kMillisecond);

// A tick draws the rows again; the pairs are not worked out again.
void BM_PayeeListTick(benchmark::State& state) {
  CofferStore& store = *loaded().store;
  PayeeListView view(store);
  view.resize(520, 700);
  view.show();
  QApplication::processEvents();
  const Uuid id = store.payees()[10].id;
  for (auto _ : state) {
    view.toggle(id);
    view.repaint();
  }
}
BENCHMARK(BM_PayeeListTick)->Unit(benchmark::kMillisecond);

// What a change of the payees or of the declined pairs costs the screen.
void BM_PayeeDuplicatePairs(benchmark::State& state) {
  CofferStore& store = *loaded().store;
  const auto& declined = store.declinedSuggestions();
  const std::unordered_set<SuggestionKey> keys(declined.begin(), declined.end());
  for (auto _ : state) benchmark::DoNotOptimize(PayeeDuplicates::find(store.payees(), keys));
}
BENCHMARK(BM_PayeeDuplicatePairs)->Unit(benchmark::kMillisecond);

// Typing "caf" then clearing it: each step narrows both trees and redraws.
void BM_CategoryListSearch(benchmark::State& state) {
  CofferStore& store = *loaded().store;
  CategoryListView view(store);
  view.resize(520, 700);
  view.show();
  QApplication::processEvents();
  const QString steps[] = {QStringLiteral("c"),  QStringLiteral("ca"), QStringLiteral("caf"),
                           QStringLiteral("ca"), QStringLiteral("c"),  QString()};
  std::size_t step = 0;
  for (auto _ : state) {
    view.setQuery(steps[step++ % std::size(steps)]);
    view.repaint();
  }
  state.counters["categories"] = static_cast<double>(store.categories().size());
}
BENCHMARK(BM_CategoryListSearch)->Unit(benchmark::kMillisecond);

// One rename, in its one write, rewriting the 500 rules that add the tag.
void BM_TagRenameRewritingRules(benchmark::State& state) {
  ListsLoad& load = loaded();
  SqlTagRepository tags(*bench::sharedLedger().database);
  Tag tag = load.holiday;
  bool away = false;
  for (auto _ : state) {
    tag.name = away ? "Holiday" : "Vacation";
    away = !away;
    benchmark::DoNotOptimize(tags.renameTag(tag));
  }
  state.counters["rules"] = 500;
}
BENCHMARK(BM_TagRenameRewritingRules)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
