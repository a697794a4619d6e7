// The ledger's alerts of the last days, worked out afresh from the outflows,
// the detected recurring payments and the budget of the month: duplicate and
// unusual charges, price rises, and envelopes overspent or on pace to be.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "core/budget/budget_month.h"
#include "core/budget/ledger_alert.h"
#include "core/categories/suggestion_key.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/rules/subscription_candidate.h"

namespace coffer {

struct LedgerAlerts {
  LedgerAlerts() = delete;

  // Alerts are raised for what happened from this many days before today
  // through today.
  static constexpr std::int64_t lookBackDays = 30;
  // Pace projections start on this day of the month.
  static constexpr std::int64_t kFirstPaceDay = 7;

  // Every alert of the window whose key is not declined, duplicates first,
  // then exceeded limits, unusual charges, price rises and pace warnings;
  // within a kind newest first, then by key subject and proposal. No limit
  // alerts without a budget. Never fails.
  static std::vector<LedgerAlert> build(const std::vector<RecurrenceObservation>& observations,
                                        const std::vector<SubscriptionCandidate>& candidates,
                                        const std::optional<BudgetMonthSummary>& budget,
                                        const std::unordered_set<SuggestionKey>& declined,
                                        const CalendarDate& today);
  // The same from the duplicate and unusual charges already found, in the
  // order of ChargeAlerts' over the observations' groups.
  static std::vector<LedgerAlert> fromCharges(std::vector<LedgerAlert> charges,
                                              const std::vector<SubscriptionCandidate>& candidates,
                                              const std::optional<BudgetMonthSummary>& budget,
                                              const std::unordered_set<SuggestionKey>& declined,
                                              const CalendarDate& today);

  // Live recurring payments whose last charge, on or after `since`, cost more
  // than the one before; in the candidates' order.
  static std::vector<LedgerAlert> priceRises(const std::vector<SubscriptionCandidate>& candidates,
                                             const CalendarDate& since);

  // Categories of today's month that spent more than their envelope holds,
  // or, from day 7 to the day before the month's last, are on pace to; in
  // the summary's order.
  static std::vector<LedgerAlert> limits(const std::optional<BudgetMonthSummary>& budget,
                                         const CalendarDate& today);
};

}  // namespace coffer
