// Two figures of the current month: what was spent so far against the
// usual by this day and for a whole month, and the money expected to be
// left at a date once the committed payments and income until then are
// counted.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/assistant/ledger_facts.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/dated_money.h"
#include "core/money/money.h"
#include "core/reports/month_figures.h"
#include "core/repositories/report_repository.h"
#include "core/rules/scheduled_transaction.h"
#include "db/access/app_database.h"
#include "db/figures/sql_report_repository.h"

namespace coffer {

struct MonthSoFarLoader {
  static constexpr std::int64_t monthsBack = 6;
  static constexpr std::int64_t needed = 3;

  AppDatabase database;
  // The space's reports over `database`, whose kept reads serve the next
  // read; none: a repository of this load's own.
  std::shared_ptr<SqlReportRepository> reports = nullptr;

  // All or nothing: the first failing read's error.
  MonthSoFar load(const CalendarDate& today, const CurrencyCode& currency) const;
};

struct MonthEndProjection {
  // Days of outgoing payments the subscription detection looks at.
  static constexpr std::int64_t historyDays = 730;
  // The pace of one-off spending is estimated from this day of the month on.
  static constexpr std::int64_t paceFromDay = 7;

  AppDatabase database;
  // The space's shared report reads, whose outflows are kept between reads;
  // none: a repository of its own over `database`.
  std::shared_ptr<ReportRepository> reports = nullptr;

  // The projection to `through` (the last day of today's month when none).
  // The money now is every budgetable account's current balance in
  // `currency`, converted at today's rate when held in another one; the
  // currencies without a usable rate are left out and listed. All or
  // nothing: the first failing read's error, MoneyError from the sums.
  AggregateOutcome<AssistantProjection> project(const CalendarDate& today,
                                                const std::optional<CalendarDate>& through,
                                                const CurrencyCode& currency,
                                                const std::optional<Money>& asked, bool pace) const;
  // The same with the schedules already read (SqlScheduleRepository's
  // schedules()).
  AggregateOutcome<AssistantProjection> project(
      const CalendarDate& today, const std::optional<CalendarDate>& through,
      const CurrencyCode& currency, const std::optional<Money>& asked, bool pace,
      const std::vector<ScheduledTransaction>& schedules) const;

 private:
  AggregateOutcome<AssistantProjection> projectWith(
      const CalendarDate& today, const std::optional<CalendarDate>& through,
      const CurrencyCode& currency, const std::optional<Money>& asked, bool pace,
      const std::vector<ScheduledTransaction>* schedules) const;
};

}  // namespace coffer
