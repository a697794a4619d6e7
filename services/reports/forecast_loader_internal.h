// The two computations of a forecast load: the usual income and spending
// measured from past months, and the known streams spread over the months.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "core/accounts/account.h"
#include "core/dates/calendar_date.h"
#include "core/debts/debt.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/rules/scheduled_transaction.h"
#include "core/rules/subscription_candidate.h"
#include "core/support/uuid.h"
#include "core/taxes/tax_outlook.h"
#include "db/access/app_database.h"
#include "services/reports/forecast_loader.h"

namespace coffer::detail {

// `total` + `amount`; MoneyError AmountOutOfBounds with `total`'s text when
// it leaves the int64 range.
std::int64_t forecastAdd(std::int64_t total, std::int64_t amount);

struct UsualInputs {
  CalendarDate today;
  CurrencyCode base;
  const RateTable& rates;
  std::set<Uuid> spendingAccounts;
  std::set<Uuid> budgetableAccounts;
  std::set<Uuid> recurrentPayees;
  std::set<Uuid> excludedIncomePayees;
  std::set<Uuid> excludedIncomeCategories;
};

struct UsualFigures {
  std::optional<std::int64_t> usualSpending;
  std::optional<std::int64_t> usualIncome;
  std::int64_t spentThisMonth = 0;
  std::int64_t earnedThisMonth = 0;
  CurrencyCodeSet unconvertible;
};

// The measured months' spending and income, their medians with 3 months or
// more, and this month's so far.
UsualFigures measureUsual(const AppDatabase& database, const std::vector<YearMonth>& measured,
                          const UsualInputs& inputs);

struct ActiveCommitment {
  const ScheduledTransaction* schedule = nullptr;
  // Net on the budgetable accounts in the base currency.
  std::int64_t flow = 0;
};

struct StreamInputs {
  CalendarDate today;
  CurrencyCode base;
  CalendarDate endDate;
  std::vector<ActiveCommitment> commitments;
  std::vector<SubscriptionCandidate> subscriptions;
  std::vector<DebtTerms> debts;
  std::vector<AccountBalance> convertibleBalances;
  std::map<Uuid, std::set<YearMonth>> transferMonths;
  std::optional<TaxOutlook> outlook;
  const ForecastRateMap& rates;
};

using MonthAmounts = std::map<YearMonth, std::int64_t>;

struct Streams {
  MonthAmounts income;
  MonthAmounts committed;
  MonthAmounts debts;
  MonthAmounts taxes;
};

Streams spreadStreams(const StreamInputs& inputs);

}  // namespace coffer::detail
