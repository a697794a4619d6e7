/*
 * Carries a backup from the user-interface thread to a one-thread pool and its outcome back. The
 * stored choices are read once at construction; after that the fields decide, and a change to one
 * emits changed. runIfDue either hands over to backUp or just rereads the folder. backUp ends in
 * refreshList whether the copy succeeded or failed.
 */
#include "app/model/backup_schedule.h"

#include "app/model/coffer_store_internal.h"
#include "app/support/thread_handoff.h"
#include "app/support/while_alive.h"
#include "core/support/interface_texts.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"
#include "services/settings/setting_store.h"

namespace coffer {

namespace {

constexpr const char* kBackupsEnabledKey = "backupsEnabled";
constexpr const char* kBackupsKeepKey = "backupsKeep";
constexpr const char* kBackupsLastRunKey = "backupsLastRun";

// A stored 10 gives 7, as does any count other than 3 or 14.
std::int64_t storedKeepCount(const UserDefaults& defaults) {
  const std::int64_t stored = defaults.integer(kBackupsKeepKey);
  return stored == 3 || stored == 14 ? stored : 7;
}

}  // namespace

BackupSchedule::BackupSchedule(UserDefaults& defaults, AppPlaces places, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      places_(std::move(places)),
      enabled_(defaults.flag(kBackupsEnabledKey)),
      keepCount_(storedKeepCount(defaults)),
      lastRun_(readUtcSecondsText(defaults.text(kBackupsLastRunKey))) {
  // With one thread, copies asked for in quick succession run one after another, so two never
  // rotate the same folder at once.
  pool_.setMaxThreadCount(1);
}

BackupSchedule::~BackupSchedule() { waitForPool(pool_); }

void BackupSchedule::setEnabled(bool enabled) {
  storeThenApply([&] { defaults_.setFlag(kBackupsEnabledKey, enabled); },
                 [&] { assign(enabled_, enabled); });
}

void BackupSchedule::setKeepCount(std::int64_t count) {
  storeThenApply([&] { defaults_.setInteger(kBackupsKeepKey, count); },
                 [&] { assign(keepCount_, count); });
}

void BackupSchedule::setLastRun(std::optional<Timestamp> lastRun) {
  assign(lastRun_, std::move(lastRun));
}

void BackupSchedule::setLastFailure(std::optional<std::string> failure) {
  assign(lastFailure_, std::move(failure));
}

void BackupSchedule::setBackups(std::vector<BackupRotation::Backup> backups) {
  assign(backups_, std::move(backups));
}

QFuture<void> BackupSchedule::runIfDue(std::optional<AppEnvironment> environment, Timestamp now) {
  // A last run 86,399 seconds before now is not due; at 86,400 it is.
  const bool due = enabled_ && environment && (!lastRun_ || now - *lastRun_ >= kInterval);
  if (due) return backUp(std::move(*environment), now);
  refreshList();
  return store_internal::readyVoid();
}

QFuture<void> BackupSchedule::backUp(AppEnvironment environment, Timestamp now) {
  // A count beyond int is refused by the rotation as any count below 1 is.
  const int keep = keepCount_ >= 1 && keepCount_ <= 1'000'000 ? static_cast<int>(keepCount_) : 0;
  // Everything the worker needs is captured by value here, so it reads no field of this object,
  // and a later setKeepCount leaves a copy already queued unchanged.
  auto work = [environment = std::move(environment), places = places_, keep, now] {
    return environment.takeBackup(places, keep, now);
  };
  return onPool(pool_, [work = std::move(work)]() mutable { return store_internal::attempt(work); })
      .then(uiThread(),
            whileAlive(this, [this, now](store_internal::Attempt<BackupRotation::Backup> outcome) {
              if (outcome.error) {
                setLastFailure(
                    localizedInAppLanguage("The last backup did not finish. Try Back up now."));
                SystemLog::write(SystemLog::Level::error, kLogCategory, "rolling backup failed");
              } else {
                // The time is that of the request, not of the finished copy, and it is set before
                // the write so that a failed write still holds off the next copy in this run.
                setLastRun(now);
                try {
                  defaults_.setText(kBackupsLastRunKey, utcSecondsText(now));
                } catch (const UserDefaultsError&) {
                  // Kept in memory: the next launch may back up once more.
                }
                setLastFailure(std::nullopt);
                SystemLog::write(SystemLog::Level::info, kLogCategory, "rolling backup taken");
              }
              refreshList();
            }));
}

void BackupSchedule::refreshList() {
  // Declared outside the try so that a failure replaces the earlier list with an empty one.
  std::vector<BackupRotation::Backup> found;
  try {
    found = BackupRotation::backups(AppEnvironment::backupsFolder(places_));
  } catch (const std::exception&) {
    // No current space folder: no list.
  }
  setBackups(std::move(found));
}

}  // namespace coffer
