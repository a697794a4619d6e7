#include "app/settings/settings_sections_view.h"

#include <QLayout>
#include <QShowEvent>

#include "app/model/backup_schedule.h"
#include "app/settings/backup_settings_section.h"
#include "app/settings/notifications_section.h"
#include "app/settings/portable_copy_section.h"

namespace coffer {

SettingsSectionsView::SettingsSectionsView(CofferStore& store, SettingsSectionObjects objects,
                                           SettingsGroups groups, QWidget* parent)
    : kit::Form(parent), schedule_(objects.backups) {
  setObjectName(QStringLiteral("settingsSections"));
  if (objects.reminders != nullptr) {
    // The hooks belong to the form whatever it shows.
    hooks_ = new ReminderHooks(*this, store, *objects.reminders, objects.privacy);
    if (groups.notifications) {
      notifications_ = new NotificationsSection(*this, *objects.reminders, objects.privacy,
                                                [this] { hooks_->replanIfChanged(); });
    }
  }
  if (groups.data) {
    data_ = new PortableCopySection(*this, store);
    if (schedule_ != nullptr) backups_ = new BackupSettingsSection(*this, store, *schedule_);
    assistant_ = new AssistantSettingsSection(*this);
  }
  kit::formChrome(this);
  // Rows come and go with the switches: the body grows, the form scrolls.
  body()->layout()->setSizeConstraint(QLayout::SetMinimumSize);
}

void SettingsSectionsView::showEvent(QShowEvent* event) {
  kit::Form::showEvent(event);
  // The copies in the backups folder as it is now; none when it cannot be read.
  if (schedule_ != nullptr) schedule_->refreshList();
  if (notifications_ != nullptr) notifications_->refresh();
}

}  // namespace coffer
