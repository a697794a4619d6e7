// Report figures. Every report in a currency converts other currencies with
// the stored rates and lists the currencies it could not convert.
#pragma once

#include <cstddef>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/money/dated_money.h"
#include "core/receipts/product.h"
#include "core/support/uuid.h"

namespace coffer {

class ReportRepository {
 public:
  virtual ~ReportRepository() = default;

  // Spending as positive amounts; a refund counts on the date of what it refunds.
  virtual AggregateOutcome<std::vector<CategorySpend>> spendingByCategory(
      const CalendarDate& from, const CalendarDate& to, const CurrencyCode& currency) = 0;
  virtual AggregateOutcome<std::vector<CategorySpend>> incomeByCategory(
      const CalendarDate& from, const CalendarDate& to, const CurrencyCode& currency) = 0;
  // An empty list of months gives an empty result without reading.
  virtual AggregateOutcome<std::vector<MonthFlow>> monthFlows(const std::vector<YearMonth>& months,
                                                              const CurrencyCode& currency) = 0;
  virtual AggregateOutcome<PeriodSummary> periodSummary(const CalendarDate& from,
                                                        const CalendarDate& to,
                                                        const CurrencyCode& currency) = 0;
  // `months` ascending and without gaps; empty gives an empty result without reading.
  virtual AggregateOutcome<std::vector<NetWorthPoint>> netWorthHistory(
      const std::vector<YearMonth>& months, const CurrencyCode& currency) = 0;
  virtual std::vector<ProductPricePoint> pricePoints(const Uuid& productID) = 0;
  virtual std::vector<ProductSummary> productSummaries() = 0;
  // At most `limit` payees, most spent first; valuation categories left out.
  virtual AggregateOutcome<std::vector<MerchantSpend>> topMerchants(const CalendarDate& from,
                                                                    const CalendarDate& to,
                                                                    const CurrencyCode& currency,
                                                                    std::size_t limit) = 0;
  virtual AggregateOutcome<std::vector<RecurrenceObservation>> recurrenceObservations(
      const CalendarDate& from, const CalendarDate& to, const CurrencyCode& currency) = 0;
};

}  // namespace coffer
