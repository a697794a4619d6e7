/*
 * Works out a budget month's figures from its category states: what each has left, the month's
 * totals and the progress towards targets. Nothing is cached, so each call walks the categories
 * again. Totals start at zero in the summary's currency and include archived categories, which
 * only targetProgress skips.
 */
#include "core/budget/budget_month.h"

#include <string>

#include "core/support/checked_int.h"
#include "core/support/closed_set.h"

namespace coffer {

// Goes below zero when more was spent than held: 50 + 150 - 230 gives -30.
Money BudgetCategoryState::available() const {
  return carriedOver.adding(assigned).subtracting(spent);
}

std::optional<std::int64_t> BudgetCategoryState::spentBasisPoints() const {
  const Money held = carriedOver.adding(assigned);
  // Checked by hand because the division below uses bare minor units, and before the early return,
  // so a mismatch throws even when nothing is held.
  if (spent.currency != held.currency)
    throw MoneyError(MoneyError::CurrencyMismatch{held.currency, spent.currency});
  if (held.minorUnits <= 0) return std::nullopt;
  // 8000 spent of 20000 held gives 4000, or 40%; overspending goes above 10000. The product is
  // formed in 128 bits because it can exceed 64, and the division drops the fraction.
  return fittedMinorUnits(static_cast<__int128>(spent.minorUnits) * 10000 / held.minorUnits);
}

std::string_view toText(TargetStatus status) {
  switch (status) {
    case TargetStatus::met:
      return "met";
    case TargetStatus::onTrack:
      return "onTrack";
    case TargetStatus::behind:
      return "behind";
    case TargetStatus::missed:
      return "missed";
    case TargetStatus::exceeded:
      return "exceeded";
  }
  return "met";
}

std::optional<TargetStatus> targetStatusFromText(std::string_view text) {
  return caseFromText<TargetStatus>(targetStatusAllCases, text);
}

Money BudgetMonthSummary::totalAssigned() const {
  Money total = Money::zero(currency);
  for (const BudgetCategoryState& state : categories) total = total.adding(state.assigned);
  return total;
}

Money BudgetMonthSummary::totalSpent() const {
  Money total = Money::zero(currency);
  for (const BudgetCategoryState& state : categories) total = total.adding(state.spent);
  return total;
}

Money BudgetMonthSummary::totalAvailable() const {
  Money total = Money::zero(currency);
  for (const BudgetCategoryState& state : categories) total = total.adding(state.available());
  return total;
}

Money BudgetMonthSummary::overspentToCover() const {
  Money total = Money::zero(currency);
  for (const BudgetCategoryState& state : categories) {
    Money available = state.available();
    // Subtracting a negative amount adds it: -500, -300 and 1000 give 800, as surpluses do not
    // offset.
    if (available.minorUnits < 0) total = total.subtracting(available);
  }
  return total;
}

std::vector<BudgetCategoryState> BudgetMonthSummary::overspentCategories() const {
  std::vector<BudgetCategoryState> result;
  for (const BudgetCategoryState& state : categories)
    if (state.isOverspent()) result.push_back(state);
  return result;
}

std::unordered_map<Uuid, TargetProgress> BudgetMonthSummary::targetProgress(
    const std::unordered_map<Uuid, CategoryTarget>& targets, const YearMonth& currentMonth) const {
  std::unordered_map<Uuid, TargetProgress> result;
  for (const BudgetCategoryState& state : categories) {
    if (state.isArchived) continue;
    auto target = targets.find(state.categoryID);
    if (target == targets.end()) continue;
    try {
      // The progress is built before the insertion, so a throw leaves no entry behind.
      result.insert_or_assign(state.categoryID,
                              TargetProgress(target->second, state, month, currentMonth));
    } catch (const BudgetError&) {
      // A goal in another currency than the assignment has no progress.
    }
  }
  return result;
}

}  // namespace coffer
