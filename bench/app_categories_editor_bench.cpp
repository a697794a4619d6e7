// The category editor over the ten-year ledger grown to 1,500 categories
// (bench/ledger_fixture.h, addCategoryLoad), read through the app model as
// the sheet gets them: opening it in the full scope
// for a new category and for a subcategory (the parent choices worked out,
// the parent menu made, the form laid out and drawn), and a change of kind,
// which makes the parent menu anew.
//
// Measured (Release -O2, offscreen, shared machine; means of 3):
//   BM_EditorOpenNew           3.2 ms
//   BM_EditorOpenSubcategory   2.9 ms
//   BM_EditorKindChange        0.6 ms
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <memory>
#include <string>
#include <vector>

#include "app/categories/category_editor_sheet.h"
#include "app/kit/choice_menu.h"
#include "app/model/coffer_store.h"
#include "bench/app_store_fixture.h"
#include "bench/ledger_fixture.h"
#include "bench/screen_bench_main.h"
#include "core/dates/clock.h"

namespace {

using namespace coffer;

using bench::settled;

// What the app model loads from the ten-year ledger grown to 1,500
// categories, read once.
struct Loaded {
  std::vector<Category> categories;
  std::vector<Uuid> mostUsed;
};

const Loaded& loaded() {
  static const Loaded read = [] {
    auto& ledger = bench::sharedLedger();
    bench::addCategoryLoad(ledger);
    bench::useProgramPageCache(ledger);
    CofferStore store(std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt,
                      nullptr);
    store.setEnvironment(AppEnvironment(ledger.db(), CurrencyCode::eur(), true, std::nullopt));
    settled(store.reload());
    store.stopObserving();
    return Loaded{store.categories(), store.mostUsedCategoryIDs()};
  }();
  return read;
}

// An app model holding those lists, as the editor reads them.
std::unique_ptr<CofferStore> loadedStore() {
  auto store = std::make_unique<CofferStore>(
      std::make_shared<FixedClock>(CalendarDate{2024, 12, 31}), std::nullopt, nullptr);
  store->categoriesArea().setCategories(loaded().categories);
  store->categoriesArea().setMostUsedCategoryIDs(loaded().mostUsed);
  return store;
}

// A subcategory among the loaded ones.
std::optional<Category> aSubcategory(const CofferStore& store) {
  for (const Category& c : store.categories()) {
    if (c.parentID) return c;
  }
  return std::nullopt;
}

void openEditor(benchmark::State& state, bool editing) {
  std::unique_ptr<CofferStore> store = loadedStore();
  const std::optional<Category> edited = editing ? aSubcategory(*store) : std::nullopt;
  for (auto _ : state) {
    CategoryEditorSheet editor(*store, edited, CategoryEditorScopes::Full{}, {});
    editor.resize(600, 720);
    editor.show();
    QApplication::processEvents();
  }
  state.counters["categories"] = static_cast<double>(store->categories().size());
}

void BM_EditorOpenNew(benchmark::State& state) { openEditor(state, false); }
BENCHMARK(BM_EditorOpenNew)->Unit(benchmark::kMillisecond);

void BM_EditorOpenSubcategory(benchmark::State& state) { openEditor(state, true); }
BENCHMARK(BM_EditorOpenSubcategory)->Unit(benchmark::kMillisecond);

void BM_EditorKindChange(benchmark::State& state) {
  std::unique_ptr<CofferStore> store = loadedStore();
  CategoryEditorSheet editor(*store, std::nullopt, CategoryEditorScopes::Full{}, {});
  editor.resize(600, 720);
  editor.show();
  QApplication::processEvents();
  // Picking the other kind through the binding the menu writes.
  class Pick final : public kit::MenuPresenter {
   public:
    int at = 0;
    void present(QMenu& menu, const kit::MenuPlacement&) override {
      int seen = 0;
      for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        if (seen++ == at) {
          action->trigger();
          return;
        }
      }
    }
  } pick;
  editor.kindMenu()->picker()->setPresenter(pick);
  int turn = 0;
  for (auto _ : state) {
    pick.at = ++turn % 2;
    editor.kindMenu()->picker()->openMenu();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_EditorKindChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return coffer::bench::runScreenBenchmarks(argc, argv); }
