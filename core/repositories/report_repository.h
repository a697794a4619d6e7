// Report figures. Every report in a currency converts other currencies with
// the stored rates and lists the currencies it could not convert.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/budget/outflow_findings.h"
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
  // What the detectors find in recurrenceObservations(from, today,
  // currency), through `today`. Here from that read; a repository that keeps
  // the outflows between reads works out again only what a change touched.
  virtual std::shared_ptr<const OutflowFindings> outflowFindings(const CalendarDate& from,
                                                                 const CalendarDate& today,
                                                                 const CurrencyCode& currency) {
    auto read = recurrenceObservations(from, today, currency);
    return OutflowFindings::of(
        {std::make_shared<const std::vector<RecurrenceObservation>>(std::move(read.value))},
        std::move(read.unconvertible), today);
  }

  struct SpendingAndSummaries {
    std::vector<AggregateOutcome<std::vector<CategorySpend>>> spending;
    std::vector<AggregateOutcome<PeriodSummary>> summaries;
    // Of the merchants asked, when they were.
    std::optional<AggregateOutcome<std::vector<MerchantSpend>>> merchants;

    friend bool operator==(const SpendingAndSummaries&, const SpendingAndSummaries&) = default;
  };
  // A topMerchants read to give along: its first and last day and limit.
  struct MerchantsAsked {
    std::pair<CalendarDate, CalendarDate> period;
    std::size_t limit = 0;
  };
  // spendingByCategory of each of `spending`, periodSummary of each of
  // `summaries` (first and last day) and topMerchants of `merchants` from
  // one read; nothing when the repository reads them one after the other or
  // cannot promise their answers so (then the caller asks for each). Throws
  // a failure of the file or the engine, which the reads one by one would
  // meet too.
  virtual std::optional<SpendingAndSummaries> spendingAndSummaries(
      const std::vector<std::pair<CalendarDate, CalendarDate>>& /*spending*/,
      const std::vector<std::pair<CalendarDate, CalendarDate>>& /*summaries*/,
      const CurrencyCode& /*currency*/,
      const std::optional<MerchantsAsked>& /*merchants*/ = std::nullopt) {
    return std::nullopt;
  }
};

}  // namespace coffer
