// The "Notifications" section of the settings: reminders turned on (which
// asks the desktop for permission) or off (which removes every planned
// notification), the default reminder of new commitments, the time of
// commitment reminders and of the weekly summary, the weekly summary and
// document reminders, the end-of-day and budget rows, what a notification
// may show, the lock-screen note and the note of a refused permission.
//
// `ReminderHooks` is what every settings form carries: a fresh permission
// when the form is shown and when the program becomes active again, and a
// new plan of the notifications whenever the 13 values that shape it
// change (the default reminder of new commitments is not one of them).
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/support/keyed_task.h"

class QWidget;

namespace coffer {

class AmountPrivacy;
class CofferStore;
class DayNoticeSettingRows;
class ReminderSetting;

namespace kit {
class ChoiceMenu;
class Form;
class FormSection;
class KitLabel;
class TallyfernSwitch;
class TimeField;
}  // namespace kit

// The values a plan of the notifications is made from, in order: on,
// allowed, names, amounts, hour, minute, amounts hidden, weekly summary,
// day notice, budget notices, document notices, day hour, day minute.
using ReminderPlanKey = std::array<std::int64_t, 13>;
ReminderPlanKey reminderPlanKey(const ReminderSetting& reminders, bool amountsHidden);

// Which of the three lock-screen notes the settings call for.
enum class LockScreenNote { nameAndAmount, nameOnly, nothing };
LockScreenNote lockScreenNote(const ReminderSetting& reminders, bool amountsHidden);

class ReminderHooks : public QObject {
  Q_OBJECT

 public:
  // Watches `form` for being shown; `privacy` may be null (amounts shown).
  ReminderHooks(QWidget& form, CofferStore& store, ReminderSetting& reminders,
                AmountPrivacy* privacy);

  // Plans again when the key changed since the last plan (the first call
  // always plans); whether it did.
  bool replanIfChanged();
  int plans() const noexcept { return plans_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshPermission();

  CofferStore& store_;
  ReminderSetting& reminders_;
  AmountPrivacy* privacy_;
  KeyedTask<ReminderPlanKey> plan_;
  int plans_ = 0;
};

class NotificationsSection : public QObject {
  Q_OBJECT

 public:
  static constexpr std::array<std::int64_t, 5> kDefaultReminderChoices = {0, 1, 2, 3, 7};

  // Adds the section to `form`. `changed` runs after every change made here
  // (the form's hooks plan again); `privacy` may be null.
  NotificationsSection(kit::Form& form, ReminderSetting& reminders, AmountPrivacy* privacy,
                       std::function<void()> changed = {});

  kit::FormSection* section() const noexcept { return section_; }
  kit::TallyfernSwitch* enabledSwitch() const noexcept { return enabled_; }
  kit::ChoiceMenu* defaultReminderMenu() const noexcept { return defaultReminder_; }
  kit::TimeField* timeEdit() const noexcept { return time_; }
  kit::TallyfernSwitch* weeklySwitch() const noexcept { return weekly_; }
  kit::TallyfernSwitch* documentsSwitch() const noexcept { return documents_; }
  kit::TallyfernSwitch* nameSwitch() const noexcept { return name_; }
  kit::TallyfernSwitch* amountSwitch() const noexcept { return amount_; }
  kit::KitLabel* lockScreenLabel() const noexcept { return lockNote_; }
  kit::KitLabel* refusedLabel() const noexcept { return refused_; }
  kit::KitLabel* offLabel() const noexcept { return off_; }
  DayNoticeSettingRows* dayRows() const noexcept { return dayRows_; }

  // The actions of the controls.
  void setRemindersOn(bool on);
  void chooseTime(int hour, int minute);
  // Shows the settings again (after a change made elsewhere).
  void refresh();

  static QString lockScreenText(LockScreenNote note);

 private:
  bool amountsHidden() const;
  void changedHere();
  void setFlag(kit::TallyfernSwitch* control, const std::function<void(bool)>& set);

  ReminderSetting& reminders_;
  AmountPrivacy* privacy_;
  std::function<void()> changed_;
  kit::FormSection* section_;
  kit::TallyfernSwitch* enabled_;
  kit::ChoiceMenu* defaultReminder_;
  kit::TimeField* time_;
  kit::TallyfernSwitch* weekly_;
  kit::TallyfernSwitch* documents_;
  DayNoticeSettingRows* dayRows_;
  kit::TallyfernSwitch* name_;
  kit::TallyfernSwitch* amount_;
  kit::KitLabel* lockNote_;
  kit::KitLabel* refused_;
  kit::KitLabel* off_;
  std::vector<QWidget*> onRows_;
  QWidget* refusedRow_;
  QWidget* offRow_;
};

}  // namespace coffer
