// In-memory repositories for service tests: they hand back what a test puts
// in them and note what the service asked for.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/money/dated_money.h"
#include "core/repositories/report_repository.h"
#include "core/repositories/rule_repository.h"
#include "core/rules/scheduled_transaction.h"

namespace coffer::testing {

// Recurrence observations only; every other report is not expected.
class RecordingReports final : public ReportRepository {
 public:
  // Defaulted equality compares both dates and the currency, so a test can check `asked` against a
  // list of expected windows in one comparison.
  struct Window {
    CalendarDate from;
    CalendarDate to;
    CurrencyCode currency;
    friend bool operator==(const Window&, const Window&) = default;
  };

  // Handed back whole whatever window is asked for: nothing here filters by date or currency, so a
  // test must put in just what the service should receive for that window.
  std::vector<RecurrenceObservation> observations;
  // Travels beside the observations as the second part of the outcome, which lets a test play the
  // case where some currencies could not be converted.
  CurrencyCodeSet unconvertible;
  // One entry per call in call order, repeats included. Nothing here empties it, and no lock
  // guards it, so calls must not overlap.
  std::vector<Window> asked;

  // Notes the window first, then answers from the two fields, which stay as they were; a second
  // call with the same fields gives the same answer and adds another window.
  AggregateOutcome<std::vector<RecurrenceObservation>> recurrenceObservations(
      const CalendarDate& from, const CalendarDate& to, const CurrencyCode& currency) override {
    asked.push_back({from, to, currency});
    return {observations, unconvertible};
  }

  // Throws rather than returning an empty outcome, which a service could take for a period without
  // spending and carry on.
  AggregateOutcome<std::vector<CategorySpend>> spendingByCategory(const CalendarDate&,
                                                                  const CalendarDate&,
                                                                  const CurrencyCode&) override {
    throw std::logic_error("not expected");
  }
  AggregateOutcome<std::vector<CategorySpend>> incomeByCategory(const CalendarDate&,
                                                                const CalendarDate&,
                                                                const CurrencyCode&) override {
    throw std::logic_error("not expected");
  }
  AggregateOutcome<std::vector<MonthFlow>> monthFlows(const std::vector<YearMonth>&,
                                                      const CurrencyCode&) override {
    throw std::logic_error("not expected");
  }
  AggregateOutcome<PeriodSummary> periodSummary(const CalendarDate&, const CalendarDate&,
                                                const CurrencyCode&) override {
    throw std::logic_error("not expected");
  }
  AggregateOutcome<std::vector<NetWorthPoint>> netWorthHistory(const std::vector<YearMonth>&,
                                                               const CurrencyCode&) override {
    throw std::logic_error("not expected");
  }
  std::vector<ProductPricePoint> pricePoints(const Uuid&) override {
    throw std::logic_error("not expected");
  }
  std::vector<ProductSummary> productSummaries() override {
    throw std::logic_error("not expected");
  }
  AggregateOutcome<std::vector<MerchantSpend>> topMerchants(const CalendarDate&,
                                                            const CalendarDate&,
                                                            const CurrencyCode&,
                                                            std::size_t) override {
    throw std::logic_error("not expected");
  }
};

// Lists the schedules a test gives it and counts the reads; writes are not expected.
class CountingSchedules final : public ScheduleRepository {
 public:
  // Returned in the order the test put them in, paused or not; the class neither sorts nor
  // filters.
  std::vector<ScheduledTransaction> stored;
  int reads = 0;

  std::vector<ScheduledTransaction> schedules() override {
    // Counts calls, not schedules: two calls over three stored schedules leave `reads` at 2, and a
    // call with nothing stored still counts.
    ++reads;
    return stored;
  }
  // Leaves `stored` untouched, as do the other writes below, so later reads still see what the
  // test set.
  void save(const ScheduledTransaction&) override { throw std::logic_error("not expected"); }
  bool deleteSchedule(const Uuid&) override { throw std::logic_error("not expected"); }
  LedgerTransaction recordOccurrence(const ScheduledTransaction&, const CalendarDate&) override {
    throw std::logic_error("not expected");
  }
  // A plain false would look like an ordinary answer to the service; throwing keeps an unplanned
  // write from passing as one.
  bool advance(const Uuid&, std::int64_t) override { throw std::logic_error("not expected"); }
  bool setPaused(const Uuid&, bool) override { throw std::logic_error("not expected"); }
};

}  // namespace coffer::testing
