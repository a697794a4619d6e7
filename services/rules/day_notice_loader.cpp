/*
 * Gathers what one day's notice needs through the shared repositories and leaves every decision
 * about its content to DayNotice::make.
 */
#include "services/rules/day_notice_loader.h"

#include <optional>
#include <vector>

#include "core/search/transaction_filter.h"
#include "services/budget/budget_engine.h"

namespace coffer {

DayNotice DayNoticeLoader::load(const CalendarDate& day, const CurrencyCode& currency) const {
  TransactionFilter filter;
  // The window starts and ends on the same day, so only that day's transactions pass, also read as
  // of that day.
  filter.dates = DateWindow::between(day, day);
  std::vector<LedgerTransaction> onDay = transactions->filteredTransactionsAsOf(filter, day);
  BudgetMonthSummary budget =
      BudgetEngine(budgets, accounts, categories, currency).categoryStates(YearMonth::of(day));
  std::vector<Category> all = categories->categories(true);
  std::vector<AccountBalance> balances = accounts->balances(false);
  AccountTypeCatalog catalog = accountTypes->catalog();
  return DayNotice::make(day, onDay, all, balances, catalog, budget);
}

}  // namespace coffer
