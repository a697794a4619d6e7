/*
 * Tests the month a budget screen shows and the figures loaded for it. A scope holds its own
 * month, while the ledger and the goals come from the store handed to each load, which reads on
 * the store's pool and then stores its answer in the scope. Much here concerns answers that no
 * longer fit, because the month, the space or the newest run changed while they were pending.
 * Changes to the ledger go through the store or the database, and a reload brings seeded
 * categories into the store before a scope loads.
 */
#include "app/model/budget_scope.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThreadPool>
#include <algorithm>
#include <memory>

#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace budget_scope_test {
namespace {

using testing::LogRecorder;
using testing::PoolHold;
using testing::StoreSpace;
using testing::TestSpace;
using testing::waitFor;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Counts every notification of a scope.
struct ScopeSpies {
  explicit ScopeSpies(BudgetScope& scope)
      : month(&scope, &BudgetScope::monthChanged),
        budget(&scope, &BudgetScope::budgetChanged),
        progress(&scope, &BudgetScope::targetProgressChanged),
        failed(&scope, &BudgetScope::didFailToLoadChanged) {}
  qsizetype total() const {
    return month.count() + budget.count() + progress.count() + failed.count();
  }
  QSignalSpy month, budget, progress, failed;
};

// The store over a real encrypted space (today 2026-03-15) with two
// expense categories, "Food" with an assignment and a goal.
class BudgetScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    food = seedCategory("Food");
    // Amounts are in minor units, so 30000 is 300 euros.
    waitFor(s.store.assignBudget(eur(30000), food.id, march));
    waitFor(s.store.saveCategoryTarget(saving(food.id)));
    waitFor(s.store.reload());
    // A failed write is kept in the store, not thrown, so without this check a bad setup would
    // surface only in the tests.
    ASSERT_FALSE(s.store.writeFailure());
  }

  // Writes straight to the database. The store learns of the category at its next reload.
  Category seedCategory(std::string name, bool archived = false) {
    Category category = testing::makeCategory(std::move(name));
    category.isArchived = archived;
    s.space.write([&](Connection& db) { testing::seedCategory(db, category); });
    return category;
  }
  static CategoryTarget saving(const Uuid& categoryID) {
    return {.id = Uuid::random(),
            .categoryID = categoryID,
            .kind = CategoryTargetKind::byDate,
            .amount = eur(120000),
            .targetMonth = YearMonth{2026, 9}};
  }
  // Makes the budget query fail on a missing table. The table is renamed rather than dropped, so
  // its rows survive and a test can bring it back.
  void breakBudgetReads(TestSpace& space) {
    space.checksKeptTotals = false;
    space.write([](Connection& db) {
      db.exec("ALTER TABLE budgetAssignment RENAME TO budgetAssignmentAway");
    });
  }

  const YearMonth march{2026, 3};
  StoreSpace s;
  Category food;
  // Only decides the month on which a scope opens. The store has a today of its own, and goals are
  // judged by that one.
  FixedClock marchClock{{2026, 3, 15}};
};

TEST_F(BudgetScopeTest, OpensOnTodaysMonthEmptyAndLoadsTheMonthWithItsGoals) {
  BudgetScope scope(marchClock);
  EXPECT_EQ(scope.month(), march);
  EXPECT_FALSE(scope.budget());
  EXPECT_TRUE(scope.targetProgress().empty());

  waitFor(scope.load(s.store));
  ASSERT_TRUE(scope.budget());
  EXPECT_EQ(scope.budget()->month, march);
  // Compared with the engine's own answer, so the scope must pass the figures on unchanged.
  EXPECT_EQ(*scope.budget(), s.environment.budgetEngine.categoryStates(march));
  ASSERT_EQ(scope.targetProgress().size(), 1u);
  EXPECT_EQ(scope.targetProgress().at(food.id).month, march);
  EXPECT_FALSE(scope.didFailToLoad());
}

TEST_F(BudgetScopeTest, AReloadThatChangesNothingNotifiesNothing) {
  BudgetScope scope(marchClock);
  waitFor(scope.load(s.store));
  ScopeSpies spies(scope);
  // The reload gives the store a new revision, but the figures come out equal, and equal values
  // are not announced.
  waitFor(s.store.reload());
  waitFor(scope.load(s.store));
  scope.setMonth(march);
  EXPECT_EQ(spies.total(), 0);

  // A change in the ledger is one notification of what it changed.
  waitFor(s.store.assignBudget(eur(31000), food.id, march));
  waitFor(scope.load(s.store));
  // From 300 to 310 euros for the month shown: the budget changes once, the month not at all.
  EXPECT_EQ(spies.budget.count(), 1);
  EXPECT_EQ(spies.month.count(), 0);
}

TEST_F(BudgetScopeTest, AnArchivedCategoryWithAGoalHasNoProgress) {
  const Category old = seedCategory("Old", true);
  waitFor(s.store.assignBudget(eur(1000), old.id, march));
  waitFor(s.store.saveCategoryTarget(saving(old.id)));
  waitFor(s.store.reload());
  // The store does hold the goal, so its absence from the progress below is not down to a save
  // that failed.
  ASSERT_TRUE(s.store.categoryTarget(old.id));

  BudgetScope scope(marchClock);
  waitFor(scope.load(s.store));
  ASSERT_TRUE(scope.budget());
  const auto& states = scope.budget()->categories;
  // The archived category still has a line in the budget, where its assigned 10 euros count; only
  // its goal is left out.
  EXPECT_TRUE(std::any_of(states.begin(), states.end(), [&](const BudgetCategoryState& state) {
    return state.categoryID == old.id;
  }));
  EXPECT_EQ(scope.targetProgress().count(old.id), 0u);
  EXPECT_EQ(scope.targetProgress().count(food.id), 1u);
}

TEST_F(BudgetScopeTest, ProgressCountsFromTheStoresTodayNotTheMonthShown) {
  // A monthly goal left short in a month before today's is missed; in the
  // month of today, or one after it, it is still behind.
  const Category gym = seedCategory("Gym");
  // 10 of the 50 euros wanted, so February ends 40 short.
  waitFor(s.store.assignBudget(eur(1000), gym.id, {2026, 2}));
  waitFor(s.store.saveCategoryTarget({.id = Uuid::random(),
                                      .categoryID = gym.id,
                                      .kind = CategoryTargetKind::monthlyContribution,
                                      .amount = eur(5000)}));
  waitFor(s.store.reload());
  BudgetScope scope(marchClock);
  scope.setMonth({2026, 2});
  waitFor(scope.load(s.store));
  ASSERT_EQ(scope.targetProgress().count(gym.id), 1u);
  EXPECT_EQ(scope.targetProgress().at(gym.id).status, TargetStatus::missed);
  // The goals are judged as of March although February is shown. Judged as of February, the month
  // would not be over and the goal merely behind.
  EXPECT_EQ(scope.targetProgress(),
            scope.budget()->targetProgress(s.store.categoryTargets(), march));

  // May lies after today and nothing is assigned in it, yet its goal can still be met.
  scope.setMonth({2026, 5});
  waitFor(scope.load(s.store));
  EXPECT_EQ(scope.targetProgress().at(gym.id).status, TargetStatus::behind);
  EXPECT_EQ(scope.targetProgress(),
            scope.budget()->targetProgress(s.store.categoryTargets(), march));
}

TEST_F(BudgetScopeTest, JanuaryStepsBackIntoDecemberOfTheYearBeforeAndForwardAgain) {
  BudgetScope scope(marchClock);
  scope.setMonth({2025, 1});
  // Created after setMonth, so the count of 2 at the end is the two steps alone.
  ScopeSpies spies(scope);
  scope.showPreviousMonth();
  EXPECT_EQ(scope.month(), (YearMonth{2024, 12}));
  waitFor(scope.load(s.store));
  EXPECT_EQ(scope.budget()->month, (YearMonth{2024, 12}));
  scope.showNextMonth();
  EXPECT_EQ(scope.month(), (YearMonth{2025, 1}));
  // Until the month's own load ends the figures are those of the month
  // shown before.
  EXPECT_EQ(scope.budget()->month, (YearMonth{2024, 12}));
  waitFor(scope.load(s.store));
  EXPECT_EQ(scope.budget()->month, (YearMonth{2025, 1}));
  EXPECT_EQ(spies.month.count(), 2);
}

TEST_F(BudgetScopeTest, TwoScopesOverOneStoreKeepTheirOwnMonths) {
  BudgetScope first(marchClock), second(marchClock);
  second.showNextMonth();
  waitFor(first.load(s.store));
  waitFor(second.load(s.store));
  EXPECT_EQ(first.budget()->month, march);
  EXPECT_EQ(second.budget()->month, (YearMonth{2026, 4}));
  EXPECT_EQ(first.trigger(s.store), (BudgetScope::Trigger{s.store.revision(), march}));
  // Same store and revision; the month alone makes the two triggers differ.
  EXPECT_NE(first.trigger(s.store), second.trigger(s.store));
}

TEST_F(BudgetScopeTest, WithoutAnOpenSpaceALoadChangesNothing) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  BudgetScope scope(marchClock);
  ScopeSpies spies(scope);
  waitFor(scope.load(closed));
  scope.showNextMonth();
  waitFor(scope.load(closed));
  EXPECT_FALSE(scope.budget());
  // The one notification is the step to the next month. The two loads announce nothing, not even a
  // failure.
  EXPECT_EQ(spies.total(), 1);
}

TEST_F(BudgetScopeTest, AFailedReadKeepsOnlyThisMonthsFiguresAndMarksThem) {
  BudgetScope scope(marchClock);
  waitFor(scope.load(s.store));
  // A copy, not a reference, since the scope's own value may change with the next load.
  const BudgetMonthSummary shown = *scope.budget();
  breakBudgetReads(s.space);

  LogRecorder log;
  waitFor(scope.load(s.store));
  // The figures are of the same month and space, so they stay on view with the failure flag beside
  // them.
  EXPECT_EQ(scope.budget(), shown);
  EXPECT_EQ(scope.targetProgress().size(), 1u);
  EXPECT_TRUE(scope.didFailToLoad());
  const auto lines = log.lines("store");
  // Fatal, because the lines below read the first entry.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message, "budget load failed");
  EXPECT_EQ(lines[0].level, SystemLog::Level::error);

  // Another month's figures are not shown as this month's.
  scope.showNextMonth();
  waitFor(scope.load(s.store));
  // The step itself leaves March's figures in place; it is the failed load for April that clears
  // them.
  EXPECT_FALSE(scope.budget());
  EXPECT_TRUE(scope.targetProgress().empty());
  EXPECT_TRUE(scope.didFailToLoad());

  s.space.write([](Connection& db) {
    db.exec("ALTER TABLE budgetAssignmentAway RENAME TO budgetAssignment");
  });
  waitFor(scope.load(s.store));
  EXPECT_EQ(scope.budget()->month, (YearMonth{2026, 4}));
  EXPECT_FALSE(scope.didFailToLoad());
}

TEST_F(BudgetScopeTest, AnotherSpacesFiguresAreNeverKeptAsThisSpacesBudget) {
  BudgetScope scope(marchClock);
  waitFor(scope.load(s.store));
  ASSERT_EQ(scope.targetProgress().size(), 1u);

  TestSpace other(41);
  AppEnvironment otherEnvironment(other.database, CurrencyCode::eur(), true, std::nullopt);
  // The month stays March, so the space is the only thing that tells the old figures from the new
  // ones. Matching by month alone would keep them.
  s.store.setEnvironment(otherEnvironment);
  waitFor(s.store.reload());
  // Broken only after the reload, so the read that meets the missing table is the scope's load
  // below.
  breakBudgetReads(other);
  waitFor(scope.load(s.store));
  EXPECT_FALSE(scope.budget());
  EXPECT_TRUE(scope.targetProgress().empty());
  EXPECT_TRUE(scope.didFailToLoad());

  // Back on the first space, whose read works, its figures return.
  s.store.setEnvironment(s.environment);
  waitFor(s.store.reload());
  waitFor(scope.load(s.store));
  EXPECT_EQ(scope.budget()->categories.size(), 1u);
  EXPECT_FALSE(scope.didFailToLoad());
}

TEST_F(BudgetScopeTest, AnAnswerFromASpaceReplacedMeanwhileIsDropped) {
  BudgetScope scope(marchClock);
  TestSpace other(42);
  // The order matters: with the pool held, the load is queued but cannot read, the space is
  // swapped, and only then may the answer come.
  PoolHold hold(s.store.pool());
  QFuture<void> pending = scope.load(s.store);
  s.store.setEnvironment(AppEnvironment(other.database, CurrencyCode::eur(), true, std::nullopt));
  hold.release();
  waitFor(pending);
  EXPECT_FALSE(scope.budget());
  // A dropped answer is not a failed one, so no error is shown for a space that is no longer open.
  EXPECT_FALSE(scope.didFailToLoad());
  // The store belongs to the fixture and outlives the second space, which is destroyed at the end
  // of this test, so the first one is put back.
  s.store.setEnvironment(s.environment);
}

TEST_F(BudgetScopeTest, TheWindowsKeyedLoadLetsOnlyTheNewestRunStore) {
  BudgetScope scope(marchClock);
  std::vector<QFuture<void>> runs;
  // update starts this body only when the key differs from the last one. The ticket marks the run,
  // which lets load find out that a newer run has begun.
  KeyedTask<BudgetScope::Trigger> task([&](const BudgetScope::Trigger&, RunTicket ticket) {
    runs.push_back(scope.load(s.store, ticket));
  });
  ScopeSpies spies(scope);
  // Holds back both reads, so the March run is still pending when the April run starts.
  PoolHold hold(s.store.pool());
  EXPECT_TRUE(task.update(scope.trigger(s.store)));
  // Writing the same month again starts nothing.
  scope.setMonth(march);
  EXPECT_FALSE(task.update(scope.trigger(s.store)));
  scope.showNextMonth();
  EXPECT_TRUE(task.update(scope.trigger(s.store)));
  ASSERT_EQ(runs.size(), 2u);
  hold.release();
  // The overtaken run finishes too; it just stores nothing.
  for (auto& run : runs) waitFor(run);
  // Only April's figures were stored, whichever read ended first.
  EXPECT_EQ(scope.budget()->month, (YearMonth{2026, 4}));
  // One notification and not two: March's figures were not stored even for a moment.
  EXPECT_EQ(spies.budget.count(), 1);

  // The ledger's next revision is a new key for the same month.
  waitFor(s.store.reload());
  EXPECT_TRUE(task.update(scope.trigger(s.store)));
  ASSERT_EQ(runs.size(), 3u);
  waitFor(runs.back());
  // The third run did read again, but April's figures are equal to those held, so the count stays
  // at 1.
  EXPECT_EQ(spies.budget.count(), 1);
}

}  // namespace
}  // namespace budget_scope_test
}  // namespace coffer
