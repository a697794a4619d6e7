// Budget answers over a real encrypted space and the budget engine.
#include "services/assistant/budget_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/balance_facts.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_category_target_repository.h"
#include "services/tests/assistant/facts_test_support.h"

namespace coffer {
namespace budget_facts_test {
namespace {

using testing::eur;
using testing::factsPlan;

const YearMonth kApril{2026, 4};

// April 2026: Rent spent as planned, Food under plan, Fun unplanned, Car
// over; an archived category and an idle one get no row.
struct BudgetSpace : testing::FactsSpace {
  Account current = account("Current", "EUR", AccountType::checking, 1'000'000);
  Category rent = category("Rent");
  Category food = category("Food");
  Category fun = category("Fun");
  Category car = category("Car");
  Category idle = category("Idle");
  Category old = category("Old");

  // Plans add up to 100000 + 10000 + 5000 = 115000. Spending in the four live categories adds up
  // to 100000 + 3000 + 2000 + 8000 = 113000. The tests below rely on both sums, so a changed
  // amount here has to be carried through to them.
  BudgetSpace() {
    SqlBudgetRepository budgets(space.database);
    budgets.setAssignment(rent.id, kApril, eur(100000));
    budgets.setAssignment(food.id, kApril, eur(10000));
    budgets.setAssignment(car.id, kApril, eur(5000));
    spend(current, rent, 100000, {2026, 4, 1});
    spend(current, food, 3000, {2026, 4, 2});
    spend(current, fun, 2000, {2026, 4, 3});
    spend(current, car, 8000, {2026, 4, 4});
    // This 500 falls in April too, so a total of 113500 would show that an archived category had
    // leaked in.
    spend(current, old, 500, {2026, 4, 4});
    old.isArchived = true;
    // The flag on the member changes only the copy in memory; the stored row has to be updated for
    // the answer to see the category as archived.
    space.write([&](Connection& db) {
      db.prepare("UPDATE category SET isArchived = 1 WHERE id = ?")
          .bindAll(old.id.uuidString())
          .run();
    });
  }

  // An empty `categories` set asks about the whole budget; a filled one narrows rows, targets and
  // totals to the categories named.
  AssistantAnswer ask(const CalendarDate& today, std::string figure = "",
                      const YearMonth& month = kApril, const std::set<Uuid>& categories = {}) {
    return budgetFacts(answerer, factsPlan(today, std::move(figure)), month, categories);
  }
};

// The reference points into `answer`, so a caller that passes a temporary must copy what it needs
// within the same statement.
const AssistantBudget& budgetOf(const AssistantAnswer& answer) {
  return testing::factsOf<AssistantBudget>(answer);
}

std::vector<std::string> rowNames(const AssistantAnswer& answer) {
  std::vector<std::string> out;
  for (const auto& row : budgetOf(answer).rows) out.push_back(row.name);
  return out;
}

using Names = std::vector<std::string>;

TEST(BudgetFacts, RowsByFigureWithTotalsOverEveryRow) {
  BudgetSpace b;
  const CalendarDate today{2026, 4, 10};
  struct Case {
    std::string figure;
    Names rows;
  };
  // No figure sorts by spending, largest first. "over" keeps only overspent rows, worst first: Car
  // at -3000, Fun at -2000. "remaining" runs upwards from there through Rent at 0 to Food at 7000.
  // "pace" sorts by projection minus plan; spending triples by month end, which gives Rent 200000,
  // Car 19000, Fun 6000 and Food -1000.
  const std::vector<Case> cases = {
      {"", {"Rent", "Car", "Food", "Fun"}},
      {"over", {"Car", "Fun"}},
      {"unplanned", {"Fun"}},
      {"remaining", {"Car", "Fun", "Rent", "Food"}},
      {"pace", {"Rent", "Car", "Fun", "Food"}},
      {"planned", {"Rent", "Food", "Car", "Fun"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.figure);
    const auto answer = b.ask(today, c.figure);
    EXPECT_EQ(rowNames(answer), c.rows);
    const auto& facts = budgetOf(answer);
    // The totals stay the same for each figure, even where "unplanned" lists a single row.
    EXPECT_EQ(facts.planned, eur(115000));
    EXPECT_EQ(facts.spent, eur(113000));
    EXPECT_EQ(facts.remaining, eur(2000));
    // Today counts as elapsed, so 10 April gives 10 days.
    EXPECT_EQ(facts.elapsedDays, 10);
    EXPECT_EQ(facts.daysInMonth, 30);
    // 113000 spent in 10 of 30 days projects to 113000 × 30 ÷ 10 = 339000.
    EXPECT_EQ(facts.projectedSpent, eur(339000));
  }
  // The rows are copied out because the answer is a temporary. Their order is Rent, Car, Food,
  // Fun, which the indexes below depend on.
  const auto rows = budgetOf(b.ask(today)).rows;
  // Food's 3000 in 10 days becomes 9000 over 30.
  EXPECT_EQ(rows[2].projected, eur(9000));
  EXPECT_TRUE(rows[3].isUnplanned);
  // With no plan, all of Fun's 2000 counts against it.
  EXPECT_EQ(rows[3].remaining, eur(-2000));
  EXPECT_TRUE(rows[1].isOver);
}

TEST(BudgetFacts, NothingIsProjectedOutsideThePaceWindow) {
  BudgetSpace b;
  struct Case {
    CalendarDate today;
    YearMonth month;
    std::int64_t elapsed;
  };
  // Day 6 is too early for a projection, while day 10 in the test above gets one. On the last day
  // and afterwards there is nothing left to project, and a month still ahead has no spending days
  // yet. Elapsed days stay between 0 and the month's length.
  const Case cases[] = {
      {{2026, 4, 6}, kApril, 6},
      {{2026, 4, 30}, kApril, 30},
      {{2026, 5, 10}, kApril, 30},
      {{2026, 3, 10}, kApril, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today.isoString());
    const auto answer = b.ask(c.today, "pace", c.month);
    // Without a projection "pace" has nothing to rank by, so it lists no rows although April has
    // spending.
    EXPECT_TRUE(budgetOf(answer).rows.empty());
    EXPECT_FALSE(budgetOf(answer).projectedSpent);
    EXPECT_EQ(budgetOf(answer).elapsedDays, c.elapsed);
  }
}

TEST(BudgetFacts, TargetsByNameAndNamedCategoriesOnly) {
  BudgetSpace b;
  SqlCategoryTargetRepository targets(b.space.database);
  targets.save(CategoryTarget{.id = Uuid::random(),
                              .categoryID = b.food.id,
                              .kind = CategoryTargetKind::monthlyContribution,
                              .amount = eur(10000)});
  targets.save(CategoryTarget{.id = Uuid::random(),
                              .categoryID = b.car.id,
                              .kind = CategoryTargetKind::spendingCap,
                              .amount = eur(5000)});
  // Old is archived, so its target must not appear, neither in the full list nor when Old is
  // named.
  targets.save(CategoryTarget{.id = Uuid::random(),
                              .categoryID = b.old.id,
                              .kind = CategoryTargetKind::spendingCap,
                              .amount = eur(5000)});

  const auto all = b.ask({2026, 4, 10});
  // Food was saved first but Car comes first, because targets are sorted by name. Car spent 8000
  // against a cap of 5000; Food's assignment of 10000 equals its target amount.
  ASSERT_EQ(budgetOf(all).targets.size(), 2u);
  EXPECT_EQ(budgetOf(all).targets[0].name, "Car");
  EXPECT_EQ(budgetOf(all).targets[0].status, TargetStatus::exceeded);
  EXPECT_EQ(budgetOf(all).targets[1].name, "Food");
  EXPECT_EQ(budgetOf(all).targets[1].status, TargetStatus::met);

  // Naming the archived category does not bring it back: only Food gets a row and a target.
  const auto named = b.ask({2026, 4, 10}, "", kApril, {b.food.id, b.old.id});
  EXPECT_EQ(rowNames(named), (Names{"Food"}));
  ASSERT_EQ(budgetOf(named).targets.size(), 1u);
  EXPECT_EQ(budgetOf(named).targets[0].categoryID, b.food.id);
  // The totals cover the named rows only.
  EXPECT_EQ(budgetOf(named).spent, eur(3000));
}

TEST(BudgetFacts, AMonthWithoutCategoriesIsEmpty) {
  testing::FactsSpace f;
  const auto answer = budgetFacts(f.answerer, factsPlan({2026, 4, 10}), kApril, {});
  const auto& facts = budgetOf(answer);
  EXPECT_TRUE(facts.rows.empty());
  EXPECT_TRUE(facts.targets.empty());
  // Even with nothing to add up, the amounts are zeroes in euros rather than missing.
  EXPECT_EQ(facts.planned, eur(0));
  EXPECT_EQ(facts.toBeBudgeted, eur(0));
}

// The engine leaves out what it cannot convert; the answer names it.
TEST(BudgetFacts, CurrenciesTheEngineLeftOutAreNamed) {
  BudgetSpace b;
  Account pounds = b.account("Pounds", "GBP", AccountType::checking, 0);
  // No GBP rate is stored, so these 1000 pence cannot join Food's spending.
  b.spend(pounds, b.food, 1000, {2026, 4, 5});
  const auto answer = b.ask({2026, 4, 10});
  EXPECT_EQ(answer.unconvertible, (CurrencyCodeSet{CurrencyCode("GBP")}));
  // The total is the same as without the pound payment, so it was not added at face value either.
  EXPECT_EQ(budgetOf(answer).spent, eur(113000));
}

}  // namespace
}  // namespace budget_facts_test
}  // namespace coffer
