// The settings screen's sections, as one form showing the groups asked for
// (the settings window asks for one pane's): the notifications with the
// form's reminder hooks, and the data group (the base currency and
// portable copies, automatic backups, the assistant).
#pragma once

#include "app/kit/form_style.h"

namespace coffer {

class AmountPrivacy;
class AssistantSettingsSection;
class BackupSchedule;
class BackupSettingsSection;
class CofferStore;
class NotificationsSection;
class PortableCopySection;
class ReminderHooks;
class ReminderSetting;

struct SettingsGroups {
  bool notifications = true;
  bool data = true;
};

// What the sections are built with; a null setting leaves its section out.
struct SettingsSectionObjects {
  CofferStore* store = nullptr;
  ReminderSetting* reminders = nullptr;
  AmountPrivacy* privacy = nullptr;
  BackupSchedule* backups = nullptr;
};

class SettingsSectionsView : public kit::Form {
  Q_OBJECT

 public:
  SettingsSectionsView(CofferStore& store, SettingsSectionObjects objects, SettingsGroups groups,
                       QWidget* parent = nullptr);

  NotificationsSection* notifications() const noexcept { return notifications_; }
  ReminderHooks* reminderHooks() const noexcept { return hooks_; }
  PortableCopySection* data() const noexcept { return data_; }
  BackupSettingsSection* backups() const noexcept { return backups_; }
  AssistantSettingsSection* assistant() const noexcept { return assistant_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  BackupSchedule* schedule_;
  NotificationsSection* notifications_ = nullptr;
  ReminderHooks* hooks_ = nullptr;
  PortableCopySection* data_ = nullptr;
  BackupSettingsSection* backups_ = nullptr;
  AssistantSettingsSection* assistant_ = nullptr;
};

}  // namespace coffer
