/*
 * Checks the intake step in which the user picks a receipt's categories. The picks are an ordered
 * list of ids held by the fixture, which the step reads and writes through a binding; the first id
 * is the default. Rows under "Chosen" are drawn from that list, and the tree below offers the
 * store's categories for picking. The fixture saves the categories and loads the store before a
 * step is made, since the step gets its names and groups from there.
 */
#include "app/receipts/receipt_categories_step.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/categories/category_tree_rows.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/receipts/receipt_intake_model.h"
#include "app/receipts/receipt_new_category_button.h"
#include "app/tests/receipts/receipt_intake_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace receipt_categories_step_test {
namespace {

using testing::StoreSpace;
using testing::waitFor;
using testing::intake::expenseCategory;
using Field = ReceiptCategoriesStep::Field;

class CategoriesStep : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    for (const Category& c : {food, bakery, dairy, home, old}) s.environment.categories->save(c);
    // Saving writes to the environment only; this load brings the categories into the store the
    // step reads, and waiting for it keeps the tests from running ahead.
    waitFor(s.store.loadReferenceData(s.environment));
    // The clicks below aim at real row positions, so the window needs a size and must be shown
    // before the rows are laid out.
    window.resize(640, 900);
    window.show();
  }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  // The window is the step's parent and deletes it, so a test need not. One that makes a second
  // step deletes the first itself, as both would write to the same selection.
  ReceiptCategoriesStep* makeStep() {
    auto* step = new ReceiptCategoriesStep(
        s.store, model,
        kit::Binding<std::vector<Uuid>>{
            [this] { return selection; },
            [this](std::vector<Uuid> chosen) { selection = std::move(chosen); }},
        nullptr, &window);
    step->resize(window.size());
    step->show();
    return step;
  }
  // Reads the names from the drawn rows, not from the selection, as the two can differ when a
  // chosen category is no longer offered.
  std::vector<QString> rowNames(const ReceiptCategoriesStep& step) {
    std::vector<QString> names;
    for (const auto& row : step.chosenRows()) names.push_back(row.name->text());
    return names;
  }
  // Clicks the row of `id` under "All categories".
  void pickInTree(ReceiptCategoriesStep& step, const Uuid& id) {
    CategoryTreeRows* rows = step.treeRows();
    const QModelIndex index = rows->indexOf(id);
    // A category inside a folded group may have no row to click. The assertion leaves this helper
    // only; the calling test goes on with a failure recorded.
    ASSERT_TRUE(index.isValid());
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(index).center());
  }

  StoreSpace s;
  // The two subcategories take food.id in their initialisers, so `food` has to be declared before
  // them.
  Category food = expenseCategory("Food", 0);
  Category bakery = expenseCategory("Bakery", 0, food.id);
  Category dairy = expenseCategory("Dairy", 1, food.id);
  Category home = expenseCategory("Home", 1);
  Category old = expenseCategory("Old", 2, std::nullopt, true);
  ReceiptIntakeModel model{CurrencyCode::eur()};
  std::vector<Uuid> selection;
  // Declared last and so destroyed first, which deletes the steps while the store, model and
  // selection they refer to still exist.
  QWidget window;
};

TEST_F(CategoriesStep, AnEmptySelectionTakesTheModelsChoiceAndOpensItsGroups) {
  model.setChosenCategories({home.id, bakery.id});
  ReceiptCategoriesStep* step = makeStep();
  // The step writes the model's choice into the empty selection through the binding, in the same
  // order.
  EXPECT_EQ(selection, (std::vector<Uuid>{home.id, bakery.id}));
  // Only Food opens, because the chosen Bakery lies in it; Home is a main category and has no
  // group to open.
  EXPECT_EQ(step->openGroups(), (std::set<Uuid>{food.id}));
  EXPECT_EQ(rowNames(*step), (std::vector<QString>{"Home", "Food › Bakery"}));
  ASSERT_NE(step->chosenRows()[0].defaultMark, nullptr);
  EXPECT_EQ(step->chosenRows()[0].defaultMark->text(), QStringLiteral("Default"));
  EXPECT_EQ(step->chosenRows()[1].defaultMark, nullptr);
  EXPECT_FALSE(step->emptyLine()->isVisibleTo(step));
  delete step;

  // A selection already made is kept, and the model is not read.
  selection = {dairy.id};
  step = makeStep();
  EXPECT_EQ(selection, std::vector<Uuid>{dairy.id});
  EXPECT_EQ(rowNames(*step), std::vector<QString>{"Food › Dairy"});
}

TEST_F(CategoriesStep, PicksAppendOrRemoveAndTheDefaultFollowsTheFirst) {
  ReceiptCategoriesStep* step = makeStep();
  EXPECT_TRUE(step->emptyLine()->isVisibleTo(step));
  EXPECT_TRUE(step->chosenRows().empty());
  pickInTree(*step, home.id);
  step->setFocus();
  // Food starts folded, so Dairy gets a clickable row only while the search shows it.
  step->searchField()->setText("dai");
  pickInTree(*step, dairy.id);
  step->searchField()->clear();
  // A main category's group opens by its chevron only; the subcategory
  // shown while searching is picked.
  step->toggle(bakery.id);
  // The list keeps the order of picking, not that of the tree, where Bakery comes before Dairy.
  EXPECT_EQ(selection, (std::vector<Uuid>{home.id, dairy.id, bakery.id}));
  EXPECT_EQ(rowNames(*step), (std::vector<QString>{"Home", "Food › Dairy", "Food › Bakery"}));

  // Picking a chosen one again removes it wherever it stands.
  pickInTree(*step, home.id);
  step->chosenRows()[1].button->click();  // Bakery, second now
  EXPECT_EQ(selection, std::vector<Uuid>{dairy.id});
  // The mark goes with the first place: with Home and Bakery gone, Dairy is first and so the
  // default.
  EXPECT_NE(step->chosenRows()[0].defaultMark, nullptr);
  // The default's own row removes the default; the next one takes its place.
  step->toggle(home.id);
  // The selection is Dairy, Home at this point, so row 0 is the default and Home is left to take
  // its place.
  step->chosenRows()[0].button->click();
  EXPECT_EQ(selection, std::vector<Uuid>{home.id});
  EXPECT_NE(step->chosenRows()[0].defaultMark, nullptr);
}

TEST_F(CategoriesStep, AChosenCategoryNoLongerOfferedDrawsNothingButStays) {
  // `old` was created archived, so it has no row, yet it holds the first place in the selection.
  selection = {old.id, home.id};
  ReceiptCategoriesStep* step = makeStep();
  EXPECT_EQ(rowNames(*step), std::vector<QString>{"Home"});
  // The first entry is the default even unseen: no row says so.
  EXPECT_EQ(step->chosenRows()[0].defaultMark, nullptr);
  EXPECT_EQ(selection, (std::vector<Uuid>{old.id, home.id}));

  // A category archived while the step is shown loses its row the same way.
  Category archived = home;
  archived.isArchived = true;
  s.environment.categories->save(archived);
  // The step is already built here, so it has to redraw its chosen rows when the store's data is
  // loaded again.
  waitFor(s.store.loadReferenceData(s.environment));
  EXPECT_TRUE(step->chosenRows().empty());
  // Only the drawing changes: both ids stay in the selection, though neither has a row now.
  EXPECT_EQ(selection.size(), 2u);
}

TEST_F(CategoriesStep, SearchingFiltersOnlyAllCategoriesAndBlanksExpandWithoutFiltering) {
  selection = {home.id};
  ReceiptCategoriesStep* step = makeStep();
  ASSERT_EQ(step->treeRows()->shownRows().size(), 2u);  // Food folded, Home
  step->searchField()->setText("   ");
  // Blanks count as a search that fits anything, so the folded group opens: Food, Bakery, Dairy
  // and Home.
  EXPECT_EQ(step->treeRows()->shownRows().size(), 4u);
  // The accent is ignored in matching. Bakery is found along with its parent, so row 0 is Food and
  // row 1 is the match.
  step->searchField()->setText("bakéry");
  ASSERT_EQ(step->treeRows()->shownRows().size(), 2u);
  EXPECT_EQ(step->treeRows()->shownRows()[1].id, bakery.id);
  EXPECT_EQ(rowNames(*step), std::vector<QString>{"Home"});
  step->searchField()->setText("nothing like it");
  EXPECT_FALSE(step->treeRows()->isVisibleTo(step));
  // With no match the tree is hidden, but creating a category must still be possible, as this is
  // when it is likely to be wanted.
  EXPECT_TRUE(step->newCategoryButton()->isVisibleTo(step));
}

TEST_F(CategoriesStep, ACreatedCategoryIsAppendedAndIsTheDefaultOnlyWhenAlone) {
  ReceiptCategoriesStep* step = makeStep();
  const Uuid made = Uuid::random();
  step->addCreated(made);
  EXPECT_EQ(selection, std::vector<Uuid>{made});
  step->toggle(home.id);
  // Adding an id that is already chosen leaves it once and in its old place, unlike toggle(),
  // which would remove it.
  step->addCreated(made);
  step->addCreated(food.id);
  EXPECT_EQ(selection, (std::vector<Uuid>{made, home.id, food.id}));
}

TEST_F(CategoriesStep, EachNewNoteMovesTheFocusToTheChosenSection) {
  ReceiptCategoriesStep* step = makeStep();
  // A widget has the focus only in an active window, so the window is activated before focus is
  // checked.
  window.activateWindow();
  step->searchField()->setFocus();
  std::optional<MissingField<Field>> note =
      MissingField<Field>::after(std::nullopt, Field::chosen, "Choose at least one category.");
  step->setMissing(note);
  // The focus may arrive through the event loop, so the test spins it until the section has the
  // focus.
  ASSERT_TRUE(testing::spinUntil([&] { return step->chosenSection()->hasFocus(); }));
  step->searchField()->setFocus();
  // The same note again moves nothing; the next press does.
  step->setMissing(note);
  EXPECT_TRUE(step->searchField()->hasFocus());
  // The text and field are the same, but a note made by after() from the earlier one counts as
  // new. That is how a repeated press moves the focus again.
  step->setMissing(MissingField<Field>::after(note, Field::chosen, note->message));
  EXPECT_TRUE(testing::spinUntil([&] { return step->chosenSection()->hasFocus(); }));
}

}  // namespace
}  // namespace receipt_categories_step_test
}  // namespace coffer
