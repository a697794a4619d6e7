// Report figures read from a space's database: totals per category, period
// and month, month-end net worth, the biggest merchants, the outflows behind
// recurring payments, and what products cost over time.
//
// Every money figure is given in the base currency a call passes; amounts in
// other currencies are converted with the stored rates at the date they
// belong to (a rate at most 365 days older), and a currency without a usable
// rate is left out and named in the outcome. Each call runs in one read.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/ledger/ledger_flow.h"
#include "core/receipts/product.h"
#include "core/repositories/report_repository.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/figures/converted_days_memo.h"
#include "db/figures/net_worth_memo.h"
#include "db/figures/other_days_memo.h"
#include "db/figures/recurrence_memo.h"

namespace coffer {

class SqlReportRepository : public ReportRepository {
 public:
  explicit SqlReportRepository(AppDatabase database) : database(std::move(database)) {}

  // Categories of kind expense with what was spent in them from `from` to
  // `to` (both included), net of refunds, largest first, then by name; a
  // refund counts on the date of the live purchase it refunds. Categories
  // that net to zero or less are left out (their unconvertible currencies
  // still count). CofferDBError CorruptRow "category" for a stored date or
  // category id that does not read.
  AggregateOutcome<std::vector<CategorySpend>> spendingByCategory(
      const CalendarDate& from, const CalendarDate& to, const CurrencyCode& base) override;
  // Categories of kind income with what came in, as positive totals, each
  // entry on its own transaction's date. Errors as spendingByCategory.
  AggregateOutcome<std::vector<CategorySpend>> incomeByCategory(const CalendarDate& from,
                                                                const CalendarDate& to,
                                                                const CurrencyCode& base) override;
  // Income and expense of each listed month, in the given order; a refund
  // counts in its own month, so an expense may be negative. CorruptRow
  // "ledgerTransaction" for a date that does not read.
  AggregateOutcome<std::vector<MonthFlow>> monthFlows(const std::vector<YearMonth>& months,
                                                      const CurrencyCode& base) override;
  // Income and expense of the range (refunds on their purchase's date) and
  // its number of days. CorruptRow "category" for a date that does not read.
  AggregateOutcome<PeriodSummary> periodSummary(const CalendarDate& from, const CalendarDate& to,
                                                const CurrencyCode& base) override;
  // periodSummary and then monthFlows, as those give them and failing as
  // they would; a long period and its months are read in one walk of the
  // entries.
  std::pair<AggregateOutcome<PeriodSummary>, AggregateOutcome<std::vector<MonthFlow>>>
  periodSummaryAndMonthFlows(const CalendarDate& from, const CalendarDate& to,
                             const std::vector<YearMonth>& months, const CurrencyCode& base);

  // spendingByCategory of each of `spending`, periodSummary of each of
  // `summaries` (first and last day) and topMerchants of `merchants`, as
  // those give them, read in one walk of the transactions from the earliest
  // day to the latest with one load of the rates. Nothing where that walk
  // cannot promise their answers (a stored value of an unexpected type,
  // sums that could leave the 64-bit range) or where a figure fails: the
  // reads one by one then give their own answers and errors.
  std::optional<SpendingAndSummaries> spendingAndSummaries(
      const std::vector<std::pair<CalendarDate, CalendarDate>>& spending,
      const std::vector<std::pair<CalendarDate, CalendarDate>>& summaries, const CurrencyCode& base,
      const std::optional<MerchantsAsked>& merchants = std::nullopt) override;

  // The balance of every live, unarchived account at the end of each month,
  // converted at the month's last day; each point names its own missing
  // currencies.
  AggregateOutcome<std::vector<NetWorthPoint>> netWorthHistory(const std::vector<YearMonth>& months,
                                                               const CurrencyCode& base) override;
  // What was spent per payee (net of refunds and income from it, valuation
  // categories left out), largest first, then by name; at most `limit`.
  // Spending without a payee is one merchant without id and name.
  // CorruptRow "payee" for a date that does not read.
  AggregateOutcome<std::vector<MerchantSpend>> topMerchants(const CalendarDate& from,
                                                            const CalendarDate& to,
                                                            const CurrencyCode& base,
                                                            std::size_t limit) override;
  // Every account-side outflow of a live transaction with a payee in the
  // range, by date, then transaction id; one per outgoing entry. CorruptRow
  // for a date or id that does not read.
  AggregateOutcome<std::vector<RecurrenceObservation>> recurrenceObservations(
      const CalendarDate& from, const CalendarDate& to, const CurrencyCode& base) override;
  // From the kept outflows, worked out again only where a commit touched.
  std::shared_ptr<const OutflowFindings> outflowFindings(const CalendarDate& from,
                                                         const CalendarDate& today,
                                                         const CurrencyCode& base) override;

  // The product's lines of kind product outside the trash, by transaction
  // date, then line order, then line id. A date that does not parse fails
  // the read (CofferDBError CorruptRow "ledgerTransaction"); a payee or
  // unit that does not read is none.
  std::vector<ProductPricePoint> pricePoints(const Uuid& productID) override;
  // Per product with lines of kind product outside the trash: how many such
  // lines, and the latest one (latest date, then highest line order, then
  // greatest line id). Latest purchase first, then by product id. Deleted
  // products count too. CorruptRow for a product id or date that does not
  // read.
  std::vector<ProductSummary> productSummaries() override;

 private:
  AppDatabase database;
  // The outflows read last, for the next read of the same window.
  std::shared_ptr<detail::RecurrenceMemo> recurrenceMemo_ =
      std::make_shared<detail::RecurrenceMemo>();
  // The other currencies' day sums read last, for the next read of a span.
  std::shared_ptr<detail::OtherDaysMemo> otherDaysMemo_ = std::make_shared<detail::OtherDaysMemo>();
  // The same converted and summed by period, for the next read of the same
  // periods.
  std::shared_ptr<detail::ConvertedDaysMemo> convertedDaysMemo_ =
      std::make_shared<detail::ConvertedDaysMemo>();
  // The trend's kept account day sums read last, for its next read.
  std::shared_ptr<detail::NetWorthMemo> netWorthMemo_ = std::make_shared<detail::NetWorthMemo>();
};

}  // namespace coffer
