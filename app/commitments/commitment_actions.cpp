/*
 * Runs the writes on scheduled transactions and marks each schedule busy by id, so a second action
 * on it is ignored until the first answers while other schedules stay usable.
 */
#include "app/commitments/commitment_actions.h"

#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"

namespace coffer {

CommitmentActions::CommitmentActions(CofferStore& store, QObject* parent)
    : QObject(parent), store_(store) {}

// The schedule is freed before recorded is emitted, so a listener can act on it again at once. A
// failed write frees it too, but is not announced as recorded.
QFuture<void> CommitmentActions::run(const Uuid& scheduleID, QFuture<void> write,
                                     bool isRecording) {
  busy_.insert(scheduleID);
  emit busyChanged();
  return deliverTo(this, std::move(write), [this, scheduleID, isRecording] {
    busy_.erase(scheduleID);
    emit busyChanged();
    if (isRecording && !store_.writeFailure()) emit recorded();
  });
}

QFuture<void> CommitmentActions::record(const ScheduledTransaction& schedule) {
  if (isBusy(schedule.id)) return QtFuture::makeReadyFuture();
  return run(schedule.id, store_.commitments().recordNextOccurrence(schedule), true);
}

QFuture<void> CommitmentActions::markPaidOutside(const ScheduledTransaction& schedule) {
  // Without a next due date there is no occurrence to pass over.
  if (isBusy(schedule.id) || !schedule.nextDueDate()) return QtFuture::makeReadyFuture();
  return run(schedule.id, store_.commitments().advanceSchedule(schedule.id, schedule.postedCount),
             false);
}

QFuture<void> CommitmentActions::togglePaused(const ScheduledTransaction& schedule) {
  if (isBusy(schedule.id)) return QtFuture::makeReadyFuture();
  return run(schedule.id, store_.commitments().setSchedulePaused(schedule.id, !schedule.isPaused),
             false);
}

}  // namespace coffer
