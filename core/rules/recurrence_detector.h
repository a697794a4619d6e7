// Finding payments that come back at a steady rhythm (subscriptions, rent,
// insurance) among plain outflow observations, without any commitment set up
// for them.
//
// Observations are grouped by payee and currency; a group is a candidate when
// it has enough charges on distinct days, every gap between them falls in one
// cadence band, and every amount lies within the tolerance of the median.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/rules/subscription_candidate.h"
#include "core/support/uuid.h"

namespace coffer {

struct RecurrenceDetector {
  RecurrenceDetector() = delete;

  // What every caller passes: three charges, each within 25 % of the median.
  static constexpr std::int64_t kMinimumCount = 3;
  static constexpr std::int64_t kTolerancePercent = 25;

  // Observations with an amount of zero or less, or of an excluded payee,
  // are skipped. The candidates come most expensive per month first, then by
  // payee identifier, then by currency code. Never fails.
  static std::vector<SubscriptionCandidate> subscriptionCandidates(
      const std::vector<RecurrenceObservation>& observations, const CalendarDate& today,
      const std::unordered_set<Uuid>& excluding, std::int64_t minimumCount,
      std::int64_t tolerancePercent);
  // Candidates in the order subscriptionCandidates gives them.
  static void putInOrder(std::vector<SubscriptionCandidate>& candidates);
};

}  // namespace coffer
