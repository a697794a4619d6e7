/*
 * Gathers the current month's overview by running the pace and pay day loaders, then reading the
 * summary and top payees only where the pace's read did not bring them. The unconvertible
 * currencies of these four sources are merged into one set. The stale reconciliation is worked out
 * separately, from the accounts and their statement dates.
 */
#include "services/reports/overview_details_loader.h"

#include <utility>
#include <vector>

#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_reconciliation_repository.h"
#include "services/reports/category_pace_loader.h"
#include "services/reports/until_payday_loader.h"

namespace coffer {

OverviewDetails OverviewDetailsLoader::load(const CalendarDate& today,
                                            const CurrencyCode& baseCurrency) const {
  CalendarDate first = YearMonth::of(today).firstDay();
  // The month so far's summary and merchants come with the pace's read
  // where it could give them, else are read after until pay day, in the
  // order their errors would come.
  CategoryPaceLoader::WithMonth withMonth =
      CategoryPaceLoader{database, std::dynamic_pointer_cast<SqlReportRepository>(reports)}
          .loadWithMonth(today, baseCurrency, false, merchantLimit);
  // A reference into `withMonth`, whose pace is moved out only in the return.
  CategoryPace& pace = withMonth.pace;
  UntilPayday untilPayday = UntilPaydayLoader{database, reports}.load(today, baseCurrency);
  // From here on `reports` is this local repository and no longer the member handed to the two
  // loaders above.
  SqlReportRepository reports(database);
  auto summary = withMonth.summary ? std::move(*withMonth.summary)
                                   : reports.periodSummary(first, today, baseCurrency);
  auto merchants = withMonth.merchants
                       ? std::move(*withMonth.merchants)
                       : reports.topMerchants(first, today, baseCurrency, merchantLimit);
  std::vector<MerchantSpend> top;
  // Payees whose total is zero or negative are dropped after the limit was applied, so fewer than
  // merchantLimit may remain.
  for (MerchantSpend& merchant : merchants.value)
    if (merchant.total.minorUnits > 0) top.push_back(std::move(merchant));
  std::optional<OverviewDetails::StaleReconciliation> stale = staleReconciliation(today);

  // The sets are merged before the return moves `pace` and `untilPayday` away.
  CurrencyCodeSet unconvertible = pace.unconvertible;
  unconvertible.insert(untilPayday.unconvertible.begin(), untilPayday.unconvertible.end());
  unconvertible.insert(summary.unconvertible.begin(), summary.unconvertible.end());
  unconvertible.insert(merchants.unconvertible.begin(), merchants.unconvertible.end());
  return {std::move(pace),
          std::move(untilPayday),
          {summary.value.income, summary.value.expense},
          std::move(top),
          stale,
          std::move(unconvertible)};
}

std::optional<OverviewDetails::StaleReconciliation> OverviewDetailsLoader::staleReconciliation(
    const CalendarDate& today) const {
  std::vector<Account> accounts = SqlAccountRepository(database).accounts(false);
  SqlReconciliationRepository reconciliations(database);
  std::optional<OverviewDetails::StaleReconciliation> kept;
  for (const Account& account : accounts) {
    std::optional<CalendarDate> latest;
    for (const Reconciliation& r : reconciliations.reconciliations(account.id))
      if (!latest || r.statementDate > *latest) latest = r.statementDate;
    // An account without a reconciliation is passed over, not taken as stale. Exactly 60 days is
    // still fresh; 61 is stale.
    if (!latest || latest->days(today) <= staleAfterDays) continue;
    // The strict comparison keeps the earlier account when two dates are equal.
    if (!kept || *latest < kept->reconciledOn) kept = {account.id, *latest};
  }
  return kept;
}

}  // namespace coffer
