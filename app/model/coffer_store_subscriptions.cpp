#include "app/model/coffer_store_internal.h"
#include "core/rules/commitment_cost.h"
#include "core/support/interface_texts.h"
#include "services/rules/detected_subscriptions.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::readyVoid;

namespace {

std::set<Uuid> payeesOfSchedules(const std::vector<ScheduledTransaction>& schedules) {
  std::set<Uuid> payees;
  for (const auto& schedule : schedules) {
    if (schedule.template_.payeeID) payees.insert(*schedule.template_.payeeID);
  }
  return payees;
}

bool isActiveSpending(const ScheduledTransaction& schedule) {
  if (!schedule.nextDueDate() || schedule.template_.isTransfer()) return false;
  const auto amount = schedule.amount();
  return !amount || amount->minorUnits <= 0;
}

}  // namespace

QFuture<void> CofferStore::refreshSubscriptions(AppEnvironment environment) {
  return inBackground(*this,
                      [environment, day = today_, schedules = schedules()] {
                        return DetectedSubscriptions::load(*environment.schedules,
                                                           *environment.reports, day,
                                                           environment.baseCurrency, schedules);
                      })
      .then(this, [this](Attempt<std::vector<SubscriptionCandidate>> outcome) {
        if (!outcome.value) {
          logStoreFailure("subscription detection failed");
          return;
        }
        std::set<Uuid> recurrent = payeesOfSchedules(schedules());
        for (const auto& candidate : *outcome.value) recurrent.insert(candidate.payeeID);
        commitmentsArea_.setSubscriptions(std::move(*outcome.value));
        commitmentsArea_.setRecurrentPayees(std::move(recurrent));
      });
}

std::vector<SubscriptionCandidate> CofferStore::liveSubscriptions() const {
  std::vector<SubscriptionCandidate> live;
  for (const auto& candidate : subscriptions()) {
    if (!candidate.isDormant) live.push_back(candidate);
  }
  return live;
}

std::vector<SubscriptionCandidate> CofferStore::dormantSubscriptions() const {
  std::vector<SubscriptionCandidate> dormant;
  for (const auto& candidate : subscriptions()) {
    if (candidate.isDormant) dormant.push_back(candidate);
  }
  return dormant;
}

std::int64_t CofferStore::subscriptionCount() const {
  const std::set<Uuid> scheduled = payeesOfSchedules(schedules());
  std::int64_t count = 0;
  for (const auto& schedule : schedules()) count += isActiveSpending(schedule) ? 1 : 0;
  for (const auto& candidate : subscriptions()) {
    if (!candidate.isDormant && !scheduled.contains(candidate.payeeID)) ++count;
  }
  return count;
}

std::optional<Money> CofferStore::subscriptionMonthlyCost() const {
  const CurrencyCode currency = environment_ ? environment_->baseCurrency : CurrencyCode::eur();
  try {
    return CommitmentCost::monthly(schedules(), liveSubscriptions(), currency);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QFuture<void> CofferStore::commitSubscription(SubscriptionCandidate candidate, std::string name) {
  if (!candidate.categoryID) {
    writesArea_.setWriteFailure(localizedInAppLanguage(
        "That charge has no category yet. Give it one in Transactions, then come back."));
    return readyVoid();
  }
  if (!environment_) return readyVoid();
  return inBackground(*this,
                      [schedules = environment_->schedules, candidate, name = std::move(name)] {
                        const ScheduledTransaction schedule{
                            .id = Uuid::random(),
                            .name = name,
                            .recurrence = Recurrence(candidate.frequency,
                                                     std::max<std::int64_t>(candidate.interval, 1),
                                                     Recurrence::End::never()),
                            .startDate = candidate.nextExpected,
                            .template_ = LedgerTransaction::expense(
                                Uuid::random(), candidate.nextExpected, candidate.accountID,
                                *candidate.categoryID, candidate.amount, candidate.payeeID,
                                std::nullopt, TransactionStatus::pending),
                            .autoPost = false,
                            .postedCount = 0,
                            .isPaused = false,
                            .remindDaysBefore = std::nullopt};
                        schedules->save(schedule);
                      })
      .then(this, [this](Attempt<std::monostate> outcome) {
        if (outcome.error) reportWriteFailure(outcome.error);
      });
}

}  // namespace coffer
