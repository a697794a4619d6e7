/*
 * Drives one SyncEngine for all spaces and turns its events into database work and reports.
 * Starting restores the saved state, queues zones, space records and outboxes, then runs a sync of
 * send and fetch rounds; the engine calls back through handleEvent. Those callbacks may stop the
 * engine in the middle of a pass, so a method that goes on afterwards checks engine_ again or
 * holds its own shared pointer and asks isCancelled. Databases are looked up through the open
 * space first, then a cache, then the opener.
 */
#include "app/sync/cloud_sync.h"

#include <algorithm>
#include <string>

#include "app/sync/cloud_sync_internal.h"
#include "core/support/json_support.h"
#include "db/access/coffer_db_error.h"
#include "db/cipher/cipher_key.h"
#include "db/sync/sql_sync_store.h"
#include "platform/cloud_record_codec.h"
#include "platform/private_files.h"
#include "platform/system_log.h"
#include "services/spaces/space_book.h"

namespace coffer {

namespace cloud_sync_detail {

// The two parts are joined with nothing between them, so a message followed by a detail brings its
// own colon and space.
void logSyncError(std::string_view message, std::string_view detail) {
  std::string line(message);
  line += detail;
  SystemLog::write(SystemLog::Level::error, CloudSync::kLogCategory, line);
}

}  // namespace cloud_sync_detail

using cloud_sync_detail::logSyncError;
using cloud_sync_detail::zoneSpace;

CloudSync::CloudSync(Current current, Opener opener, Report report, Setup setup)
    : current_(std::move(current)),
      opener_(std::move(opener)),
      report_(std::move(report)),
      setup_(std::move(setup)) {}

CloudSync::CloudSync(SyncEnvironment& environment, Setup setup)
    : CloudSync(
          [&environment](const Uuid& id) { return environment.currentDatabase(id); },
          [&environment](const Uuid& id) { return environment.openSpaceDatabase(id); },
          [&environment](const CloudSyncReport& report) { environment.deliverReport(report); },
          std::move(setup)) {}

// The engine is shared, so a reference held elsewhere could keep it alive past this object, its
// delegate; its operations are therefore cancelled here.
CloudSync::~CloudSync() {
  if (engine_) engine_->cancelOperations();
}

std::filesystem::path CloudSync::stateFile() const {
  return SpaceBook::appFolder(setup_.dataHome) / kStateFileName;
}

void CloudSync::saveState(const std::string& serialization) const {
  try {
    private_files::replaceAtomically(stateFile(), serialization);
  } catch (const std::exception&) {
    // A state that is not kept only means a full fetch next time.
  }
}

void CloudSync::removeSavedState() const {
  try {
    private_files::removeQuietly(stateFile());
  } catch (const std::exception&) {
  }
}

bool CloudSync::isRemovedSpace(const Uuid& id) const {
  const auto removed = SpaceBook::removedSpaces(setup_.dataHome);
  return std::find(removed.begin(), removed.end(), id) != removed.end();
}

// The engine must exist before anything is queued, because the pending changes live in its state.
// Zones are queued for the whole list first, then each space's record and outbox, and only then
// does the first sync run.
void CloudSync::startEngine(const std::vector<LedgerSpace>& spaces) {
  if (engine_) return;
  if (setup_.files) setup_.files->removeUploadsFolder();
  std::optional<SyncEngineState> saved;
  try {
    std::error_code error;
    FileDescriptor file =
        private_files::openRegularFile(stateFile(), private_files::Links::refuse, error);
    std::string bytes;
    // readAll's result tests true on failure, so the text is parsed only after a complete read. A
    // file that is absent, refused or unreadable leaves `saved` empty, and the engine starts
    // without earlier state.
    if (file && !private_files::readAll(file, bytes))
      saved = SyncEngineState::fromSerialization(bytes);
  } catch (const std::exception&) {
    saved.reset();
  }
  SyncEngineConfiguration configuration;
  configuration.backend = setup_.backend;
  configuration.state = std::move(saved);
  configuration.delegate = this;
  configuration.executor = setup_.executor;
  configuration.automaticallySync = setup_.automaticallySync;
  configuration.sendDelay = setup_.sendDelay;
  configuration.fetchInterval = setup_.fetchInterval;
  engine_ = SyncEngine::make(std::move(configuration));

  std::vector<PendingDatabaseChange> zones;
  for (const auto& space : spaces)
    zones.push_back({PendingDatabaseChange::Kind::saveZone, space.id.uuidString()});
  engine_->state().add(zones);
  for (const auto& space : spaces) {
    if (!engine_) break;
    if (space.name) queueSpaceRecord(space);
    queueOutbox(space.id);
  }
  syncNow();
  // syncNow may have dropped the engine, for instance on a refused password; then no files are
  // fetched either.
  if (setup_.files && engine_)
    setup_.files->fetchMissingFiles(spaces, *setup_.backend,
                                    [this](const Uuid& id) { return database(id); });
}

// True means the failure is dealt with: the engine is stopped and the report sent, so the caller
// must return without reporting again. For another failure nothing is touched.
bool CloudSync::stopOnRefusedPassword(const std::exception& error) {
  const auto* cloud = dynamic_cast<const CloudError*>(&error);
  if (cloud == nullptr || cloud->code() != CloudErrorCode::passwordRefused) return false;
  // The same account: what was synced stays for when it goes on.
  stopEngine(true);
  reportAndWait(CloudSyncReport::PasswordRefused{});
  return true;
}

void CloudSync::stopEngine(bool keepState) {
  // Taking the engine out of the member first means handleEvent already rejects whatever it
  // delivers while cancelling, and the local pointer keeps it alive until that is done.
  std::shared_ptr<SyncEngine> engine = std::move(engine_);
  engine_.reset();
  others_.clear();
  stores_.clear();
  noted_.clear();
  kept_.clear();
  if (engine) engine->cancelOperations();
  if (!keepState) removeSavedState();
  if (setup_.files) setup_.files->removeUploadsFolder();
}

void CloudSync::syncNow() {
  // This copy keeps the engine alive for the whole pass even when a callback runs stopEngine;
  // afterwards isCancelled tells that this happened.
  std::shared_ptr<SyncEngine> engine = engine_;
  if (!engine) return;
  reportAndWait(CloudSyncReport::Syncing{});
  // Asked for, every record held back goes now too.
  offerHeldBack(true);
  // Up to date means nothing waits to be sent and the cloud was read to its
  // end: what the fetch queued (a newer local row, a row kept for what
  // refers to it) is sent by the next round.
  constexpr int kRounds = 3;
  const auto waiting = [&] {
    return engine->state().pendingRecordZoneChangeCount() > 0 ||
           !engine->state().pendingDatabaseChanges().empty();
  };
  try {
    // Round 0 may send everything and then fetch something that queues a row again; round 1 sends
    // that row, and the loop ends once nothing waits. If changes still wait after the third round,
    // the pass is reported as failed with the reason `other`.
    for (int round = 0; round < kRounds && !engine->isCancelled(); ++round) {
      engine->sendChanges();
      // Asked for, every record not read before is asked for again too.
      engine->fetchChanges(round == 0);
      if (engine->isCancelled()) break;
      // Comes after the fetch and before the waiting check, because the rows it sends back enter
      // the queue and call for another round.
      keepRowsStillReferenced();
      if (!waiting()) break;
    }
  } catch (const std::exception& error) {
    logSyncError("sync failed: ", errorTypeName(error));
    if (stopOnRefusedPassword(error)) return;
    reportAndWait(CloudSyncReport::Failed{CloudSyncReport::failureReason(error)});
    return;
  }
  // A pass cut short by a stopped engine has reported why already.
  if (engine->isCancelled()) return;
  if (waiting()) {
    reportAndWait(CloudSyncReport::Failed{CloudSyncReport::Reason::other});
    return;
  }
  // Records the server refused wait for their turn: not everything was
  // sent, and a full server says so.
  if (const auto reason = heldBackReason()) {
    reportAndWait(CloudSyncReport::Failed{*reason});
    return;
  }
  reportAndWait(readReport(*engine));
}

// With three listed changes still unread the report is Unread with 3, even though everything was
// sent; only zero gives UpToDate with the present time.
CloudSyncReport CloudSync::readReport(SyncEngine& engine) {
  // Up to date only once every change the server listed was read.
  if (const auto unread = engine.state().unread().size(); unread > 0)
    return CloudSyncReport::Unread{static_cast<std::int64_t>(unread)};
  return CloudSyncReport::UpToDate{std::chrono::system_clock::now()};
}

// Goes through the zones the engine knows and settles each space by itself: a failure is logged
// and the next zone follows. The outbox is queued only where rows were kept.
void CloudSync::keepRowsStillReferenced() {
  if (!engine_) return;
  const std::set<std::string> zones = engine_->state().knownZones();
  for (const auto& zone : zones) {
    const auto space = zoneSpace(zone);
    if (!space) continue;
    // Only a space this pass had open can have parked anything.
    const auto db = openedDatabase(*space);
    if (!db) continue;
    std::int64_t kept = 0;
    try {
      kept = storeOf(*db).keepRowsStillReferenced();
    } catch (const std::exception& error) {
      logSyncError("parked deletions not settled: ", errorTypeName(error));
      continue;
    }
    if (kept == 0) continue;
    logSyncError("deletions not applied, rows still refer to them: ", std::to_string(kept));
    queueOutbox(*space);
  }
}

void CloudSync::addSpace(const LedgerSpace& space) {
  if (!engine_) return;
  engine_->state().add(std::vector{
      PendingDatabaseChange{PendingDatabaseChange::Kind::saveZone, space.id.uuidString()}});
  queueSpaceRecord(space);
}

void CloudSync::removeSpace(const Uuid& spaceID) {
  if (!engine_) return;
  const std::string zone = spaceID.uuidString();
  std::vector<PendingRecordZoneChange> dropped;
  // Changes still pending for this zone, and the save of the zone itself, are taken out before the
  // deletion is added, so that no save is left aiming at a zone about to go. Other zones' changes
  // stay.
  for (const auto& change : engine_->state().pendingRecordZoneChanges())
    if (change.id.zoneName == zone) dropped.push_back(change);
  engine_->state().remove(dropped);
  engine_->state().remove(
      std::vector{PendingDatabaseChange{PendingDatabaseChange::Kind::saveZone, zone}});
  engine_->state().add(
      std::vector{PendingDatabaseChange{PendingDatabaseChange::Kind::deleteZone, zone}});
  others_.erase(spaceID);
}

void CloudSync::queueSpaceRecord(const LedgerSpace& space) {
  if (!engine_ || !space.name) return;
  engine_->state().add(
      std::vector{PendingRecordZoneChange::save({space.id.uuidString(), kSpaceRecordName})});
}

// Keyed by the writer pool's address, so AppDatabase values that share a pool share one store. The
// reference stays valid while other stores are added, but not past stopEngine or
// forgetOtherDatabases, which empty the map.
SqlSyncStore& CloudSync::storeOf(const AppDatabase& database) {
  const DatabasePool* key = database.writerHandle().get();
  auto it = stores_.find(key);
  if (it == stores_.end()) it = stores_.emplace(key, SqlSyncStore(database)).first;
  return it->second;
}

// Reads the list of spaces anew at each call. No name comes back both for a space that is not
// listed and for one listed without a name.
std::optional<std::string> CloudSync::spaceName(const Uuid& spaceID) const {
  const SpaceList list = SpaceBook::loadSpaces(setup_.dataHome);
  for (const auto& space : list.spaces())
    if (space.id == spaceID) return space.name;
  return std::nullopt;
}

// The open space is asked first, so a database cached earlier for the same space never takes its
// place. Nothing is opened here.
std::optional<AppDatabase> CloudSync::openedDatabase(const Uuid& spaceID) {
  if (auto open = current_(spaceID)) return open;
  if (auto it = others_.find(spaceID); it != others_.end()) return it->second;
  return std::nullopt;
}

std::optional<AppDatabase> CloudSync::database(const Uuid& spaceID) {
  if (auto open = openedDatabase(spaceID)) return open;
  // Checked before opening, so that a late event for a space removed on this computer does not
  // open its database again.
  if (isRemovedSpace(spaceID)) return std::nullopt;
  try {
    AppDatabase opened = opener_(spaceID);
    others_.emplace(spaceID, opened);
    return opened;
  } catch (const std::exception&) {
    // The failure is not remembered: the next call tries the opener again.
    return std::nullopt;
  }
}

void CloudSync::handleEvent(const SyncEngineEvent& event, SyncEngine& engine) {
  // Events of an engine already dropped or replaced end here, so they cannot write state or touch
  // databases for the current one.
  if (!engine_ || engine_.get() != &engine) return;
  using Event = SyncEngineEvent;
  if (const auto* update = std::get_if<Event::StateUpdate>(&event.value)) {
    // Once a refetch is needed the state must stay unwritten: a saved one would let the next start
    // go on from it instead of fetching everything.
    if (!refetchNeeded_) saveState(update->serialization);
  } else if (const auto* account = std::get_if<Event::AccountChange>(&event.value)) {
    using Kind = Event::AccountChange::Kind;
    if (account->kind == Kind::signIn) return;
    if (account->kind == Kind::passwordRefused) {
      stopOnRefusedPassword(CloudError(CloudErrorCode::passwordRefused));
      return;
    }
    // Unlike a refused password, this account change also removes the saved state.
    stopEngine();
    reportAndWait(CloudSyncReport::AccountGone{});
  } else if (const auto* zones = std::get_if<Event::FetchedDatabaseChanges>(&event.value)) {
    for (const auto& zone : zones->modifications) {
      const auto id = zoneSpace(zone);
      if (!id || isRemovedSpace(*id)) continue;
      // Sent for each changed zone whose space was not removed here, known already or not, and
      // without a name; the receiver has to tell new spaces from old.
      reportAndWait(CloudSyncReport::SpaceArrived{*id, std::nullopt});
    }
    handleZoneDeletions(zones->deletions);
  } else if (const auto* fetched = std::get_if<Event::FetchedRecordZoneChanges>(&event.value)) {
    applyFetchedChanges(*fetched);
  } else if (const auto* sent = std::get_if<Event::SentRecordZoneChanges>(&event.value)) {
    handleSentChanges(*sent, engine);
  }
}

// A reset of encrypted data keeps the engine running and sends that space's rows up again. Any
// other reason stops sync for all spaces and returns at once, so deletions later in the list are
// not looked at.
void CloudSync::handleZoneDeletions(const std::vector<ZoneDeletion>& deletions) {
  for (const auto& deletion : deletions) {
    const auto id = zoneSpace(deletion.zoneName);
    // A zone this computer deleted itself is no news.
    if (!id || isRemovedSpace(*id)) continue;
    if (deletion.reason != ZoneDeletionReason::encryptedDataReset) {
      stopEngine();
      reportAndWait(CloudSyncReport::RemovedFromCloud{});
      return;
    }
    if (!engine_) continue;
    const auto db = database(*id);
    if (!db) continue;
    try {
      // Must come before queueOutbox, which hands over what waits in the outbox. If it fails, the
      // zone and the entries already waiting are queued all the same.
      storeOf(*db).requeueEverything();
    } catch (const std::exception& error) {
      logSyncError("space not queued again: ", errorTypeName(error));
    }
    if (!engine_) continue;
    engine_->state().add(std::vector{
        PendingDatabaseChange{PendingDatabaseChange::Kind::saveZone, deletion.zoneName}});
    queueOutbox(*id);
  }
}

// Keeps the given order within a zone: records a1, b1, a2 become a with a1, a2 and b with b1. The
// zones themselves come out sorted by name.
std::map<std::string, std::vector<CloudRecord>> CloudSync::recordsByZone(
    const std::vector<CloudRecord>& records) {
  std::map<std::string, std::vector<CloudRecord>> byZone;
  for (const auto& record : records) byZone[record.id.zoneName].push_back(record);
  return byZone;
}

std::map<std::string, std::vector<CloudRecordID>> CloudSync::deletionsByZone(
    const std::vector<CloudRecordID>& deletions) {
  std::map<std::string, std::vector<CloudRecordID>> byZone;
  for (const auto& id : deletions) byZone[id.zoneName].push_back(id);
  return byZone;
}

}  // namespace coffer
