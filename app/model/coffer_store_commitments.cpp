#include <set>

#include "app/model/coffer_store.h"
#include "core/rules/commitment_cost.h"
#include "core/rules/commitment_lists.h"

namespace coffer {

std::vector<ScheduledTransaction> CofferStore::dueCommitments() const {
  return CommitmentLists::due(schedules(), today_);
}

std::vector<ScheduledTransaction> CofferStore::upcomingCommitments(std::int64_t days) const {
  return CommitmentLists::upcoming(schedules(), today_, days);
}

std::vector<ScheduledTransaction> CofferStore::laterCommitments() const {
  return CommitmentLists::later(schedules(), today_);
}

std::vector<ScheduledTransaction> CofferStore::incomeCommitments() const {
  return CommitmentLists::income(schedules(), today_);
}

std::vector<ScheduledTransaction> CofferStore::inactiveCommitments() const {
  return CommitmentLists::inactive(schedules(), today_);
}

std::vector<SubscriptionCandidate> CofferStore::spottedSubscriptions() const {
  std::vector<SubscriptionCandidate> spotted;
  for (const SubscriptionCandidate& charge : subscriptions()) {
    if (!charge.isDormant) spotted.push_back(charge);
  }
  return spotted;
}

std::vector<SubscriptionCandidate> CofferStore::lapsedSubscriptions() const {
  std::vector<SubscriptionCandidate> lapsed;
  for (const SubscriptionCandidate& charge : subscriptions()) {
    if (charge.isDormant) lapsed.push_back(charge);
  }
  return lapsed;
}

std::int64_t CofferStore::monthlyCommitmentCount() const {
  std::int64_t count = 0;
  std::set<Uuid> payees;
  for (const ScheduledTransaction& schedule : schedules()) {
    if (schedule.template_.payeeID) payees.insert(*schedule.template_.payeeID);
    if (schedule.nextDueDate() && !schedule.template_.isTransfer() && !schedule.isIncome()) ++count;
  }
  for (const SubscriptionCandidate& charge : subscriptions()) {
    if (!charge.isDormant && !payees.contains(charge.payeeID)) ++count;
  }
  return count;
}

std::optional<Money> CofferStore::monthlyCommitmentTotal() const {
  try {
    return CommitmentCost::monthly(schedules(), subscriptions(), baseCurrency());
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

CurrencyCode CofferStore::baseCurrency() const {
  return environment_ ? environment_->baseCurrency : CurrencyCode::eur();
}

}  // namespace coffer
