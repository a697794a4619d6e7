/*
 * Drives the category browser through clicks, keys and its search field, and checks both what its
 * rows show and what it writes. The fixture plays the owner of the choice: the browser reads and
 * writes it through bindings onto the fixture's fields, and a counter tells a repeated write from
 * none. One test works on the row list alone and watches which insertions, moves and removals its
 * model reports. The last test adds a store, which makes the browser offer a new category. A
 * choice must be set before the browser is presented, as its branch is opened then.
 */
#include "app/categories/category_browser.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "app/categories/category_editor_sheet.h"
#include "app/categories/category_tree_rows.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/tests/categories/category_fixture.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"

namespace coffer {
namespace category_browser_test {
namespace {

using testing::clickChevron;
using testing::clickRow;
using testing::PickerCategories;
using testing::shownRows;
using Lines = std::vector<std::string>;

class CategoryBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // Each sheet is presented over this window; it is shown here so that sheetOpen can rest on
    // isVisible.
    window.resize(700, 700);
    window.show();
  }
  // The language outlives the test, so it goes back to the system's for whatever runs next.
  void TearDown() override { publishLanguage(AppLanguage::system); }

  // A browser for one category in a sheet over the window.
  CategoryBrowser* one(std::optional<std::string> none = std::nullopt,
                       CofferStore* store = nullptr) {
    // Each call makes a new browser and sheet, and `sheet` then refers to the newest only. `none`
    // is the title of the row for no category; without a store there is no button for a new one.
    auto* browser = new CategoryBrowser(
        c.tree(),
        CategoryBrowser::One{kit::Binding<std::optional<Uuid>>{[this] { return single; },
                                                               [this](std::optional<Uuid> id) {
                                                                 single = id;
                                                                 ++writes;
                                                               }}},
        std::move(none), std::nullopt, store);
    sheet = presentCategoryBrowser(browser, &window);
    return browser;
  }
  // The whole list is replaced on each write, so its order is the browser's doing.
  CategoryBrowser* many(CofferStore* store = nullptr) {
    auto* browser =
        new CategoryBrowser(c.tree(),
                            kit::Binding<std::vector<Uuid>>{[this] { return chosen; },
                                                            [this](std::vector<Uuid> ids) {
                                                              chosen = std::move(ids);
                                                              ++writes;
                                                            }},
                            store);
    sheet = presentCategoryBrowser(browser, &window);
    return browser;
  }
  // The QPointer turns null when the sheet is deleted, so a closed sheet reads as not open whether
  // it was hidden or destroyed.
  bool sheetOpen() const { return sheet && sheet->isVisible(); }

  PickerCategories c;
  QWidget window;
  QPointer<kit::SheetHost> sheet;
  std::optional<Uuid> single;
  std::vector<Uuid> chosen;
  int writes = 0;
};

// Rows are compared as text from shownRows: a trailing - is a folded branch, + an unfolded one, *
// a chosen row, and two leading spaces a subcategory.
TEST_F(CategoryBrowserTest, ShowsTheTreeFoldedInTheSharedChrome) {
  CategoryBrowser* browser = one("Leave unchanged");
  ASSERT_TRUE(sheetOpen());
  EXPECT_TRUE(sheet->hasChrome());
  EXPECT_EQ(browser->stack()->title(), QStringLiteral("Categories"));
  EXPECT_EQ(browser->searchField()->placeholderText(), QStringLiteral("Search categories"));
  EXPECT_EQ(browser->closeButton()->text(), QStringLiteral("Cancel"));
  EXPECT_GE(browser->minimumWidth(), CategoryBrowser::kMinimumWidth);
  EXPECT_GE(browser->minimumHeight(), CategoryBrowser::kMinimumHeight);
  ASSERT_NE(browser->noneRow(), nullptr);
  EXPECT_TRUE(browser->noneRow()->isVisibleTo(browser));
  EXPECT_EQ(browser->noneRow()->content().title, QStringLiteral("Leave unchanged"));
  // Nothing chosen: the no-category row carries the tick.
  EXPECT_TRUE(browser->noneRow()->isChosen());
  // Travel and Salary have no subcategories: plain rows without a chevron.
  EXPECT_EQ(shownRows(*browser->rows()), (Lines{"Home -", "Rent -", "Food -", "Travel", "Salary"}));
  EXPECT_TRUE(browser->rows()->chevronRect(browser->rows()->indexOf(c.travel.id)).isEmpty());
  EXPECT_FALSE(browser->rows()->chevronRect(browser->rows()->indexOf(c.home.id)).isEmpty());
}

// Works on the rows without browser or window. The callbacks capture locals by reference, so those
// are declared first and outlive the rows.
TEST(CategoryTreeRowsModel, FoldingSearchesAndNewOrdersMoveInsertAndRemoveRows) {
  publishLanguage(AppLanguage::english);
  const PickerCategories c;
  std::set<Uuid> open;
  std::set<Uuid> chosen;
  std::vector<Uuid> picks;
  CategoryTreeRows rows(
      CategoryTree{}, false,
      kit::Binding<std::set<Uuid>>{[&open] { return open; },
                                   [&open](std::set<Uuid> ids) { open = std::move(ids); }},
      [&chosen](const Uuid& id) { return chosen.contains(id); },
      [&picks](const Uuid& id) { picks.push_back(id); });
  testing::ModelWatch watch(*rows.model());
  auto key = [](const Category& category) {
    return QString::fromStdString(category.id.uuidString());
  };

  // The list was made with an empty tree, so the watch sees the first fill too, as one insertion
  // of all five rows.
  rows.setTree(c.tree(), false);
  EXPECT_EQ(watch.insertions, 1);
  EXPECT_EQ(shownRows(rows), (Lines{"Home -", "Rent -", "Food -", "Travel", "Salary"}));
  // Food is made current because the two rows of Home go in above it: the current row must move
  // down with its category and not stay at its old number.
  rows.setCurrentIndex(rows.indexOf(c.food.id));
  watch.forget();
  // Unfolding inserts the branch's rows; the row itself changes.
  rows.setUnfoldedByUser(c.home.id, true);
  EXPECT_TRUE(watch.toldTruly());
  EXPECT_EQ(watch.insertions, 1);
  EXPECT_EQ(watch.resets, 0);
  EXPECT_EQ(watch.changedKeys, std::vector<QString>{key(c.home)});
  EXPECT_EQ(rows.currentIndex(), rows.indexOf(c.food.id));
  EXPECT_EQ(open, std::set<Uuid>{c.home.id});
  watch.forget();
  // A search takes rows away and unfolds the branches it keeps.
  rows.setTree(c.tree().filtered("rent"), true);
  // From Home, its Rent and Utilities, the main Rent, Food, Travel and Salary two runs go,
  // Utilities and the last three, and Deposit comes in under the unfolded Rent: two removals and
  // one insertion.
  EXPECT_TRUE(watch.toldTruly());
  EXPECT_EQ(shownRows(rows), (Lines{"Home +", "  Rent", "Rent +", "  Deposit"}));
  EXPECT_EQ(watch.resets, 0);
  EXPECT_EQ(watch.insertions, 1);
  EXPECT_EQ(watch.removals, 2);
  watch.forget();
  rows.setTree(c.tree(), false);
  // The rows learn of the choice through the callback, and changing the set tells them nothing;
  // refreshChosen makes them report the row and select it.
  chosen = {c.travel.id};
  rows.refreshChosen();
  EXPECT_EQ(watch.changedKeys.back(), key(c.travel));
  EXPECT_EQ(shownRows(rows).back(), "Salary");
  EXPECT_TRUE(rows.selectionModel()->isSelected(rows.indexOf(c.travel.id)));
  watch.forget();
  // A main category put first by its order moves there.
  std::vector<Category> all = c.all();
  for (Category& each : all) {
    if (each.id == c.travel.id) each.sortOrder = -1;
  }
  rows.setTree(CategoryTree::fromCategories(all), false);
  EXPECT_TRUE(watch.toldTruly());
  // The other categories keep their order, so one move is enough: Travel goes from fourth place to
  // first.
  EXPECT_EQ(watch.moves, 1);
  EXPECT_EQ(shownRows(rows).front(), "Travel *");
  watch.forget();
  // No category is shared with the old tree, and here one reset is expected in place of single
  // steps.
  rows.setTree(CategoryTree::fromCategories(std::vector<Category>{
                   testing::pickerCategory("Pets", 0), testing::pickerCategory("Gifts", 1)}),
               false);
  EXPECT_EQ(watch.resets, 1);
  EXPECT_EQ(shownRows(rows), (Lines{"Pets", "Gifts"}));
  // Setting the current row, unfolding and selecting are not picks.
  EXPECT_TRUE(picks.empty());
}

TEST_F(CategoryBrowserTest, SearchKeepsMatchingBranchesUnfoldedAndHidesTheNoCategoryRow) {
  CategoryBrowser* browser = one("Leave unchanged");
  CategoryTreeRows* rows = browser->rows();
  // Any case, with or without accents.
  for (const char* query : {"rent", "RÉNT"}) {
    SCOPED_TRACE(query);
    browser->searchField()->setText(QString::fromUtf8(query));
    // Two categories are called Rent. Home stays for its matching child and drops Utilities; the
    // main Rent matches itself and keeps Deposit, which does not match.
    EXPECT_EQ(shownRows(*rows), (Lines{"Home +", "  Rent", "Rent +", "  Deposit"}));
    EXPECT_FALSE(browser->noneRow()->isVisibleTo(browser));
    EXPECT_FALSE(browser->noMatchNote()->isVisibleTo(browser));
  }
  // Spaces filter nothing, but it is still a search.
  browser->searchField()->setText(QStringLiteral("   "));
  EXPECT_EQ(shownRows(*rows), (Lines{"Home +", "  Rent", "  Utilities", "Rent +", "  Deposit",
                                     "Food +", "  Groceries", "Travel", "Salary"}));
  EXPECT_FALSE(browser->noneRow()->isVisibleTo(browser));
  EXPECT_FALSE(browser->noMatchNote()->isVisibleTo(browser));
  // Nothing kept: the list says so rather than standing blank.
  browser->searchField()->setText(QStringLiteral("zzz"));
  EXPECT_TRUE(rows->shownRows().empty());
  EXPECT_TRUE(browser->noMatchNote()->isVisibleTo(browser));
  EXPECT_EQ(browser->noMatchNote()->text(), QStringLiteral("No category matches the search."));
  browser->searchField()->clear();
  EXPECT_EQ(shownRows(*rows), (Lines{"Home -", "Rent -", "Food -", "Travel", "Salary"}));
  EXPECT_TRUE(browser->noneRow()->isVisibleTo(browser));
  EXPECT_FALSE(browser->noMatchNote()->isVisibleTo(browser));
}

TEST_F(CategoryBrowserTest, FoldingIsKeptThroughASearch) {
  CategoryBrowser* browser = one();
  CategoryTreeRows* rows = browser->rows();
  clickChevron(*rows, c.home.id);
  clickChevron(*rows, c.food.id);
  EXPECT_EQ(browser->openBranches(), (std::set<Uuid>{c.home.id, c.food.id}));
  EXPECT_EQ(shownRows(*rows), (Lines{"Home +", "  Rent", "  Utilities", "Rent -", "Food +",
                                     "  Groceries", "Travel", "Salary"}));
  // Folding while searching shows nothing, but counts when the search ends.
  browser->searchField()->setText(QStringLiteral("o"));
  // The search holds the row at Home +, so only the set of open branches changes.
  clickChevron(*rows, c.home.id);
  EXPECT_EQ(shownRows(*rows).front(), "Home +");
  browser->searchField()->clear();
  EXPECT_EQ(shownRows(*rows),
            (Lines{"Home -", "Rent -", "Food +", "  Groceries", "Travel", "Salary"}));
  // The keyboard folds too.
  rows->setFocus();
  rows->setCurrentIndex(rows->indexOf(c.food.id));
  // Left folds Food, Up goes to Rent, which is directly above, and Right unfolds Rent; that leaves
  // Rent as the only open branch.
  QTest::keyClick(rows, Qt::Key_Left);
  QTest::keyClick(rows, Qt::Key_Up);
  QTest::keyClick(rows, Qt::Key_Right);
  EXPECT_EQ(browser->openBranches(), (std::set<Uuid>{c.rent.id}));
  EXPECT_TRUE(sheetOpen());
  EXPECT_EQ(writes, 0);
}

TEST_F(CategoryBrowserTest, OneChoiceWritesThePickAndCloses) {
  single = c.homeRent.id;
  CategoryBrowser* browser = one("Leave unchanged");
  // The chosen subcategory's branch opens on appear.
  EXPECT_EQ(shownRows(*browser->rows()),
            (Lines{"Home +", "  Rent *", "  Utilities", "Rent -", "Food -", "Travel", "Salary"}));
  EXPECT_FALSE(browser->noneRow()->isChosen());
  // Picking the chosen row writes it again.
  clickRow(*browser->rows(), c.homeRent.id);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(single, c.homeRent.id);
  EXPECT_FALSE(sheetOpen());

  // A pick closes the sheet, so each step needs a new browser; the count of writes runs on across
  // them.
  browser = one("Leave unchanged");
  QTest::mouseClick(browser->noneRow(), Qt::LeftButton);
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(single, std::nullopt);
  EXPECT_FALSE(sheetOpen());

  // Return on a row picks it; Cancel closes without writing.
  browser = one();
  browser->rows()->setFocus();
  browser->rows()->setCurrentIndex(browser->rows()->indexOf(c.travel.id));
  QTest::keyClick(browser->rows(), Qt::Key_Return);
  EXPECT_EQ(single, c.travel.id);
  browser = one();
  QTest::mouseClick(browser->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(sheetOpen());
  // Still the three writes of the picks: Rent again, no category, and Travel.
  EXPECT_EQ(writes, 3);
}

TEST_F(CategoryBrowserTest, AChosenMainCategoryLeavesItsBranchFolded) {
  single = c.home.id;
  CategoryBrowser* browser = one();
  EXPECT_EQ(shownRows(*browser->rows()).front(), "Home - *");
  // The row of a main category shows without unfolding, so nothing is opened for it.
  EXPECT_TRUE(browser->openBranches().empty());
}

TEST_F(CategoryBrowserTest, ManyChoicesTickAndUntickInPlace) {
  chosen = {c.travel.id, c.deposit.id};
  CategoryBrowser* browser = many();
  EXPECT_EQ(browser->noneRow(), nullptr);
  EXPECT_EQ(browser->closeButton()->text(), QStringLiteral("Done"));
  EXPECT_EQ(browser->openBranches(), std::set<Uuid>{c.rent.id});
  clickRow(*browser->rows(), c.travel.id);
  clickRow(*browser->rows(), c.home.id);
  // Travel is taken out and Home goes to the end, so the list keeps the order of choosing, not
  // that of the tree.
  EXPECT_EQ(chosen, (std::vector<Uuid>{c.deposit.id, c.home.id}));
  EXPECT_TRUE(sheetOpen());
  EXPECT_EQ(shownRows(*browser->rows()),
            (Lines{"Home - *", "Rent +", "  Deposit *", "Food -", "Travel", "Salary"}));
  // Where many can be chosen, no category is not a choice: the call changes nothing, and the count
  // stays at the two clicks.
  browser->pick(std::nullopt);
  EXPECT_EQ(writes, 2);

  // The chosen rows are the view's selection for assistive technologies.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(browser->rows());
  ASSERT_NE(list, nullptr);
  std::vector<QString> selected;
  for (int i = 0; i < list->childCount(); ++i) {
    QAccessibleInterface* item = list->child(i);
    if (item != nullptr && item->state().selected)
      selected.push_back(item->text(QAccessible::Name));
  }
  // In row order, Home before Deposit, unlike the chosen list.
  EXPECT_EQ(selected, (std::vector<QString>{QStringLiteral("Home"), QStringLiteral("Deposit")}));
  const QModelIndex home = browser->rows()->indexOf(c.home.id);
  EXPECT_EQ(home.data(CategoryTreeRows::kIdentifierRole).toString(),
            QString::fromLatin1(CategoryTreeRows::kAccessibleIdentifier));

  QTest::mouseClick(browser->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(sheetOpen());
  EXPECT_EQ(writes, 2);
}

// Saves a category named `name` in the editor the browser opened; the id
// the editor fixed for it.
Uuid saveNew(CategoryBrowser& browser, const char* name) {
  if (browser.newCategoryButton() == nullptr) {
    // ADD_FAILURE with a return stands in for ASSERT, which returns no value and so compiles only
    // in a void function. The caller then gets a default Uuid.
    ADD_FAILURE() << "no New category";
    return {};
  }
  EXPECT_EQ(browser.newCategoryButton()->content().title, QStringLiteral("New category"));
  QTest::mouseClick(browser.newCategoryButton(), Qt::LeftButton);
  CategoryEditorSheet* editor = browser.editor();
  if (editor == nullptr) {
    ADD_FAILURE() << "no editor";
    return {};
  }
  // The tree holds expenses and an income: the editor keeps its own kind.
  EXPECT_EQ(editor->scope(), CategoryEditorScope(CategoryEditorScopes::Quick{std::nullopt}));
  // Read before saving, because the editor closes once the save is through.
  const Uuid id = editor->categoryID();
  editor->nameField()->setText(QString::fromUtf8(name));
  // The save is waited for, so the store and the choice are up to date when this returns.
  testing::waitFor(editor->save());
  return id;
}

TEST_F(CategoryBrowserTest, ANewCategoryIsPickedWhenItIsSaved) {
  CategoryBrowser* without = one();
  EXPECT_EQ(without->newCategoryButton(), nullptr);
  QTest::mouseClick(without->closeButton(), Qt::LeftButton);

  testing::StoreSpace space;
  // One category: the saved one is written and both sheets close.
  CategoryBrowser* browser = one(std::nullopt, &space.store);
  const Uuid books = saveNew(*browser, "Books");
  const std::vector<Category> stored = space.environment.categories->categories(false);
  // Only the saved category is there: the fixture's tree was never put into the store.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, "Books");
  EXPECT_EQ(stored[0].id, books);
  EXPECT_EQ(single, books);
  EXPECT_EQ(writes, 1);
  EXPECT_FALSE(sheetOpen());

  // Several: appended at the end of the chosen list, the browser stays.
  chosen = {c.travel.id};
  browser = many(&space.store);
  const Uuid music = saveNew(*browser, "Music");
  EXPECT_EQ(chosen, (std::vector<Uuid>{c.travel.id, music}));
  EXPECT_TRUE(sheetOpen());
  EXPECT_FALSE(browser->isCreating());
}

}  // namespace
}  // namespace category_browser_test
}  // namespace coffer
