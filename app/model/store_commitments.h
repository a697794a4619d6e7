// The app model's commitments: the lists worked out from the loaded
// schedules and spotted charges, and the schedule and subscription writes.
// Kept by CofferStore, which each operation runs through.
#pragma once

#include <QFuture>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/app_environment.h"
#include "core/money/money.h"
#include "core/rules/scheduled_transaction.h"
#include "core/rules/subscription_candidate.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

class StoreCommitments {
 public:
  explicit StoreCommitments(CofferStore& store) noexcept : store_(store) {}
  StoreCommitments(const StoreCommitments&) = delete;
  StoreCommitments& operator=(const StoreCommitments&) = delete;

  // Spotted subscriptions (coffer_store_subscriptions.cpp).
  // Takes its answer in once `after` finished, as the store's loaders.
  QFuture<void> refreshSubscriptions(AppEnvironment environment,
                                     QFuture<void> after = QtFuture::makeReadyFuture());
  std::vector<SubscriptionCandidate> liveSubscriptions() const;
  std::vector<SubscriptionCandidate> dormantSubscriptions() const;
  std::int64_t subscriptionCount() const;
  std::optional<Money> subscriptionMonthlyCost() const;
  QFuture<void> commitSubscription(SubscriptionCandidate candidate, std::string name);

  // Commitments by what they need, each by next due date (none counts as
  // today) but the inactive ones, which keep the order of `schedules`.
  // Transfers count as outgoing.
  std::vector<ScheduledTransaction> dueCommitments() const;
  // Outgoing, due no later than today plus `days`.
  std::vector<ScheduledTransaction> upcomingCommitments(std::int64_t days) const;
  // Outgoing, due later than today plus 30 days.
  std::vector<ScheduledTransaction> laterCommitments() const;
  std::vector<ScheduledTransaction> incomeCommitments() const;
  std::vector<ScheduledTransaction> inactiveCommitments() const;
  // The spotted charges that are not dormant, and those that are, each in
  // the order of `subscriptions`.
  std::vector<SubscriptionCandidate> spottedSubscriptions() const;
  std::vector<SubscriptionCandidate> lapsedSubscriptions() const;
  // The live commitments that are neither transfers nor money in, plus the
  // spotted charges that are not dormant and whose payee no commitment names.
  std::int64_t monthlyCommitmentCount() const;
  // What commitments and those charges cost per month in the base currency
  // (the euro without a space); none when an amount is in another currency
  // or a figure overflows.
  std::optional<Money> monthlyCommitmentTotal() const;

  // Schedule writes (coffer_store_schedules_imports.cpp).
  QFuture<bool> saveSchedule(ScheduledTransaction schedule);
  QFuture<void> deleteSchedule(Uuid scheduleID);
  QFuture<void> recordNextOccurrence(ScheduledTransaction schedule);
  // One occurrence counted as done without a transaction ("paid outside"),
  // only while the stored count is still `expectedPostedCount`: a second
  // press on the same copy changes nothing.
  QFuture<void> advanceSchedule(Uuid scheduleID, std::int64_t expectedPostedCount);
  // Pauses or resumes the stored commitment, leaving the rest as stored.
  QFuture<void> setSchedulePaused(Uuid scheduleID, bool paused);

 private:
  CofferStore& store_;
};

}  // namespace coffer
