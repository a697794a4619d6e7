/*
 * Clicks a CategoryMenu in a real window and checks what it lists, what it writes back and when it
 * opens the browser. A click makes the menu hand its QMenu to the RecordingPresenter, which notes
 * the items as text and may trigger one of them during the same call. A triggered choice travels
 * back through the binding into the fixture's selection, and the write is counted. Tests set the
 * selection before they make the menu, and compare the recorded lines, the button text and the
 * number of writes.
 */
#include "app/categories/category_menu.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "app/categories/category_browser.h"
#include "app/categories/category_tree_rows.h"
#include "app/kit/sheet_host.h"
#include "app/kit/symbol_catalog.h"
#include "app/tests/categories/category_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"

namespace coffer {
namespace category_menu_test {
namespace {

using testing::clickRow;
using testing::PickerCategories;

// The menu as shown, one line per item: "[x] title" for a choice, "> title"
// for a command, "# title" for a header and "--" for a separator; then picks
// the selectable item at `pick`, if any.
class RecordingPresenter final : public kit::MenuPresenter {
 public:
  // Counts from zero over choices and commands only; headers and separators take no number. With
  // "[x] Travel", "# Most used", "[ ] Food", a pick of 1 is Food.
  std::optional<int> pick;
  std::vector<std::vector<std::string>> shown;
  // Unlike pick, this counts every row, headers and separators too. It stays -1 when the placement
  // names no action of the menu.
  int positioningRow = -1;

  void present(QMenu& menu, const kit::MenuPlacement& placement) override {
    std::vector<std::string> lines;
    std::vector<QAction*> selectable;
    positioningRow = -1;
    const QList<QAction*> actions = menu.actions();
    for (int row = 0; row < actions.size(); ++row) {
      QAction* action = actions[row];
      if (action == placement.positioning) positioningRow = row;
      const std::string text = action->text().toStdString();
      if (action->isSeparator()) {
        // The order of these checks matters: a disabled action is taken for a header before its
        // checkable state is looked at, so it never becomes selectable.
        lines.push_back("--");
      } else if (!action->isEnabled()) {
        lines.push_back("# " + text);
      } else if (action->isCheckable()) {
        lines.push_back((action->isChecked() ? "[x] " : "[ ] ") + text);
        selectable.push_back(action);
      } else {
        lines.push_back("> " + text);
        selectable.push_back(action);
      }
    }
    // Recorded before the trigger, so the lines show the ticks as they were before the choice took
    // effect.
    shown.push_back(lines);
    // The actions belong to the menu passed in, so the pick has to happen within this call. A pick
    // past the last selectable item triggers nothing.
    if (pick && *pick < static_cast<int>(selectable.size())) selectable[*pick]->trigger();
  }
};

using Lines = std::vector<std::string>;

class CategoryMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare literal English labels. TearDown goes back to the system language so that
    // the setting does not leak into later tests.
    publishLanguage(AppLanguage::english);
    window.resize(600, 400);
    window.show();
  }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  // The binding reads and writes the fixture's selection, and only writes made through it raise
  // the counter; a test's own assignment does not. Only expense categories are offered, so Salary
  // can stand for an id the menu does not know.
  CategoryMenu* make(std::optional<std::string> none, std::vector<Uuid> mostUsed = {}) {
    auto* menu = new CategoryMenu(kit::Binding<std::optional<Uuid>>{[this] { return selection; },
                                                                    [this](std::optional<Uuid> id) {
                                                                      selection = id;
                                                                      ++writes;
                                                                    }},
                                  c.expenses(), std::move(mostUsed), std::move(none), std::nullopt,
                                  nullptr, "Category", &window);
    menu->setPresenter(presenter);
    menu->move(20, 20);
    menu->show();
    return menu;
  }
  // The pick is set before the click because the presenter runs inside it. Leaving it out clears
  // the pick of an earlier call, so that the menu is only read.
  Lines open(CategoryMenu* menu, std::optional<int> pick = std::nullopt) {
    presenter.pick = pick;
    QTest::mouseClick(menu, Qt::LeftButton);
    return presenter.shown.empty() ? Lines{} : presenter.shown.back();
  }

  PickerCategories c;
  QWidget window;
  RecordingPresenter presenter;
  std::optional<Uuid> selection;
  int writes = 0;
};

TEST_F(CategoryMenuTest, TheButtonAndTheMenuFollowTheSelection) {
  const Uuid stranger = Uuid::random();
  struct Case {
    const char* label;
    std::optional<std::string> none;
    std::optional<Uuid> selection;
    std::vector<Uuid> mostUsed;
    std::string button;
    Lines menu;
  };
  // In "most used after the chosen one", Travel is skipped because it is already ticked above.
  // Deposit, Food and Home fill the three places, and Utilities, the fifth id, is left out. Where
  // no suggestion remains, the header goes too, but the separator before "See all…" stays.
  const std::vector<Case> cases{
      {"no none, nothing chosen",
       std::nullopt,
       std::nullopt,
       {c.travel.id},
       "Select",
       {"# Most used", "[ ] Travel", "--", "> See all…"}},
      {"no none, no most used", std::nullopt, std::nullopt, {}, "Select", {"--", "> See all…"}},
      {"none given, nothing chosen",
       "Leave unchanged",
       std::nullopt,
       {},
       "Leave unchanged",
       {"[x] Leave unchanged", "--", "> See all…"}},
      {"a subcategory chosen",
       "Leave unchanged",
       c.homeRent.id,
       {},
       "Home › Rent",
       {"[ ] Leave unchanged", "[x] Home › Rent", "--", "> See all…"}},
      {"most used after the chosen one",
       std::nullopt,
       c.travel.id,
       {c.travel.id, c.deposit.id, c.food.id, c.home.id, c.utilities.id},
       "Travel",
       {"[x] Travel", "# Most used", "[ ] Rent › Deposit", "[ ] Food", "[ ] Home", "--",
        "> See all…"}},
      {"most used all strangers",
       std::nullopt,
       std::nullopt,
       {stranger, c.salary.id},
       "Select",
       {"--", "> See all…"}},
      // An id that is not offered (another kind) is shown as nothing chosen.
      {"chosen not offered",
       "Leave unchanged",
       c.salary.id,
       {},
       "Leave unchanged",
       {"[ ] Leave unchanged", "--", "> See all…"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.label);
    selection = each.selection;
    CategoryMenu* menu = make(each.none, each.mostUsed);
    EXPECT_EQ(menu->labelText().toStdString(), each.button);
    EXPECT_EQ(menu->field()->text().toStdString(), each.button);
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("Category"));
    // A screen reader gets the purpose as the name and the current choice as the value, so the
    // value has to match the button text.
    EXPECT_EQ(announced->text(QAccessible::Value).toStdString(), each.button);
    EXPECT_EQ(open(menu), each.menu);
    // The ticked entry is the one over the button.
    const auto ticked = std::find_if(each.menu.begin(), each.menu.end(),
                                     [](const std::string& l) { return l.rfind("[x]", 0) == 0; });
    // For "a subcategory chosen" the ticked line is the second, so the row is 1. For "chosen not
    // offered" nothing is ticked, not even the none entry, and the row is -1.
    EXPECT_EQ(presenter.positioningRow,
              ticked == each.menu.end() ? -1 : static_cast<int>(ticked - each.menu.begin()));
    delete menu;
  }
  // No case passed a pick, so merely opening the menu must not write, even when the selection is
  // not among the options.
  EXPECT_EQ(writes, 0);
}

TEST_F(CategoryMenuTest, ChoosingWritesOnlyWhatChanges) {
  selection = c.food.id;
  CategoryMenu* menu = make("Leave unchanged", {c.travel.id, c.home.id});
  // [ ] none, [x] Food, Travel, Home, See all.
  open(menu, 1);
  // Item 1 is Food, which is already chosen, so picking it again must not reach the binding.
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(selection, c.food.id);
  // The header stands between Food and Travel but is not counted, which makes Home item 3 although
  // it is the fifth row.
  open(menu, 3);
  EXPECT_EQ(selection, c.home.id);
  EXPECT_EQ(menu->field()->text(), QStringLiteral("Home"));
  open(menu, 0);
  EXPECT_EQ(selection, std::nullopt);
  EXPECT_EQ(menu->field()->text(), QStringLiteral("Leave unchanged"));
  EXPECT_EQ(writes, 2);
  // New options are read at the next click.
  menu->setOptions({c.travel});
  // Home is still in the most used list given at the start, but it is no longer an option and
  // drops out; Travel remains.
  EXPECT_EQ(open(menu),
            (Lines{"[x] Leave unchanged", "# Most used", "[ ] Travel", "--", "> See all…"}));
}

TEST_F(CategoryMenuTest, SeeAllOpensTheBrowserOverTheOptions) {
  selection = c.deposit.id;
  CategoryMenu* menu = make("Leave unchanged");
  open(menu, 2);  // [ ] none, [x] Rent › Deposit, See all
  ASSERT_TRUE(menu->isBrowsing());
  CategoryBrowser* browser = menu->browser();
  ASSERT_NE(browser, nullptr);
  EXPECT_FALSE(browser->choosesMany());
  ASSERT_NE(browser->noneRow(), nullptr);
  EXPECT_EQ(browser->noneRow()->content().title, QStringLiteral("Leave unchanged"));
  EXPECT_EQ(browser->rows()->tree(), menu->tree());
  // The chosen Deposit lies under Rent, so that branch starts unfolded and the others stay folded.
  EXPECT_EQ(browser->openBranches(), std::set<Uuid>{c.rent.id});
  EXPECT_TRUE(qobject_cast<kit::SheetHost*>(browser->window())->hasChrome());
  // Food starts folded, so its chevron is clicked first to bring the Groceries row into view.
  testing::clickChevron(*browser->rows(), c.food.id);
  clickRow(*browser->rows(), c.groceries.id);
  EXPECT_EQ(selection, c.groceries.id);
  EXPECT_EQ(menu->field()->text(), QStringLiteral("Food › Groceries"));
  // One click on a row is enough: it writes the choice once and ends the browsing.
  EXPECT_FALSE(menu->isBrowsing());
  EXPECT_EQ(writes, 1);
}

// The app model never offers valuation categories, so a menu over its
// expense categories makes new ones as expenses.
TEST_F(CategoryMenuTest, TheAppModelsCategoriesLeaveValuationOut) {
  testing::StoreSpace space;
  const Category food = testing::pickerCategory("Food", 0);
  const Category change =
      testing::pickerCategory("Market change", 1, std::nullopt, CategoryKind::valuation);
  space.environment.categories->save(food);
  space.environment.categories->save(change);
  // The categories are saved straight to the repository, so the store has to finish reloading
  // before its list is handed to the menu.
  testing::waitFor(space.store.reload());
  auto* menu = new CategoryMenu(
      kit::Binding<std::optional<Uuid>>{[this] { return selection; },
                                        [this](std::optional<Uuid> id) { selection = id; }},
      space.store.categories(), {change.id, food.id}, std::nullopt, CategoryKind::income,
      &space.store, "Category", &window);
  menu->setPresenter(presenter);
  menu->show();
  // Only Food came through the store. The valuation id is also passed as most used, yet gets no
  // line because it is not an option.
  EXPECT_EQ(menu->tree().flattened().size(), 1u);
  EXPECT_EQ(open(menu), (Lines{"# Most used", "[ ] Food", "--", "> See all…"}));
  // The caller asked for income, but the options are all expenses, and their common kind wins.
  EXPECT_EQ(menu->newCategoryKind(), CategoryKind::expense);
  // The menu holds a pointer to the local store while its parent window lives on in the fixture,
  // so it has to go before the store does.
  delete menu;
}

// The names are listed by hand, so a symbol newly drawn by the pickers is covered only once it is
// added here.
TEST(CategoryPickerSymbols, EverySymbolThePickersDrawHasAPicture) {
  for (const char* name : {"list.bullet.indent", "plus", "checkmark", "checkmark.circle.fill",
                           "chevron.right", "chevron.down"}) {
    EXPECT_TRUE(kit::SymbolCatalog::resolves(name)) << name;
  }
}

}  // namespace
}  // namespace category_menu_test
}  // namespace coffer
