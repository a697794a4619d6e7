// Reads one day's notice from the open space: the day's transactions, the
// budget of its month, the categories, the account balances and the account
// types, one after another.
#pragma once

#include <memory>

#include "core/budget/day_notice.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/repositories/account_repository.h"
#include "core/repositories/budget_repository.h"
#include "core/repositories/category_repository.h"
#include "core/repositories/transaction_repository.h"

namespace coffer {

struct DayNoticeLoader {
  std::shared_ptr<TransactionRepository> transactions;
  std::shared_ptr<CategoryRepository> categories;
  std::shared_ptr<AccountRepository> accounts;
  std::shared_ptr<BudgetRepository> budgets;
  std::shared_ptr<AccountTypeRepository> accountTypes;

  // The budget is worked out in `currency`. All or nothing: the first
  // failing read's or the budget's error.
  DayNotice load(const CalendarDate& day, const CurrencyCode& currency) const;
};

}  // namespace coffer
