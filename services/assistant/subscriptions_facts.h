// The assistant's answer about recurring payments that no commitment
// covers: the list, the stopped ones, the next charges, the yearly cost and
// the price changes; and the detection the commitments answer shares.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/assistant/assistant_plan.h"
#include "core/assistant/commitment_facts.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/rules/scheduled_transaction.h"
#include "core/rules/subscription_candidate.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// The payments recurring over the 730 days up to `today`, converted into
// `currency`, leaving out the payees of the commitments' templates; in the
// detector's order, dormant ones included. Throws what the read throws.
std::vector<SubscriptionCandidate> detectSubscriptions(
    const CalendarDate& today, const CurrencyCode& currency,
    const std::vector<ScheduledTransaction>& commitments, const AppDatabase& database);

// One row of a candidate, named from `names`. Its yearly figure (absent when
// dormant) is the monthly equivalent, then × 12, each settled to whole minor
// units. Throws MoneyError AmountOutOfBounds when a figure leaves int64.
AssistantSubscription assistantSubscription(const SubscriptionCandidate& candidate,
                                            const std::unordered_map<Uuid, std::string>& names);

// Reads the commitments, detects, reads the payees. `narrowedTo` holds
// payees and categories; empty keeps every candidate. Rethrows the reads'
// errors and the row's MoneyError.
AssistantAnswer subscriptionsFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                                   AssistantSubscriptionsKind kind,
                                   const std::set<Uuid>& narrowedTo);

}  // namespace coffer
