/*
 * Assembles the settings form. The constructor builds the sections of the chosen pane, or of all
 * panes, in the order they stand on screen, and leaves a null pointer for each section it skips.
 * Those pointers steer what follows: showEvent refreshes only what was built, and the general
 * sections are wired to the reminder hooks only when both exist.
 */
#include "app/settings/settings_view.h"

#include <QLayout>
#include <QShowEvent>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/model/backup_schedule.h"
#include "app/model/coffer_store.h"
#include "app/settings/backup_settings_section.h"
#include "app/settings/erase_everything_section.h"
#include "app/settings/general_sections.h"
#include "app/settings/notifications_section.h"
#include "app/settings/portable_copy_section.h"
#include "app/settings/privacy_sections.h"
#include "app/settings/spaces_section.h"
#include "app/settings/sync_section.h"

namespace coffer {

SettingsView::SettingsView(CofferStore& store, SettingsViewObjects objects,
                           std::optional<SettingsPane> pane, QWidget* parent)
    : kit::Form(parent), pane_(pane), schedule_(objects.backups) {
  setObjectName(QStringLiteral("settingsView"));
  setAccessibleName(kit::interfaceText("Settings"));
  // No pane lets every group through; with the data pane, shows(general) is false and shows(data)
  // is true.
  auto shows = [pane](SettingsPane group) { return !pane || *pane == group; };
  const OpenURL openURL = objects.openURL ? objects.openURL : browserOpener();

  if (shows(SettingsPane::general)) {
    howItWorks_ = new HowItWorksSection(*this);
    version_ = new VersionSection(*this, openURL);
    if (objects.spaces != nullptr) spaces_ = new SpacesSection(*this, store, *objects.spaces);
    general_ = new GeneralSettingsSections(
        *this, {objects.language, objects.appearance, objects.lock, objects.privacy});
  }
  // The data group is built in two parts because sections stand in the order they are made: this
  // note goes above the notifications, the rest below them.
  if (shows(SettingsPane::data)) {
    const bool encrypts =
        objects.encrypts ? objects.encrypts() : CofferStore::encryptsOnThisDevice();
    encryption_ = new EncryptionNoteSection(*this, encrypts);
  }
  if (objects.reminders != nullptr) {
    // The hooks belong to the form whatever it shows.
    hooks_ = new ReminderHooks(*this, store, *objects.reminders, objects.privacy);
    if (shows(SettingsPane::notifications)) {
      // The callback uses hooks_, so the hooks have to be made before this section.
      notifications_ = new NotificationsSection(*this, *objects.reminders, objects.privacy,
                                                [this] { hooks_->replanIfChanged(); });
    }
  }
  // This also works in a window of the general pane alone: the hooks exist there although the
  // notification rows do not.
  if (general_ != nullptr && hooks_ != nullptr) {
    // Hidden amounts shape what the notifications may say.
    connect(general_, &GeneralSettingsSections::amountsHiddenChanged, this,
            [this] { hooks_->replanIfChanged(); });
  }
  if (shows(SettingsPane::data)) {
    // Sync needs the spaces model too, since the section hands its shared book to the controller.
    if (objects.sync != nullptr && objects.spaces != nullptr) {
      sync_ = new SyncSection(*this, store, *objects.sync, *objects.spaces, objects.syncServer);
    }
    data_ = new PortableCopySection(*this, store);
    if (schedule_ != nullptr) backups_ = new BackupSettingsSection(*this, store, *schedule_);
    scanner_ = new ScannerShortcutsSection(*this);
    assistant_ = new AssistantSettingsSection(*this);
    privacyNotes_ = new PrivacyNotesSection(*this, objects.rateFetch, openURL);
    erase_ = new EraseEverythingSection(*this, store, schedule_);
  }
  kit::formChrome(this);
  // Rows come and go with the switches: the body grows, the form scrolls.
  body()->layout()->setSizeConstraint(QLayout::SetMinimumSize);
}

void SettingsView::showEvent(QShowEvent* event) {
  kit::Form::showEvent(event);
  // The copies in the backups folder as it is now; none when it cannot be read.
  if (schedule_ != nullptr) schedule_->refreshList();
  if (notifications_ != nullptr) notifications_->refresh();
  if (general_ != nullptr) general_->refresh();
}

}  // namespace coffer
