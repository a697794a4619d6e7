/*
 * Drives the budget page over a store and a scope, checking what it draws and what its presses
 * change. Tests often replace the scope's loaded month with a hand-built one and then call
 * settle(), because the page has to redraw before its widgets can be compared. A press changes the
 * scope's month, starts a write, or sets one of the page's sheet states and emits the matching
 * request signal. Those states stay set side by side until closeSheet() clears them together.
 */
#include "app/budget/budget_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "app/budget/goals_section.h"
#include "app/budget/month_cards.h"
#include "app/help/how_it_works_button.h"
#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/kit/popup_menu.h"
#include "app/kit/progress_bar.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/unconvertible_notice.h"
#include "app/model/budget_scope.h"
#include "app/navigation/place_pages.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace budget_view_test {
namespace {

using State = BudgetView::State;
using testing::StoreSpace;
using testing::waitFor;

// Takes minor units, so eur(900) is 9.00.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Amounts go in as carried, assigned, spent; a negative balance of the three is what counts as
// gone over.
BudgetCategoryState stateOf(const Uuid& id, const char* name, std::int64_t carried,
                            std::int64_t assigned, std::int64_t spent, bool archived = false) {
  return {id, name, 0, false, archived, eur(carried), eur(assigned), eur(spent)};
}

// The amount left is independent of the states, and `unconvertible` lists the currencies that the
// page's notice reports as left out.
BudgetMonthSummary summary(std::vector<BudgetCategoryState> states, std::int64_t left = 0,
                           CurrencyCodeSet unconvertible = {}) {
  return {{2026, 3}, CurrencyCode::eur(), std::move(states), eur(left), std::move(unconvertible)};
}

// A null widget counts as not shown, so parts that were never built can be asked about too.
// Visibility is relative to the page, not to the screen.
bool shows(const QWidget& page, const QWidget* widget) {
  return widget != nullptr && widget->isVisibleTo(&page);
}

// The page is built by show() and not by the fixture, so a test can seed and load before the first
// draw. It is declared after the store and the scope it refers to, so it is also destroyed before
// them.
class BudgetViewTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override {
    // The page goes first, so that publishing the language does not reach a page that is about to
    // be destroyed.
    page.reset();
    publishLanguage(AppLanguage::english);
  }

  // A parent puts the category in that parent's group. The row goes straight into the database, so
  // load() is needed before the page can know it.
  Category seed(const char* name, std::optional<Uuid> parent = std::nullopt,
                bool archived = false) {
    Category made = testing::makeCategory(name, CategoryKind::expense, parent);
    made.isArchived = archived;
    s.space.write([&](Connection& db) { testing::seedCategory(db, made); });
    return made;
  }
  // The app model and the scope read the ledger again, and the page redraws.
  void load() {
    waitFor(s.store.reload());
    waitFor(scope.load(s.store));
    settle();
  }
  // Redrawn, and the widgets a redraw made shown.
  void settle() {
    // The first pass delivers what the store and scope have queued, refresh() redraws, and the
    // second pass handles the events of the widgets just made. load() may run before show(), hence
    // the check for a page.
    QCoreApplication::processEvents();
    if (page) page->refresh();
    QCoreApplication::processEvents();
  }
  BudgetView& show() {
    page = std::make_unique<BudgetView>(s.store, scope);
    page->resize(1100, 900);
    page->show();
    settle();
    return *page;
  }

  StoreSpace s;
  FixedClock clock{CalendarDate{2026, 3, 15}};
  BudgetScope scope{clock};
  std::unique_ptr<BudgetView> page;
};

TEST_F(BudgetViewTest, WithoutAMonthThePageSaysWhetherItLoadsFailedOrHasNothing) {
  // A store with no ledger behind it, so the page has no month to draw and its state follows from
  // the two flags set below.
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  BudgetView view(closed, scope);
  view.show();
  EXPECT_EQ(view.state(), State::loading);
  EXPECT_TRUE(shows(view, view.busy()));
  EXPECT_FALSE(shows(view, view.toAssignCard()));
  // Moving money needs a month with categories in it; copying stays available even while the page
  // loads.
  EXPECT_FALSE(view.moveButton()->isEnabled());
  EXPECT_TRUE(view.copyButton()->isEnabled());
  EXPECT_EQ(view.title()->text(), "Budget");
  EXPECT_TRUE(view.title()->isHeading());
  EXPECT_EQ(view.monthTitle()->text(), "March 2026");
  EXPECT_EQ(view.helpButton()->topicID(), "envelopes");

  // The flags are set by hand to walk through the states: still loading, then finished with
  // nothing, then failed. Failure takes precedence over the empty state.
  closed.sessionArea().setIsLoading(false);
  view.refresh();
  EXPECT_EQ(view.state(), State::empty);
  EXPECT_FALSE(shows(view, view.busy()));
  EXPECT_EQ(view.emptyState()->titleLabel()->text(), "Nothing planned yet");
  EXPECT_EQ(view.emptyState()->messageLabel()->text(),
            "Assign money to your categories to plan the month, before you spend it.");

  closed.sessionArea().setDidFailToLoad(true);
  view.refresh();
  EXPECT_EQ(view.state(), State::failed);
  EXPECT_TRUE(shows(view, view.failure()));
  EXPECT_FALSE(shows(view, view.emptyState()));

  // With no ledger open the copy has no count: nothing is said of last month.
  waitFor(view.copyLastMonth());
  EXPECT_FALSE(closed.writeFailure());
}

TEST_F(BudgetViewTest, TheMonthShowsItsCardsNotesListAndGoalsInOrder) {
  const Category food = seed("Food");
  seed("Old", std::nullopt, true);
  load();
  BudgetView& view = show();
  ASSERT_EQ(view.state(), State::full);
  // The budget is dereferenced next, so a missing one has to stop the test here.
  ASSERT_TRUE(scope.budget());
  // One live and one archived state: enough to move between.
  EXPECT_EQ(scope.budget()->categories.size(), 2u);
  EXPECT_TRUE(view.moveButton()->isEnabled());
  EXPECT_TRUE(shows(view, view.toAssignCard()));
  EXPECT_TRUE(shows(view, view.monthGoingCard()));
  EXPECT_EQ(view.toAssignCard()->width(), 380);
  // The chip and the list count live categories only: the archived one makes the move button
  // available but does not appear here.
  EXPECT_EQ(view.filterRow()->chip(EnvelopeFilter::all)->text(), "All · 1");
  ASSERT_EQ(view.envelopeList()->rows().rowCount(), 1);
  EXPECT_EQ(view.envelopeList()->rows().rows()[0].state->categoryID, food.id);

  // Fewer than two states: nothing to move between.
  scope.setBudget(summary({stateOf(food.id, "Food", 0, 0, 0)}));
  settle();
  EXPECT_FALSE(view.moveButton()->isEnabled());

  // The overspending note, then the currencies left out, then the filters.
  scope.setBudget(
      summary({stateOf(food.id, "Food", 0, 1000, 4000), stateOf(Uuid::random(), "Fun", 0, 0, 7000)},
              8000, {CurrencyCode::usd()}));
  settle();
  // Food is over by 30.00 and Fun by 70.00. The note names the full 100.00 even though only 80.00
  // is left to assign.
  EXPECT_EQ(view.overspentNote()->label()->text().toStdString(),
            "Of this, " + formatted(eur(10000), interfaceLocale().getName()) +
                " has to cover the categories that went over.");
  EXPECT_EQ(view.below(view.overspentNote()), view.unconvertibleNotice());
  EXPECT_EQ(view.below(view.unconvertibleNotice()), view.filterRow());
  EXPECT_TRUE(shows(view, view.unconvertibleNotice()));
  // Nothing left to assign: however much went over, no note.
  scope.setBudget(summary({stateOf(food.id, "Food", 0, 1000, 4000)}, 0));
  settle();
  EXPECT_FALSE(shows(view, view.overspentNote()));
}

// February is the month copied from, as the scope stands in March 2026.
TEST_F(BudgetViewTest, CopyingLastMonthCopiesItsAmountsOrSaysThereWasNothing) {
  const Category food = seed("Food");
  const Category rent = seed("Rent");
  load();
  BudgetView& view = show();
  waitFor(view.copyLastMonth());
  EXPECT_EQ(s.store.writeFailure(),
            "Nothing was assigned last month, so there is nothing to copy.");
  EXPECT_TRUE(s.environment.budgets->assignments({2026, 3}).empty());

  // Clears the message of the first attempt; otherwise the last check of this test could not tell
  // whether the second copy failed.
  s.store.writesArea().setWriteFailure(std::nullopt);
  // February has only Rent and March only Food. The copy must add Rent's 9.00 and leave Food's
  // 0.50 alone, although last month has no amount for Food.
  waitFor(s.store.assignBudget(eur(900), rent.id, {2026, 2}));
  waitFor(s.store.assignBudget(eur(50), food.id, {2026, 3}));
  QTest::mouseClick(view.copyButton(), Qt::LeftButton);
  // A click gives no future to wait for, so the repository is polled until both entries are there.
  ASSERT_TRUE(testing::spinUntil([&] {
    return s.environment.budgets->assignments({2026, 3}).size() == 2;
  }));
  EXPECT_EQ(s.environment.budgets->assignments({2026, 3}).at(rent.id), eur(900));
  EXPECT_EQ(s.environment.budgets->assignments({2026, 3}).at(food.id), eur(50));
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(BudgetViewTest, TheNavigatorAndItsKeysMoveTheScopesMonthAcrossYears) {
  BudgetView& view = show();
  // Starting in January makes the step back cross into the year before; starting in December does
  // the same for the step forward.
  scope.setMonth({2025, 1});
  QTest::mouseClick(view.previousButton(), Qt::LeftButton);
  EXPECT_EQ(scope.month(), (YearMonth{2024, 12}));
  // The scope changes with the click itself, while the heading follows with the redraw.
  settle();
  EXPECT_EQ(view.monthTitle()->text(), "December 2024");
  scope.setMonth({2025, 12});
  QTest::mouseClick(view.nextButton(), Qt::LeftButton);
  EXPECT_EQ(scope.month(), (YearMonth{2026, 1}));

  view.activateWindow();
  // Shortcuts work only in the active window, so the key presses below would be lost without this
  // wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  QTest::keyClick(&view, Qt::Key_BracketLeft, Qt::ControlModifier);
  EXPECT_EQ(scope.month(), (YearMonth{2025, 12}));
  QTest::keyClick(&view, Qt::Key_BracketRight, Qt::ControlModifier);
  EXPECT_EQ(scope.month(), (YearMonth{2026, 1}));
}

TEST_F(BudgetViewTest, RowsFoldByGroupAndEachActionSetsItsSheetState) {
  const Category home = seed("Home");
  const Category rent = seed("Rent", home.id);
  const Category fun = seed("Fun");
  load();
  BudgetView& view = show();
  // Rent belongs to Home, so three states form two groups. Only Fun is over, at -5.00: Rent has
  // spent exactly its 900.00 and stands at zero.
  scope.setBudget(summary({stateOf(fun.id, "Fun", 0, 0, 500), stateOf(home.id, "Home", 0, 0, 0),
                           stateOf(rent.id, "Rent", 0, 90000, 90000)},
                          100));
  settle();
  // Two groups, both folded.
  EnvelopeList* list = view.envelopeList();
  ASSERT_EQ(list->rows().rowCount(), 2);
  EXPECT_EQ(list->rows().rows()[1].group.title, "Home");
  list->activate(1);
  // Open groups are remembered by the category's id as text, not by row number, so they survive
  // rows being added or filtered out.
  EXPECT_EQ(view.open(), (std::set<std::string>{home.id.uuidString()}));
  ASSERT_EQ(list->rows().rowCount(), 3);
  EXPECT_TRUE(list->rows().rows()[2].indented);

  // A search shows every match, unfolded; clearing it folds again as before.
  view.filterRow()->search()->setText("r");
  // Setting the text from code does not count as a user's edit in a Qt line edit, so the row's
  // signal is emitted by hand.
  emit view.filterRow()->queryEdited("r");
  EXPECT_FALSE(view.groupsFoldNow());
  // Only "Rent" contains an r. It is found although it sits inside a group, and its parent Home is
  // not listed with it.
  EXPECT_EQ(list->rows().rowCount(), 1);
  view.setQuery("zzz");
  EXPECT_TRUE(shows(view, view.emptyListText()));
  EXPECT_EQ(view.emptyListText()->text(), "No category matches the search.");
  view.setQuery("");
  EXPECT_EQ(list->rows().rowCount(), 3);
  // The filter chips: nothing over in... the filter "over" keeps Fun alone.
  QTest::mouseClick(view.filterRow()->chip(EnvelopeFilter::over), Qt::LeftButton);
  EXPECT_EQ(view.shownFilter(), EnvelopeFilter::over);
  EXPECT_EQ(view.filterRow()->chip(EnvelopeFilter::over)->kind(), kit::PillButton::Kind::ink);
  EXPECT_EQ(view.filterRow()->chip(EnvelopeFilter::all)->kind(), kit::PillButton::Kind::glass);
  ASSERT_EQ(list->rows().rowCount(), 1);

  // Pressing the row opens the assign sheet; its menu covers, sets a goal.
  QSignalSpy assigned(&view, &BudgetView::assignRequested);
  QSignalSpy covered(&view, &BudgetView::coverRequested);
  QSignalSpy goal(&view, &BudgetView::goalEditorRequested);
  QSignalSpy moving(&view, &BudgetView::moveMoneyRequested);
  // Item views take mouse events on their viewport, and visualRect() gives the row's place in the
  // viewport's coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(0, 0)).center());
  ASSERT_TRUE(view.assigning());
  EXPECT_EQ(view.assigning()->categoryID, fun.id);
  EXPECT_EQ(assigned.count(), 1);
  // Entries are reached by position: 1 covers, 2 opens the goal editor and the last one switches
  // carrying over. std::get throws if the entry there is not a command, so reordering the menu
  // breaks these lines.
  const auto menu = list->menuOf(0);
  ASSERT_EQ(menu.size(), 4u);
  std::get<kit::MenuCommand>(menu[1]).action();
  ASSERT_TRUE(view.covering());
  EXPECT_EQ(view.covering()->id, fun.id);
  EXPECT_EQ(covered.count(), 1);
  std::get<kit::MenuCommand>(menu[2]).action();
  ASSERT_TRUE(view.settingGoalOn());
  EXPECT_EQ(view.settingGoalOn()->categoryID, fun.id);
  EXPECT_EQ(goal.count(), 1);
  // One open sheet leaves the other states as they are; closing clears all.
  QTest::mouseClick(view.moveButton(), Qt::LeftButton);
  EXPECT_TRUE(view.isMovingMoney());
  EXPECT_EQ(moving.count(), 1);
  EXPECT_TRUE(view.assigning());
  view.closeSheet();
  EXPECT_FALSE(view.assigning() || view.covering() || view.settingGoalOn() || view.isMovingMoney());

  // The filter "unassigned" with nothing in it.
  view.setShow(EnvelopeFilter::unassigned);
  view.setShow(EnvelopeFilter::over);
  // Neither category is over now, so the filter itself comes up empty; the wording differs from
  // the one for a search without a match.
  scope.setBudget(summary({stateOf(fun.id, "Fun", 0, 0, 0), stateOf(home.id, "Home", 0, 0, 0)}));
  settle();
  EXPECT_EQ(view.emptyListText()->text(), "No category is in this list.");
  // The state of the page survives a change of month.
  scope.setMonth({2026, 4});
  settle();
  EXPECT_EQ(view.shownFilter(), EnvelopeFilter::over);
  EXPECT_EQ(view.open(), (std::set<std::string>{home.id.uuidString()}));
}

TEST_F(BudgetViewTest, TheCarryOverItemSwitchesTheStoredCategory) {
  const Category food = seed("Food");
  seed("Rent");
  load();
  BudgetView& view = show();
  EnvelopeList* list = view.envelopeList();
  ASSERT_EQ(list->rows().rowCount(), 2);
  auto menu = list->menuOf(0);
  EXPECT_EQ(std::get<kit::MenuCommand>(menu.back()).title, "Carry leftover to next month");
  std::get<kit::MenuCommand>(menu.back()).action();
  // Looks at the stored category rather than the app model, since the menu's action returns
  // nothing to wait for.
  ASSERT_TRUE(testing::spinUntil([&] {
    for (const Category& c : s.environment.categories->categories(true))
      if (c.id == food.id) return c.rollsOver;
    return false;
  }));
  // The menu taken earlier still holds the old title. Store and scope have to be loaded again and
  // the menu asked for anew before the opposite wording appears.
  load();
  menu = list->menuOf(0);
  EXPECT_EQ(std::get<kit::MenuCommand>(menu.back()).title, "Stop carrying leftover over");
}

TEST_F(BudgetViewTest, TheGoalsSectionListsGoalsWithTheirStatusAndOffersTheRest) {
  const Category food = seed("Food");
  const Category rent = seed("Rent");
  load();
  BudgetView& view = show();
  GoalsSection* goals = view.goalsSection();
  // No goal: the hint, and every category in the menu.
  EXPECT_TRUE(shows(view, goals->hint()));
  EXPECT_TRUE(shows(view, goals->addMenu()));
  // Without goals the section has no card at all, instead of an empty one.
  EXPECT_EQ(goals->card(), nullptr);

  const CategoryTarget cap{Uuid::random(), food.id, CategoryTargetKind::spendingCap, eur(20000),
                           std::nullopt};
  waitFor(s.store.saveCategoryTarget(cap));
  // An id with no category behind it, to see how the section copes with a goal it cannot name.
  const Uuid unknown = Uuid::random();
  const CategoryTarget stray{Uuid::random(), unknown, CategoryTargetKind::monthlyContribution,
                             eur(100), std::nullopt};
  // Puts both goals into the app model directly; the stray one exists only there, not in the
  // database.
  s.store.budgetArea().setCategoryTargets({{food.id, cap}, {unknown, stray}});
  BudgetMonthSummary month =
      summary({stateOf(food.id, "Food", 0, 0, 12000), stateOf(rent.id, "Rent", 0, 0, 0),
               stateOf(unknown, "Gone", 0, 0, 0)});
  scope.setBudget(month);
  // Progress is worked out from the same month and goals, then handed to the scope separately, so
  // the two must be set together to agree.
  scope.setTargetProgress(month.targetProgress(s.store.categoryTargets(), {2026, 3}));
  settle();
  ASSERT_EQ(goals->rows().size(), 2u);
  ASSERT_NE(goals->statuses()[0], nullptr);
  // A cap of 200.00 with 120.00 spent leaves 80.00.
  EXPECT_EQ(goals->statuses()[0]->text().toStdString(),
            formatted(eur(8000), interfaceLocale().getName()) + " left under the cap");
  EXPECT_EQ(goals->statusSymbols()[0], "target");
  // A goal whose category the app model does not know: "Category".
  EXPECT_EQ(goals->rows()[1]->accessibleName().left(8), "Category");
  QSignalSpy goal(&view, &BudgetView::goalEditorRequested);
  QTest::mouseClick(goals->rows()[0], Qt::LeftButton);
  ASSERT_TRUE(view.settingGoalOn());
  EXPECT_EQ(view.settingGoalOn()->categoryID, food.id);
  EXPECT_EQ(goal.count(), 1);
  // Of the three states, Food and the unknown one have goals, which leaves Rent.
  EXPECT_EQ(GoalsSection::withoutGoals(s.store, month).size(), 1u);
  // Density: compact rows touch, comfortable ones stand 4 apart.
  EXPECT_EQ(goals->rowsLayout()->spacing(), 0);
  goals->setDensity(kit::Density::comfortable);
  EXPECT_EQ(goals->rowsLayout()->spacing(), 4);

  // Every category with a goal: no menu.
  s.store.budgetArea().setCategoryTargets({{food.id, cap}, {rent.id, stray}, {unknown, stray}});
  settle();
  EXPECT_FALSE(shows(view, goals->addMenu()));

  // Hidden amounts mask the status amounts.
  kit::setHidesAmounts(&view, true);
  kit::refreshAmountFigures(&view);
  QCoreApplication::processEvents();
  EXPECT_EQ(
      goals->statuses()[0]->text().toStdString(),
      hiddenAmountText(CurrencyCode::eur(), interfaceLocale().getName()) + " left under the cap");
}

TEST_F(BudgetViewTest, TheBudgetPlaceIsBuiltWithTheWindowsScope) {
  PlacePages pages;
  addBudgetPlace(pages);
  // Without a scope the place yields no widget. Each result is held by a unique_ptr because it has
  // no parent to delete it.
  std::unique_ptr<QWidget> none(pages.content(Destination::budget, {&s.store, nullptr, nullptr}));
  EXPECT_EQ(none, nullptr);
  std::unique_ptr<QWidget> content(pages.content(Destination::budget, {&s.store, nullptr, &scope}));
  EXPECT_NE(qobject_cast<BudgetView*>(content.get()), nullptr);
}

}  // namespace
}  // namespace budget_view_test
}  // namespace coffer
