// The tasks a main window runs on the app model while it is open, on the
// user-interface thread:
// - the start-up, once: the bootstrap of the app model, then the backup
//   schedule's run (a copy only when one is due), then a rate download when
//   rate fetching is on, then a fresh notification permission when reminders
//   are on, and in every case a new plan of the reminders (which removes
//   every planned notification with reminders off). Each step waits for the
//   one before and runs whatever became of it;
// - the budget of the window's scope, loaded again for every new revision of
//   the ledger and every month shown;
// - the reminders, planned again for every new revision.
// A keyed run that a newer key overtakes stores nothing. Closing the window
// (destroying the tasks) drops what has not started.
#pragma once

#include <QFuture>
#include <QObject>
#include <functional>
#include <optional>

#include "app/model/budget_scope.h"
#include "app/model/session_area.h"
#include "app/support/keyed_task.h"
#include "core/dates/timestamp.h"

namespace coffer {

class AmountPrivacy;
class BackupSchedule;
class CofferStore;
class RateFetchSetting;
class ReminderSetting;

class WindowTasks : public QObject {
  Q_OBJECT

 public:
  // The app's models the tasks work on; all outlive the tasks.
  struct Models {
    CofferStore& store;
    BudgetScope& scope;
    BackupSchedule& backups;
    RateFetchSetting& rateFetch;
    ReminderSetting& reminders;
    AmountPrivacy& privacy;
  };
  using Now = std::function<Timestamp()>;

  explicit WindowTasks(Models models, Now now = timestampNow, QObject* parent = nullptr);

  // The window opened: the start-up begins, the budget and the reminders
  // run for their first keys and follow their keys from now on. Once.
  void start();
  // After a start-up whose bootstrap failed: the app model opens the space
  // again and the steps after it follow as the first time. Otherwise
  // nothing.
  QFuture<void> retryStartup();
  // The start-up's run; none before start.
  const std::optional<QFuture<void>>& startup() const noexcept { return startup_; }

  // How many runs each keyed task started.
  int budgetRuns() const noexcept { return budgetRuns_; }
  int reminderRuns() const noexcept { return reminderRuns_; }

 private:
  QFuture<void> runStartup();
  void followSession(SessionChange change);

  Models models_;
  Now now_;
  std::optional<QFuture<void>> startup_;
  KeyedTask<BudgetScope::Trigger> budget_;
  KeyedTask<std::int64_t> reminders_;
  int budgetRuns_ = 0;
  int reminderRuns_ = 0;
};

}  // namespace coffer
