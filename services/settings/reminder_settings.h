// What the user chose about local notifications, kept in the user defaults:
// whether reminders are on, what their texts may show, when each kind
// arrives, which notices are wanted and the reminder a new commitment starts
// with; whether the desktop lets the program notify; and the scheduler that
// hands planned notifications to the desktop. Belongs to the user-interface
// thread. Every assignment stores its key, also when the value is the one
// already held; observers hear of a change only when the value differs.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/rules/reminder.h"
#include "platform/user_defaults.h"

namespace coffer {

class ReminderSetting {
 public:
  static constexpr std::string_view kEnabledKey = "remindersEnabled";
  static constexpr std::string_view kShowsNameKey = "reminderShowsName";
  static constexpr std::string_view kShowsAmountKey = "reminderShowsAmount";
  static constexpr std::string_view kHourKey = "reminderHour";
  static constexpr std::string_view kMinuteKey = "reminderMinute";
  static constexpr std::string_view kDefaultDaysBeforeKey = "reminderDefaultDaysBefore";
  static constexpr std::string_view kWeeklySummaryKey = "weeklySummaryEnabled";
  static constexpr std::string_view kDayNoticeKey = "dayNoticeEnabled";
  static constexpr std::string_view kBudgetNoticesKey = "budgetNoticesEnabled";
  static constexpr std::string_view kDocumentNoticesKey = "documentNoticesEnabled";
  static constexpr std::string_view kDayHourKey = "dayNoticeHour";
  static constexpr std::string_view kDayMinuteKey = "dayNoticeMinute";
  // How a new commitment without a reminder is stored.
  static constexpr std::int64_t kNoReminder = -1;

  // Reads every key; an hour outside 0...23 or a minute outside 0...59
  // reads as its default, a negative days-before as none. The days-before
  // read is stored back at once, so a first start leaves 1 there; a failed
  // write of it is not an error here.
  ReminderSetting(UserDefaults& defaults, std::shared_ptr<ReminderScheduling> scheduler);

  bool isEnabled() const noexcept { return isEnabled_; }
  bool showsName() const noexcept { return showsName_; }
  bool showsAmount() const noexcept { return showsAmount_; }
  std::int64_t hour() const noexcept { return hour_; }
  std::int64_t minute() const noexcept { return minute_; }
  // None: a new commitment has no reminder; 0: on the due date.
  std::optional<std::int64_t> defaultDaysBefore() const noexcept { return defaultDaysBefore_; }
  bool weeklySummary() const noexcept { return weeklySummary_; }
  bool dayNotice() const noexcept { return dayNotice_; }
  bool budgetNotices() const noexcept { return budgetNotices_; }
  bool documentNotices() const noexcept { return documentNotices_; }
  std::int64_t dayHour() const noexcept { return dayHour_; }
  std::int64_t dayMinute() const noexcept { return dayMinute_; }
  // Never stored: false until the desktop's answer is heard.
  bool isAuthorized() const noexcept { return isAuthorized_; }
  const std::shared_ptr<ReminderScheduling>& scheduler() const noexcept { return scheduler_; }

  // Each takes effect, then a failed write (UserDefaultsError) is thrown,
  // as the interface settings do. Turning names off turns amounts off too.
  // An hour or minute out of range is taken as the default, as on reading;
  // a negative days-before as none.
  void setEnabled(bool value);
  void setShowsName(bool value);
  void setShowsAmount(bool value);
  void setHour(std::int64_t value);
  void setMinute(std::int64_t value);
  void setDefaultDaysBefore(std::optional<std::int64_t> value);
  void setWeeklySummary(bool value);
  void setDayNotice(bool value);
  void setBudgetNotices(bool value);
  void setDocumentNotices(bool value);
  void setDayHour(std::int64_t value);
  void setDayMinute(std::int64_t value);

  // Asks the scheduler whether notifications are allowed now.
  void refreshAuthorization();
  // Asks for permission (the desktop may ask the user); reminders are then
  // on exactly when it was granted.
  void requestAuthorization();

  void onChange(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  // Stores the value; a failed write is kept for after the change.
  std::exception_ptr storeFlag(std::string_view key, bool value);
  std::exception_ptr storeInteger(std::string_view key, std::int64_t value);
  template <class T>
  void change(T& member, T value);
  void setFlag(std::string_view key, bool& member, bool value);
  void setTime(std::string_view key, std::int64_t& member, std::int64_t value, std::int64_t upper,
               std::int64_t fallback);

  UserDefaults& defaults_;
  std::shared_ptr<ReminderScheduling> scheduler_;
  bool isEnabled_ = false;
  bool showsName_ = false;
  bool showsAmount_ = false;
  std::int64_t hour_ = ReminderTime::defaultHour;
  std::int64_t minute_ = ReminderTime::defaultMinute;
  std::optional<std::int64_t> defaultDaysBefore_;
  bool weeklySummary_ = false;
  bool dayNotice_ = false;
  bool budgetNotices_ = false;
  bool documentNotices_ = true;
  std::int64_t dayHour_ = ReminderTime::dayNoticeHour;
  std::int64_t dayMinute_ = ReminderTime::dayNoticeMinute;
  bool isAuthorized_ = false;
  std::function<void()> observer_;
};

}  // namespace coffer
