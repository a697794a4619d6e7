/*
 * Finds the regular charges in the ledger, keeps them in the store's commitments area, and answers
 * what they number and cost. The detection runs in the background on a copy of the schedules, and
 * its result lands on the UI thread, where the lists, the count and the monthly cost read it.
 * Schedules and detected candidates can name the same payee, so the two are matched by payee ID.
 * Accepting a candidate saves it as a schedule.
 */
#include <memory>
#include <set>
#include <vector>

#include "app/model/coffer_store_internal.h"
#include "app/model/outflow_reads.h"
#include "app/support/while_alive.h"
#include "core/rules/commitment_cost.h"
#include "core/support/interface_texts.h"
#include "services/budget/alert_loader.h"
#include "services/rules/detected_subscriptions.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::landingAfter;
using store_internal::readyVoid;

namespace {

// Takes the payee of each schedule whatever its state, finished ones included. A template without
// a payee adds nothing, and a payee with several schedules appears once.
std::set<Uuid> payeesOfSchedules(const std::vector<ScheduledTransaction>& schedules) {
  std::set<Uuid> payees;
  for (const auto& schedule : schedules) {
    if (schedule.template_.payeeID) payees.insert(*schedule.template_.payeeID);
  }
  return payees;
}

// A schedule counts while it has a date to come and is no transfer. An amount of -999 or 0 counts,
// +200000 does not, and a schedule whose amount is not known counts as spending.
bool isActiveSpending(const ScheduledTransaction& schedule) {
  if (!schedule.nextDueDate() || schedule.template_.isTransfer()) return false;
  const auto amount = schedule.amount();
  return !amount || amount->minorUnits <= 0;
}

}  // namespace

QFuture<void> StoreCommitments::refreshSubscriptions(AppEnvironment environment,
                                                     QFuture<void> after) {
  // The read starts here, before its landing is tied to the future in `after`. It works on copies
  // of the day, the environment and the schedules, so later changes in the store do not reach it.
  auto read =
      inBackground(store_, [environment, day = store_.today_, schedules = store_.schedules()] {
        return DetectedSubscriptions::load(*environment.schedules, *environment.reports, day,
                                           environment.baseCurrency, schedules);
      });
  return landingAfter(store_, std::move(after), std::move(read))
      .then(uiThread(),
            whileAlive(&store_, [this](Attempt<std::vector<SubscriptionCandidate>> outcome) {
              // A failed detection leaves the earlier subscriptions and recurrent payees in place,
              // and is logged without a message to the user.
              if (!outcome.value) {
                store_.logStoreFailure("subscription detection failed");
                return;
              }
              // Worked out before the candidates are moved into the area on the next line, since
              // it reads them. It uses the schedules as they are now, not the copy the detection
              // started with.
              std::set<Uuid> recurrent =
                  store_internal::recurrentPayeesOf(store_.schedules(), *outcome.value);
              store_.commitmentsArea_.setSubscriptions(std::move(*outcome.value));
              store_.commitmentsArea_.setRecurrentPayees(std::move(recurrent));
            }));
}

namespace store_internal {

// Joins both sources in one set, so a payee with a schedule and a detected charge appears once.
// Dormant candidates are included.
std::set<Uuid> recurrentPayeesOf(const std::vector<ScheduledTransaction>& schedules,
                                 const std::vector<SubscriptionCandidate>& subscriptions) {
  std::set<Uuid> recurrent = payeesOfSchedules(schedules);
  for (const auto& candidate : subscriptions) recurrent.insert(candidate.payeeID);
  return recurrent;
}

OutflowsRead readSubscriptionsAndAlerts(AppEnvironment& environment, const CalendarDate& today,
                                        const std::vector<ScheduledTransaction>& schedules) {
  // The alerts see the same two years of outflows as the subscriptions.
  static_assert(AlertLoader::historyDays == 730);
  // Kept between reads: after a commit only the payees it touched are
  // looked at again.
  const std::shared_ptr<const OutflowFindings> findings = environment.reports->outflowFindings(
      DetectedSubscriptions::firstDay(today), today, environment.baseCurrency);
  OutflowsRead read;
  // The alerts leave out the same payees, those of the commitments.
  read.subscriptions = DetectedSubscriptions::fromFindings(*findings, schedules);
  // Built after the subscriptions are filled in, because the alerts take them as input.
  const AlertLoader loader{environment.reports, environment.schedules, environment.suggestions,
                           environment.budgets, environment.accounts,  environment.categories};
  // Only the alerts are inside the try: an exception from the findings or the subscriptions still
  // reaches the caller and fails the whole read.
  try {
    read.alerts = loader.fromFindings(*findings, read.subscriptions, environment.baseCurrency);
  } catch (...) {
    // No alerts; the subscriptions stand.
  }
  return read;
}

}  // namespace store_internal

// Together with dormantSubscriptions this splits the store's list in two: each candidate is in
// exactly one of them, in the store's order.
std::vector<SubscriptionCandidate> StoreCommitments::liveSubscriptions() const {
  std::vector<SubscriptionCandidate> live;
  for (const auto& candidate : store_.subscriptions()) {
    if (!candidate.isDormant) live.push_back(candidate);
  }
  return live;
}

std::vector<SubscriptionCandidate> StoreCommitments::dormantSubscriptions() const {
  std::vector<SubscriptionCandidate> dormant;
  for (const auto& candidate : store_.subscriptions()) {
    if (candidate.isDormant) dormant.push_back(candidate);
  }
  return dormant;
}

// Adds the active spending schedules to the live candidates whose payee has no schedule, so one
// charge is not counted twice. With three active schedules, one of them for payee A, live
// candidates for A and B and a dormant one for C, the count is 3 + 1 = 4.
std::int64_t StoreCommitments::subscriptionCount() const {
  const std::set<Uuid> scheduled = payeesOfSchedules(store_.schedules());
  std::int64_t count = 0;
  for (const auto& schedule : store_.schedules()) count += isActiveSpending(schedule) ? 1 : 0;
  for (const auto& candidate : store_.subscriptions()) {
    if (!candidate.isDormant && !scheduled.contains(candidate.payeeID)) ++count;
  }
  return count;
}

std::optional<Money> StoreCommitments::subscriptionMonthlyCost() const {
  // Without an environment there is no base currency to ask for, and the euro stands in.
  const CurrencyCode currency =
      store_.environment_ ? store_.environment_->baseCurrency : CurrencyCode::eur();
  // A cost that cannot be worked out gives no figure at all; the error is neither logged nor
  // shown.
  try {
    return CommitmentCost::monthly(store_.schedules(), liveSubscriptions(), currency);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QFuture<void> StoreCommitments::commitSubscription(SubscriptionCandidate candidate,
                                                   std::string name) {
  // The template below dereferences the category, so a candidate without one has to stop here. The
  // user gets a sentence, and the future is already finished.
  if (!candidate.categoryID) {
    store_.writesArea_.setWriteFailure(localizedInAppLanguage(
        "That charge has no category yet. Give it one in Transactions, then come back."));
    return readyVoid();
  }
  if (!store_.environment_) return readyVoid();
  return inBackground(
             store_,
             [schedules = store_.environment_->schedules, candidate, name = std::move(name)] {
               // The first date is the next expected charge, so the schedule does not begin with
               // charges already in the ledger. An interval of 0 is raised to 1, while 3 stays 3.
               // Each due item waits for the user, as autoPost is off and the template is pending.
               const ScheduledTransaction schedule{
                   .id = Uuid::random(),
                   .name = name,
                   .recurrence = Recurrence(candidate.frequency,
                                            std::max<std::int64_t>(candidate.interval, 1),
                                            Recurrence::End::never()),
                   .startDate = candidate.nextExpected,
                   .template_ = LedgerTransaction::expense(
                       Uuid::random(), candidate.nextExpected, candidate.accountID,
                       *candidate.categoryID, candidate.amount, candidate.payeeID, std::nullopt,
                       TransactionStatus::pending),
                   .autoPost = false,
                   .postedCount = 0,
                   .isPaused = false,
                   .remindDaysBefore = std::nullopt};
               schedules->save(schedule);
             })
      .then(uiThread(), whileAlive(&store_, [this](Attempt<std::monostate> outcome) {
              if (outcome.error) store_.reportWriteFailure(outcome.error);
            }));
}

}  // namespace coffer
