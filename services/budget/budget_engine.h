// The envelope budget of a month, recomputed from the repositories on every
// request, and its writes: assigning, moving and copying assigned money.
#pragma once

#include <cstdint>
#include <memory>

#include "core/budget/budget_month.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/repositories/account_repository.h"
#include "core/repositories/budget_repository.h"
#include "core/repositories/category_repository.h"
#include "core/support/uuid.h"

namespace coffer {

class BudgetEngine {
 public:
  BudgetEngine(std::shared_ptr<BudgetRepository> budgets,
               std::shared_ptr<AccountRepository> accounts,
               std::shared_ptr<CategoryRepository> categories, CurrencyCode currency)
      : budgets(std::move(budgets)),
        accounts(std::move(accounts)),
        categories(std::move(categories)),
        currency(std::move(currency)) {}

  // Whether categoryStates() works out `toBeBudgeted`: with `skipped`, the
  // budgetable total is not read (so none of its errors arise),
  // `toBeBudgeted` is zero and `unconvertible` lists the envelopes'
  // currencies only; the categories are the same.
  enum class Total { read, skipped };

  // Leaf expense categories, archived ones included, with what they carried
  // in, were assigned and spent in `month`. Assignments stored in another
  // currency than the engine's are left out and their currency listed as
  // unconvertible. Rethrows repository errors; throws MoneyError when a
  // figure leaves the int64 range.
  BudgetMonthSummary categoryStates(const YearMonth& month, Total total = Total::read) const;

  // Replaces the category's assignment; zero removes it. Throws BudgetError
  // CurrencyMismatch for an amount in another currency than the engine's.
  void assign(const Money& amount, const Uuid& categoryID, const YearMonth& month) const;
  // Takes `amount` from the source's assignment and adds it to the
  // destination's, reading and writing both in one transaction. Throws
  // BudgetError CannotMoveToSameCategory, NegativeMoveAmount or
  // CurrencyMismatch, in that order, before touching anything, and
  // CurrencyMismatch when either side is stored in another currency.
  void move(const Money& amount, const Uuid& sourceID, const Uuid& destinationID,
            const YearMonth& month) const;
  // Writes every assignment of `source` into `target` unchanged, in one
  // transaction; returns how many.
  std::int64_t copyAssignments(const YearMonth& source, const YearMonth& target) const;

  std::shared_ptr<BudgetRepository> budgets;
  std::shared_ptr<AccountRepository> accounts;
  std::shared_ptr<CategoryRepository> categories;
  CurrencyCode currency;
};

}  // namespace coffer
