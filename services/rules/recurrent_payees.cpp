/*
 * Cuts a list of outflows to a window of 24 calendar months ending today, runs the recurrence
 * detector over it and reduces the candidates to a set of payee ids. Both entry points take the
 * start of the window from firstDay, so the range read and the range filtered agree.
 */
#include "services/rules/recurrent_payees.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/rules/recurrence_detector.h"

namespace coffer {

CalendarDate RecurrentPayees::firstDay(const CalendarDate& today) {
  // With today at 15 March 2025, 23 months back is April 2023, so the window opens on 1 April
  // 2023.
  return YearMonth::of(today).addingMonths(-23).firstDay();
}

std::set<Uuid> RecurrentPayees::fromOutflows(const std::vector<RecurrenceObservation>& outflows,
                                             const CalendarDate& today) {
  const CalendarDate from = firstDay(today);
  std::vector<RecurrenceObservation> window;
  // Both ends are inclusive, and copy_if keeps the date order of the input.
  std::copy_if(outflows.begin(), outflows.end(), std::back_inserter(window),
               [&](const RecurrenceObservation& o) { return o.date >= from && o.date <= today; });
  const auto candidates = RecurrenceDetector::subscriptionCandidates(
      window, today, {}, RecurrenceDetector::kMinimumCount, RecurrenceDetector::kTolerancePercent);
  std::set<Uuid> payees;
  // A payee with several candidates ends up in the set once.
  for (const SubscriptionCandidate& candidate : candidates) payees.insert(candidate.payeeID);
  return payees;
}

AggregateOutcome<std::set<Uuid>> RecurrentPayees::load(ReportRepository& reports,
                                                       const CalendarDate& today,
                                                       const CurrencyCode& base) {
  const auto observations = reports.recurrenceObservations(firstDay(today), today, base);
  return {fromOutflows(observations.value, today), observations.unconvertible};
}

}  // namespace coffer
