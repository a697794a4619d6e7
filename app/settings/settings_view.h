// The settings screen: one form of sections, all of them or those of one
// pane (the settings window shows one pane per tab). General: "How it
// works", the version, the spaces, the language, the look, the app lock and
// hidden amounts. Your data: the encryption note, then the sync, the base
// currency and portable copies, automatic backups, the scanner note, the
// assistant, the privacy notes and erasing everything. Notifications: the
// notification rows. The form carries the reminder hooks whatever it shows,
// and reloads the list of automatic backups each time it is shown. The
// spaces and sync sections stand only over a ledger on disk that is not the
// example.
#pragma once

#include <functional>
#include <optional>

#include "app/kit/form_style.h"
#include "app/settings/about_sections.h"
#include "app/settings/settings_pane.h"

namespace coffer {

class AmountPrivacy;
class AppLock;
class AppearanceSetting;
class AssistantSettingsSection;
class BackupSchedule;
class BackupSettingsSection;
class CofferStore;
class EncryptionNoteSection;
class EraseEverythingSection;
class GeneralSettingsSections;
class HowItWorksSection;
class LanguageSetting;
class NotificationsSection;
class PortableCopySection;
class PrivacyNotesSection;
class RateFetchSetting;
class ReminderHooks;
class ReminderSetting;
class ScannerShortcutsSection;
class SpaceBookModel;
class SpacesSection;
class SyncController;
class SyncSection;
class SyncServerSetting;
class VersionSection;

// What the sections are built with; a null setting leaves its section out.
struct SettingsViewObjects {
  CofferStore* store = nullptr;
  ReminderSetting* reminders = nullptr;
  AmountPrivacy* privacy = nullptr;
  BackupSchedule* backups = nullptr;
  AppLock* lock = nullptr;
  RateFetchSetting* rateFetch = nullptr;
  LanguageSetting* language = nullptr;
  AppearanceSetting* appearance = nullptr;
  // The list of spaces; none leaves the spaces section out.
  SpaceBookModel* spaces = nullptr;
  // The sync controller; none (or no list of spaces) leaves the sync section out.
  SyncController* sync = nullptr;
  // The sync server setting; none leaves the server's form and removal out.
  SyncServerSetting* syncServer = nullptr;
  // Opens the website's pages; the default browser when empty.
  OpenURL openURL;
  // Whether the database engine encrypts; the engine is asked when empty.
  std::function<bool()> encrypts;
};

class SettingsView : public kit::Form {
  Q_OBJECT

 public:
  // No pane: every section, in the order general, "Your data is
  // protected", notifications, data.
  SettingsView(CofferStore& store, SettingsViewObjects objects,
               std::optional<SettingsPane> pane = std::nullopt, QWidget* parent = nullptr);

  const std::optional<SettingsPane>& pane() const noexcept { return pane_; }
  HowItWorksSection* howItWorks() const noexcept { return howItWorks_; }
  VersionSection* version() const noexcept { return version_; }
  SpacesSection* spaces() const noexcept { return spaces_; }
  GeneralSettingsSections* general() const noexcept { return general_; }
  EncryptionNoteSection* encryption() const noexcept { return encryption_; }
  NotificationsSection* notifications() const noexcept { return notifications_; }
  ReminderHooks* reminderHooks() const noexcept { return hooks_; }
  SyncSection* sync() const noexcept { return sync_; }
  PortableCopySection* data() const noexcept { return data_; }
  BackupSettingsSection* backups() const noexcept { return backups_; }
  ScannerShortcutsSection* scanner() const noexcept { return scanner_; }
  AssistantSettingsSection* assistant() const noexcept { return assistant_; }
  PrivacyNotesSection* privacyNotes() const noexcept { return privacyNotes_; }
  EraseEverythingSection* erase() const noexcept { return erase_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::optional<SettingsPane> pane_;
  BackupSchedule* schedule_;
  HowItWorksSection* howItWorks_ = nullptr;
  VersionSection* version_ = nullptr;
  SpacesSection* spaces_ = nullptr;
  GeneralSettingsSections* general_ = nullptr;
  EncryptionNoteSection* encryption_ = nullptr;
  NotificationsSection* notifications_ = nullptr;
  ReminderHooks* hooks_ = nullptr;
  SyncSection* sync_ = nullptr;
  PortableCopySection* data_ = nullptr;
  BackupSettingsSection* backups_ = nullptr;
  ScannerShortcutsSection* scanner_ = nullptr;
  AssistantSettingsSection* assistant_ = nullptr;
  PrivacyNotesSection* privacyNotes_ = nullptr;
  EraseEverythingSection* erase_ = nullptr;
};

}  // namespace coffer
