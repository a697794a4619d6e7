/*
 * Shows the reminder settings as form rows, stores what the user changes in them and replans the
 * notifications when the values behind a plan differ. A control's signal writes to the
 * ReminderSetting, then changedHere() brings the rows in line and runs the owner's callback.
 * ReminderHooks listens to the form and to the program's state instead, and plans through a keyed
 * task that compares the current values with those of the last plan. The two classes share no
 * state but the settings objects. In both, a missing AmountPrivacy counts as amounts shown.
 */
#include "app/settings/notifications_section.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTime>
#include <QTimeEdit>
#include <QWidget>

#include "app/commitments/schedule_form.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/switch_style.h"
#include "app/kit/time_field.h"
#include "app/model/coffer_store.h"
#include "app/settings/day_notice_rows.h"
#include "app/settings/settings_rows.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/reminder_settings.h"

namespace coffer {

// Flags go in as 0 or 1 beside the plain hours and minutes. Moving the reminder from 9:00 to 10:00
// alters just the fifth number, which is enough for a new key. A setting that shapes the plan must
// be in here, or changing it alone brings no new plan.
ReminderPlanKey reminderPlanKey(const ReminderSetting& r, bool amountsHidden) {
  return {r.isEnabled(), r.isAuthorized(),  r.showsName(),       r.showsAmount(),
          r.hour(),      r.minute(),        amountsHidden,       r.weeklySummary(),
          r.dayNotice(), r.budgetNotices(), r.documentNotices(), r.dayHour(),
          r.dayMinute()};
}

// The amount counts only together with the name: with names off and amounts on the result is
// nothing, and with both on but amounts hidden it is nameOnly.
LockScreenNote lockScreenNote(const ReminderSetting& reminders, bool amountsHidden) {
  if (reminders.showsName() && reminders.showsAmount() && !amountsHidden) {
    return LockScreenNote::nameAndAmount;
  }
  return reminders.showsName() ? LockScreenNote::nameOnly : LockScreenNote::nothing;
}

ReminderHooks::ReminderHooks(QWidget& form, CofferStore& store, ReminderSetting& reminders,
                             AmountPrivacy* privacy)
    : QObject(&form),
      store_(store),
      reminders_(reminders),
      privacy_(privacy),
      plan_([this](const ReminderPlanKey&, RunTicket) {
        // The task ignores the key it is handed and reads the settings again, so the store plans
        // from the values as they are when it runs.
        ++plans_;
        store_.rescheduleReminders(reminders_, privacy_ != nullptr && privacy_->isHidden());
      }) {
  // The hooks are a child of the form they watch, so they go when it goes.
  form.installEventFilter(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            // Leaving the program needs no work. On the way back the permission may have been
            // changed in the device settings, so it is asked for before the key, which contains
            // it, is built.
            if (state != Qt::ApplicationActive) return;
            refreshPermission();
            replanIfChanged();
          });
}

bool ReminderHooks::replanIfChanged() {
  return plan_.update(reminderPlanKey(reminders_, privacy_ != nullptr && privacy_->isHidden()));
}

void ReminderHooks::refreshPermission() {
  // While reminders are off the desktop is not asked about its permission.
  if (reminders_.isEnabled()) reminders_.refreshAuthorization();
}

// The events are only observed: the base class returns false, so the form still handles its own
// show and hide.
bool ReminderHooks::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    refreshPermission();
    replanIfChanged();
  } else if (event->type() == QEvent::Hide) {
    // Shown again, the form plans whatever the key.
    plan_.cancel();
  }
  return QObject::eventFilter(watched, event);
}

// The last text stands after the switch, so the function returns a note on every path.
QString NotificationsSection::lockScreenText(LockScreenNote note) {
  switch (note) {
    case LockScreenNote::nameAndAmount:
      return settings_rows::text(
          "A notification will name the commitment, account or category, and the amount. Both "
          "appear on the lock screen, where anybody holding the device can read them.");
    case LockScreenNote::nameOnly:
      return settings_rows::text(
          "A notification will name the commitment, account or category. The name appears on "
          "the lock screen, where anybody holding the device can read it.");
    case LockScreenNote::nothing:
      break;
  }
  return settings_rows::text(
      "A notification only says there is something to look at: no name and no amount. Tallyfern "
      "shows what it is once unlocked.");
}

// Builds the rows in the order they appear, connects the controls and fills them last. The labels
// and switches hold no settings until the closing refresh().
NotificationsSection::NotificationsSection(kit::Form& form, ReminderSetting& reminders,
                                           AmountPrivacy* privacy, std::function<void()> changed)
    : QObject(&form),
      reminders_(reminders),
      privacy_(privacy),
      changed_(std::move(changed)),
      section_(form.addSection(settings_rows::text("Notifications"))) {
  using settings_rows::padded;
  enabled_ = settings_rows::makeSwitch("Turn on notifications");
  section_->addRow(padded(enabled_));

  // A default that was never set reads as 0 days before, the first of the choices.
  defaultReminder_ = kit::choiceMenu<std::int64_t>(
      QStringLiteral("Default reminder for new commitments"),
      kit::Binding<std::int64_t>{[this] { return reminders_.defaultDaysBefore().value_or(0); },
                                 [this](std::int64_t days) {
                                   settings_rows::store(
                                       [&] { reminders_.setDefaultDaysBefore(days); });
                                   changedHere();
                                 }},
      std::vector<std::int64_t>(kDefaultReminderChoices.begin(), kDefaultReminderChoices.end()),
      [](const std::int64_t& days) {
        return QString::fromStdString(ScheduleForm::reminderLabel(days));
      },
      {}, true);
  time_ = new kit::TimeField;
  time_->setAccessibleName(settings_rows::text("At"));
  weekly_ = settings_rows::makeSwitch("A summary of the week every Monday");
  documents_ = settings_rows::makeSwitch("Before a warranty or a contract ends");
  name_ = settings_rows::makeSwitch("Show the name");
  amount_ = settings_rows::makeSwitch("Show the amount");
  lockNote_ = kit::formNote({});
  refused_ = kit::formNote(
      settings_rows::text("Notifications are off for Tallyfern. Turn them on in your device "
                          "settings to receive reminders."),
      kit::ColorToken::goldText);
  off_ = kit::formNote(settings_rows::text(
      "A reminder before a commitment is due, a summary at the end of the day and a notice when "
      "a category runs low. Few, and at their time, so each one is worth reading."));

  // Rows collected in onRows_ are those shown only while reminders are on; refresh() switches them
  // together.
  for (QWidget* row :
       {padded(defaultReminder_), settings_rows::labelledRow(settings_rows::text("At"), time_),
        padded(weekly_), padded(documents_)}) {
    section_->addRow(row);
    onRows_.push_back(row);
  }
  // Made between the two loops so that the rows it puts in the section come after the document
  // reminders and before the name switch. It is shown and hidden through its own setVisible(), not
  // through onRows_.
  dayRows_ = new DayNoticeSettingRows(reminders_, *section_, [this] { changedHere(); });
  for (QWidget* row : {padded(name_), padded(amount_), static_cast<QWidget*>(lockNote_)}) {
    section_->addRow(row);
    onRows_.push_back(row);
  }
  // Both notes stay out of onRows_ because they follow other conditions: one needs a refused
  // permission as well, the other shows while reminders are off.
  refusedRow_ = refused_;
  offRow_ = off_;
  section_->addRow(refusedRow_);
  section_->addRow(offRow_);

  connect(enabled_, &QAbstractButton::toggled, this, [this](bool on) { setRemindersOn(on); });
  connect(time_, &QTimeEdit::timeChanged, this,
          [this](const QTime& time) { chooseTime(time.hour(), time.minute()); });
  setFlag(weekly_, [this](bool on) { reminders_.setWeeklySummary(on); });
  setFlag(documents_, [this](bool on) { reminders_.setDocumentNotices(on); });
  setFlag(name_, [this](bool on) { reminders_.setShowsName(on); });
  setFlag(amount_, [this](bool on) { reminders_.setShowsAmount(on); });
  // Has to come last, since it touches the controls, the day rows and both notes.
  refresh();
}

void NotificationsSection::setFlag(kit::TallyfernSwitch* control,
                                   const std::function<void(bool)>& set) {
  // The setter is copied into the connection, because the reference passed in ends with this call
  // while the switch can be toggled much later.
  connect(control, &QAbstractButton::toggled, this, [this, set](bool on) {
    settings_rows::store([&] { set(on); });
    changedHere();
  });
}

bool NotificationsSection::amountsHidden() const {
  return privacy_ != nullptr && privacy_->isHidden();
}

// Turning on does not store the flag here but leaves it to the request. The closing refresh sets
// the switch from isEnabled(), so it shows the stored state rather than the click.
void NotificationsSection::setRemindersOn(bool on) {
  if (on) {
    // The desktop's answer decides: granted turns reminders on, else off.
    settings_rows::store([&] { reminders_.requestAuthorization(); });
  } else {
    settings_rows::store([&] { reminders_.setEnabled(false); });
    // Without a scheduler there is nothing to remove, and the stored flag alone turns reminders
    // off.
    if (reminders_.scheduler()) reminders_.scheduler()->removeAll();
  }
  changedHere();
}

// An unchanged time ends here, without a write or a callback. An invalid QTime gives -1 for hour
// and minute, which are stored as 9 and 0. The callback runs once, after both parts are written,
// so going from 8:30 to 9:45 is not reported as 9:30 on the way.
void NotificationsSection::chooseTime(int hour, int minute) {
  if (hour == reminders_.hour() && minute == reminders_.minute()) return;
  settings_rows::store([&] { reminders_.setHour(hour < 0 ? 9 : hour); });
  settings_rows::store([&] { reminders_.setMinute(minute < 0 ? 0 : minute); });
  changedHere();
}

void NotificationsSection::refresh() {
  const bool on = reminders_.isEnabled();
  const bool hidden = amountsHidden();
  {
    // Setting the controls would otherwise emit their signals, which store values and call
    // changedHere(), and that leads back into refresh().
    const QSignalBlocker blocks[] = {QSignalBlocker(enabled_),   QSignalBlocker(weekly_),
                                     QSignalBlocker(documents_), QSignalBlocker(name_),
                                     QSignalBlocker(amount_),    QSignalBlocker(time_)};
    enabled_->setChecked(on);
    weekly_->setChecked(reminders_.weeklySummary());
    documents_->setChecked(reminders_.documentNotices());
    name_->setChecked(reminders_.showsName());
    // The switch may show less than is stored. With amounts stored as on but names off, it is
    // unchecked and disabled; as its signal is blocked the stored value survives, and turning
    // names on again brings the check back unless amounts are hidden.
    amount_->setChecked(reminders_.showsAmount() && reminders_.showsName() && !hidden);
    amount_->setEnabled(reminders_.showsName() && !hidden);
    time_->setTime(
        QTime(static_cast<int>(reminders_.hour()), static_cast<int>(reminders_.minute())));
  }
  defaultReminder_->picker()->refresh();
  lockNote_->setText(lockScreenText(lockScreenNote(reminders_, hidden)));
  for (QWidget* row : onRows_) row->setVisible(on);
  dayRows_->setVisible(on);
  // Reminders can be on in the settings while the desktop withholds permission; this note is for
  // that case.
  refusedRow_->setVisible(on && !reminders_.isAuthorized());
  offRow_->setVisible(!on);
}

// The rows are brought in line before the owner hears of the change. The callback is optional, so
// an empty one is skipped.
void NotificationsSection::changedHere() {
  refresh();
  if (changed_) changed_();
}

}  // namespace coffer
