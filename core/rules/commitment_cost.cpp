/*
 * Adds up positive monthly equivalents from two sources, the schedules first and then the detected
 * subscriptions, and leaves the total and its currency to Money::sum.
 */
#include "core/rules/commitment_cost.h"

#include <string>
#include <unordered_set>

#include "core/support/checked_int.h"
#include "core/support/uuid.h"

namespace coffer {

Money CommitmentCost::monthly(const std::vector<ScheduledTransaction>& schedules,
                              const std::vector<SubscriptionCandidate>& subscriptions,
                              const CurrencyCode& currency) {
  // Filled from every schedule before any is filtered, so a paused or finished one still keeps its
  // payee's subscription out of the total.
  std::unordered_set<Uuid> scheduledPayees;
  for (const ScheduledTransaction& schedule : schedules)
    if (schedule.template_.payeeID) scheduledPayees.insert(*schedule.template_.payeeID);

  std::vector<Money> equivalents;
  for (const ScheduledTransaction& schedule : schedules) {
    if (!schedule.nextDueDate() || schedule.template_.isTransfer()) continue;
    const std::optional<Money> amount = schedule.amount();
    // Outgoing amounts are negative, so -1200 goes on as 1200. Zero passes too, and a schedule
    // without an amount is skipped.
    if (!amount || amount->minorUnits > 0) continue;
    // The most negative count has no size.
    const std::optional<std::int64_t> size = checkedNegate(amount->minorUnits);
    if (!size) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(amount->minorUnits)});
    equivalents.push_back(schedule.recurrence.monthlyEquivalent(Money(*size, amount->currency)));
  }
  for (const SubscriptionCandidate& subscription : subscriptions)
    if (!subscription.isDormant && !scheduledPayees.contains(subscription.payeeID))
      equivalents.push_back(subscription.monthlyCost());
  return Money::sum(equivalents, currency);
}

}  // namespace coffer
