#include "services/rules/detected_subscriptions.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "core/rules/recurrence_detector.h"
#include "core/support/uuid.h"
#include "db/figures/sql_report_repository.h"
#include "db/repositories/sql_schedule_repository.h"

namespace coffer {

std::vector<SubscriptionCandidate> DetectedSubscriptions::load(
    const AppDatabase& database, const CalendarDate& today, const CurrencyCode& base,
    const std::optional<std::vector<ScheduledTransaction>>& schedules) {
  SqlScheduleRepository scheduleRepository(database);
  SqlReportRepository reports(database);
  return load(scheduleRepository, reports, today, base, schedules);
}

std::vector<SubscriptionCandidate> DetectedSubscriptions::load(
    ScheduleRepository& scheduleRepository, ReportRepository& reports, const CalendarDate& today,
    const CurrencyCode& base, const std::optional<std::vector<ScheduledTransaction>>& schedules) {
  std::vector<ScheduledTransaction> stored;
  if (!schedules) stored = scheduleRepository.schedules();
  const std::vector<ScheduledTransaction>& commitments = schedules ? *schedules : stored;
  const auto observations = reports.recurrenceObservations(firstDay(today), today, base);
  return fromOutflows(observations.value, today, commitments);
}

CalendarDate DetectedSubscriptions::firstDay(const CalendarDate& today) {
  return today.addingDays(-730);
}

std::vector<SubscriptionCandidate> DetectedSubscriptions::fromOutflows(
    const std::vector<RecurrenceObservation>& outflows, const CalendarDate& today,
    const std::vector<ScheduledTransaction>& schedules) {
  const CalendarDate from = firstDay(today);
  std::vector<RecurrenceObservation> window;
  std::copy_if(outflows.begin(), outflows.end(), std::back_inserter(window),
               [&](const RecurrenceObservation& o) { return o.date >= from && o.date <= today; });
  std::unordered_set<Uuid> excluded;
  for (const ScheduledTransaction& schedule : schedules)
    if (schedule.template_.payeeID) excluded.insert(*schedule.template_.payeeID);
  return RecurrenceDetector::subscriptionCandidates(window, today, excluded,
                                                    RecurrenceDetector::kMinimumCount,
                                                    RecurrenceDetector::kTolerancePercent);
}

}  // namespace coffer
