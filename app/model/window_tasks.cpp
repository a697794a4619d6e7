/*
 * Drives a window's background work: a start-up chain of futures that runs step by step, and two
 * keyed tasks that follow the ledger's revision. start connects the signals, begins the chain and
 * gives both tasks their first keys without waiting for the chain. Later signals only hand over
 * new keys, and retryStartup builds the chain again after a failed load.
 */
#include "app/model/window_tasks.h"

#include <QCoreApplication>
#include <QPointer>

#include "app/model/backup_schedule.h"
#include "app/model/coffer_store.h"
#include "app/model/rate_fetch_setting.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/reminder_settings.h"

namespace coffer {

WindowTasks::WindowTasks(Models models, Now now, QObject* parent)
    : QObject(parent),
      models_(models),
      now_(std::move(now)),
      budget_([this](const BudgetScope::Trigger&, RunTicket ticket) {
        ++budgetRuns_;
        models_.scope.load(models_.store, ticket);
      }),
      reminders_([this](const std::int64_t&, RunTicket) {
        ++reminderRuns_;
        // The app model drops a planning run a later one overtook.
        models_.store.rescheduleReminders(models_.reminders, models_.privacy.isHidden());
      }) {}

void WindowTasks::start() {
  // The start-up's future doubles as the mark that start has run; a second call would otherwise
  // connect the signals twice.
  if (startup_) return;
  connect(&models_.store.sessionArea(), &SessionArea::changed, this, &WindowTasks::followSession);
  connect(&models_.scope, &BudgetScope::monthChanged, this, [this] {
    budget_.update({models_.store.revision(), models_.scope.month()});
  });
  startup_ = runStartup();
  budget_.update({models_.store.revision(), models_.scope.month()});
  reminders_.update(models_.store.revision());
}

void WindowTasks::followSession(SessionChange change) {
  // Other session changes leave both keys as they are, so they need no run.
  if (change != SessionChange::revision) return;
  budget_.update({models_.store.revision(), models_.scope.month()});
  reminders_.update(models_.store.revision());
}

QFuture<void> WindowTasks::retryStartup() {
  // Before start there is nothing to retry, and after a good load the chain must not run again.
  if (!startup_ || !models_.store.didFailToLoad()) return QtFuture::makeReadyFuture();
  models_.store.retryBootstrap();
  startup_ = runStartup();
  return *startup_;
}

QFuture<void> WindowTasks::runStartup() {
  // Each step takes the earlier one's future as it ended, failed or not. The
  // steps run on the application object, which outlives every window: a
  // window closed during its start-up skips the steps still to come.
  QObject* const ui = QCoreApplication::instance();
  const QPointer<WindowTasks> self(this);
  // Each step returns a future of its own, and unwrap makes the next step wait for that work, not
  // just for the step's return. The last continuation takes the future without reading it, so an
  // error in the chain does not reach the holder of the returned future.
  return models_.store.bootstrap()
      .then(ui,
            [self](QFuture<void>) {
              if (!self) return QtFuture::makeReadyFuture();
              return self->models_.backups.runIfDue(self->models_.store.environment(),
                                                    self->now_());
            })
      .unwrap()
      .then(ui,
            [self](QFuture<void>) {
              // The clock is read when the step begins, so a long backup before it does not leave
              // the download with an old time.
              if (!self || !self->models_.rateFetch.isEnabled()) return QtFuture::makeReadyFuture();
              return self->models_.rateFetch.fetch(self->models_.store, self->now_());
            })
      .unwrap()
      .then(ui,
            [self](QFuture<void>) {
              if (!self) return QtFuture::makeReadyFuture();
              if (self->models_.reminders.isEnabled())
                self->models_.reminders.refreshAuthorization();
              return self->models_.store.rescheduleReminders(self->models_.reminders,
                                                             self->models_.privacy.isHidden());
            })
      .unwrap()
      .then([](QFuture<void>) {});
}

}  // namespace coffer
