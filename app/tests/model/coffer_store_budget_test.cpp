/*
 * Exercises the budget side of a CofferStore against a real database: amounts assigned to a
 * category for a month, the copy from the month before, the carry-over switch and category goals.
 * The tests seed categories straight into the database, call the store and wait for each operation
 * to finish before looking at the outcome. Stored data is read back through the environment, so
 * the checks see what was written and not what the store remembers. A refusal shows up as a
 * sentence in writeFailure together with unchanged data.
 */
#include <gtest/gtest.h>

#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_budget_test {
namespace {

using testing::StoreSpace;
using testing::waitFor;

// Amounts are in cents, so eur(5000) is 50.00 euros.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

class BudgetOperations : public ::testing::Test {
 protected:
  // Failure sentences are compared word for word, so the language has to be fixed before each test
  // runs.
  void SetUp() override { publishLanguage(AppLanguage::english); }

  // Seeds the category behind the store's back and returns its id, which is what the budget
  // operations take.
  Uuid category(const std::string& name) {
    const Category made = testing::makeCategory(name);
    s.space.write([&](Connection& db) { testing::seedCategory(db, made); });
    return made.id;
  }
  std::unordered_map<Uuid, Money> assigned(YearMonth month) {
    return s.environment.budgets->assignments(month);
  }

  StoreSpace s;
};

TEST_F(BudgetOperations, WithoutASpaceEveryOperationReturnsAtOnceSilently) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  const Uuid id = Uuid::random();
  waitFor(closed.assignBudget(eur(100), id, {2026, 3}));
  // No count at all, as opposed to the 0 that an open store gives when the month before is empty.
  EXPECT_EQ(waitFor(closed.copyLastMonth({2026, 3})), std::nullopt);
  waitFor(closed.setRollsOver(false, id));
  waitFor(
      closed.saveCategoryTarget(CategoryTarget{.id = id, .categoryID = id, .amount = eur(100)}));
  waitFor(closed.removeCategoryTarget(id));
  EXPECT_FALSE(closed.categoryTarget(id));
  EXPECT_FALSE(closed.writeFailure());
}

TEST_F(BudgetOperations, AnAssignmentReplacesTheOldOneAndZeroRemovesIt) {
  const Uuid food = category("Food");
  const YearMonth march{2026, 3};
  waitFor(s.store.assignBudget(eur(5000), food, march));
  waitFor(s.store.assignBudget(eur(3000), food, march));
  // Comparing the whole map shows that 5000 became 3000, not 8000, and that no other category was
  // given money.
  EXPECT_EQ(assigned(march), (std::unordered_map<Uuid, Money>{{food, eur(3000)}}));
  // Zero takes the row away: the month ends up empty rather than holding food with an amount of 0.
  waitFor(s.store.assignBudget(eur(0), food, march));
  EXPECT_TRUE(assigned(march).empty());
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(BudgetOperations, AnAmountInAnotherCurrencyIsRefusedWithTheGeneralSentence) {
  const Uuid food = category("Food");
  waitFor(s.store.assignBudget(eur(1200), food, {2026, 3}));
  // Same category and month as the 1200 above, so an accepted write would have replaced that
  // amount.
  waitFor(s.store.assignBudget(Money(900, CurrencyCode::usd()), food, {2026, 3}));
  EXPECT_EQ(s.store.writeFailure(), "Nothing was changed. Try again.");
  EXPECT_EQ(assigned({2026, 3}), (std::unordered_map<Uuid, Money>{{food, eur(1200)}}));
}

TEST_F(BudgetOperations, CopyingIntoJanuaryTakesDecemberAndKeepsWhatOnlyJanuaryFunds) {
  const Uuid food = category("Food"), rent = category("Rent"), fun = category("Fun");
  waitFor(s.store.assignBudget(eur(100), food, {2025, 12}));
  waitFor(s.store.assignBudget(eur(900), rent, {2025, 12}));
  waitFor(s.store.assignBudget(eur(50), food, {2026, 1}));
  waitFor(s.store.assignBudget(eur(70), fun, {2026, 1}));

  // The month before January 2026 is December 2025, so the year has to step back too. Two rows are
  // copied: food goes from 50 to 100 and rent arrives with 900, while fun keeps its 70 because
  // December has nothing for it.
  EXPECT_EQ(waitFor(s.store.copyLastMonth({2026, 1})), 2);
  EXPECT_EQ(assigned({2026, 1}),
            (std::unordered_map<Uuid, Money>{{food, eur(100)}, {rent, eur(900)}, {fun, eur(70)}}));
  // A month before nothing was assigned copies nothing.
  EXPECT_EQ(waitFor(s.store.copyLastMonth({2025, 12})), 0);
  EXPECT_TRUE(assigned({2025, 11}).empty());
  // Copying from an empty month must not clear the target: food and rent are both still there.
  EXPECT_EQ(assigned({2025, 12}).size(), 2u);
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(BudgetOperations, ACopyThatFailsPartWayLeavesTheMonthAsItWas) {
  const Uuid food = category("Food"), rent = category("Rent"), fun = category("Fun");
  for (const Uuid& id : {food, rent, fun}) waitFor(s.store.assignBudget(eur(100), id, {2026, 2}));
  // The copy would turn this 5 into 100, so finding 5 afterwards proves that the old amount came
  // back.
  waitFor(s.store.assignBudget(eur(5), food, {2026, 3}));
  // The database refuses the third row the copy writes, whichever it is.
  s.space.write([&](Connection& db) {
    // The trigger looks at the rows March already has before each insert. March starts with one,
    // so the first insert passes, and the month cannot reach three rows without one being refused.
    // The failure therefore comes after something was written.
    db.exec(
        "CREATE TRIGGER refuseThird BEFORE INSERT ON budgetAssignment WHEN NEW.month = '2026-03' "
        "AND (SELECT COUNT(*) FROM budgetAssignment WHERE month = '2026-03') >= 2 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  });

  // A failure gives no count, so nobody reads it as nothing to copy.
  EXPECT_EQ(waitFor(s.store.copyLastMonth({2026, 3})), std::nullopt);
  EXPECT_TRUE(s.store.writeFailure());
  // RAISE(ABORT) undoes only the statement it stops. Rows from earlier statements disappear only
  // if the whole copy runs in one transaction that is rolled back.
  EXPECT_EQ(assigned({2026, 3}), (std::unordered_map<Uuid, Money>{{food, eur(5)}}));
}

TEST_F(BudgetOperations, CarryOverIsSwitchedOnTheStoredCategoryArchivedOnesIncluded) {
  Category old = testing::makeCategory("Old");
  // Both flags are set before seeding, so the test can tell the one that must change from the one
  // that must not.
  old.isArchived = true;
  old.rollsOver = true;
  s.space.write([&](Connection& db) { testing::seedCategory(db, old); });

  waitFor(s.store.setRollsOver(false, old.id));
  // Passing true brings in archived categories, and this is the only one seeded.
  const auto stored = s.environment.categories->categories(true);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_FALSE(stored[0].rollsOver);
  EXPECT_TRUE(stored[0].isArchived);

  // A category deleted meanwhile: nothing written, nothing said.
  waitFor(s.store.setRollsOver(true, Uuid::random()));
  EXPECT_EQ(s.environment.categories->categories(true), stored);
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(BudgetOperations, AGoalIsCheckedReplacedAndRemoved) {
  const Uuid food = category("Food");
  const CategoryTarget byDate{.id = Uuid::random(),
                              .categoryID = food,
                              .kind = CategoryTargetKind::byDate,
                              .amount = eur(60000)};
  waitFor(s.store.saveCategoryTarget(byDate));
  // The goal is of the byDate kind but has no targetMonth, so it is refused before anything is
  // stored.
  EXPECT_EQ(s.store.writeFailure(), "A goal with a deadline needs a month to reach it by.");
  EXPECT_TRUE(s.environment.categoryTargets->allTargets().empty());

  CategoryTarget dated = byDate;
  dated.targetMonth = YearMonth{2026, 12};
  waitFor(s.store.saveCategoryTarget(dated));
  // A new id and another kind for the same category: a category holds one goal, and saving
  // replaces it whichever id it has.
  const CategoryTarget monthly{.id = Uuid::random(),
                               .categoryID = food,
                               .kind = CategoryTargetKind::monthlyContribution,
                               .amount = eur(2500)};
  waitFor(s.store.saveCategoryTarget(monthly));
  const auto stored = s.environment.categoryTargets->target(food);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->kind, CategoryTargetKind::monthlyContribution);
  EXPECT_EQ(stored->amount, eur(2500));
  // The December 2026 deadline of the replaced goal must not survive in the monthly one.
  EXPECT_EQ(stored->targetMonth, std::nullopt);

  waitFor(s.store.removeCategoryTarget(food));
  waitFor(s.store.removeCategoryTarget(food));  // nothing left: no error
  EXPECT_TRUE(s.environment.categoryTargets->allTargets().empty());
}

TEST_F(BudgetOperations, TheGoalLookupReadsTheLoadedGoals) {
  const Uuid food = category("Food");
  const CategoryTarget goal{.id = Uuid::random(),
                            .categoryID = food,
                            .kind = CategoryTargetKind::spendingCap,
                            .amount = eur(4000)};
  // The goal is put only into the store's memory, never into the database, so a lookup that
  // queried the database would miss it.
  s.store.budgetArea().setCategoryTargets({{food, goal}});
  EXPECT_EQ(s.store.categoryTarget(food), goal);
  EXPECT_FALSE(s.store.categoryTarget(Uuid::random()));
}

}  // namespace
}  // namespace coffer_store_budget_test
}  // namespace coffer
