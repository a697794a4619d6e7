// What the user's commitments cost each month: every active outgoing
// commitment, plus every live detected subscription of a payee that has no
// commitment yet, each as a monthly equivalent in one currency.
#pragma once

#include <vector>

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/rules/scheduled_transaction.h"
#include "core/rules/subscription_candidate.h"

namespace coffer {

struct CommitmentCost {
  CommitmentCost() = delete;

  // Counts the schedules with a next due date that are outgoing (transfers
  // pass but add nothing; income drops out), with their interval as stored,
  // then the candidates that are not dormant and whose payee no schedule
  // names (paused and finished ones included). Zero in `currency` when
  // nothing counts. Throws MoneyError CurrencyMismatch(currency, found) for
  // an amount in another currency, AmountOutOfBounds for an interval of 0 or
  // an equivalent or sum beyond int64.
  [[nodiscard]] static Money monthly(const std::vector<ScheduledTransaction>& schedules,
                                     const std::vector<SubscriptionCandidate>& subscriptions,
                                     const CurrencyCode& currency);
};

}  // namespace coffer
