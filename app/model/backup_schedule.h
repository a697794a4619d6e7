// Rolling backups of the open space taken on their own: at start-up when
// they are on and none was taken in the last day, and on request. Keeps the
// user's choices ("backupsEnabled", absent: off; "backupsKeep", 3 or 14 as
// they are, anything else 7), the time of the last good copy
// ("backupsLastRun"), the sentence of the last failure until the next
// success, and the list of copies in the backups folder. Lives on the
// user-interface thread; the copy itself runs on a worker of its own.
#pragma once

#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/app_environment.h"
#include "core/dates/timestamp.h"
#include "db/files/backup_rotation.h"

namespace coffer {

class UserDefaults;

class BackupSchedule : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kLogCategory = "backup";
  static constexpr std::chrono::seconds kInterval{86'400};

  BackupSchedule(UserDefaults& defaults, AppPlaces places, QObject* parent = nullptr);
  ~BackupSchedule() override;

  bool isEnabled() const noexcept { return enabled_; }
  std::int64_t keepCount() const noexcept { return keepCount_; }
  const std::optional<Timestamp>& lastRun() const noexcept { return lastRun_; }
  const std::optional<std::string>& lastFailure() const noexcept { return lastFailure_; }
  const std::vector<BackupRotation::Backup>& backups() const noexcept { return backups_; }

  // The two choices store their key on every assignment; a failed write
  // (UserDefaultsError) is thrown after the value took effect.
  void setEnabled(bool enabled);
  void setKeepCount(std::int64_t count);
  // Not stored: only a successful backUp stores its time.
  void setLastRun(std::optional<Timestamp> lastRun);
  void setLastFailure(std::optional<std::string> failure);
  void setBackups(std::vector<BackupRotation::Backup> backups);

  // A copy when backups are on, an environment is given and none was taken
  // in the `kInterval` before `now` (a last run in the future holds copies
  // off until a day after it); otherwise only refreshList.
  QFuture<void> runIfDue(std::optional<AppEnvironment> environment, Timestamp now);
  // One copy, pruned to keepCount, then refreshList. A failure (the example
  // ledger included) leaves lastRun as it was and sets lastFailure.
  QFuture<void> backUp(AppEnvironment environment, Timestamp now);
  // The copies in the current space's backups folder; empty when it cannot
  // be had or read.
  void refreshList();

 signals:
  void changed();

 private:
  template <class T>
  void assign(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    emit changed();
  }

  UserDefaults& defaults_;
  AppPlaces places_;
  bool enabled_;
  std::int64_t keepCount_;
  std::optional<Timestamp> lastRun_;
  std::optional<std::string> lastFailure_;
  std::vector<BackupRotation::Backup> backups_;
  QThreadPool pool_;
};

}  // namespace coffer
