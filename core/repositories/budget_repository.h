// Budget assignments, targets and the month's activity.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The figures of many months as one table, for a reader that steps through
// them: a column per category that any month names, and in each month one
// cell a column, holding that month's amount when it has one.
struct BudgetFigureTable {
  struct Cell {
    static constexpr std::uint32_t kNone = UINT32_MAX;
    std::int64_t minorUnits = 0;
    // The amount's currency among `currencies`; kNone without an amount.
    std::uint32_t currency = kNone;

    friend bool operator==(const Cell&, const Cell&) = default;
  };

  std::vector<Uuid> categories;
  std::vector<CurrencyCode> currencies;
  std::size_t monthCount = 0;
  // Month after month, one cell per category.
  std::vector<Cell> assigned;
  std::vector<Cell> spent;
  // Each month's activity's currencies left out for want of a rate.
  std::vector<CurrencyCodeSet> unconvertible;

  const Cell& assignedAt(std::size_t month, std::size_t column) const {
    return assigned[month * categories.size() + column];
  }
  const Cell& spentAt(std::size_t month, std::size_t column) const {
    return spent[month * categories.size() + column];
  }
  // The month at `month` as BudgetMonthFigures.
  BudgetMonthFigures figures(std::size_t month) const {
    BudgetMonthFigures out;
    auto fill = [&](const std::vector<Cell>& cells, std::unordered_map<Uuid, Money>& into) {
      for (std::size_t column = 0; column < categories.size(); ++column) {
        const Cell& cell = cells[month * categories.size() + column];
        if (cell.currency != Cell::kNone)
          into.emplace(categories[column], Money(cell.minorUnits, currencies[cell.currency]));
      }
    };
    fill(assigned, out.assigned);
    fill(spent, out.activity.byCategory);
    out.activity.unconvertible = unconvertible[month];
    return out;
  }
};

class AccountRepository;

// The figures of BudgetRepository::monthFigures() and, from the same read, the total
// AccountRepository::convertedBudgetableBalance() gives, or the error it throws.
struct BudgetFiguresAndTotal {
  std::optional<BudgetFigureTable> months;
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
  // Every month from `first` to `last` in one read, as one table whose
  // months equal assignments() and activity() of each month in turn; none
  // when those reads would fail or the repository has no faster way, so
  // the caller reads month by month.
  virtual std::optional<BudgetFigureTable> monthFigures(const YearMonth& /*first*/,
                                                        const YearMonth& /*last*/,
                                                        const CurrencyCode& /*currency*/) {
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
