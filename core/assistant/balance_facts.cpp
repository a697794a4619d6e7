/*
 * Builds the budget and goal rows of an answer from the budget's own states, works out how far a
 * month has run and where its spending is heading, and hashes the facts. A row takes its
 * projection ready-made instead of computing it, and isListed looks at the raw state, so it can be
 * asked before a row is built.
 */
#include "core/assistant/balance_facts.h"

#include "core/assistant/assistant_internal.h"

namespace coffer {

namespace {
// Pace projections start on this day of the month.
constexpr std::int64_t kFirstPaceDay = 7;
}  // namespace

AssistantBudgetRow AssistantBudgetRow::of(const BudgetCategoryState& state,
                                          std::optional<Money> projected) {
  // With 20000 assigned, −5000 carried over and 18000 spent, planned is 15000 and remaining −3000,
  // so the row is over.
  Money planned = state.assigned.adding(state.carriedOver);
  Money remaining = planned.subtracting(state.spent);
  // The values are given by position and must follow the order of the fields: planned, spent and
  // remaining are all Money, so a swap would still compile. Unplanned needs a planned sum of
  // exactly zero, which an assignment cancelled by its carry also gives.
  return {state.categoryID,
          state.name,
          planned,
          state.spent,
          remaining,
          remaining.minorUnits < 0,
          planned.minorUnits == 0 && state.spent.minorUnits > 0,
          std::move(projected)};
}

AssistantTargetRow AssistantTargetRow::of(const TargetProgress& progress, std::string name) {
  // By position again, with four Money fields in a row; a change in their order in the struct has
  // to be repeated here.
  return {progress.target.categoryID,   std::move(name),
          progress.target.kind,         progress.status,
          progress.target.amount,       progress.achieved,
          progress.remaining,           progress.neededThisMonth,
          progress.progressBasisPoints, progress.target.targetMonth};
}

// Today counts as a whole day gone by, so the result is at least 1 in the current month.
std::int64_t AssistantBudget::elapsedDaysOf(const YearMonth& month, const CalendarDate& today) {
  YearMonth current = YearMonth::of(today);
  if (month == current) return today.day;
  if (month < current) return CalendarDate::daysInMonth(month.year, month.month);
  return 0;
}

std::optional<Money> AssistantBudget::pace(const Money& spent, const YearMonth& month,
                                           const CalendarDate& today) {
  if (month != YearMonth::of(today)) return std::nullopt;
  std::int64_t days = CalendarDate::daysInMonth(month.year, month.month);
  // In the first days a single large payment would be multiplied many times over, and on the last
  // day the projection would merely repeat what was spent. The lower bound also keeps the divisor
  // away from zero.
  if (today.day < kFirstPaceDay || today.day >= days) return std::nullopt;
  // 14000 spent by the 10th of a 30-day month gives 14000 × 30 ÷ 10 = 42000.
  return spent.multiplied(days, today.day);
}

// Each figure is compared with zero by itself: a negative carry lists the category, and so do an
// assignment of 5000 and a carry of −5000, though they plan nothing together.
bool AssistantBudget::isListed(const BudgetCategoryState& state) {
  return !state.isArchived && (state.assigned.minorUnits != 0 ||
                               state.carriedOver.minorUnits != 0 || state.spent.minorUnits != 0);
}

}  // namespace coffer

using coffer::detail::hashFields;

std::size_t std::hash<coffer::AssistantAccountFact>::operator()(
    const coffer::AssistantAccountFact& v) const {
  // A field added to the struct joins the defaulted equality by itself but has to be added here by
  // hand; the same holds for the hashes below.
  return hashFields(v.id, v.name, v.current, v.cleared, v.pending, v.isLiability, v.isBudgetable,
                    v.owed, v.available, v.utilizationBasisPoints, v.creditLimit, v.minimumPayment,
                    v.dueDate, v.statementDate, v.onDate, v.reconciledOn, v.reconciledBalance);
}
std::size_t std::hash<coffer::AssistantBalances>::operator()(
    const coffer::AssistantBalances& v) const {
  return hashFields(v.accounts, v.netWorth, v.cash, v.total, v.netWorthBefore, v.withPeople,
                    v.beforeMonth, v.on, coffer::hashing::ofRange(v.unconvertible));
}
std::size_t std::hash<coffer::AssistantBudgetRow>::operator()(
    const coffer::AssistantBudgetRow& v) const {
  return hashFields(v.categoryID, v.name, v.planned, v.spent, v.remaining, v.isOver, v.isUnplanned,
                    v.projected);
}
std::size_t std::hash<coffer::AssistantTargetRow>::operator()(
    const coffer::AssistantTargetRow& v) const {
  // The two enumerations enter by their text, so their numeric values play no part.
  return hashFields(v.categoryID, v.name, coffer::toText(v.kind), coffer::toText(v.status),
                    v.amount, v.achieved, v.remaining, v.neededThisMonth, v.progressBasisPoints,
                    v.targetMonth);
}
std::size_t std::hash<coffer::AssistantBudget>::operator()(const coffer::AssistantBudget& v) const {
  return hashFields(v.month, v.rows, v.toBeBudgeted, v.planned, v.spent, v.remaining, v.elapsedDays,
                    v.daysInMonth, v.targets, v.projectedSpent);
}
