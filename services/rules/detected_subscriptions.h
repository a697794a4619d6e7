// The recurring payments found over the last 730 days for payees that have
// no commitment at all, straight from a space's database.
#pragma once

#include <optional>
#include <vector>

#include "core/budget/outflow_findings.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/repositories/report_repository.h"
#include "core/repositories/rule_repository.h"
#include "core/rules/scheduled_transaction.h"
#include "core/rules/subscription_candidate.h"
#include "db/access/app_database.h"

namespace coffer {

struct DetectedSubscriptions {
  DetectedSubscriptions() = delete;

  // The detector's candidates, in its order and dormant ones included, over
  // the outflows from today − 730 days through today converted into `base`,
  // leaving out every payee that a schedule names (paused and finished ones
  // included). The schedules are read only when none are given; an empty
  // list excludes nobody. Currencies that cannot be converted are not
  // reported. Throws what the reads throw.
  static std::vector<SubscriptionCandidate> load(
      const AppDatabase& database, const CalendarDate& today, const CurrencyCode& base,
      const std::optional<std::vector<ScheduledTransaction>>& schedules = std::nullopt);

  // The same over repositories: the schedules first, when they must be read.
  static std::vector<SubscriptionCandidate> load(
      ScheduleRepository& scheduleRepository, ReportRepository& reports, const CalendarDate& today,
      const CurrencyCode& base,
      const std::optional<std::vector<ScheduledTransaction>>& schedules = std::nullopt);

  // The first day of the outflows `load` reads.
  static CalendarDate firstDay(const CalendarDate& today);

  // The same over outflows already read, in date order; those before
  // `firstDay(today)` are left out.
  static std::vector<SubscriptionCandidate> fromOutflows(
      const std::vector<RecurrenceObservation>& outflows, const CalendarDate& today,
      const std::vector<ScheduledTransaction>& schedules);
  // The same from the findings over the outflows from `firstDay(today)`
  // through today.
  static std::vector<SubscriptionCandidate> fromFindings(
      const OutflowFindings& findings, const std::vector<ScheduledTransaction>& schedules);
};

}  // namespace coffer
