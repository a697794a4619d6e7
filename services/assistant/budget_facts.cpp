/*
 * Turns the budget engine's summary of one month into category rows, their sums and the progress
 * of targets. The rows are summed first and only then filtered and ordered for the figure asked,
 * so the sums cover every row built, even when few are listed. Targets are drawn from the same
 * summary in a separate loop, which applies the category selection but not the row filters.
 */
#include "services/assistant/budget_facts.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/assistant/balance_facts.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_category_target_repository.h"
#include "services/assistant/facts_internal.h"
#include "services/budget/budget_engine.h"

namespace coffer {

namespace {

using Row = AssistantBudgetRow;

// projected (or spent) − planned, in minor units; 0 across currencies.
__int128 excess(const Row& row) {
  const Money& used = row.projected ? *row.projected : row.spent;
  if (used.currency != row.planned.currency) return 0;
  // Widened first, because the difference of two int64 values may not fit in one. A plan of 30000
  // with 42000 projected gives 12000; with 21000 it gives -9000.
  return static_cast<__int128>(used.minorUnits) - row.planned.minorUnits;
}

// Works in two passes: rows that do not belong to the figure are removed, then the rest is
// ordered. A figure named in neither pass keeps every row and gets the last ordering, by amount
// spent.
void filterAndOrder(std::vector<Row>& rows, const std::string& figure) {
  if (figure == "over")
    std::erase_if(rows, [](const Row& r) { return !r.isOver; });
  else if (figure == "unplanned")
    std::erase_if(rows, [](const Row& r) { return !r.isUnplanned; });
  else if (figure == "pace")
    std::erase_if(rows, [](const Row& r) { return !r.projected.has_value(); });

  if (figure == "remaining") {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      // Ascending, so the most overspent category leads: -500 comes before 200. Equal amounts fall
      // back to the name.
      if (a.remaining.minorUnits != b.remaining.minorUnits)
        return a.remaining.minorUnits < b.remaining.minorUnits;
      return detail::nameLess(a.name, b.name);
    });
  } else if (figure == "over") {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      return a.remaining.currency == b.remaining.currency &&
             a.remaining.minorUnits < b.remaining.minorUnits;
    });
  } else if (figure == "pace") {
    // Largest excess first. Rows without a projection are already gone, so each comparison uses
    // projected amounts and never the fallback to spent.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return excess(a) > excess(b); });
  } else if (figure == "planned") {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      return a.planned.minorUnits > b.planned.minorUnits;
    });
  } else {
    // Largest spending first, then by name.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      if (a.spent.minorUnits != b.spent.minorUnits) return a.spent.minorUnits > b.spent.minorUnits;
      return detail::nameLess(a.name, b.name);
    });
  }
}

}  // namespace

AssistantAnswer budgetFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            const YearMonth& month, const std::set<Uuid>& categories) {
  const CalendarDate& today = plan.query.today;
  const CurrencyCode& currency = plan.query.currency;
  const BudgetEngine engine(std::make_shared<SqlBudgetRepository>(answerer.database),
                            std::make_shared<SqlAccountRepository>(answerer.database),
                            std::make_shared<SqlCategoryRepository>(answerer.database), currency);
  const BudgetMonthSummary summary = engine.categoryStates(month);

  // The three sums start at zero and are filled in once the rows are known. The amount to be
  // budgeted is the engine's figure for the whole month and is not narrowed by `categories`.
  AssistantBudget facts{.month = month,
                        .toBeBudgeted = summary.toBeBudgeted,
                        .planned = Money::zero(currency),
                        .spent = Money::zero(currency),
                        .remaining = Money::zero(currency),
                        .elapsedDays = AssistantBudget::elapsedDaysOf(month, today),
                        .daysInMonth = CalendarDate::daysInMonth(month.year, month.month)};

  std::vector<Row> rows;
  for (const BudgetCategoryState& state : summary.categories) {
    if (state.isArchived) continue;
    if (!categories.empty() && !categories.contains(state.categoryID)) continue;
    Row row = Row::of(state, std::nullopt);
    // A category with neither plan nor spending gets no row, and so counts in none of the sums
    // below.
    if (row.planned.minorUnits == 0 && row.spent.minorUnits == 0) continue;
    // A projection that leaves the range stays absent; the row is still listed, except for the
    // "pace" figure, which needs one.
    row.projected =
        detail::figureWithinBounds([&] { return AssistantBudget::pace(row.spent, month, today); });
    rows.push_back(std::move(row));
  }
  std::vector<Money> planned, spent, remaining;
  for (const Row& row : rows) {
    planned.push_back(row.planned);
    spent.push_back(row.spent);
    remaining.push_back(row.remaining);
  }
  // Summed ahead of filterAndOrder: with three categories of which one is over, the figure "over"
  // lists one row while these sums still cover all three.
  facts.planned = Money::sum(planned, currency);
  facts.spent = Money::sum(spent, currency);
  facts.remaining = Money::sum(remaining, currency);
  filterAndOrder(rows, plan.figure);
  facts.rows = std::move(rows);

  const auto targets = SqlCategoryTargetRepository(answerer.database).allTargets();
  // Progress is measured against the current month, whichever month the question asks about.
  const auto progress = summary.targetProgress(targets, YearMonth::of(today));
  // In the engine's order, so rows of one name keep it.
  for (const BudgetCategoryState& state : summary.categories) {
    // The walk goes over the summary rather than the progress map because the summary also holds
    // the category's name. A category without a target has no entry and is skipped.
    if (!categories.empty() && !categories.contains(state.categoryID)) continue;
    auto found = progress.find(state.categoryID);
    if (found == progress.end()) continue;
    facts.targets.push_back(AssistantTargetRow::of(found->second, state.name));
  }
  std::stable_sort(facts.targets.begin(), facts.targets.end(),
                   [](const AssistantTargetRow& a, const AssistantTargetRow& b) {
                     return detail::nameLess(a.name, b.name);
                   });
  // Projected from the summed spending, not by adding the rows' projections, so a row whose own
  // projection is absent still counts through what it has spent.
  facts.projectedSpent =
      detail::figureWithinBounds([&] { return AssistantBudget::pace(facts.spent, month, today); });

  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(facts));
  // The engine's unconverted currencies are missing from the figures.
  answer.unconvertible = summary.unconvertible;
  return answer;
}

}  // namespace coffer
