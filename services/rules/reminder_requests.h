// The whole list of notifications one planning run hands the scheduler,
// from the reminder settings, today, the commitments and what was read of
// the open space: commitment reminders, document endings, tax due dates, the
// weekly summary, then the end-of-day and budget notices. Identifiers,
// titles, bodies, times, caps and order are decided here; the planners
// decide the dates.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/budget/day_notice.h"
#include "core/dates/calendar_date.h"
#include "core/receipts/attachment.h"
#include "core/rules/document_reminder_planner.h"
#include "core/rules/reminder.h"
#include "core/rules/scheduled_transaction.h"
#include "core/rules/tax_reminder_planner.h"
#include "core/taxes/tax_outlook.h"
#include "services/settings/reminder_settings.h"

namespace coffer {

// What planning reads of the reminder settings, taken at once.
struct ReminderChoices {
  bool showsName = false;
  bool showsAmount = false;
  std::int64_t hour = ReminderTime::defaultHour;
  std::int64_t minute = ReminderTime::defaultMinute;
  bool weeklySummary = false;
  bool documentNotices = true;
  bool dayNotice = false;
  bool budgetNotices = false;
  std::int64_t dayHour = ReminderTime::dayNoticeHour;
  std::int64_t dayMinute = ReminderTime::dayNoticeMinute;

  static ReminderChoices of(const ReminderSetting& setting);
  bool wantsNotices() const { return dayNotice || budgetNotices; }
  // Amounts only with names, and never while the app hides them.
  bool showsAmounts(bool amountsHidden) const {
    return ReminderVisibility(showsName, showsAmount && !amountsHidden).showsAmount;
  }
};

// What was read of the open space for one run.
struct ReminderReads {
  // Attachments whose documents may end; empty when not read.
  std::vector<TransactionAttachment> documents;
  std::optional<TaxOutlook> outlook;
  // The day's notice; none without a space, with both notices off, or when
  // the read failed.
  std::optional<DayNotice> day;
  // The day could not be read: only the coming days' reminders are made.
  bool dayUnreadable = false;
};

struct ReminderRequests {
  ReminderRequests() = delete;

  // Commitments are looked at through today + 90 days.
  static constexpr std::int64_t commitmentDays = 90;
  static constexpr const char* weeklyPrefix = "weekly-";
  static constexpr const char* dayPrefix = "day-";
  static constexpr const char* budgetPrefix = "budget-";

  // Each kind in the run's order.
  static std::vector<ReminderRequest> commitments(const std::vector<ReminderPlan>& plans,
                                                  const ReminderChoices& choices,
                                                  bool amountsHidden, const CalendarDate& today);
  static std::vector<ReminderRequest> documents(const std::vector<DocumentReminderPlan>& plans,
                                                const ReminderChoices& choices,
                                                const CalendarDate& today);
  static std::vector<ReminderRequest> taxes(const std::vector<TaxReminderPlan>& plans,
                                            const ReminderChoices& choices,
                                            const CalendarDate& today);
  static std::vector<ReminderRequest> weekly(const ReminderChoices& choices,
                                             const CalendarDate& today);
  // End-of-day notices for today and the six days after, then one budget
  // notice per crossing of the day, all at the end-of-day time.
  static std::vector<ReminderRequest> noticeRequests(const ReminderReads& reads,
                                                     const ReminderChoices& choices,
                                                     bool amountsHidden, const CalendarDate& today);

  // The whole plan: documents (at most 10) and taxes (at most 4) first
  // take their share of the 64 requests, commitments get the rest; the
  // weekly and day notices come on top.
  static std::vector<ReminderRequest> plan(const ReminderChoices& choices, bool amountsHidden,
                                           const CalendarDate& today,
                                           const std::vector<ScheduledTransaction>& schedules,
                                           const ReminderReads& reads);
};

}  // namespace coffer
