/*
 * Answers questions about commitments directly from the store's schedules and subscription
 * candidates, without a background step. The list methods pass the schedules and the store's
 * current day to CommitmentLists, and the count and the total combine schedules with candidates.
 * baseCurrency supplies the currency that the total is computed in.
 */
#include <set>

#include "app/model/coffer_store.h"
#include "core/rules/commitment_cost.h"
#include "core/rules/commitment_lists.h"

namespace coffer {

std::vector<ScheduledTransaction> StoreCommitments::dueCommitments() const {
  return CommitmentLists::due(store_.schedules(), store_.today_);
}

std::vector<ScheduledTransaction> StoreCommitments::upcomingCommitments(std::int64_t days) const {
  return CommitmentLists::upcoming(store_.schedules(), store_.today_, days);
}

std::vector<ScheduledTransaction> StoreCommitments::laterCommitments() const {
  return CommitmentLists::later(store_.schedules(), store_.today_);
}

std::vector<ScheduledTransaction> StoreCommitments::incomeCommitments() const {
  return CommitmentLists::income(store_.schedules(), store_.today_);
}

std::vector<ScheduledTransaction> StoreCommitments::inactiveCommitments() const {
  return CommitmentLists::inactive(store_.schedules(), store_.today_);
}

std::vector<SubscriptionCandidate> StoreCommitments::spottedSubscriptions() const {
  std::vector<SubscriptionCandidate> spotted;
  for (const SubscriptionCandidate& charge : store_.subscriptions()) {
    // Together with lapsedSubscriptions this splits the candidates in two by isDormant, so each
    // one appears in exactly one of the lists.
    if (!charge.isDormant) spotted.push_back(charge);
  }
  return spotted;
}

std::vector<SubscriptionCandidate> StoreCommitments::lapsedSubscriptions() const {
  std::vector<SubscriptionCandidate> lapsed;
  for (const SubscriptionCandidate& charge : store_.subscriptions()) {
    if (charge.isDormant) lapsed.push_back(charge);
  }
  return lapsed;
}

std::int64_t StoreCommitments::monthlyCommitmentCount() const {
  std::int64_t count = 0;
  std::set<Uuid> payees;
  for (const ScheduledTransaction& schedule : store_.schedules()) {
    // Collected before the filter below, so a schedule that is not counted itself, such as one
    // without a next due date, still keeps its payee's candidate out of the count.
    if (schedule.template_.payeeID) payees.insert(*schedule.template_.payeeID);
    if (schedule.nextDueDate() && !schedule.template_.isTransfer() && !schedule.isIncome()) ++count;
  }
  for (const SubscriptionCandidate& charge : store_.subscriptions()) {
    // A charge whose payee has a schedule would otherwise count twice. With one counted schedule
    // for payee A and active candidates for A and B, the result is 2.
    if (!charge.isDormant && !payees.contains(charge.payeeID)) ++count;
  }
  return count;
}

std::optional<Money> StoreCommitments::monthlyCommitmentTotal() const {
  try {
    return CommitmentCost::monthly(store_.schedules(), store_.subscriptions(),
                                   store_.baseCurrency());
  } catch (const MoneyError&) {
    // None means that the total could not be worked out, which differs from a total of zero. Other
    // kinds of exception pass through.
    return std::nullopt;
  }
}

CurrencyCode CofferStore::baseCurrency() const {
  // Callers get a usable currency even before an environment exists.
  return environment_ ? environment_->baseCurrency : CurrencyCode::eur();
}

}  // namespace coffer
