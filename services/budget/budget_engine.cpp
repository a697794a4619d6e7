#include "services/budget/budget_engine.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/support/checked_int.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

std::int64_t fitted(__int128 value) {
  if (!fitsInt64(value)) throw MoneyError(MoneyError::AmountOutOfBounds{decimalText(value)});
  return static_cast<std::int64_t>(value);
}

// Leaf expense categories in the list's order: a category with any child,
// of whatever kind or state, is not budgeted.
std::vector<Category> budgeted(const std::vector<Category>& all) {
  std::unordered_set<Uuid> parents;
  for (const Category& category : all)
    if (category.parentID) parents.insert(*category.parentID);
  std::vector<Category> result;
  for (const Category& category : all)
    if (category.kind == CategoryKind::expense && !parents.contains(category.id))
      result.push_back(category);
  return result;
}

// The minor units of the category's amount when it is in `currency`; an
// amount in another currency counts as zero and its currency is listed.
std::int64_t unitsIn(const std::unordered_map<Uuid, Money>& amounts, const Uuid& categoryID,
                     const CurrencyCode& currency, CurrencyCodeSet& unconvertible) {
  auto found = amounts.find(categoryID);
  if (found == amounts.end()) return 0;
  if (found->second.currency != currency) {
    unconvertible.insert(found->second.currency);
    return 0;
  }
  return found->second.minorUnits;
}

}  // namespace

BudgetMonthSummary BudgetEngine::categoryStates(const YearMonth& month, Total withTotal) const {
  const std::vector<Category> envelopes = budgeted(categories->categories(true));
  CurrencyCodeSet unconvertible;

  // What each envelope carries into the month, from the earliest month on;
  // today's roll-over flag applies to every past month.
  std::vector<std::int64_t> carried(envelopes.size(), 0);
  auto carry = [&](const std::unordered_map<Uuid, Money>& assigned,
                   const BudgetActivity& activity) {
    unconvertible.insert(activity.unconvertible.begin(), activity.unconvertible.end());
    for (std::size_t i = 0; i < envelopes.size(); ++i) {
      if (!envelopes[i].rollsOver) {
        carried[i] = 0;
        continue;
      }
      carried[i] = fitted(static_cast<__int128>(carried[i]) +
                          unitsIn(assigned, envelopes[i].id, currency, unconvertible) -
                          unitsIn(activity.byCategory, envelopes[i].id, currency, unconvertible));
    }
  };

  // Every month at once where the repository can, else month by month.
  // The budgetable total too where the repository reads it with them.
  std::optional<std::vector<BudgetMonthFigures>> figures;
  std::optional<BudgetFiguresAndTotal> together;
  const std::optional<YearMonth> earliest = budgets->earliestMonth();
  if (earliest && *earliest < month) {
    if (withTotal == Total::read)
      together = budgets->monthFiguresAndBudgetable(*earliest, month, currency, month.lastDay(),
                                                    *accounts);
    figures =
        together ? std::move(together->months) : budgets->monthFigures(*earliest, month, currency);
    if (figures && static_cast<std::int64_t>(figures->size()) != earliest->months(month) + 1)
      figures.reset();
  }
  BudgetMonthFigures current;
  if (figures) {
    for (std::size_t at = 0; at + 1 < figures->size(); ++at)
      carry((*figures)[at].assigned, (*figures)[at].activity);
    current = std::move(figures->back());
  } else {
    if (earliest && *earliest < month)
      for (YearMonth past = *earliest; past < month; past = past.next()) {
        const auto assigned = budgets->assignments(past);
        carry(assigned, budgets->activity(past, currency));
      }
    current.assigned = budgets->assignments(month);
    current.activity = budgets->activity(month, currency);
  }
  const auto& assigned = current.assigned;
  const BudgetActivity& activity = current.activity;
  unconvertible.insert(activity.unconvertible.begin(), activity.unconvertible.end());

  std::vector<BudgetCategoryState> states;
  states.reserve(envelopes.size());
  __int128 held = 0;
  for (std::size_t i = 0; i < envelopes.size(); ++i) {
    const Category& category = envelopes[i];
    const std::int64_t assignedUnits = unitsIn(assigned, category.id, currency, unconvertible);
    const std::int64_t spentUnits =
        unitsIn(activity.byCategory, category.id, currency, unconvertible);
    held += static_cast<__int128>(carried[i]) + assignedUnits - spentUnits;
    states.push_back({category.id, category.name, category.colorIndex, category.rollsOver,
                      category.isArchived, Money(carried[i], currency),
                      Money(assignedUnits, currency), Money(spentUnits, currency)});
  }

  // By the code points of the names' canonical composition; equal names
  // keep the category list's order.
  std::vector<std::string> keys;
  keys.reserve(states.size());
  for (const BudgetCategoryState& state : states) keys.push_back(text::nfc(state.name));
  std::vector<std::size_t> order(states.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<BudgetCategoryState> sorted;
  sorted.reserve(states.size());
  for (std::size_t i : order) sorted.push_back(std::move(states[i]));

  if (withTotal == Total::skipped)
    return {month, currency, std::move(sorted), Money(0, currency), std::move(unconvertible)};
  if (together && together->budgetableError) std::rethrow_exception(together->budgetableError);
  const ConvertedTotal total =
      together && together->budgetable
          ? *together->budgetable
          : accounts->convertedBudgetableBalance(currency, month.lastDay());
  unconvertible.insert(total.unconvertible.begin(), total.unconvertible.end());
  std::int64_t totalUnits = total.total.minorUnits;
  if (total.total.currency != currency) {
    unconvertible.insert(total.total.currency);
    totalUnits = 0;
  }

  return {month, currency, std::move(sorted), Money(fitted(totalUnits - held), currency),
          std::move(unconvertible)};
}

void BudgetEngine::assign(const Money& amount, const Uuid& categoryID,
                          const YearMonth& month) const {
  if (amount.currency.code() != currency.code())
    throw BudgetError(BudgetError::CurrencyMismatch{currency, amount.currency});
  budgets->setAssignment(categoryID, month, amount);
}

void BudgetEngine::move(const Money& amount, const Uuid& sourceID, const Uuid& destinationID,
                        const YearMonth& month) const {
  if (sourceID == destinationID) throw BudgetError(BudgetError::CannotMoveToSameCategory{sourceID});
  if (amount.minorUnits < 0) throw BudgetError(BudgetError::NegativeMoveAmount{});
  if (amount.currency.code() != currency.code())
    throw BudgetError(BudgetError::CurrencyMismatch{currency, amount.currency});

  budgets->changeAssignments([&](BudgetWriteScope& scope) {
    const auto assigned = scope.assignments(month);
    // An assignment stored in another currency is not added to.
    auto units = [&](const Uuid& id) {
      auto found = assigned.find(id);
      if (found == assigned.end()) return std::int64_t{0};
      if (found->second.currency != currency)
        throw BudgetError(BudgetError::CurrencyMismatch{currency, found->second.currency});
      return found->second.minorUnits;
    };
    const std::int64_t source = fitted(static_cast<__int128>(units(sourceID)) - amount.minorUnits);
    const std::int64_t destination =
        fitted(static_cast<__int128>(units(destinationID)) + amount.minorUnits);
    scope.setAssignment(sourceID, month, Money(source, currency));
    scope.setAssignment(destinationID, month, Money(destination, currency));
  });
}

std::int64_t BudgetEngine::copyAssignments(const YearMonth& source, const YearMonth& target) const {
  std::int64_t copied = 0;
  budgets->changeAssignments([&](BudgetWriteScope& scope) {
    const auto assigned = scope.assignments(source);
    for (const auto& [categoryID, amount] : assigned)
      scope.setAssignment(categoryID, target, amount);
    copied = static_cast<std::int64_t>(assigned.size());
  });
  return copied;
}

}  // namespace coffer
