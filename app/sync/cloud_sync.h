// The sync engine's owner for all spaces: it keeps every space's ledger in
// step with the cloud through one SyncEngine, one zone per space named by
// the space's UUID. It hands the engine each space's outbox and space
// record, builds each outgoing record when the engine asks, applies fetched
// changes, clears what was sent and answers failed saves, keeps the engine's
// state in "sync-state.json", and tells its owner what happened through
// CloudSyncReport values. It never writes the list of spaces.
//
// Everything runs on the executor given in its setup, one call at a time;
// its callbacks are called there too.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/sync/cloud_sync_report.h"
#include "app/sync/sync_engine.h"
#include "app/sync/sync_environment.h"
#include "app/sync/sync_files.h"
#include "core/ledger/ledger_space.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/sync/sql_sync_store.h"

namespace coffer {

class CloudSync final : public SyncEngineDelegate {
 public:
  static constexpr const char* kStateFileName = "sync-state.json";
  static constexpr const char* kSpaceRecordName = "space";
  static constexpr const char* kSpaceRecordType = "SpaceInfo";
  static constexpr const char* kLogCategory = "sync";
  static constexpr std::int64_t kOutboxLimit = 500;

  // The open space's database when `id` is that space's and its ledger is
  // the one on disk; none otherwise.
  using Current = std::function<std::optional<AppDatabase>(const Uuid&)>;
  // Opens a space's database from its folder; throws its failure.
  using Opener = std::function<AppDatabase(const Uuid&)>;
  using Report = std::function<void(const CloudSyncReport&)>;

  struct Setup {
    std::shared_ptr<CloudBackend> backend;
    SerialExecutor* executor = nullptr;
    // The user's data folder: the app folder and its files are found from it.
    std::filesystem::path dataHome;
    // Attachment files; none sends and fetches rows only.
    SyncFiles* files = nullptr;
    bool automaticallySync = true;
    std::chrono::milliseconds sendDelay{2'000};
    std::chrono::milliseconds fetchInterval{300'000};
    // The wait before a record the server refused is offered again, doubled
    // at every refusal up to a day.
    std::chrono::milliseconds firstHoldBack{60'000};
  };

  CloudSync(Current current, Opener opener, Report report, Setup setup);
  // The same callbacks taken from the app environment, which outlives this.
  CloudSync(SyncEnvironment& environment, Setup setup);
  ~CloudSync() override;

  // Starts the engine for the spaces (nothing when one runs): saves their
  // zones, queues their space records and outboxes, syncs once.
  void startEngine(const std::vector<LedgerSpace>& spaces);
  // Drops the engine, forgets the other spaces' databases, the noted stamps
  // and, unless `keepState`, the saved engine state.
  void stopEngine(bool keepState = false);
  // Sends and fetches now, reporting syncing, then upToDate or failed.
  void syncNow();
  // After a fetch read to its end: deletions from the cloud that rows here
  // still refer to are given up and their rows sent back.
  void keepRowsStillReferenced();
  // Hands the space's oldest waiting outbox entries (and its file work) to
  // the engine.
  void queueOutbox(const Uuid& spaceID);
  // A space made or opened here: its zone and space record.
  void addSpace(const LedgerSpace& space);
  // A space removed on this computer: its zone is deleted in the cloud.
  void removeSpace(const Uuid& spaceID);

  void handleEvent(const SyncEngineEvent& event, SyncEngine& engine) override;
  std::optional<RecordZoneChangeBatch> nextRecordZoneChangeBatch(const SendContext& context,
                                                                 SyncEngine& engine) override;
  // Reports syncing while an automatic pass waits on the server.
  void automaticPassStarted(SyncEngine& engine) override;
  // Reports how an automatic pass left things: failed, up to date, or with
  // records held back.
  void automaticPassEnded(const std::exception* failure, SyncEngine& engine) override;

  // The record the engine asks for, or none (the pending change may be
  // dropped or turned into a deletion).
  std::optional<CloudRecord> outgoingRecord(const CloudRecordID& id, SyncEngine& engine);
  // A record built on the fields the server last accepted for its name, or
  // a new one.
  CloudRecord makeRecord(const CloudRecordID& id, const std::string& recordType,
                         const AppDatabase& database);
  // Keeps the record's server fields for its next save; a failure is dropped.
  void noteSystemFields(const CloudRecord& record, const AppDatabase& database);

  void handleSentChanges(const SyncEngineEvent::SentRecordZoneChanges& changes, SyncEngine& engine);
  void applyFetchedChanges(const SyncEngineEvent::FetchedRecordZoneChanges& changes);
  // Records the cloud holds and no one can read: those held here are sent
  // again, over the cloud's copy.
  void sendUnreadableAgain(const std::vector<CloudRecordID>& ids);
  void applyZoneChanges(const std::vector<CloudRecord>& records,
                        const std::vector<CloudRecordID>& deletions, const std::string& zoneName);
  void startOverOnce();
  void handleZoneDeletions(const std::vector<ZoneDeletion>& deletions);

  // The space's database: the open one, one opened before, or a newly
  // opened one; none when it cannot be opened.
  std::optional<AppDatabase> database(const Uuid& spaceID);
  // The open one or one opened before; none otherwise.
  std::optional<AppDatabase> openedDatabase(const Uuid& spaceID);
  void queueSpaceRecord(const LedgerSpace& space);
  std::optional<std::string> spaceName(const Uuid& spaceID) const;

  static std::map<std::string, std::vector<CloudRecord>> recordsByZone(
      const std::vector<CloudRecord>& records);
  static std::map<std::string, std::vector<CloudRecordID>> deletionsByZone(
      const std::vector<CloudRecordID>& deletions);

  // The engine state file: written whole and private, every failure dropped.
  void saveState(const std::string& serialization) const;
  void removeSavedState() const;
  // A password the server refused stops the engine, keeping its saved
  // state, and is reported; false for any other failure.
  bool stopOnRefusedPassword(const std::exception& error);
  std::filesystem::path stateFile() const;

  const std::shared_ptr<SyncEngine>& engine() const noexcept { return engine_; }
  std::size_t otherDatabaseCount() const noexcept { return others_.size(); }
  const std::map<CloudRecordID, std::string>& noted() const noexcept { return noted_; }
  bool startedOver() const noexcept { return startedOver_; }
  // Fetched changes could not be applied even after starting over: the
  // saved state is gone and stays unwritten, so the next start fetches all.
  bool refetchNeeded() const noexcept { return refetchNeeded_; }
  // The records held back after refusals, with when each is offered again.
  std::size_t heldBackCount() const noexcept { return heldBack_.size(); }
  // Empties the cache of other spaces' databases (the controller does so
  // before it hands over the open space again).
  void forgetOtherDatabases() {
    others_.clear();
    stores_.clear();
  }

 private:
  struct HeldBack {
    int refusals = 0;
    SerialExecutor::Clock::time_point retryAt;
    // The code of the last refusal.
    std::int64_t code = 0;
  };
  void holdBack(const CloudRecordID& id, std::int64_t code);
  // Queues again the held-back records whose wait is over; every one, its
  // wait ended now, when `all`.
  void offerHeldBack(bool all);
  // With automatic sync, offers the held-back records again at `at`.
  void offerHeldBackAt(SerialExecutor::Clock::time_point at);
  // Why records refused before still wait to be sent (a full server, or
  // another refusal), after forgetting those that no longer wait; none when
  // none waits.
  std::optional<CloudSyncReport::Reason> heldBackReason();
  bool isRemovedSpace(const Uuid& id) const;
  // The report of a pass that sent everything: up to date, or the changes
  // it could not read.
  CloudSyncReport readReport(SyncEngine& engine);
  void reportAndWait(const CloudSyncReport& report) { report_(report); }
  // One sync store per database, so its column cache outlives a record.
  SqlSyncStore& storeOf(const AppDatabase& database);

  Current current_;
  Opener opener_;
  Report report_;
  Setup setup_;
  std::shared_ptr<SyncEngine> engine_;
  std::map<Uuid, AppDatabase> others_;
  std::map<CloudRecordID, std::string> noted_;
  // The records last built with a note that they were kept here.
  std::set<CloudRecordID> kept_;
  std::map<CloudRecordID, HeldBack> heldBack_;
  std::map<const DatabasePool*, SqlSyncStore> stores_;
  bool startedOver_ = false;
  bool refetchNeeded_ = false;
};

}  // namespace coffer
