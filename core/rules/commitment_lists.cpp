/*
 * Sorts schedules into lists by their status on a given day, their next due date and the direction
 * of the money. due, upcoming, later and income each pass a test to byDueDate, the last three by
 * way of scheduled, which holds the conditions they share; inactive filters on its own and does
 * not sort. The lists hold copies, and the input stays as it was.
 */
#include "core/rules/commitment_lists.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/money/money.h"

namespace coffer::CommitmentLists {

namespace {

// Transfers are settled first, so the sign of a transfer's amount never matters. Otherwise only an
// amount above zero makes this false.
bool isOutgoing(const ScheduledTransaction& schedule) {
  if (schedule.template_.isTransfer()) return true;
  const std::optional<Money> amount = schedule.amount();
  return !amount || amount->minorUnits <= 0;
}

// Keeps the sort date beside its schedule, so the next due date is worked out once per schedule
// and not at every comparison.
struct DatedCommitment {
  CalendarDate due;
  ScheduledTransaction schedule;
};

// The commitments that pass `keep` (given each one's next due date), by
// that date.
template <class Keep>
std::vector<ScheduledTransaction> byDueDate(const std::vector<ScheduledTransaction>& schedules,
                                            const CalendarDate& today, Keep keep) {
  std::vector<DatedCommitment> kept;
  for (const ScheduledTransaction& schedule : schedules) {
    const std::optional<CalendarDate> next = schedule.nextDueDate();
    // Only the sort key falls back to today; `keep` sees the missing date itself and can refuse
    // it.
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

// Scheduled, with a next due date, outgoing or not as asked, and due within
// what `within` accepts.
template <class Within>
std::vector<ScheduledTransaction> scheduled(const std::vector<ScheduledTransaction>& schedules,
                                            const CalendarDate& today, bool outgoing,
                                            Within within) {
  return byDueDate(
      schedules, today,
      [&](const ScheduledTransaction& schedule, const std::optional<CalendarDate>& next) {
        // `next` is tested before `within(*next)`, so an empty date is never dereferenced.
        return schedule.status(today) == CommitmentStatus::scheduled && next &&
               isOutgoing(schedule) == outgoing && within(*next);
      });
}

}  // namespace

std::vector<ScheduledTransaction> due(const std::vector<ScheduledTransaction>& schedules,
                                      const CalendarDate& today) {
  return byDueDate(
      schedules, today,
      [&today](const ScheduledTransaction& schedule, const std::optional<CalendarDate>&) {
        return isDue(schedule.status(today));
      });
}

std::vector<ScheduledTransaction> upcoming(const std::vector<ScheduledTransaction>& schedules,
                                           const CalendarDate& today, std::int64_t days) {
  const CalendarDate horizon = today.addingDays(days);
  // The horizon day itself counts: with today 1 March and 7 days, a due date of 8 March is in.
  return scheduled(schedules, today, true,
                   [&](const CalendarDate& next) { return next <= horizon; });
}

std::vector<ScheduledTransaction> later(const std::vector<ScheduledTransaction>& schedules,
                                        const CalendarDate& today) {
  const CalendarDate horizon = today.addingDays(kLaterHorizonDays);
  // Strictly past the horizon: from 1 March it is 31 March, so 31 March is out and 1 April is in.
  return scheduled(schedules, today, true,
                   [&](const CalendarDate& next) { return next > horizon; });
}

std::vector<ScheduledTransaction> income(const std::vector<ScheduledTransaction>& schedules,
                                         const CalendarDate& today) {
  return scheduled(schedules, today, false, [](const CalendarDate&) { return true; });
}

std::vector<ScheduledTransaction> inactive(const std::vector<ScheduledTransaction>& schedules,
                                           const CalendarDate& today) {
  std::vector<ScheduledTransaction> found;
  for (const ScheduledTransaction& schedule : schedules) {
    const CommitmentStatus status = schedule.status(today);
    if (status == CommitmentStatus::paused || status == CommitmentStatus::finished)
      found.push_back(schedule);
  }
  return found;
}

}  // namespace coffer::CommitmentLists
