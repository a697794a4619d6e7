// The category editor over 1,500 categories (300 main categories, a quarter
// of them income, with four subcategories each): opening it in the full scope
// for a new category and for a subcategory (the parent choices worked out,
// the parent menu made, the form laid out and drawn), and a change of kind,
// which makes the parent menu anew.
#include <benchmark/benchmark.h>
#include <unicode/locid.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <memory>
#include <string>
#include <vector>

#include "app/categories/category_editor_sheet.h"
#include "app/kit/choice_menu.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "core/support/app_language.h"

namespace {

using namespace coffer;

std::vector<Category> manyCategories() {
  std::vector<Category> categories;
  for (int main = 0; main < 300; ++main) {
    Category parent{.id = Uuid::random(),
                    .name = "Category " + std::to_string(main),
                    .kind = main % 4 == 0 ? CategoryKind::income : CategoryKind::expense,
                    .colorIndex = main,
                    .symbolName = "cart",
                    .sortOrder = main};
    categories.push_back(parent);
    for (int sub = 0; sub < 4; ++sub) {
      categories.push_back(Category{.id = Uuid::random(),
                                    .parentID = parent.id,
                                    .name = parent.name + "." + std::to_string(sub),
                                    .kind = parent.kind,
                                    .symbolName = "cart",
                                    .sortOrder = sub});
    }
  }
  return categories;
}

std::unique_ptr<CofferStore> storeWithCategories() {
  auto store = std::make_unique<CofferStore>(
      std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  store->setCategories(manyCategories());
  return store;
}

void openEditor(benchmark::State& state, bool editing) {
  auto store = storeWithCategories();
  std::optional<Category> edited;
  if (editing) edited = store->categories()[6];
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
  auto store = storeWithCategories();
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

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  coffer::kit::installKit();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("en_US"), status);
  coffer::publishLanguage(coffer::AppLanguage::english);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
