#include <algorithm>

#include "app/model/coffer_store.h"

namespace coffer {

namespace {

constexpr std::int64_t kLaterHorizonDays = 30;

// A transfer goes out whatever its amount; anything else when it brings
// nothing in.
bool isOutgoing(const ScheduledTransaction& schedule) {
  if (schedule.template_.isTransfer()) return true;
  const std::optional<Money> amount = schedule.amount();
  return !amount || amount->minorUnits <= 0;
}

struct DatedCommitment {
  CalendarDate due;
  ScheduledTransaction schedule;
};

// The commitments that pass `keep` (given each one's next due date, none
// as today), by that date; one day keeps the order of `schedules`.
template <class Keep>
std::vector<ScheduledTransaction> commitmentsByDueDate(
    const std::vector<ScheduledTransaction>& schedules, const CalendarDate& today, Keep keep) {
  std::vector<DatedCommitment> kept;
  for (const ScheduledTransaction& schedule : schedules) {
    const std::optional<CalendarDate> next = schedule.nextDueDate();
    if (keep(schedule, next)) kept.push_back({next.value_or(today), schedule});
  }
  std::stable_sort(
      kept.begin(), kept.end(),
      [](const DatedCommitment& a, const DatedCommitment& b) { return a.due < b.due; });
  std::vector<ScheduledTransaction> result;
  result.reserve(kept.size());
  for (DatedCommitment& commitment : kept) result.push_back(std::move(commitment.schedule));
  return result;
}

}  // namespace

std::vector<ScheduledTransaction> CofferStore::dueCommitments() const {
  const CalendarDate today = today_;
  return commitmentsByDueDate(
      schedules(), today,
      [&today](const ScheduledTransaction& schedule, const std::optional<CalendarDate>&) {
        return isDue(schedule.status(today));
      });
}

std::vector<ScheduledTransaction> CofferStore::upcomingCommitments(std::int64_t days) const {
  const CalendarDate today = today_;
  const CalendarDate horizon = today.addingDays(days);
  return commitmentsByDueDate(
      schedules(), today,
      [&](const ScheduledTransaction& schedule, const std::optional<CalendarDate>& next) {
        return schedule.status(today) == CommitmentStatus::scheduled && next &&
               isOutgoing(schedule) && *next <= horizon;
      });
}

std::vector<ScheduledTransaction> CofferStore::laterCommitments() const {
  const CalendarDate today = today_;
  const CalendarDate horizon = today.addingDays(kLaterHorizonDays);
  return commitmentsByDueDate(
      schedules(), today,
      [&](const ScheduledTransaction& schedule, const std::optional<CalendarDate>& next) {
        return schedule.status(today) == CommitmentStatus::scheduled && next &&
               isOutgoing(schedule) && *next > horizon;
      });
}

std::vector<ScheduledTransaction> CofferStore::incomeCommitments() const {
  const CalendarDate today = today_;
  return commitmentsByDueDate(
      schedules(), today,
      [&today](const ScheduledTransaction& schedule, const std::optional<CalendarDate>& next) {
        return schedule.status(today) == CommitmentStatus::scheduled && next &&
               !isOutgoing(schedule);
      });
}

std::vector<ScheduledTransaction> CofferStore::inactiveCommitments() const {
  std::vector<ScheduledTransaction> inactive;
  for (const ScheduledTransaction& schedule : schedules()) {
    const CommitmentStatus status = schedule.status(today_);
    if (status == CommitmentStatus::paused || status == CommitmentStatus::finished)
      inactive.push_back(schedule);
  }
  return inactive;
}

}  // namespace coffer
