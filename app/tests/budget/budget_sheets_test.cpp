/*
 * Exercises the budget dialogs at three levels: static calculations fed with hand-built months,
 * sheets driven directly by typing and pressing, and sheets opened by the page. The fixture joins
 * a store, a scope and a recording feedback sink; a test seeds categories, calls load() so that
 * store and scope see them, and builds a sheet from a state found in the scope. What a press wrote
 * is read back from the repositories, not from the sheet. Writes run asynchronously, so a test
 * waits for the returned future, or polls when a click leaves it none, before it compares stored
 * values.
 */
#include "app/budget/budget_sheets.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "app/budget/budget_view.h"
#include "app/budget/target_editor_sheet.h"
#include "app/categories/category_menu.h"
#include "app/kit/amount_keypad_button.h"
#include "app/kit/amount_text.h"
#include "app/kit/choice_menu.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/budget_scope.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace budget_sheets_test {
namespace {

using Field = MoveMoneySheet::Field;
using testing::StoreSpace;
using testing::waitFor;
using testing_support::RecordingFeedbackSink;

// Takes minor units: eur(12000) is what a field shows as 120.00.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The three amounts go in as carried, assigned, spent. Available is carried plus assigned minus
// spent, so (0, 12000, 3000) leaves 9000.
BudgetCategoryState stateOf(const Uuid& id, const char* name, std::int64_t carried,
                            std::int64_t assigned, std::int64_t spent) {
  return {id, name, 0, false, false, eur(carried), eur(assigned), eur(spent)};
}

// `left` is taken as given, not derived from the states, so a test can pick the two independently.
// The month matches the fixture's clock and the month that assigned() reads.
BudgetMonthSummary summaryOf(std::vector<BudgetCategoryState> states, std::int64_t left) {
  return {{2026, 3}, CurrencyCode::eur(), std::move(states), eur(left), {}};
}

// The sink is not emptied within a test, so the count is cumulative: a second refusal is expected
// as 2, not as another 1.
std::size_t played(const RecordingFeedbackSink& sink, kit::PlatformFeedback::Type type) {
  std::size_t count = 0;
  for (const auto& feedback : sink.played) count += feedback.type == type ? 1 : 0;
  return count;
}

// As a paste would leave it, past the field's typing rules.
void type(kit::NumberTextField* field, const char* text) {
  // Replaces the whole text instead of appending: "150" followed by "160" leaves 160.
  field->setText(QString::fromUtf8(text));
}

// The new figure is left plus the old assignment minus the typed one. With 50000 left and 12000
// assigned, typing 20000 gives 42000; typing -1000 gives 63000, because a negative assignment
// returns money.
TEST(BudgetSheetFigures, LeftToAssignPutsTheOldAssignmentBackAndTakesTheNewOneOut) {
  const BudgetCategoryState food = stateOf(Uuid::random(), "Food", 0, 12000, 3000);
  const auto month = summaryOf({food}, 50000);
  const struct {
    std::int64_t typed;
    std::int64_t left;
  } cases[] = {{20000, 42000}, {0, 62000}, {12000, 50000}, {-1000, 63000}};
  for (const auto& c : cases) {
    EXPECT_EQ(AssignSheet::leftAfterChange(food, eur(c.typed), month), eur(c.left)) << c.typed;
  }
  // Both inputs are needed: without a readable amount, or without a loaded month, there is no
  // figure at all rather than a zero.
  EXPECT_FALSE(AssignSheet::leftAfterChange(food, std::nullopt, month));
  EXPECT_FALSE(AssignSheet::leftAfterChange(food, eur(100), std::nullopt));
  // Beyond the int64 range there is no figure rather than a wrapped one.
  EXPECT_FALSE(
      AssignSheet::leftAfterChange(food, eur(std::numeric_limits<std::int64_t>::min()), month));
  EXPECT_EQ(budgetAvailable(food), eur(9000));
  // Carried plus assigned already passes the largest int64 here, so the overflow yields no value
  // even though nothing is spent.
  EXPECT_FALSE(budgetAvailable(
      stateOf(Uuid::random(), "Huge", std::numeric_limits<std::int64_t>::max(), 1, 0)));
}

// The order is source, destination, amount, and only the first gap is reported. The first row
// lacks both categories yet names the source; the second lacks destination and amount yet names
// the destination.
TEST(BudgetSheetFigures, TheMoveRefusesInFieldOrderAndProjectsBothSides) {
  const Uuid a = Uuid::random();
  const Uuid b = Uuid::random();
  // Amount and text are separate columns because an unreadable amount has no value: only the text
  // tells a blank field (" " asks for an amount) from a malformed one ("1.2.3" asks to check it).
  const struct {
    std::optional<Uuid> source, destination;
    std::optional<Money> typed;
    const char* text;
    std::optional<Field> field;
    const char* message;
  } cases[] = {
      {std::nullopt, std::nullopt, eur(100), "1", Field::source,
       "Choose the category to take money from."},
      {a, std::nullopt, std::nullopt, "", Field::destination, "Choose the category to put it in."},
      {a, b, eur(0), "0", Field::amount, "Enter an amount above zero."},
      {a, b, eur(-500), "-5", Field::amount, "Enter an amount above zero."},
      {a, b, std::nullopt, " ", Field::amount, "Enter an amount."},
      {a, b, std::nullopt, "1.2.3", Field::amount,
       "Check the amount: use digits and one decimal separator."},
      {a, b, eur(1), "0.01", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const auto refusal = MoveMoneySheet::firstMissing(c.source, c.destination, c.typed, c.text);
    // Has to be an ASSERT: once both sides agree on whether there is a refusal, c.field can be
    // dereferenced below without a check of its own.
    ASSERT_EQ(refusal.has_value(), c.field.has_value()) << c.text;
    if (refusal) {
      EXPECT_EQ(refusal->field, *c.field);
      EXPECT_EQ(refusal->message, c.message);
    }
  }

  // Food has 10000 available and gives 3000, leaving 7000. Fun starts 2000 overspent, so the same
  // 3000 brings it to 1000, not 3000.
  const auto month = summaryOf({stateOf(a, "Food", 0, 10000, 0), stateOf(b, "Fun", 0, 0, 2000)}, 0);
  EXPECT_EQ(MoveMoneySheet::projection(month, a, b, eur(3000)),
            (MoveMoneySheet::Projection{"Food", eur(7000), "Fun", eur(1000)}));
  // No projection when both sides are the same category, when one is not in the month, or when
  // there is no month.
  EXPECT_FALSE(MoveMoneySheet::projection(month, a, a, eur(3000)));
  EXPECT_FALSE(MoveMoneySheet::projection(month, a, Uuid::random(), eur(3000)));
  EXPECT_FALSE(MoveMoneySheet::projection(std::nullopt, a, b, eur(3000)));
}

// Members are built in declaration order: the scope is constructed from the clock, so the clock
// has to stay above it. The fixed day makes March 2026 the scope's month.
class BudgetSheetsTest : public ::testing::Test {
 protected:
  // The tests compare visible English wording, so the language is set before each one and put back
  // afterwards, whatever a test in between did to it.
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::english); }

  // Writes straight to the database, behind the store's back. The category reaches the store and
  // the scope only with the next load().
  Category seed(const char* name) {
    Category made = testing::makeCategory(name, CategoryKind::expense);
    s.space.write([&](Connection& db) { testing::seedCategory(db, made); });
    return made;
  }
  // The store goes first because the scope loads from it; the other way round the scope would work
  // from old data. Pending events are then delivered so that listeners have caught up.
  void load() {
    waitFor(s.store.reload());
    waitFor(scope.load(s.store));
    QCoreApplication::processEvents();
  }
  // Reads the repository for March 2026. No entry gives nullopt, which is different from an
  // assignment of zero; tests use this to prove that nothing was written.
  std::optional<Money> assigned(const Uuid& id) {
    const auto stored = s.environment.budgets->assignments({2026, 3});
    const auto found = stored.find(id);
    if (found == stored.end()) return std::nullopt;
    return found->second;
  }
  // Dereferences without a check, so the category must already be in the scope's month: seed() and
  // then load() have to come first.
  BudgetCategoryState stateIn(const Uuid& id) {
    return *MoveMoneySheet::stateFor(scope.budget(), id);
  }

  StoreSpace s;
  FixedClock clock{CalendarDate{2026, 3, 15}};
  BudgetScope scope{clock};
  RecordingFeedbackSink feedback;
};

TEST_F(BudgetSheetsTest, TheAssignSheetOpensOnTheAssignmentAndRefusesWhatIsNoAmount) {
  const Category food = seed("Food");
  const Category rent = seed("Rent");
  // Assigned before load(), so that the state handed to the sheet already carries the -120.00.
  waitFor(s.store.assignBudget(eur(-12000), food.id, {2026, 3}));
  load();

  // A category with nothing assigned opens at zero, not blank, unlike the goal editor, whose field
  // starts empty.
  AssignSheet empty(s.store, scope, stateIn(rent.id), &feedback);
  EXPECT_EQ(empty.amountField()->text(), "0.00");
  AssignSheet sheet(s.store, scope, stateIn(food.id), &feedback);
  sheet.show();
  // A negative assignment opens without its sign.
  EXPECT_EQ(sheet.amountField()->text(), "120.00");
  EXPECT_EQ(sheet.stack()->title(), "Assign");
  EXPECT_EQ(sheet.form()->sections()[0]->header()->text(), "Food");
  // Only the field drops the sign; the row with the current assignment keeps it.
  EXPECT_EQ(sheet.assignedNow()->money(), eur(-12000));
  // Spending beyond what was carried and assigned: the available is a problem.
  EXPECT_TRUE(sheet.available()->isProblem());

  // Text that is no amount leaves nothing to project, so the "after" section is hidden even before
  // a press. The visibility checks are relative to the sheet and do not depend on what covers it
  // on screen.
  type(sheet.amountField(), "12x");
  EXPECT_FALSE(sheet.afterSection()->isVisibleTo(&sheet));
  waitFor(sheet.assign());
  EXPECT_EQ(sheet.note()->message(), "Check the amount: use digits and one decimal separator.");
  // Pressing again with the same bad text signals the error again, which makes two although the
  // message has not changed.
  waitFor(sheet.assign());
  EXPECT_EQ(played(feedback, kit::PlatformFeedback::Type::error), 2u);
  type(sheet.amountField(), "");
  waitFor(sheet.assign());
  EXPECT_EQ(sheet.note()->message(), "Enter an amount.");
  EXPECT_TRUE(sheet.note()->isVisibleTo(&sheet));
  // A valid amount hides the note without another press.
  type(sheet.amountField(), "5");
  EXPECT_FALSE(sheet.note()->isVisibleTo(&sheet));
  // Three refused presses and a valid but unassigned "5" have left the stored amount alone.
  EXPECT_EQ(assigned(food.id), eur(-12000));
}

TEST_F(BudgetSheetsTest, TheAssignSheetWarnsWhenLeftToAssignTurnsNegativeAndAssignsAsTyped) {
  const Category food = seed("Food");
  load();
  // Replaces the loaded month by one with exactly 100.00 left to assign, so the threshold for the
  // warning is known.
  scope.setBudget(summaryOf({stateOf(food.id, "Food", 0, 0, 0)}, 10000));
  AssignSheet sheet(s.store, scope, stateIn(food.id), &feedback);
  sheet.show();
  type(sheet.amountField(), "80");
  ASSERT_TRUE(sheet.afterSection()->isVisibleTo(&sheet));
  // 100.00 left, nothing assigned before, 80.00 typed: 20.00 remains.
  EXPECT_EQ(sheet.leftToAssign()->money(), eur(2000));
  EXPECT_FALSE(sheet.leftToAssign()->isProblem());
  // Both amounts go below zero, to -50.00 and then -60.00, but only the crossing warns. Without
  // that rule each keystroke past the limit would signal again.
  type(sheet.amountField(), "150");
  type(sheet.amountField(), "160");
  EXPECT_TRUE(sheet.leftToAssign()->isProblem());
  EXPECT_EQ(played(feedback, kit::PlatformFeedback::Type::warning), 1u);
  // Typing 10 brings the figure back to 90.00, which arms the warning again, so 200 gives the
  // second one.
  type(sheet.amountField(), "10");
  type(sheet.amountField(), "200");
  EXPECT_EQ(played(feedback, kit::PlatformFeedback::Type::warning), 2u);

  // "Cancel" writes nothing; "Assign" writes the typed amount, sign and all.
  QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  // No entry at all, not a zero. The sheet lives on the test's stack, so it can still be used
  // after "Cancel".
  EXPECT_FALSE(assigned(food.id));
  type(sheet.amountField(), "-25.50");
  waitFor(sheet.assign());
  EXPECT_EQ(assigned(food.id), eur(-2550));
}

TEST_F(BudgetSheetsTest, TheMoveSheetRefusesUntilBothSidesAndAnAmountAreThere) {
  const Category food = seed("Food");
  const Category fun = seed("Fun");
  const Category rent = seed("Rent");
  waitFor(s.store.assignBudget(eur(10000), food.id, {2026, 3}));
  load();

  // Opened to cover Fun: "To" shows it, "From" does not offer it.
  MoveMoneySheet sheet(s.store, scope, fun.id, &feedback);
  sheet.show();
  EXPECT_EQ(sheet.stack()->title(), "Move between categories");
  EXPECT_EQ(sheet.destinationMenu()->labelText(), "Fun");
  EXPECT_TRUE(sheet.destinationAvailable()->isVisibleTo(&sheet));
  // No source yet: its "Available" row waits with a dash, so choosing one
  // moves nothing below it.
  EXPECT_TRUE(sheet.sourceAvailableRow()->isVisibleTo(&sheet));
  EXPECT_FALSE(sheet.sourceAvailable()->isVisibleTo(&sheet));
  // Positions are measured from the sheet's top. Pending layout requests are delivered first;
  // otherwise a row just shown or hidden might not have moved its neighbours yet.
  const auto topOf = [&sheet](const QWidget* widget) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return widget->mapTo(&sheet, QPoint(0, 0)).y();
  };
  // Taken while there is no source, for comparison once one is chosen.
  const int destinationTop = topOf(sheet.destinationMenu());
  const int amountTop = topOf(sheet.amountField());
  std::vector<Uuid> offered;
  for (const Category& c : sheet.sourceMenu()->options()) offered.push_back(c.id);
  EXPECT_EQ(offered, (std::vector<Uuid>{food.id, rent.id}));

  // The destination is already set and the source is checked before the amount, so the source is
  // what gets refused.
  waitFor(sheet.move());
  EXPECT_EQ(sheet.note(Field::source)->message(), "Choose the category to take money from.");
  // Choosing the source hides its note without another press.
  sheet.setSourceID(food.id);
  EXPECT_FALSE(sheet.note(Field::source)->isVisibleTo(&sheet));
  EXPECT_TRUE(sheet.sourceAvailable()->isVisibleTo(&sheet));
  EXPECT_EQ(topOf(sheet.destinationMenu()), destinationTop);
  EXPECT_EQ(topOf(sheet.amountField()), amountTop);
  // Each menu leaves out the other side's choice but keeps its own: with Food as source, the
  // destination still lists Fun, which is selected.
  offered.clear();
  for (const Category& c : sheet.destinationMenu()->options()) offered.push_back(c.id);
  EXPECT_EQ(offered, (std::vector<Uuid>{fun.id, rent.id}));
  type(sheet.amountField(), "0");
  waitFor(sheet.move());
  EXPECT_EQ(sheet.note(Field::amount)->message(), "Enter an amount above zero.");
  // One refusal for the missing source and one for the zero amount.
  EXPECT_EQ(played(feedback, kit::PlatformFeedback::Type::error), 2u);

  // The source first, then the destination; over the source's money is a problem.
  type(sheet.amountField(), "130");
  ASSERT_TRUE(sheet.afterSection()->isVisibleTo(&sheet));
  EXPECT_EQ(sheet.afterSourceName()->text(), "Food");
  // 100.00 minus 130.00. Going over is flagged and warned about once, but the projection is still
  // shown.
  EXPECT_EQ(sheet.afterSource()->money(), eur(-3000));
  EXPECT_TRUE(sheet.afterSource()->isProblem());
  EXPECT_EQ(sheet.afterDestinationName()->text(), "Fun");
  EXPECT_EQ(sheet.afterDestination()->money(), eur(13000));
  EXPECT_EQ(played(feedback, kit::PlatformFeedback::Type::warning), 1u);
  QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
  // Cancelling leaves Food at 100.00 and gives Fun no entry.
  EXPECT_EQ(assigned(food.id), eur(10000));
  EXPECT_FALSE(assigned(fun.id));
}

TEST_F(BudgetSheetsTest, MovePressedTwiceWhileItRunsMovesOnceInOneWrite) {
  const Category food = seed("Food");
  const Category fun = seed("Fun");
  waitFor(s.store.assignBudget(eur(10000), food.id, {2026, 3}));
  load();
  MoveMoneySheet sheet(s.store, scope, std::nullopt, &feedback);
  sheet.show();
  sheet.setSourceID(food.id);
  sheet.setDestinationID(fun.id);
  type(sheet.amountField(), "30");
  // Declared outside the block because it can only be waited for once the hold is gone; waiting
  // inside would never end.
  QFuture<void> first;
  {
    testing::PoolHold hold(s.store.pool());
    first = sheet.move();
    EXPECT_TRUE(sheet.isMoving());
    EXPECT_FALSE(sheet.moveButton()->isEnabled());
    // The second and third attempts, by click on the disabled button and by direct call. The
    // direct call is waited for under the hold, so it has to finish while the first move is still
    // pending.
    QTest::mouseClick(sheet.moveButton(), Qt::LeftButton);
    waitFor(sheet.move());
  }
  waitFor(first);
  EXPECT_FALSE(sheet.isMoving());
  // One move of 30.00 gives 70.00 and 30.00; a second one would have left 40.00 and 60.00.
  EXPECT_EQ(assigned(food.id), eur(7000));
  EXPECT_EQ(assigned(fun.id), eur(3000));

  // The engine's refusal (same category both sides) is the app model's message.
  sheet.setDestinationID(food.id);
  waitFor(sheet.move());
  EXPECT_TRUE(s.store.writeFailure());
  EXPECT_EQ(assigned(food.id), eur(7000));
}

TEST_F(BudgetSheetsTest, TheGoalEditorOpensOnTheStoredGoalAndSavesOrRemovesIt) {
  const Category food = seed("Food");
  const Category rent = seed("Rent");
  // Dated well beyond the months the editor offers by default; the second half of the test depends
  // on that.
  waitFor(s.store.saveCategoryTarget(
      {Uuid::random(), rent.id, CategoryTargetKind::byDate, eur(123456), YearMonth{2031, 1}}));
  load();

  {
    // No goal: monthly, empty, neither summary nor removal.
    TargetEditorSheet sheet(s.store, scope, stateIn(food.id), &feedback);
    sheet.show();
    EXPECT_EQ(sheet.kind(), CategoryTargetKind::monthlyContribution);
    EXPECT_EQ(sheet.kindMenu()->picker()->currentName(), "Add the same amount each month");
    EXPECT_EQ(sheet.amountField()->text(), "");
    EXPECT_FALSE(sheet.summarySection()->isVisibleTo(&sheet));
    EXPECT_FALSE(sheet.removeSection()->isVisibleTo(&sheet));
    EXPECT_FALSE(sheet.deadlineMenu()->isVisibleTo(&sheet));
    sheet.setKind(CategoryTargetKind::byDate);
    EXPECT_TRUE(sheet.deadlineMenu()->isVisibleTo(&sheet));
    // The default deadline lies three months after the scope's month: March 2026 gives June 2026.
    EXPECT_EQ(sheet.deadline(), (YearMonth{2026, 6}));
    EXPECT_EQ(sheet.deadlineMenu()->picker()->currentName(), "June 2026");

    waitFor(sheet.save());
    EXPECT_EQ(sheet.note()->message(), "Enter an amount.");
    type(sheet.amountField(), "0");
    waitFor(sheet.save());
    EXPECT_EQ(sheet.note()->message(), "Enter an amount above zero for the goal.");
    EXPECT_EQ(played(feedback, kit::PlatformFeedback::Type::error), 2u);
    type(sheet.amountField(), "500");
    EXPECT_FALSE(sheet.note()->isVisibleTo(&sheet));
    ASSERT_TRUE(sheet.summarySection()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.summaryLabel()->text(), "€500.00 by June 2026");
    // Away from a dated goal and back: the month chosen before.
    sheet.setKind(CategoryTargetKind::spendingCap);
    EXPECT_EQ(sheet.summaryLabel()->text(), "Under €500.00 a month");
    sheet.setKind(CategoryTargetKind::byDate);
    sheet.setDeadline({2027, 2});
    QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
    // Cancelling stores nothing, yet the sheet keeps its entries, so the save that follows writes
    // 500.00 by February 2027.
    EXPECT_FALSE(s.environment.categoryTargets->allTargets().contains(food.id));
    waitFor(sheet.save());
    // The map is keyed by category, not by the goal's own id.
    const auto saved = s.environment.categoryTargets->allTargets();
    ASSERT_TRUE(saved.contains(food.id));
    EXPECT_EQ(saved.at(food.id).kind, CategoryTargetKind::byDate);
    EXPECT_EQ(saved.at(food.id).amount, eur(50000));
    EXPECT_EQ(saved.at(food.id).targetMonth, (YearMonth{2027, 2}));
  }

  // A stored goal by a date far off: its kind, plain amount and month, the
  // month listed in its place among the 37.
  TargetEditorSheet sheet(s.store, scope, stateIn(rent.id), &feedback);
  sheet.show();
  EXPECT_EQ(sheet.kind(), CategoryTargetKind::byDate);
  EXPECT_EQ(sheet.amountField()->text(), "1234.56");
  EXPECT_EQ(sheet.deadline(), (YearMonth{2031, 1}));
  // The regular choices run from March 2026 to March 2029, both included, which makes 37. January
  // 2031 lies outside, so it is added as the 38th at the end; without it the menu could not show
  // the stored month.
  const auto choices =
      TargetEditorSheet::deadlineChoices({2026, 3}, s.store.categoryTarget(rent.id));
  ASSERT_EQ(choices.size(), 38u);
  EXPECT_EQ(choices.front(), (YearMonth{2026, 3}));
  EXPECT_EQ(choices[36], (YearMonth{2029, 3}));
  EXPECT_EQ(choices.back(), (YearMonth{2031, 1}));
  EXPECT_EQ(TargetEditorSheet::deadlineChoices({2026, 3}, std::nullopt).size(), 37u);
  ASSERT_TRUE(sheet.removeSection()->isVisibleTo(&sheet));

  // "Remove goal" only asks; the dialog's button removes.
  QTest::mouseClick(sheet.removeButton(), Qt::LeftButton);
  ASSERT_TRUE(sheet.isRemoving());
  ASSERT_NE(sheet.removalConfirmation(), nullptr);
  EXPECT_EQ(sheet.removalConfirmation()->title(), "Remove this goal?");
  EXPECT_EQ(sheet.removalConfirmation()->message(),
            "The money already assigned stays where it is.");
  EXPECT_TRUE(s.environment.categoryTargets->allTargets().contains(rent.id));
  QTest::mouseClick(sheet.removalConfirmation()->deleteButton(), Qt::LeftButton);
  // The click hands back no future, so the repository is polled until the goal has gone.
  ASSERT_TRUE(testing::spinUntil(
      [&] { return !s.environment.categoryTargets->allTargets().contains(rent.id); }));
}

TEST_F(BudgetSheetsTest, ThePageOpensEachSheetWithItsValuesAndHiddenAmounts) {
  const Category food = seed("Food");
  const Category fun = seed("Fun");
  load();
  BudgetView page(s.store, scope);
  // Set on the page before a sheet opens; the checks below show that the sheets take it over.
  kit::setHidesAmounts(&page, true);
  page.resize(1000, 800);
  page.show();
  page.refresh();

  page.cover(fun.id);
  ASSERT_NE(page.presentedSheet(), nullptr);
  auto* cover = qobject_cast<MoveMoneySheet*>(page.presentedSheet()->content());
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->destinationID(), fun.id);
  EXPECT_FALSE(cover->sourceID());
  EXPECT_TRUE(kit::hidesAmounts(cover));
  page.presentedSheet()->close();
  // The page's state is cleared through the event loop, so it is awaited before the next sheet is
  // opened.
  ASSERT_TRUE(testing::spinUntil([&] { return !page.covering(); }));

  page.moveMoney();
  auto* move = qobject_cast<MoveMoneySheet*>(page.presentedSheet()->content());
  ASSERT_NE(move, nullptr);
  EXPECT_FALSE(move->sourceID() || move->destinationID());
  QTest::mouseClick(move->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(testing::spinUntil([&] { return !page.isMovingMoney(); }));

  page.setGoalOn(stateIn(food.id));
  auto* goal = qobject_cast<TargetEditorSheet*>(page.presentedSheet()->content());
  ASSERT_NE(goal, nullptr);
  EXPECT_TRUE(kit::hidesAmounts(goal));
  QTest::mouseClick(goal->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(testing::spinUntil([&] { return !page.settingGoalOn(); }));

  // A sheet that writes closes after its write and clears its state.
  page.assign(stateIn(food.id));
  auto* assign = qobject_cast<AssignSheet*>(page.presentedSheet()->content());
  ASSERT_NE(assign, nullptr);
  type(assign->amountField(), "42");
  QTest::mouseClick(assign->assignButton(), Qt::LeftButton);
  // The state clears only after the write, so the stored 42.00 can be compared right after this
  // wait.
  ASSERT_TRUE(testing::spinUntil([&] { return !page.assigning(); }));
  EXPECT_EQ(assigned(food.id), eur(4200));
}

}  // namespace
}  // namespace budget_sheets_test
}  // namespace coffer
