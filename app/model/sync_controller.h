// The one object through which the program turns sync on and off and keeps
// it running: it owns the sync engine while sync runs, hands it the open
// space's database, a way to open any other space's and a way to report,
// and keeps its setting in the user defaults "iCloudSync" (whether the user
// has sync on) and "iCloudEnvironment" (the engine starts only while it is
// "Production"). No push: the engine polls the backend.
//
// It lives on the user-interface thread. The engine runs on its own serial
// executor; every operation posts the engine's work and the sync stores'
// writes there and returns a future that finishes on this thread. It holds
// the app model and the list of spaces weakly.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "app/model/app_environment.h"
#include "app/sync/cloud_sync.h"
#include "app/sync/cloud_sync_report.h"
#include "app/sync/sealed_sync_files.h"
#include "db/files/backup_rotation.h"

namespace coffer {

class CofferStore;
class SpaceBook;
class UserDefaults;

enum class SyncField { isOn, report, engine, store, spaces, copyBackOffer, backend };

struct SyncControllerSetup {
  UserDefaults* defaults = nullptr;
  AppPlaces places;
  // The engine's executor; shared with nothing that waits for this thread.
  std::shared_ptr<SerialExecutor> executor;
  // The backend the user set up; none while there is none (sync cannot start).
  std::function<std::shared_ptr<CloudBackend>()> makeBackend;
  // Whether one is set up now; without it, whether makeBackend is given.
  std::function<bool()> backendSetUp;
  bool automaticallySync = true;
  std::chrono::milliseconds sendDelay{2'000};
  std::chrono::milliseconds fetchInterval{300'000};
};

class SyncController final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kSyncKey = "iCloudSync";
  static constexpr const char* kEnvironmentKey = "iCloudEnvironment";
  static constexpr const char* kProduction = "Production";

  // Why startOver did not turn sync on, when it did not.
  enum class StartOver {
    started,
    // No environment on disk (the example): nothing changed.
    notOnDisk,
    // No backend is set up: nothing changed.
    noBackend,
    // The cloud holds no records for the open space, or could not be asked:
    // nothing was erased and sync is as it was.
    cloudEmpty,
    // The copy of the open ledger could not be set aside: nothing was erased.
    copyNotSetAside,
    // A ledger could not be reset; `report` says failed.
    resetFailed,
  };

  explicit SyncController(SyncControllerSetup setup, QObject* parent = nullptr);
  ~SyncController() override;

  bool isOn() const noexcept { return isOn_; }
  // The engine's last report, or syncing while a pass syncNow asked for
  // has not ended.
  const std::optional<CloudSyncReport>& report() const noexcept { return report_; }
  bool hasEngine() const noexcept { return engine_ != nullptr; }
  // A backend is set up, so sync can be started at all.
  bool hasBackend() const {
    if (!setup_.makeBackend) return false;
    return !setup_.backendSetUp || setup_.backendSetUp();
  }
  // The backend was set up or removed: tells it as SyncField::backend.
  void noteBackendChanged() { emit changed(SyncField::backend); }
  const std::shared_ptr<CloudSync>& engine() const noexcept { return engine_; }
  // The copy of the open ledger set aside before its synced data was
  // replaced with the cloud's, offered back when the first fetch brought
  // nothing; none otherwise.
  const std::optional<BackupRotation::Backup>& copyBackOffer() const noexcept {
    return copyBackOffer_;
  }
  void dismissCopyBackOffer();

  // Each time the app model has finished loading: remembers both and, when
  // sync is on, starts the engine (or turns sync off when the open ledger's
  // sync is off or the environment is not the production one).
  QFuture<void> attach(CofferStore* store, std::weak_ptr<SpaceBook> spaces);
  // Turns sync on from a clean start: `useICloud` false keeps and sends this
  // computer's data; true replaces the open ledger's synced data with the
  // cloud's, after a rolling backup of it, and only when the cloud holds
  // records for it.
  QFuture<StartOver> startOver(bool useICloud, CofferStore* store, std::weak_ptr<SpaceBook> spaces);
  // Turns sync off in every space; completes whatever fails.
  QFuture<void> turnOff(std::weak_ptr<SpaceBook> spaces);
  // Stops sync on this computer and turns it off in the open space's sync
  // store only: the other spaces keep theirs for when sync is on again.
  QFuture<void> turnOffHere();
  // After every committed write: the open space's outbox to the engine.
  QFuture<void> sendChanges();
  // After the app model's environment was rebuilt: the open space takes part.
  QFuture<void> refresh();
  // Sends and fetches now on the engine's executor. From the call until
  // that pass has ended, `report` says syncing, whatever the engine tells
  // of the passes before it; then it is the engine's last report.
  QFuture<void> syncNow();
  QFuture<void> startSyncing(std::weak_ptr<SpaceBook> spaces);
  // After sync stopped on a refused password and a new one was kept: sync
  // on again as it was, from the engine's saved state, with no first-sync
  // question; nothing otherwise.
  QFuture<void> resumeAfterPassword(std::weak_ptr<SpaceBook> spaces);

  // The engine's callbacks.
  std::optional<AppDatabase> currentDatabase(const Uuid& spaceID) const;
  void handleReport(const CloudSyncReport& report);

 signals:
  void changed(coffer::SyncField field);

 private:
  // The open space as the engine's thread may read it.
  struct CurrentSpace {
    mutable std::mutex mutex;
    std::optional<Uuid> id;
    std::optional<AppDatabase> database;
  };
  void setIsOn(bool on);
  // The engine's last report; shown unless a pass asked for runs.
  void setReport(std::optional<CloudSyncReport> report);
  void showReport();
  void setEngine(std::shared_ptr<CloudSync> engine);
  void remember(CofferStore* store, std::weak_ptr<SpaceBook> spaces);
  void noteCurrentSpace();
  std::optional<LedgerSpace> currentSpace() const;
  std::optional<AppEnvironment> diskEnvironment() const;
  void writeSyncFlag(bool on);
  // Runs `work` on the engine's executor; the future finishes there.
  template <class Work>
  auto onEngine(Work work) -> QFuture<decltype(work())>;
  // The engine is given to its executor to end there.
  void dropEngine();
  QFuture<void> stopEngine();
  // Stops the engine, clears the state and the flag, then turns sync off in
  // the open ledger and in the stores of `others`.
  QFuture<void> switchOff(std::vector<LedgerSpace> others, std::optional<Uuid> currentID);
  QFuture<StartOver> resetLedgers(bool useICloud, AppEnvironment environment,
                                  std::vector<LedgerSpace> spaces, std::optional<Uuid> currentID);
  void checkFirstFetch();

  SyncControllerSetup setup_;
  // The files the engine's transfers hold, which the app model's sweeps
  // leave alone.
  std::shared_ptr<AttachmentHolds> holds_ = std::make_shared<AttachmentHolds>();
  std::shared_ptr<SealedSyncFiles> files_;
  std::shared_ptr<CurrentSpace> current_ = std::make_shared<CurrentSpace>();
  bool isOn_ = false;
  std::optional<CloudSyncReport> report_;
  std::optional<CloudSyncReport> engineReport_;
  // Passes asked for by syncNow that have not ended yet.
  int passesAsked_ = 0;
  std::shared_ptr<CloudSync> engine_;
  // Reports of an engine that was replaced or dropped are ignored.
  std::uint64_t engineGeneration_ = 0;
  QPointer<CofferStore> store_;
  std::weak_ptr<SpaceBook> spaces_;
  std::optional<BackupRotation::Backup> setAside_;
  std::optional<BackupRotation::Backup> copyBackOffer_;
};

}  // namespace coffer
