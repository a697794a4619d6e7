/*
 * Tests the editing of a panel indicator at three levels: the pure rule that adjusts a choice, the
 * form whose menus apply it, and the sheet that hands back a finished draft. A change starts in a
 * menu or in the form's update, passes through the rule and reaches the caller's setter as one
 * complete indicator. The sheet keeps its edits in a draft until it is saved. The widget tests
 * share a store that is seeded and reloaded before they run.
 */
#include "app/overview/indicator_editor.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <algorithm>

#include "app/categories/category_menu.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/tests/editor/menu_reader.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace indicator_editor_test {
namespace {

using Figure = PanelIndicator::Figure;
using Period = PanelIndicator::Period;
using Comparison = PanelIndicator::Comparison;
using testing::openMenu;

// Groceries (with a subcategory, Fruit), Rent, Salary (income), an archived
// expense and a valuation category.
struct Categories {
  Category groceries = testing::makeCategory("Groceries");
  // Takes the id of groceries, so groceries must stay declared above it: members are initialised
  // in the order of their declaration.
  Category fruit = testing::makeCategory("Fruit", CategoryKind::expense, groceries.id);
  Category rent = testing::makeCategory("Rent");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);
  Category old = [] {
    Category c = testing::makeCategory("Old");
    c.isArchived = true;
    return c;
  }();
  Category valuation = testing::makeCategory("Revaluation", CategoryKind::valuation);

  // The order counts: the choices are compared as lists, and they come back in this order.
  std::vector<Category> all() const { return {groceries, fruit, rent, salary, old, valuation}; }
};

std::vector<std::string> names(const std::vector<Category>& categories) {
  std::vector<std::string> out;
  for (const Category& category : categories) out.push_back(category.name);
  return out;
}

// Applies one change at a time to a starting indicator and compares the whole result, so a field
// that should have stayed put is checked along with the one that changed.
TEST(IndicatorForm, TheUpdateRuleKeepsTheChoicesConsistent) {
  const Categories c;
  const PanelIndicator spendingRent{Figure::spending, c.rent.id, Period::thisMonth,
                                    Comparison::usual};
  struct Case {
    const char* what;
    PanelIndicator from;
    IndicatorChange change;
    PanelIndicator to;
  };
  // A field left out of the change keeps its old value. The category therefore has two levels of
  // absence: left out it keeps Rent, while an empty optional given on purpose means everything.
  // The usual survives here only for spending in this month, on everything or on a category
  // without subcategories; where it no longer fits, the result falls back to the last period, and
  // a comparison of none is left alone.
  const Case cases[] = {
      {"another figure clears the category",
       spendingRent,
       {.figure = Figure::income},
       {Figure::income, std::nullopt, Period::thisMonth, Comparison::lastPeriod}},
      {"the same figure keeps it", spendingRent, {.figure = Figure::spending}, spendingRent},
      {"what is left is of everything, never against the usual",
       spendingRent,
       {.figure = Figure::left},
       {Figure::left, std::nullopt, Period::thisMonth, Comparison::lastPeriod}},
      {"what is left keeps no category even when given one",
       {Figure::left, std::nullopt, Period::thisMonth, Comparison::none},
       {.category = std::optional<Uuid>(c.rent.id)},
       {Figure::left, std::nullopt, Period::thisMonth, Comparison::none}},
      {"a category with subcategories is not measured against the usual",
       spendingRent,
       {.category = std::optional<Uuid>(c.groceries.id)},
       {Figure::spending, c.groceries.id, Period::thisMonth, Comparison::lastPeriod}},
      {"a subcategory is",
       spendingRent,
       {.category = std::optional<Uuid>(c.fruit.id)},
       {Figure::spending, c.fruit.id, Period::thisMonth, Comparison::usual}},
      {"everything keeps the figure",
       spendingRent,
       {.category = std::optional<Uuid>()},
       {Figure::spending, std::nullopt, Period::thisMonth, Comparison::usual}},
      {"another period leaves the usual",
       spendingRent,
       {.period = Period::lastMonth},
       {Figure::spending, c.rent.id, Period::lastMonth, Comparison::lastPeriod}},
      {"this month again does not bring it back",
       {Figure::spending, c.rent.id, Period::lastMonth, Comparison::lastPeriod},
       {.period = Period::thisMonth},
       {Figure::spending, c.rent.id, Period::thisMonth, Comparison::lastPeriod}},
      {"asking for the usual on this year is refused",
       {Figure::spending, std::nullopt, Period::thisYear, Comparison::none},
       {.comparison = Comparison::usual},
       {Figure::spending, std::nullopt, Period::thisYear, Comparison::lastPeriod}},
      {"none stays none for what is left",
       {Figure::spending, std::nullopt, Period::thisMonth, Comparison::none},
       {.figure = Figure::left},
       {Figure::left, std::nullopt, Period::thisMonth, Comparison::none}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The full category list is passed in because the rule needs it to tell that Groceries has a
    // subcategory and Fruit has none.
    EXPECT_EQ(adjustedIndicator(k.from, k.change, c.all()), k.to);
  }
}

TEST(IndicatorForm, OffersTheCategoriesAndComparisonsThatFit) {
  const Categories c;
  // Old and Revaluation are in the input too, so this also shows that archived and valuation
  // categories are left out.
  EXPECT_EQ(names(indicatorCategoryChoices(Figure::spending, c.all())),
            (std::vector<std::string>{"Groceries", "Fruit", "Rent"}));
  EXPECT_EQ(names(indicatorCategoryChoices(Figure::income, c.all())),
            (std::vector<std::string>{"Salary"}));

  const std::vector<Comparison> withUsual{Comparison::usual, Comparison::lastPeriod,
                                          Comparison::none};
  const std::vector<Comparison> without{Comparison::lastPeriod, Comparison::none};
  // The base case: spending, this month, a category without children. The three below each break
  // one of these conditions and lose the usual.
  EXPECT_EQ(indicatorComparisonChoices(
                {Figure::spending, c.rent.id, Period::thisMonth, Comparison::usual}, c.all()),
            withUsual);
  // Groceries is the parent of Fruit, which alone rules the usual out.
  EXPECT_EQ(indicatorComparisonChoices(
                {Figure::spending, c.groceries.id, Period::thisMonth, Comparison::none}, c.all()),
            without);
  // Here the period rules it out, although everything is measured.
  EXPECT_EQ(indicatorComparisonChoices(
                {Figure::spending, std::nullopt, Period::thisYear, Comparison::none}, c.all()),
            without);
  // Here the figure does: income has no usual, even for this month.
  EXPECT_EQ(indicatorComparisonChoices(
                {Figure::income, std::nullopt, Period::thisMonth, Comparison::none}, c.all()),
            without);
}

// Puts the sample categories into a real store, so that the form and the sheet read them as they
// would in the program.
class IndicatorEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    space.space.write([&](Connection& db) {
      for (const Category& category : categories.all()) testing::seedCategory(db, category);
    });
    // The rows were written straight to the database, so the store must reload before it knows
    // them. The check after it stops the test early instead of letting the menus come up empty.
    testing::waitFor(space.store.reload());
    ASSERT_FALSE(space.store.categories().empty());
  }

  // Declared first, so the language is set before the store is built and lasts until after it is
  // gone. The tests compare English texts.
  const testing::InterfaceScope english{"en_US", AppLanguage::english};
  Categories categories;
  testing::StoreSpace space;
};

// Follows one indicator through a chain of menu choices. Each step starts from what the last one
// left, so the steps can't be reordered without changing the expected values.
TEST_F(IndicatorEditorTest, TheMenusOfferTheChoicesAndWriteThroughTheRule) {
  PanelIndicator held{Figure::spending, std::nullopt, Period::thisMonth, Comparison::usual};
  int writes = 0;
  // The form reads the indicator through the first function and writes through the second, which
  // makes held the state behind it. The counter shows whether a choice that alters several fields
  // still arrives as one write.
  IndicatorForm form(space.store, {[&] { return held; },
                                   [&](PanelIndicator indicator) {
                                     held = indicator;
                                     ++writes;
                                   }});
  form.resize(420, 300);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  EXPECT_EQ(openMenu(form.figureMenu()->picker()),
            (std::vector<std::string>{"[x] Spending", "Income", "What is left"}));
  EXPECT_EQ(openMenu(form.comparisonMenu()),
            (std::vector<std::string>{"[x] The usual", "Against the period before", "On its own"}));
  const std::vector<std::string> categoryMenu = openMenu(form.categoryMenu());
  ASSERT_FALSE(categoryMenu.empty());
  // Searched for, not compared, so a selection mark in front of the name makes no difference.
  EXPECT_NE(categoryMenu.front().find("Everything"), std::string::npos);
  EXPECT_EQ(std::count(categoryMenu.begin(), categoryMenu.end(), "New category"), 0);

  // Spending offers the open expense categories; picking one with
  // subcategories leaves the usual, in one write.
  std::vector<std::string> offered;
  for (const Category& category : form.categoryMenu()->options()) {
    offered.push_back(category.name);
  }
  // Sorted first: this checks which categories are offered, not the order in which the menu holds
  // them.
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (std::vector<std::string>{"Fruit", "Groceries", "Rent"}));
  form.update({.category = std::optional<Uuid>(categories.groceries.id)});
  // The category and the comparison both changed, yet the setter ran once. Two writes would let
  // the caller see Groceries against the usual, a pair the rule excludes.
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(held.comparison, Comparison::lastPeriod);
  EXPECT_EQ(openMenu(form.comparisonMenu()),
            (std::vector<std::string>{"[x] Against the period before", "On its own"}));

  // What is left, picked from the menu: no "Of what", of everything.
  openMenu(form.figureMenu()->picker(), "What is left");
  EXPECT_EQ(writes, 2);
  // Groceries is gone as well, since this figure takes no category.
  EXPECT_EQ(held, (PanelIndicator{Figure::left, std::nullopt, Period::thisMonth,
                                  Comparison::lastPeriod}));
  // Asks whether the section itself was hidden, which does not depend on the state of its parents.
  EXPECT_TRUE(form.categorySection()->isHidden());
  openMenu(form.figureMenu()->picker(), "Income");
  EXPECT_FALSE(form.categorySection()->isHidden());
  // The options were rebuilt for the new figure: the three expense categories give way to Salary,
  // the one income category in the store.
  EXPECT_EQ(form.categoryMenu()->options().size(), 1u);
  EXPECT_EQ(form.categoryMenu()->options().front().id, categories.salary.id);

  openMenu(form.periodMenu()->picker(), "This year");
  EXPECT_EQ(held.period, Period::thisYear);
  EXPECT_EQ(form.periodMenu()->picker()->currentName(), QStringLiteral("This year"));
}

// Opens the sheet four times with the same draft: saved with an edit, dismissed by key, cancelled
// after an edit, and saved untouched by Return.
TEST_F(IndicatorEditorTest, SaveHandsBackTheDraftOnceAndCancelNothing) {
  const Uuid replacing = Uuid::random();
  // Both ids are random and different, so a sheet that mixed them up or made a new one would fail
  // the comparisons below.
  const IndicatorDraft given{
      .id = Uuid::random(),
      .replacing = replacing,
      .indicator = {Figure::spending, categories.rent.id, Period::thisMonth, Comparison::usual}};
  QWidget window;
  window.resize(800, 600);
  window.show();

  // Save, by the button and then by Return on a sheet already closing.
  std::vector<IndicatorDraft> saved;
  // Held by a guarded pointer because the sheet may be deleted once it closes. The waits below
  // therefore accept either a null pointer or a hidden sheet.
  QPointer<kit::SheetHost> host = presentIndicatorEditor(
      &window, space.store, given, [&](IndicatorDraft draft) { saved.push_back(draft); });
  auto* editor = qobject_cast<IndicatorEditor*>(host->content());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->heading()->text(), QStringLiteral("Rent, this month"));
  editor->form()->update({.period = Period::lastMonth});
  // The heading follows the draft while it is being edited, before anything is saved.
  EXPECT_EQ(editor->heading()->text(), QStringLiteral("Rent, last month"));
  EXPECT_EQ(editor->saveButton()->kind(), kit::PillButton::Kind::ink);
  EXPECT_EQ(editor->cancelButton()->kind(), kit::PillButton::Kind::glass);
  editor->saveButton()->click();
  editor->save();
  // Two saves were asked for, and the second must not call back again.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].id, given.id);
  EXPECT_EQ(saved[0].replacing, replacing);
  // The edit touched just the period, but the rule also moved the comparison: last month can't be
  // set against the usual.
  EXPECT_EQ(saved[0].indicator, (PanelIndicator{Figure::spending, categories.rent.id,
                                                Period::lastMonth, Comparison::lastPeriod}));
  ASSERT_TRUE(testing::spinUntil([&] { return host.isNull() || !host->isVisible(); }));

  // The cancel shortcut and the button close it without a word.
  saved.clear();
  host = presentIndicatorEditor(&window, space.store, given,
                                [&](IndicatorDraft draft) { saved.push_back(draft); });
  editor = qobject_cast<IndicatorEditor*>(host->content());
  // The key goes to a picker inside the form, so it has to close the sheet from there too.
  QTest::keyClick(editor->form()->periodMenu()->picker(), Qt::Key_Escape);
  ASSERT_TRUE(testing::spinUntil([&] { return host.isNull() || !host->isVisible(); }));
  host = presentIndicatorEditor(&window, space.store, given,
                                [&](IndicatorDraft draft) { saved.push_back(draft); });
  editor = qobject_cast<IndicatorEditor*>(host->content());
  // Changes the draft first, so cancelling has something to throw away.
  editor->form()->update({.figure = Figure::income});
  editor->cancelButton()->click();
  ASSERT_TRUE(testing::spinUntil([&] { return host.isNull() || !host->isVisible(); }));
  EXPECT_TRUE(saved.empty());

  // Return that no control takes is the default action.
  host = presentIndicatorEditor(&window, space.store, given,
                                [&](IndicatorDraft draft) { saved.push_back(draft); });
  editor = qobject_cast<IndicatorEditor*>(host->content());
  // Sent to the cancel button on purpose: even there Return saves and does not press the button.
  QTest::keyClick(editor->cancelButton(), Qt::Key_Return);
  ASSERT_EQ(saved.size(), 1u);
  // The given draft comes back as it was, without the edits made in the earlier sheets.
  EXPECT_EQ(saved[0].indicator, given.indicator);
}

}  // namespace
}  // namespace indicator_editor_test
}  // namespace coffer
