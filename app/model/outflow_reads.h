// The reads a reload takes from the outflows of the last two years: the
// spotted subscriptions and the ledger's alerts, from one read of them.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "app/model/app_environment.h"
#include "core/budget/ledger_alert.h"
#include "core/dates/calendar_date.h"
#include "core/rules/scheduled_transaction.h"
#include "core/rules/subscription_candidate.h"
#include "core/support/uuid.h"

namespace coffer::store_internal {

struct OutflowsRead {
  std::vector<SubscriptionCandidate> subscriptions;
  // None when their reads failed.
  std::optional<std::vector<LedgerAlert>> alerts;
};

// Both from one read of the outflows; `schedules` the held commitments.
// Throws when the outflows cannot be read.
OutflowsRead readSubscriptionsAndAlerts(AppEnvironment& environment, const CalendarDate& today,
                                        const std::vector<ScheduledTransaction>& schedules);

// The payees that recur: those of the commitments and of the subscriptions.
std::set<Uuid> recurrentPayeesOf(const std::vector<ScheduledTransaction>& schedules,
                                 const std::vector<SubscriptionCandidate>& subscriptions);

}  // namespace coffer::store_internal
