// The sync section of the data group, shown while the open ledger is on
// disk and not the example: until a sync server is set up, the form that
// sets one up; then the server and its removal, the switch that turns sync
// on (asking first whether this computer's data is sent or replaced when
// the ledger holds any) or off for every space, the status and "Sync now"
// while it is on, the note of why sync stopped (with a field for a new
// password when the server refused the kept one), and the offer of the copy
// set aside when the first fetch brought nothing. Without a sync server
// setting it stands only while the controller has a backend.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>

#include "app/kit/alert_box.h"
#include "app/model/sync_server_setting.h"
#include "app/sync/cloud_sync_report.h"

class QLineEdit;
class QTimer;

namespace coffer {

class CofferStore;
class SpaceBookModel;
class SyncController;
class SyncServerFormRows;

namespace account_screens {
class ActionRow;
}
namespace kit {
class Form;
class FormSection;
class KitLabel;
class PillButton;
class TallyfernSwitch;
}  // namespace kit

// The status row's text for a report (none: not yet), at `now`.
QString syncStatusText(const std::optional<CloudSyncReport>& report,
                       std::chrono::system_clock::time_point now);
// How long the status text of `report` stays as it is at `now`: until an
// "up to date" time reads one minute, hour or day more; none for a text
// that does not age.
std::optional<std::chrono::milliseconds> untilSyncStatusChanges(
    const std::optional<CloudSyncReport>& report, std::chrono::system_clock::time_point now);
// The note under the switch while sync is off; empty for no note. A refused
// password names the user and the host of `server`.
QString syncStoppedNote(const std::optional<CloudSyncReport>& report,
                        const std::optional<SyncServerSetting::Server>& server = std::nullopt);

class SyncSection : public QObject {
  Q_OBJECT

 public:
  SyncSection(kit::Form& form, CofferStore& store, SyncController& sync, SpaceBookModel& spaces,
              SyncServerSetting* server = nullptr);

  kit::FormSection* section() const noexcept { return section_; }
  kit::TallyfernSwitch* toggle() const noexcept { return toggle_; }
  kit::KitLabel* status() const noexcept { return status_; }
  account_screens::ActionRow* syncNowButton() const noexcept { return syncNow_; }
  kit::KitLabel* note() const noexcept { return note_; }
  // The form that sets up a server; none without a sync server setting.
  SyncServerFormRows* serverForm() const noexcept { return serverForm_; }
  // The server set up, its user, and its removal.
  kit::KitLabel* serverName() const noexcept { return serverName_; }
  kit::KitLabel* serverUser() const noexcept { return serverUser_; }
  account_screens::ActionRow* removeServerButton() const noexcept { return removeServer_; }
  // The removal's confirmation while it is up.
  QWidget* removeQuestion() const noexcept { return removeQuestion_; }
  account_screens::ActionRow* restoreCopyButton() const noexcept { return restoreCopy_; }
  // While the server refuses the kept password: the new one, its saving,
  // and why it was not kept.
  QLineEdit* newPasswordField() const noexcept { return newPassword_; }
  account_screens::ActionRow* savePasswordButton() const noexcept { return savePassword_; }
  kit::KitLabel* passwordProblem() const noexcept { return passwordProblem_; }
  // The first-sync question while it is up.
  kit::AlertBox* question() const noexcept { return question_; }
  bool isWorking() const noexcept { return working_; }

  // The switch turned on (asks first over a ledger with data) or off.
  void choose(bool on);
  // The answers of the question: replace this computer's data or send it.
  QFuture<void> turnOn(bool replace);
  QFuture<void> turnOff();
  void syncNow();
  // Asks first, then turns sync off and forgets the server.
  void askToRemoveServer();
  QFuture<void> removeServer();
  // Checks the new password with the server and keeps it, then syncs again.
  QFuture<void> saveNewPassword();
  // Puts the copy set aside back in place of the open ledger.
  QFuture<void> restoreCopy();
  void refresh();

 private:
  void setWorking(bool working);
  // The status text as of now, read again when it next ages.
  void showStatus();

  CofferStore& store_;
  SyncController& sync_;
  SpaceBookModel& spaces_;
  kit::FormSection* section_;
  kit::TallyfernSwitch* toggle_;
  QWidget* statusRow_;
  kit::KitLabel* status_;
  QTimer* statusTick_;
  account_screens::ActionRow* syncNow_;
  QWidget* syncNowRow_;
  kit::KitLabel* note_;
  QWidget* noteRow_;
  kit::KitLabel* copyNote_;
  QWidget* copyRow_;
  account_screens::ActionRow* restoreCopy_;
  QWidget* restoreRow_;
  QPointer<kit::AlertBox> question_;
  SyncServerSetting* server_ = nullptr;
  SyncServerFormRows* serverForm_ = nullptr;
  kit::KitLabel* serverName_ = nullptr;
  kit::KitLabel* serverUser_ = nullptr;
  QWidget* serverRow_ = nullptr;
  QWidget* userRow_ = nullptr;
  account_screens::ActionRow* removeServer_ = nullptr;
  QWidget* removeRow_ = nullptr;
  kit::KitLabel* removeNote_ = nullptr;
  QWidget* removeNoteRow_ = nullptr;
  QPointer<QWidget> removeQuestion_;
  QLineEdit* newPassword_ = nullptr;
  QWidget* newPasswordRow_ = nullptr;
  account_screens::ActionRow* savePassword_ = nullptr;
  QWidget* savePasswordRow_ = nullptr;
  kit::KitLabel* passwordProblem_ = nullptr;
  bool working_ = false;
};

}  // namespace coffer
