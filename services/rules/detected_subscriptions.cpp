/*
 * Finds recurring payments whose payee has no schedule yet. Both load overloads end in
 * fromFindings, which filters findings the report repository provides, while fromOutflows runs the
 * detector itself on outflows the caller already has. Both routes share firstDay for the window
 * and payeesOf for the exclusions.
 */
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
  // Refers to the caller's list without copying it, or to stored, which therefore has to live as
  // long as this reference.
  const std::vector<ScheduledTransaction>& commitments = schedules ? *schedules : stored;
  return fromFindings(*reports.outflowFindings(firstDay(today), today, base), commitments);
}

CalendarDate DetectedSubscriptions::firstDay(const CalendarDate& today) {
  // Counts days, not calendar years: from 1 March 2025 it gives 2 March 2023, because 29 February
  // 2024 lies between.
  return today.addingDays(-730);
}

namespace {

// Schedules without a payee exclude nobody, and several for one payee count once.
std::unordered_set<Uuid> payeesOf(const std::vector<ScheduledTransaction>& schedules) {
  std::unordered_set<Uuid> payees;
  for (const ScheduledTransaction& schedule : schedules)
    if (schedule.template_.payeeID) payees.insert(*schedule.template_.payeeID);
  return payees;
}

}  // namespace

std::vector<SubscriptionCandidate> DetectedSubscriptions::fromFindings(
    const OutflowFindings& findings, const std::vector<ScheduledTransaction>& schedules) {
  return findings.candidates(payeesOf(schedules));
}

std::vector<SubscriptionCandidate> DetectedSubscriptions::fromOutflows(
    const std::vector<RecurrenceObservation>& outflows, const CalendarDate& today,
    const std::vector<ScheduledTransaction>& schedules) {
  const CalendarDate from = firstDay(today);
  std::vector<RecurrenceObservation> window;
  // Keeps both boundary days and drops later outflows too. Copying preserves the input's date
  // order.
  std::copy_if(outflows.begin(), outflows.end(), std::back_inserter(window),
               [&](const RecurrenceObservation& o) { return o.date >= from && o.date <= today; });
  return RecurrenceDetector::subscriptionCandidates(window, today, payeesOf(schedules),
                                                    RecurrenceDetector::kMinimumCount,
                                                    RecurrenceDetector::kTolerancePercent);
}

}  // namespace coffer
