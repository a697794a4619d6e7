/*
 * Works out a month-by-month projection of the money on the everyday accounts, all in one base
 * currency. The load first gathers balances, rates, schedules, debts and outflows, then derives
 * from them the account sets that decide what counts where. Those sets go to measureUsual, which
 * measures past months, and to spreadStreams, which places the known amounts on coming months. A
 * final loop joins both results into two running balances, one with the known amounts alone and
 * one with the usual income and spending added. Sums go through checked helpers, so an overflow
 * throws instead of wrapping.
 */
#include "services/reports/forecast_loader.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "core/accounts/account_type.h"
#include "core/categories/category.h"
#include "core/support/checked_int.h"
#include "db/figures/currency_rollup.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_account_type_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_debt_repository.h"
#include "db/repositories/sql_fx_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "services/reports/forecast_loader_internal.h"
#include "services/reports/tax_summary_loader.h"
#include "services/rules/detected_subscriptions.h"
#include "services/rules/recurrent_payees.h"

namespace coffer {
namespace {

using detail::forecastAdd;

// Mirrors forecastAdd for differences: when the result leaves the int64 range, the error carries
// the total as it stood before the step.
std::int64_t subtracted(std::int64_t total, std::int64_t amount) {
  std::optional<std::int64_t> d = checkedSubtract(total, amount);
  if (!d) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(total)});
  return *d;
}

// Months in which a stream has nothing hold no entry and read as 0; the lookup adds none to the
// map.
std::int64_t amountIn(const detail::MonthAmounts& amounts, const YearMonth& month) {
  auto found = amounts.find(month);
  return found == amounts.end() ? 0 : found->second;
}

// Side entries: the template's entries without a category.
std::vector<const Entry*> sideEntries(const ScheduledTransaction& schedule) {
  // The pointers lead into the schedule's own template, so the schedule must outlive the returned
  // vector and stay unchanged meanwhile.
  std::vector<const Entry*> sides;
  for (const Entry& entry : schedule.template_.entries)
    if (!entry.categoryID) sides.push_back(&entry);
  return sides;
}

std::vector<CurrencyCode> sortedCodes(const CurrencyCodeSet& codes) {
  return {codes.begin(), codes.end()};
}

}  // namespace

// The steps depend on each other in this order: rates decide which balances are convertible, these
// give the budgetable accounts, these the transfers, and the transfers the spending accounts. Only
// then can subscriptions be filtered, commitments netted and the usual figures measured.
Forecast ForecastLoader::load(const CalendarDate& today, std::int64_t horizon,
                              const CurrencyCode& base) const {
  AccountTypeCatalog catalog = SqlAccountTypeRepository(database).catalog();
  std::vector<AccountBalance> balances = SqlAccountRepository(database).balances(false);
  // Only today's rates of the currencies held.
  CurrencyRollup::Reach reach;
  for (const AccountBalance& balance : balances)
    if (balance.current.currency != base) reach.include(balance.current.currency, today);
  const RateTable table = SqlFXRepository(database).ratesWithin(base, reach);
  std::vector<ScheduledTransaction> schedules = SqlScheduleRepository(database).schedules();
  std::vector<DebtTerms> debts = SqlDebtRepository(database).allTerms();
  // One read of the outflows serves both detections.
  SqlReportRepository reports(database);
  // The window opens at the earlier of the two detections' first days, so that the single read
  // covers both.
  const std::vector<RecurrenceObservation> outflows =
      reports
          .recurrenceObservations(
              std::min(DetectedSubscriptions::firstDay(today), RecurrentPayees::firstDay(today)),
              today, base)
          .value;
  std::vector<SubscriptionCandidate> candidates =
      DetectedSubscriptions::fromOutflows(outflows, today, schedules);
  std::set<Uuid> recurrentPayees = RecurrentPayees::fromOutflows(outflows, today);
  std::vector<YearMonth> measured = measuredMonths(today);
  std::vector<Category> categories = SqlCategoryRepository(database).categories(true);

  // Rates, balances and money now.
  ForecastRateMap rates;
  // Each currency gets one rate, however many accounts hold it. One without a usable rate stays
  // out of the map, and that absence is what convertible tests below.
  for (const AccountBalance& balance : balances) {
    const CurrencyCode& currency = balance.current.currency;
    if (currency == base || rates.count(currency)) continue;
    if (std::optional<FXRate> rate = table.rate(currency, today, kMaxRateAgeDays))
      rates.emplace(currency, *rate);
  }
  auto convertible = [&](const CurrencyCode& c) { return c == base || rates.count(c) > 0; };

  Forecast forecast{Money::zero(base), {}, std::nullopt, std::nullopt, 0, {}, {}, Money::zero(base),
                    Money::zero(base)};
  std::vector<AccountBalance> convertibleBalances;
  std::set<Uuid> budgetable;
  for (const AccountBalance& balance : balances) {
    if (!convertible(balance.current.currency)) continue;
    convertibleBalances.push_back(balance);
    if (!balance.account.type.isBudgetable(catalog)) continue;
    budgetable.insert(balance.account.id);
    // Reading the conversion without a check relies on the convertible test above; budgetable
    // accounts without a rate never get this far.
    forecast.now.minorUnits =
        forecastAdd(forecast.now.minorUnits, baseAmount(balance.current, base, rates)->minorUnits);
  }
  // The sign tells the direction: a person's balance of 500 adds 500 to owedToYou, one of -500
  // adds 500 to youOwe. Balances without a rate are passed over.
  for (const AccountBalance& balance : balances) {
    if (balance.account.type.builtInType() != BuiltInAccountType::person) continue;
    std::optional<Money> amount = baseAmount(balance.current, base, rates);
    if (!amount) continue;
    if (amount->minorUnits > 0) {
      forecast.owedToYou.minorUnits =
          forecastAdd(forecast.owedToYou.minorUnits, amount->minorUnits);
    } else {
      forecast.youOwe.minorUnits = subtracted(forecast.youOwe.minorUnits, amount->minorUnits);
    }
  }

  // The horizon.
  std::int64_t count = std::clamp<std::int64_t>(horizon, 1, maxHorizon);
  YearMonth first = YearMonth::of(today);
  // Today's month is the first of the count, hence one less to add: a count of 3 in March ends on
  // 31 May.
  CalendarDate endDate = first.addingMonths(count - 1).lastDay();
  CalendarDate tomorrow = today.addingDays(1);

  // Commitments, transfer months and the accounts they leave out.
  std::vector<const ScheduledTransaction*> active;
  // These pointers, and the commitments made from them, lead into `schedules`, which must not
  // change until the streams are spread.
  for (const ScheduledTransaction& schedule : schedules)
    if (!schedule.isPaused) active.push_back(&schedule);
  // For each account outside the budgetable ones that a commitment pays into from an everyday
  // account, the months in which it does. Debt payments are skipped in those months, as the
  // commitment already carries them.
  std::map<Uuid, std::set<YearMonth>> transferMonths;
  for (const ScheduledTransaction* schedule : active) {
    std::vector<const Entry*> sides = sideEntries(*schedule);
    bool leavesEveryday = std::any_of(sides.begin(), sides.end(), [&](const Entry* e) {
      return budgetable.count(e->accountID) && e->amount.minorUnits < 0;
    });
    if (!leavesEveryday) continue;
    std::vector<CalendarDate> due;
    bool dueRead = false;
    for (const Entry* e : sides) {
      if (e->amount.minorUnits <= 0 || budgetable.count(e->accountID)) continue;
      if (!dueRead) due = schedule->dueDates(tomorrow, endDate), dueRead = true;
      // The account gets its entry even when no due date falls within the horizon, and is then
      // still kept out of the spending accounts below.
      std::set<YearMonth>& months = transferMonths[e->accountID];
      for (const CalendarDate& date : due) months.insert(YearMonth::of(date));
    }
  }
  std::set<Uuid> excludedLiabilities;
  for (const DebtTerms& terms : debts) excludedLiabilities.insert(terms.accountID);
  for (const auto& [account, months] : transferMonths) excludedLiabilities.insert(account);
  // Spending is measured on the budgetable accounts and on liabilities with neither debt terms nor
  // incoming transfers; for those two kinds the payments are forecast instead.
  std::set<Uuid> spending = budgetable;
  for (const AccountBalance& balance : convertibleBalances)
    if (balance.account.type.isLiability(catalog) && !excludedLiabilities.count(balance.account.id))
      spending.insert(balance.account.id);

  std::vector<SubscriptionCandidate> subscriptions;
  for (const SubscriptionCandidate& candidate : candidates)
    if (!candidate.isDormant && spending.count(candidate.accountID))
      subscriptions.push_back(candidate);

  std::vector<detail::ActiveCommitment> commitments;
  for (const ScheduledTransaction* schedule : active) {
    // A transfer between two budgetable accounts cancels out: -200 and +200 give a flow of 0,
    // which adds nothing later. With the other side outside the set, the flow is -200.
    std::int64_t flow = 0;
    for (const Entry* e : sideEntries(*schedule)) {
      if (!budgetable.count(e->accountID)) continue;
      if (std::optional<Money> amount = baseAmount(e->amount, base, rates))
        flow = forecastAdd(flow, amount->minorUnits);
    }
    commitments.push_back({schedule, flow});
  }

  // Income that commitments bring, left out of the usual income.
  std::unordered_map<Uuid, CategoryKind> kinds;
  for (const Category& category : categories) kinds.emplace(category.id, category.kind);
  std::set<Uuid> excludedPayees, excludedCategories;
  // Only commitments that bring money in and fall due within the horizon count here. A payee, when
  // set, is excluded alone; the income categories of the template serve only where there is no
  // payee.
  for (const detail::ActiveCommitment& commitment : commitments) {
    if (commitment.flow <= 0 || commitment.schedule->dueDates(tomorrow, endDate).empty()) continue;
    const LedgerTransaction& tmpl = commitment.schedule->template_;
    if (tmpl.payeeID) {
      excludedPayees.insert(*tmpl.payeeID);
      continue;
    }
    for (const Entry& e : tmpl.entries) {
      if (!e.categoryID) continue;
      auto kind = kinds.find(*e.categoryID);
      if (kind != kinds.end() && kind->second == CategoryKind::income)
        excludedCategories.insert(*e.categoryID);
    }
  }

  detail::UsualFigures usual =
      detail::measureUsual(database, measured,
                           {today, base, table, spending, budgetable, recurrentPayees,
                            excludedPayees, excludedCategories});
  std::optional<TaxOutlook> outlook = TaxSummaryLoader{database}.outlook(today, base);
  detail::Streams streams =
      detail::spreadStreams({today, base, endDate, commitments, subscriptions, debts,
                             convertibleBalances, transferMonths, outlook, rates});

  // The months.
  std::int64_t usualSpending = std::max<std::int64_t>(usual.usualSpending.value_or(0), 0);
  // Like the spending above, a missing median counts as 0 and a negative one is raised to 0.
  std::int64_t usualIncome = std::max<std::int64_t>(usual.usualIncome.value_or(0), 0);
  std::int64_t known = forecast.now.minorUnits;
  std::int64_t withUsual = forecast.now.minorUnits;
  for (std::int64_t k = 0; k < count; ++k) {
    YearMonth month = first.addingMonths(k);
    std::int64_t income = amountIn(streams.income, month);
    std::int64_t committed = amountIn(streams.committed, month);
    std::int64_t debt = amountIn(streams.debts, month);
    std::int64_t tax = amountIn(streams.taxes, month);
    std::int64_t monthUsual = usualSpending;
    std::int64_t monthUsualIncome = usualIncome;
    // Only the rest of the current month is still to come. With usual spending of 30000 on day 20
    // of 30, the prorated share is 10000; if 24000 is already spent, 6000 is left and the smaller
    // figure wins. Having spent 35000 gives 0, not -5000. Income is not prorated: whatever has not
    // arrived yet is still expected.
    if (k == 0) {
      std::int64_t days = CalendarDate::daysInMonth(today.year, today.month);
      std::int64_t prorated =
          Money(usualSpending, base).multiplied(days - today.day, days).minorUnits;
      std::int64_t left = subtracted(usualSpending, usual.spentThisMonth);
      monthUsual = std::max<std::int64_t>(std::min(prorated, left), 0);
      monthUsualIncome = std::max<std::int64_t>(subtracted(usualIncome, usual.earnedThisMonth), 0);
    }
    std::int64_t outgoing = forecastAdd(forecastAdd(committed, debt), tax);
    std::int64_t net = subtracted(income, outgoing);
    // Both balances carry over from month to month. From 1000, a net of 150 makes `known` 1150;
    // with usual income of 300 and usual spending of 250, `withUsual` becomes 1200.
    known = forecastAdd(known, net);
    withUsual = forecastAdd(subtracted(forecastAdd(withUsual, monthUsualIncome), monthUsual), net);
    forecast.months.push_back({month, Money(income, base), Money(committed, base),
                               Money(debt, base), Money(tax, base), Money(monthUsual, base),
                               Money(monthUsualIncome, base), Money(known, base),
                               Money(withUsual, base)});
  }

  // Currencies.
  std::set<Uuid> debtAccounts;
  for (const DebtTerms& terms : debts) debtAccounts.insert(terms.accountID);
  // Starts from the currencies the measured months could not convert, which need not be those of
  // any balance.
  CurrencyCodeSet converted, unconvertible = usual.unconvertible;
  for (const AccountBalance& balance : balances) {
    const AccountType& type = balance.account.type;
    // Foreign currencies are reported only for accounts of the kinds that the forecast draws on.
    bool matters = type.isBudgetable(catalog) || type.isLiability(catalog) ||
                   debtAccounts.count(balance.account.id) ||
                   type.builtInType() == BuiltInAccountType::person;
    const CurrencyCode& currency = balance.current.currency;
    if (!matters || currency == base) continue;
    (rates.count(currency) ? converted : unconvertible).insert(currency);
  }
  forecast.converted = sortedCodes(converted);
  forecast.unconvertible = sortedCodes(unconvertible);

  // Below three measured months there are no medians and these fields stay empty, while
  // monthsMeasured still tells how many months there were.
  if (usual.usualSpending)
    forecast.usualMonthly = Money(std::max<std::int64_t>(*usual.usualSpending, 0), base);
  if (usual.usualIncome)
    forecast.usualIncomeMonthly = Money(std::max<std::int64_t>(*usual.usualIncome, 0), base);
  forecast.monthsMeasured = static_cast<std::int64_t>(measured.size());
  return forecast;
}

}  // namespace coffer
