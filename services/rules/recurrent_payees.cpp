#include "services/rules/recurrent_payees.h"

#include <vector>

#include "core/rules/recurrence_detector.h"

namespace coffer {

AggregateOutcome<std::set<Uuid>> RecurrentPayees::load(ReportRepository& reports,
                                                       const CalendarDate& today,
                                                       const CurrencyCode& base) {
  const CalendarDate from = YearMonth::of(today).addingMonths(-23).firstDay();
  const auto observations = reports.recurrenceObservations(from, today, base);
  const auto candidates = RecurrenceDetector::subscriptionCandidates(
      observations.value, today, {}, RecurrenceDetector::kMinimumCount,
      RecurrenceDetector::kTolerancePercent);
  std::set<Uuid> payees;
  for (const SubscriptionCandidate& candidate : candidates) payees.insert(candidate.payeeID);
  return {std::move(payees), observations.unconvertible};
}

}  // namespace coffer
