// The sync section of the data group, shown only while a sync server is set
// up and the open ledger is on disk and not the example: the switch that
// turns sync on (asking first whether this computer's data is sent or
// replaced when the ledger holds any) or off for every space, the status
// and "Sync now" while it is on, the note of why sync stopped, and the
// offer of the copy set aside when the first fetch brought nothing.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>

#include "app/kit/alert_box.h"
#include "app/sync/cloud_sync_report.h"

namespace coffer {

class CofferStore;
class SpaceBookModel;
class SyncController;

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
// The note under the switch while sync is off; empty for no note.
QString syncStoppedNote(const std::optional<CloudSyncReport>& report);

class SyncSection : public QObject {
  Q_OBJECT

 public:
  SyncSection(kit::Form& form, CofferStore& store, SyncController& sync, SpaceBookModel& spaces);

  kit::FormSection* section() const noexcept { return section_; }
  kit::TallyfernSwitch* toggle() const noexcept { return toggle_; }
  kit::KitLabel* status() const noexcept { return status_; }
  account_screens::ActionRow* syncNowButton() const noexcept { return syncNow_; }
  kit::KitLabel* note() const noexcept { return note_; }
  account_screens::ActionRow* restoreCopyButton() const noexcept { return restoreCopy_; }
  // The first-sync question while it is up.
  kit::AlertBox* question() const noexcept { return question_; }
  bool isWorking() const noexcept { return working_; }

  // The switch turned on (asks first over a ledger with data) or off.
  void choose(bool on);
  // The answers of the question: replace this computer's data or send it.
  QFuture<void> turnOn(bool replace);
  QFuture<void> turnOff();
  void syncNow();
  // Puts the copy set aside back in place of the open ledger.
  QFuture<void> restoreCopy();
  void refresh();

 private:
  void setWorking(bool working);

  CofferStore& store_;
  SyncController& sync_;
  SpaceBookModel& spaces_;
  kit::FormSection* section_;
  kit::TallyfernSwitch* toggle_;
  QWidget* statusRow_;
  kit::KitLabel* status_;
  account_screens::ActionRow* syncNow_;
  QWidget* syncNowRow_;
  kit::KitLabel* note_;
  QWidget* noteRow_;
  kit::KitLabel* copyNote_;
  QWidget* copyRow_;
  account_screens::ActionRow* restoreCopy_;
  QWidget* restoreRow_;
  QPointer<kit::AlertBox> question_;
  bool working_ = false;
};

}  // namespace coffer
