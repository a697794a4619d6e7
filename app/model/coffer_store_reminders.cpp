/*
 * Plans reminders away from the UI thread, then replaces the pending ones from the UI thread.
 * Reads that fail leave flags in the plan instead of ending it, and the flags are logged once the
 * plan is back. A run counter in the store lets only the newest call reach the scheduler.
 */
#include "app/model/coffer_store_internal.h"
#include "app/support/while_alive.h"
#include "services/rules/day_notice_loader.h"
#include "services/rules/reminder_requests.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::readyVoid;

namespace {

// One run's plan and the reads that failed on the way.
struct ReminderRunPlan {
  std::vector<ReminderRequest> requests;
  bool documentsFailed = false;
  bool taxesFailed = false;
  bool dayFailed = false;
};

// Without an environment the reads stay empty, and the plan is still made from the schedules and
// choices.
ReminderRunPlan planReminderRun(std::optional<AppEnvironment>& environment,
                                const ReminderChoices& choices, bool amountsHidden,
                                const CalendarDate& today,
                                const std::vector<ScheduledTransaction>& schedules) {
  ReminderRunPlan run;
  ReminderReads reads;
  if (environment) {
    if (choices.documentNotices) {
      try {
        for (auto& entry : environment->documents.documents(today)) {
          reads.documents.push_back(std::move(entry.attachment));
        }
      } catch (const std::exception&) {
        // Documents gathered before the failure are dropped, so the plan never rests on part of
        // the list.
        reads.documents.clear();
        run.documentsFailed = true;
      }
    }
    // Read whatever the choices say, unlike the documents and the day notice.
    try {
      reads.outlook = environment->taxSummaries.outlook(today, environment->baseCurrency);
    } catch (const std::exception&) {
      run.taxesFailed = true;
    }
    if (choices.wantsNotices()) {
      const DayNoticeLoader loader{environment->transactions, environment->categories,
                                   environment->accounts, environment->budgets,
                                   environment->accountTypes};
      try {
        reads.day = loader.load(today, environment->baseCurrency);
      } catch (const std::exception&) {
        // Tells the planner that the day is unknown and not merely empty; dayFailed below carries
        // the same fact to the log.
        reads.dayUnreadable = true;
        run.dayFailed = true;
      }
    }
  }
  run.requests = ReminderRequests::plan(choices, amountsHidden, today, schedules, reads);
  return run;
}

}  // namespace

QFuture<void> CofferStore::rescheduleReminders(const ReminderSetting& setting, bool amountsHidden) {
  // Counted before the early returns, so switching reminders off also outdates a plan under way.
  // If run 4 is still planning when call 5 removes everything, run 4 later finds 5 in the counter
  // and leaves the scheduler alone.
  const std::uint64_t run = ++reminderRun_;
  std::shared_ptr<ReminderScheduling> scheduler = setting.scheduler();
  if (!scheduler) return readyVoid();
  if (!setting.isEnabled() || !setting.isAuthorized()) {
    scheduler->removeAll();
    return readyVoid();
  }
  return inBackground(*this,
                      [environment = environment_, choices = ReminderChoices::of(setting),
                       today = clock_->today(), schedules = schedules(), amountsHidden]() mutable {
                        return planReminderRun(environment, choices, amountsHidden, today,
                                               schedules);
                      })
      .then(uiThread(), whileAlive(this, [this, run, scheduler](Attempt<ReminderRunPlan> outcome) {
              if (!outcome.value) {
                logStoreFailure("reminders could not be planned");
                return;
              }
              if (outcome.value->documentsFailed) {
                logStoreFailure("documents could not be read for reminders");
              }
              if (outcome.value->taxesFailed)
                logStoreFailure("taxes could not be read for reminders");
              if (outcome.value->dayFailed) logStoreFailure("day notice could not be read");
              // A later run plans from newer settings or a newer ledger.
              if (run != reminderRun_) return;
              scheduler->replacePending(outcome.value->requests);
            }));
}

}  // namespace coffer
