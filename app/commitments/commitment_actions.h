// The writes a commitment's row starts: recording its next due occurrence,
// counting it as paid outside the program, pausing or resuming it. Each runs
// one app-model operation and keeps the commitment busy until that operation
// has finished, so a second press meanwhile starts nothing (recording twice
// would post the occurrence twice). "Paid outside" and the pause name only
// the commitment and what they change, never a copy of the whole commitment,
// so a copy drawn before a recording cannot set its count back.
#pragma once

#include <QFuture>
#include <QObject>
#include <set>

#include "core/rules/scheduled_transaction.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

class CommitmentActions : public QObject {
  Q_OBJECT

 public:
  explicit CommitmentActions(CofferStore& store, QObject* parent = nullptr);

  // Whether a write of this commitment runs now.
  bool isBusy(const Uuid& scheduleID) const { return busy_.contains(scheduleID); }

  // Each is ignored (and gives a finished future) while the commitment is
  // busy. `recorded` tells a recording that left no failure message.
  QFuture<void> record(const ScheduledTransaction& schedule);
  QFuture<void> markPaidOutside(const ScheduledTransaction& schedule);
  QFuture<void> togglePaused(const ScheduledTransaction& schedule);

 signals:
  // A commitment became busy or free again.
  void busyChanged();
  void recorded();

 private:
  QFuture<void> run(const Uuid& scheduleID, QFuture<void> write, bool isRecording);

  CofferStore& store_;
  std::set<Uuid> busy_;
};

}  // namespace coffer
