/*
 * Checks CategoryListView: a section of tree rows for a kind, a section of archived categories,
 * one search over them, and the sheets opened from rows, menu and button. Categories are seeded or
 * saved first, the store is reloaded or observed, and then the view is built on it. Results are
 * read through shown(), listed() and the fixture's openSheetOf(). The last test builds its view
 * without make(), because the presentation is set before the view gets its parent.
 */
#include "app/lists/category_list_view.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/categories/category_editing.h"
#include "app/categories/category_editor_sheet.h"
#include "app/categories/category_tree_rows.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/lists/archive_category_sheet.h"
#include "app/lists/archived_category_rows.h"
#include "app/lists/list_screen.h"
#include "app/tests/lists/list_fixture.h"
#include "app/tests/support/model_watch.h"

namespace coffer {
namespace category_list_view_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

// Each shown row as "name", "  name" for a subcategory, with "(n)" for a
// branch's count and "~" when it carries the leftover note.
std::vector<std::string> shown(const CategoryTreeRows& rows) {
  std::vector<std::string> lines;
  for (const CategoryTreeLine& line : rows.shownRows()) {
    std::string text = (line.depth == 1 ? "  " : "") + line.title.toStdString();
    // childCount is the number of children listed at the moment, so a search can lower it: "Home
    // (2)" becomes "Home (1)" when one child matches.
    if (line.childCount > 0) text += " (" + std::to_string(line.childCount) + ")";
    if (!line.note.isEmpty()) text += " ~";
    lines.push_back(text);
  }
  return lines;
}

class CategoryListViewTest : public testing::ListScreenTest {
 protected:
  // Leaves the presentation as it is, which gives the sheet form with its own stack and a "Done"
  // button. The window owns the view.
  CategoryListView* make() {
    view = new CategoryListView(s.store, &window);
    view->resize(600, 700);
    view->show();
    return view;
  }
  // isVisibleTo() asks whether the section is hidden within the view, so the answer doesn't depend
  // on the window being on screen.
  bool listed(CategoryKind kind) { return view->section(kind)->isVisibleTo(view); }

  CategoryListView* view = nullptr;
};

TEST_F(CategoryListViewTest, AnEmptyLedgerListsNoSectionAtAll) {
  // Nothing is seeded, so the sections hide themselves while the search field stays.
  reload();
  make();
  EXPECT_FALSE(listed(CategoryKind::expense));
  EXPECT_FALSE(listed(CategoryKind::income));
  EXPECT_FALSE(view->archivedSection()->isVisibleTo(view));
  EXPECT_TRUE(view->searchField()->isVisibleTo(view));
  // As a sheet: "Done" and "New category" in its own bar.
  ASSERT_NE(view->doneButton(), nullptr);
  EXPECT_TRUE(view->stack()->hasOwnStack());
  EXPECT_EQ(view->newButton()->parentWidget(), view->stack()->bar());
}

TEST_F(CategoryListViewTest, ListsEachKindAsATreeWithNotesAndCountsAndNarrowsBySearch) {
  const Category home = category("Home");
  // The last argument turns rollsOver off, which is what puts the "~" on Rent and on Salary below.
  category("Rent", CategoryKind::expense, home.id, false);
  category("Power", CategoryKind::expense, home.id);
  const Category salary = category("Salary", CategoryKind::income, std::nullopt, false);
  // Its main category is of the other kind: a main entry of its own kind.
  category("Bonus", CategoryKind::expense, salary.id);
  // A third kind, which must turn up in neither of the two lists compared below.
  category("Valuation", CategoryKind::valuation);
  reload();
  make();
  CategoryTreeRows* expenses = view->rows(CategoryKind::expense);
  // Attached before the unfolding and searching, so that the model is watched through those
  // changes.
  testing::ModelWatch watch(*expenses->model());
  EXPECT_EQ(shown(*expenses), (std::vector<std::string>{"Bonus", "Home (2)"}));
  EXPECT_EQ(shown(*view->rows(CategoryKind::income)), (std::vector<std::string>{"Salary ~"}));

  expenses->setUnfoldedByUser(home.id, true);
  // Power was seeded after Rent and comes before it: children are sorted by name too.
  EXPECT_EQ(shown(*expenses),
            (std::vector<std::string>{"Bonus", "Home (2)", "  Power", "  Rent ~"}));

  view->setQuery(QStringLiteral("ren"));
  // Only Rent contains "ren". Home stays as its parent, and its count falls from 2 to 1.
  EXPECT_EQ(shown(*expenses), (std::vector<std::string>{"Home (1)", "  Rent ~"}));
  EXPECT_FALSE(listed(CategoryKind::income));
  // Collapsing while searching forgets the branch for after the search.
  expenses->setUnfoldedByUser(home.id, false);
  // The rows don't fold while a query is set; the call just takes Home out of the remembered set,
  // which shows once the query is cleared.
  EXPECT_EQ(shown(*expenses), (std::vector<std::string>{"Home (1)", "  Rent ~"}));
  view->setQuery(QStringLiteral("HOME"));
  // Case is ignored, and a match on the parent's name brings both children although neither
  // contains "home". Home is unfolded here by the search alone.
  EXPECT_EQ(shown(*expenses), (std::vector<std::string>{"Home (2)", "  Power", "  Rent ~"}));
  view->setQuery(QString());
  EXPECT_EQ(shown(*expenses), (std::vector<std::string>{"Bonus", "Home (2)"}));
  // Searching unfolded Home on screen without adding it to the remembered set.
  EXPECT_TRUE(view->open().empty());

  view->setQuery(QStringLiteral("zzz"));
  EXPECT_FALSE(listed(CategoryKind::expense));
  EXPECT_FALSE(listed(CategoryKind::income));
}

TEST_F(CategoryListViewTest, ArchivedCategoriesAreSearchedAsTypedAndUnarchivedWithEveryField) {
  const Category home = category("Home");
  Category cafe = category("Café bar", CategoryKind::expense, home.id);
  // A value to recognise after the round trip through archiving and unarchiving.
  cafe.sortOrder = 7;
  waitFor(s.store.saveCategory(cafe));
  ASSERT_TRUE(waitFor(s.store.archiveCategory(cafe.id, std::nullopt)));
  ASSERT_TRUE(waitFor(s.store.archiveCategory(home.id, std::nullopt)));
  // The unarchive below is a commit that the store has to pick up by itself.
  observe();
  make();
  ArchivedCategoryRows* archived = view->archivedRows();
  testing::ModelWatch watch(*archived->model());
  EXPECT_FALSE(listed(CategoryKind::expense));
  ASSERT_TRUE(view->archivedSection()->isVisibleTo(view));
  // Home and Café bar were both archived, so no expense is left to list above.
  EXPECT_EQ(watch.keys().size(), 2u);
  // The list is as tall as its rows, so none is scrolled away.
  EXPECT_GE(archived->height(), 2 * ArchivedCategoryRows::rowHeight());

  view->setQuery(QStringLiteral("CAFE"));
  // "CAFE" finds "Café bar", so both case and accent are ignored.
  ASSERT_EQ(view->listedArchived().size(), 1u);
  // Blanks are kept as typed: no archived name holds two spaces.
  view->setQuery(QStringLiteral("  "));
  EXPECT_TRUE(view->listedArchived().empty());
  EXPECT_FALSE(view->archivedSection()->isVisibleTo(view));

  // Narrows the list to one row, which is why index(0, 0) below is certain to be the café.
  view->setQuery(QStringLiteral("café"));
  EXPECT_TRUE(watch.toldTruly());
  ASSERT_EQ(archived->categories().size(), 1u);
  EXPECT_EQ(archived->categories().front().id, cafe.id);
  // A press beside "Unarchive" restores nothing; on it, the category.
  const QModelIndex row = archived->model()->index(0, 0);
  QTest::mouseClick(archived->viewport(), Qt::LeftButton, {},
                    archived->visualRect(row).topLeft() + QPoint(30, 20));
  // unarchiveRect() gives the button's place within the row, again in viewport coordinates.
  QTest::mouseClick(archived->viewport(), Qt::LeftButton, {},
                    archived->unarchiveRect(row).center());
  // The write finishes later. The archived count goes from 2 to 1, so Home must still be there.
  ASSERT_TRUE(spinUntil([&] { return s.store.archivedCategories().size() == 1; }));
  EXPECT_TRUE(watch.toldTruly());
  view->setQuery(QString());
  // Back with its old parent, which is still archived: a main entry.
  EXPECT_EQ(shown(*view->rows(CategoryKind::expense)), (std::vector<std::string>{"Café bar"}));
  // Read from the repository, not from the view, to see what was saved: the parent is kept
  // although the list shows the category as a main entry.
  const std::vector<Category> active = s.environment.categories->categories(false);
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active.front().parentID, home.id);
  EXPECT_EQ(active.front().sortOrder, 7);
}

TEST_F(CategoryListViewTest, RowsOpenTheEditorAndTheirMenuEditsOrArchives) {
  const Category food = category("Food");
  reload();
  make();
  // Return acts on the current row of the focused list, so both are set before the key is sent.
  view->rows(CategoryKind::expense)->setFocus();
  view->rows(CategoryKind::expense)
      ->setCurrentIndex(view->rows(CategoryKind::expense)->indexOf(food.id));
  QTest::keyClick(view->rows(CategoryKind::expense), Qt::Key_Return);
  auto* editor = openSheetOf<CategoryEditorSheet>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->editing(), food);
  EXPECT_TRUE(CategoryEditing::isFull(editor->scope()));

  std::vector<kit::MenuEntry> menu = view->rowMenu(food);
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(std::get<kit::MenuCommand>(menu[0]).title, QStringLiteral("Edit"));
  // A reference into `menu`, which therefore has to stay unchanged until the action has run.
  const auto& archive = std::get<kit::MenuCommand>(menu[1]);
  EXPECT_EQ(archive.title, QStringLiteral("Archive"));
  archive.action();
  // One sheet at a time: the archive sheet took the editor's place.
  ASSERT_TRUE(spinUntil([&] { return openSheetOf<CategoryEditorSheet>() == nullptr; }));
  auto* sheet = openSheetOf<ArchiveCategorySheet>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->category(), food);

  view->newButton()->click();
  auto* created = openSheetOf<CategoryEditorSheet>();
  ASSERT_NE(created, nullptr);
  // An editor without a category to edit is one for a new category.
  EXPECT_FALSE(created->editing().has_value());
}

TEST_F(CategoryListViewTest, AsAPlaceItsActionsStandOverTheList) {
  reload();
  // Built without a parent, so that the presentation is set before the view joins the window and
  // is shown.
  view = new CategoryListView(s.store);
  kit::setScreenPresentation(view, kit::ScreenPresentation::place);
  view->setParent(&window);
  view->show();
  // In a place there is no stack of its own and nothing to dismiss, so "Done" is absent while "New
  // category" stays.
  EXPECT_FALSE(view->stack()->hasOwnStack());
  EXPECT_EQ(view->doneButton(), nullptr);
  EXPECT_TRUE(view->newButton()->isVisibleTo(view));
}

}  // namespace
}  // namespace category_list_view_test
}  // namespace coffer
