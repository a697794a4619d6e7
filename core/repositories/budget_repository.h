// Budget assignments, targets and the month's activity.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/budget/category_target.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/repositories/usage_records.h"
#include "core/support/uuid.h"

namespace coffer {

// The assignments as seen inside one write transaction.
class BudgetWriteScope {
 public:
  virtual ~BudgetWriteScope() = default;

  virtual std::unordered_map<Uuid, Money> assignments(const YearMonth& month) = 0;
  virtual void setAssignment(const Uuid& categoryID, const YearMonth& month,
                             const Money& amount) = 0;
};

// One month's assignments and activity, as BudgetRepository::assignments()
// and activity() give them.
struct BudgetMonthFigures {
  std::unordered_map<Uuid, Money> assigned;
  BudgetActivity activity;

  friend bool operator==(const BudgetMonthFigures&, const BudgetMonthFigures&) = default;
};

class AccountRepository;

// The figures of BudgetRepository::monthFigures() and, from the same read,
// the total AccountRepository::convertedBudgetableBalance() gives, or the
// error it throws.
struct BudgetFiguresAndTotal {
  std::optional<std::vector<BudgetMonthFigures>> months;
  std::optional<ConvertedTotal> budgetable;
  std::exception_ptr budgetableError;
};

class BudgetRepository {
 public:
  virtual ~BudgetRepository() = default;

  virtual std::unordered_map<Uuid, Money> assignments(const YearMonth& month) = 0;
  // One assignment per month and category: zero removes it.
  virtual void setAssignment(const Uuid& categoryID, const YearMonth& month,
                             const Money& amount) = 0;
  // Runs `change` in one write transaction: its reads see the writes made
  // before them, and all of it commits together or, when it throws, not at all.
  virtual void changeAssignments(const std::function<void(BudgetWriteScope&)>& change) = 0;
  // The month's activity per category converted into `currency`.
  virtual BudgetActivity activity(const YearMonth& month, const CurrencyCode& currency) = 0;
  // The earlier of the first transaction's and the first assignment's month.
  virtual std::optional<YearMonth> earliestMonth() = 0;
  // Every month from `first` to `last` in one read, equal to assignments()
  // and activity() of each month in turn; none when those reads would fail
  // or the repository has no faster way, so the caller reads month by month.
  virtual std::optional<std::vector<BudgetMonthFigures>> monthFigures(
      const YearMonth& /*first*/, const YearMonth& /*last*/, const CurrencyCode& /*currency*/) {
    return std::nullopt;
  }
  // monthFigures() and `accounts`' convertedBudgetableBalance() for `asOf`
  // together; none when the repository cannot read them together, so the
  // caller asks each.
  virtual std::optional<BudgetFiguresAndTotal> monthFiguresAndBudgetable(
      const YearMonth& /*first*/, const YearMonth& /*last*/, const CurrencyCode& /*currency*/,
      const CalendarDate& /*asOf*/, AccountRepository& /*accounts*/) {
    return std::nullopt;
  }
};

class CategoryTargetRepository {
 public:
  virtual ~CategoryTargetRepository() = default;

  virtual std::unordered_map<Uuid, CategoryTarget> allTargets() = 0;
  virtual std::optional<CategoryTarget> target(const Uuid& categoryID) = 0;
  // Validated first (CategoryTargetError); replaces the category's earlier target.
  virtual void save(const CategoryTarget& target) = 0;
  virtual void removeTarget(const Uuid& categoryID) = 0;
};

}  // namespace coffer
