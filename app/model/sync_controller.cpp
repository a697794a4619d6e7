/*
 * Switches cloud sync on and off for the spaces, runs the sync engine and shows its reports. The
 * controller's own state changes in user-interface-thread continuations, while engine and ledger
 * work is posted to the setup's executor through onEngine, whose futures finish back on the
 * user-interface thread. The engine looks up the open ledger through `current_`, a mutex-guarded
 * id and database shared by both sides, which noteCurrentSpace must refresh before the engine is
 * asked for work. Each change of engine raises `engineGeneration_`, so reports from an earlier
 * engine are dropped. Starting over and switching off both stop the engine first, then let go of
 * it, then touch the ledgers.
 */
#include "app/model/sync_controller.h"

#include <QPromise>
#include <exception>
#include <future>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "app/model/coffer_store.h"
#include "app/support/thread_handoff.h"
#include "app/support/while_alive.h"
#include "db/keys/database_key_store.h"
#include "db/sync/sql_sync_store.h"
#include "platform/private_files.h"
#include "platform/user_defaults.h"
#include "services/spaces/space_book.h"

namespace coffer {

namespace fs = std::filesystem;

namespace sync_controller_detail {

// A space's existing database: nothing is made for a space whose folder,
// file or key is missing; throws.
AppDatabase openExistingSpaceDatabase(const AppPlaces& places, const Uuid& spaceID) {
  // The default space keeps its ledger directly in the app folder; any other has a folder named by
  // its id under the spaces folder.
  const fs::path folder = spaceID == LedgerSpace::defaultID()
                              ? SpaceBook::appFolder(places.dataHome)
                              : SpaceBook::appFolder(places.dataHome) /
                                    SpaceBook::kSpacesFolderName / spaceID.uuidString();
  const fs::path file = folder / AppEnvironment::kLedgerName;
  std::error_code error;
  // symlink_status does not follow links, so a symbolic link in the ledger's place is refused just
  // like a missing file or a folder. The error_code form reports a failed look through the type
  // instead of throwing.
  if (fs::symlink_status(file, error).type() != fs::file_type::regular)
    throw fs::filesystem_error("no ledger for the space", file,
                               std::make_error_code(std::errc::no_such_file_or_directory));
  if (places.secrets == nullptr) throw std::runtime_error("no secret store");
  const auto key = DatabaseKeyStore::load(*places.secrets, places.keyLocation);
  if (!key) throw std::runtime_error("no database key");
  return AppDatabase::open(file.string(), *key);
}

// Whether the space's zone holds a record other than its space record;
// false when it cannot be read.
bool zoneHasRecords(CloudBackend& backend, const std::string& zone) {
  // Pages through the zone, starting without a token and passing each page's token to the next
  // fetch. The first record that is not the space record settles the answer, so a filled zone is
  // seldom read to its end.
  try {
    std::optional<std::string> token;
    for (int page = 0; page < 100'000; ++page) {
      const ZoneChanges changes = backend.fetchZoneChanges(zone, token);
      for (const auto& record : changes.modified)
        if (record.id.recordName != CloudSync::kSpaceRecordName) return true;
      // A token that did not move would ask for the same page again, so it ends the loop even when
      // more is said to be coming. The page cap bounds a backend whose token keeps changing.
      if (!changes.moreComing || changes.token == token) return false;
      token = changes.token;
    }
  } catch (const std::exception&) {
  }
  // Reached after a failed fetch or at the page cap. startOver takes this as an empty cloud and
  // leaves the ledgers alone.
  return false;
}

}  // namespace sync_controller_detail

using sync_controller_detail::openExistingSpaceDatabase;

// The same `holds_` goes to the sealed files here and to the store in remember(), so the two work
// with one set of holds.
SyncController::SyncController(SyncControllerSetup setup, QObject* parent)
    : QObject(parent),
      setup_(std::move(setup)),
      files_(std::make_shared<SealedSyncFiles>(setup_.places.dataHome,
                                               setup_.places.temporaryFolder, holds_)) {
  // Reads the wish alone: no engine exists until attach() or startOver() makes one, so `isOn_`
  // true with a null `engine_` is a normal state after launch.
  isOn_ = setup_.defaults != nullptr && setup_.defaults->flag(kSyncKey);
}

SyncController::~SyncController() {
  // Nothing of the engine may run once this is gone: it ends on its
  // executor, and this waits for that.
  std::shared_ptr<CloudSync> engine = std::move(engine_);
  if (!setup_.executor) return;
  std::promise<void> ended;
  auto done = ended.get_future();
  // The task carries `files` because the engine has just a raw pointer to them and must be
  // destroyed before they are. `ended` may be captured by reference since the wait below keeps
  // this frame alive until set_value has run.
  setup_.executor->post([engine = std::move(engine), files = files_, &ended]() mutable {
    engine.reset();
    ended.set_value();
  });
  done.wait();
}

// Runs `work` on the executor and gives its answer as a future. A throw inside `work` is carried
// over and comes out of the future's result(), which is why the continuations here read their
// answer inside a try.
template <class Work>
auto SyncController::onEngine(Work work) -> QFuture<decltype(work())> {
  using Result = decltype(work());
  auto promise = std::make_shared<QPromise<Result>>();
  promise->start();
  QFuture<Result> future = promise->future();
  // The future finishes on the user-interface thread, like a pool's.
  setup_.executor->post([promise = std::move(promise), work = std::move(work)]() mutable {
    // An optional lets a Result without a default constructor cross the threads; for void an empty
    // monostate fills the place so that the same capture compiles.
    std::conditional_t<std::is_void_v<Result>, std::monostate, std::optional<Result>> value;
    std::exception_ptr error;
    try {
      if constexpr (std::is_void_v<Result>) {
        work();
      } else {
        value.emplace(work());
      }
    } catch (...) {
      error = std::current_exception();
    }
    // Finishing on the user-interface thread takes a second hop: the executor works out the value,
    // and this posted task alone touches the promise's result.
    postTo(uiThread(), [promise = std::move(promise), value = std::move(value), error]() mutable {
      // Takes the promise out of the capture, so this call's reference ends when the call returns
      // and not whenever the posted task is destroyed.
      const auto finished = std::move(promise);
      if (error) {
        finished->setException(error);
      } else if constexpr (!std::is_void_v<Result>) {
        finished->addResult(std::move(*value));
      }
      finished->finish();
    });
  });
  return future;
}

// Changes memory and tells listeners, but stores nothing: callers pair it with writeSyncFlag when
// the choice must outlast the run.
void SyncController::setIsOn(bool on) {
  if (isOn_ == on) return;
  isOn_ = on;
  emit changed(SyncField::isOn);
}

void SyncController::setReport(std::optional<CloudSyncReport> report) {
  engineReport_ = std::move(report);
  showReport();
}

// `engineReport_` is what the engine last said and `report_` is what is shown. While passes are
// asked for, Syncing covers the engine's report: two syncNow calls make the count 2, the first end
// leaves 1 and still Syncing, the second brings 0 and uncovers the report.
void SyncController::showReport() {
  std::optional<CloudSyncReport> shown = engineReport_;
  if (passesAsked_ > 0) shown = CloudSyncReport::Syncing{};
  if (report_ == shown) return;
  report_ = std::move(shown);
  emit changed(SyncField::report);
}

void SyncController::setEngine(std::shared_ptr<CloudSync> engine) {
  // Setting the same engine again, null over null included, leaves the generation and the count of
  // passes as they are.
  if (engine_ == engine) return;
  dropEngine();
  engine_ = std::move(engine);
  // Must rise with every change of engine. At generation 3, startSyncing builds its engine for 4
  // and this makes it 4, so its reports match; setting null later makes it 5, and a late report
  // for 4 is dropped.
  ++engineGeneration_;
  // The passes asked of the engine before end with it.
  passesAsked_ = 0;
  showReport();
  emit changed(SyncField::engine);
}

// Hands this reference to the executor, so that the controller does not run the engine's
// destructor on the user-interface thread, where it could meet engine work still under way.
void SyncController::dropEngine() {
  if (!engine_) return;
  setup_.executor->post([engine = std::move(engine_)]() mutable { engine.reset(); });
  engine_.reset();
}

// Withdraws the offer alone; the set-aside backup itself is not touched.
void SyncController::dismissCopyBackOffer() {
  if (!copyBackOffer_) return;
  copyBackOffer_.reset();
  emit changed(SyncField::copyBackOffer);
}

void SyncController::writeSyncFlag(bool on) {
  if (!setup_.defaults) return;
  try {
    setup_.defaults->setFlag(kSyncKey, on);
  } catch (const std::exception&) {
    // Kept in memory; the next write of the file takes it along.
  }
}

void SyncController::remember(CofferStore* store, std::weak_ptr<SpaceBook> spaces) {
  if (store_ != store) {
    store_ = store;
    if (store_) store_->setAttachmentHolds(holds_);
    emit changed(SyncField::store);
  }
  // Weak pointers have no equality; two share an owner when neither orders before the other, which
  // holds for expired ones too.
  const bool sameSpaces = !spaces_.owner_before(spaces) && !spaces.owner_before(spaces_);
  spaces_ = std::move(spaces);
  if (!sameSpaces) emit changed(SyncField::spaces);
  // Runs even when store and book are the same, as the current space or its open ledger may have
  // changed within them.
  noteCurrentSpace();
}

std::optional<LedgerSpace> SyncController::currentSpace() const {
  const auto spaces = spaces_.lock();
  if (!spaces) return std::nullopt;
  return spaces->list().currentSpace();
}

// None unless the store has an environment kept on disk, so a ledger held elsewhere never reaches
// the sync operations that ask here.
std::optional<AppEnvironment> SyncController::diskEnvironment() const {
  if (!store_ || !store_->environment() || !store_->environment()->isOnDisk) return std::nullopt;
  return store_->environment();
}

void SyncController::noteCurrentSpace() {
  const auto space = currentSpace();
  const auto environment = diskEnvironment();
  // Both values are worked out before the lock is taken, and id and database change under one
  // lock. Set apart, the executor could read one space's id with another space's ledger.
  std::lock_guard lock(current_->mutex);
  current_->id = space ? std::optional<Uuid>(space->id) : std::nullopt;
  current_->database =
      environment ? std::optional<AppDatabase>(environment->database) : std::nullopt;
}

// Gives the open ledger for the current space and none for any other id, the same rule as the
// engine's own lookup in startSyncing.
std::optional<AppDatabase> SyncController::currentDatabase(const Uuid& spaceID) const {
  std::lock_guard lock(current_->mutex);
  if (!current_->id || *current_->id != spaceID) return std::nullopt;
  return current_->database;
}

// Remembers store and book in any case, then takes up sync if it is on, no engine runs and the
// ledger is on disk. The ledger has the last word: with its sync off the stored flag is cleared,
// and with it on the environment text decides between starting and turning off.
QFuture<void> SyncController::attach(CofferStore* store, std::weak_ptr<SpaceBook> spaces) {
  remember(store, spaces);
  const auto environment = diskEnvironment();
  if (!isOn_ || engine_ || !environment) return QtFuture::makeReadyFuture();
  return onEngine([sync = environment->sync] { return sync.isEnabled(); })
      .then(uiThread(), whileAlive(this,
                                   [this, spaces](QFuture<bool> answer) {
                                     // A failed read counts as not enabled, so the flag is
                                     // switched off and no engine starts.
                                     bool enabled = false;
                                     try {
                                       enabled = answer.result();
                                     } catch (const std::exception&) {
                                     }
                                     if (!enabled) {
                                       setIsOn(false);
                                       writeSyncFlag(false);
                                       return QtFuture::makeReadyFuture();
                                     }
                                     // resetLedgers writes this text on a successful start. A
                                     // ledger with sync on but another text, or no defaults at
                                     // all, is turned off instead of started.
                                     const bool production =
                                         setup_.defaults &&
                                         setup_.defaults->text(kEnvironmentKey) == kProduction;
                                     return production ? startSyncing(spaces) : turnOff(spaces);
                                   }))
      .unwrap();
}

QFuture<void> SyncController::resumeAfterPassword(std::weak_ptr<SpaceBook> spaces) {
  // handleReport leaves exactly this state after a refused password: sync off, no engine, the
  // refusal as the last report. Any other reason for being off does not resume here. The ledgers
  // are not reset, so syncing goes on from what they hold.
  const bool refused = engineReport_ && engineReport_->get<CloudSyncReport::PasswordRefused>();
  if (!refused || isOn_ || engine_ || !hasBackend() || spaces.expired())
    return QtFuture::makeReadyFuture();
  setIsOn(true);
  writeSyncFlag(true);
  setReport(std::nullopt);
  return startSyncing(std::move(spaces));
}

QFuture<void> SyncController::startSyncing(std::weak_ptr<SpaceBook> spaces) {
  const auto book = spaces.lock();
  std::shared_ptr<CloudBackend> backend = setup_.makeBackend ? setup_.makeBackend() : nullptr;
  if (!book || !backend) return QtFuture::makeReadyFuture();
  // Done before the engine exists, as its first lookup may come as soon as startEngine runs on the
  // executor.
  noteCurrentSpace();
  CloudSync::Setup engineSetup;
  engineSetup.backend = std::move(backend);
  engineSetup.executor = setup_.executor.get();
  engineSetup.dataHome = setup_.places.dataHome;
  // The engine gets raw pointers to the files and the executor, so both must outlive it; the
  // destructor waits for the engine's end for this reason.
  engineSetup.files = files_.get();
  engineSetup.automaticallySync = setup_.automaticallySync;
  engineSetup.sendDelay = setup_.sendDelay;
  engineSetup.fetchInterval = setup_.fetchInterval;
  // The number setEngine will give this engine below. Nothing between the two may change the
  // engine, or its reports would not match.
  const std::uint64_t generation = engineGeneration_ + 1;
  QPointer<SyncController> self(this);
  auto engine = std::make_shared<CloudSync>(
      [current = current_](const Uuid& id) -> std::optional<AppDatabase> {
        // Works from the shared `current_` and not from the controller, as this runs off the
        // user-interface thread and could otherwise race with its members.
        std::lock_guard lock(current->mutex);
        if (!current->id || *current->id != id) return std::nullopt;
        return current->database;
      },
      [places = setup_.places](const Uuid& id) {
        return AppEnvironment::openSpaceDatabase(places, id);
      },
      [self, generation](const CloudSyncReport& report) {
        // Queued to this object's thread; dropped when it is gone.
        postTo(self.data(), [self, generation, report] {
          // Checked when the report is delivered, not when it is sent: the engine may have been
          // replaced while the report waited in the queue.
          if (self && self->engineGeneration_ == generation) self->handleReport(report);
        });
      },
      std::move(engineSetup));
  // Set before startEngine is posted, so that the generation already matches when the first report
  // comes.
  setEngine(engine);
  return onEngine([engine, list = book->list().spaces()] { engine->startEngine(list); });
}

void SyncController::handleReport(const CloudSyncReport& report) {
  // An arrival is news for the space book and not a state of sync, so the shown report stays as it
  // was.
  if (const auto* arrived = report.get<CloudSyncReport::SpaceArrived>()) {
    if (const auto spaces = spaces_.lock()) spaces->noteArrival(arrived->id, arrived->name);
    return;
  }
  if (report.get<CloudSyncReport::AccountGone>() ||
      report.get<CloudSyncReport::PasswordRefused>() ||
      report.get<CloudSyncReport::RemovedFromCloud>()) {
    // These three end sync from the cloud's side, without turning sync off in the ledgers. The
    // engine is let go before the report is set: setEngine clears the count of passes, which would
    // otherwise keep Syncing shown over the reason.
    setIsOn(false);
    writeSyncFlag(false);
    setEngine(nullptr);
    setReport(report);
    return;
  }
  setReport(report);
  if (report.get<CloudSyncReport::UpToDate>()) checkFirstFetch();
}

// After a start from the cloud, asks once whether the fetch brought any rows, and offers the
// set-aside copy back if it did not. Without a ledger on disk the copy is kept for the next
// UpToDate.
void SyncController::checkFirstFetch() {
  if (!setAside_) return;
  const auto environment = diskEnvironment();
  if (!environment) return;
  auto backup = std::move(setAside_);
  // Cleared before the question is posted, so later UpToDate reports do not ask again for the same
  // copy.
  setAside_.reset();
  onEngine([sync = environment->sync] {
    return sync.hasSyncedRows();
  }).then(uiThread(), whileAlive(this, [this, backup](QFuture<bool> answer) {
            // Starts as true so that a failed read makes no offer; only a ledger known to be
            // without synced rows does.
            bool filled = true;
            try {
              filled = answer.result();
            } catch (const std::exception&) {
            }
            if (filled || copyBackOffer_ == backup) return;
            copyBackOffer_ = backup;
            emit changed(SyncField::copyBackOffer);
          }));
}

// Stops the engine but leaves `engine_` set; the callers drop it with setEngine(nullptr) in the
// continuation.
QFuture<void> SyncController::stopEngine() {
  std::shared_ptr<CloudSync> engine = engine_;
  const fs::path dataHome = setup_.places.dataHome;
  return onEngine([engine, dataHome] {
    if (engine) engine->stopEngine();
    // The saved state goes even when no engine ran.
    try {
      // Removed after the engine has stopped, in the same executor task, so that the next engine
      // does not take up the saved state of this one.
      private_files::removeQuietly(SpaceBook::appFolder(dataHome) / CloudSync::kStateFileName);
    } catch (const std::exception&) {
    }
  });
}

// Checks everything that can refuse before it changes anything: a ledger on disk, a backend and,
// when the cloud's data is to be used, a cloud that holds some. Then the engine is stopped and the
// ledgers are reset.
QFuture<SyncController::StartOver> SyncController::startOver(bool useICloud, CofferStore* store,
                                                             std::weak_ptr<SpaceBook> spaces) {
  remember(store, spaces);
  const auto environment = diskEnvironment();
  const auto book = spaces.lock();
  if (!environment || !book) return QtFuture::makeReadyFuture(StartOver::notOnDisk);
  const auto space = book->list().currentSpace();
  std::vector<LedgerSpace> list = book->list().spaces();
  std::shared_ptr<CloudBackend> backend = setup_.makeBackend ? setup_.makeBackend() : nullptr;
  if (!backend) return QtFuture::makeReadyFuture(StartOver::noBackend);

  // Asked just when the cloud's data will replace the ledger's, since an empty zone would leave
  // nothing to replace it with. Keeping the ledger's own data needs no such check and passes with
  // true.
  QFuture<bool> cloudHolds = useICloud ? onEngine([backend, zone = space.id.uuidString()] {
    return sync_controller_detail::zoneHasRecords(*backend, zone);
  })
                                       : QtFuture::makeReadyFuture(true);
  return cloudHolds
      .then(uiThread(), whileAlive(this,
                                   [this, useICloud, environment = *environment, list,
                                    id = space.id](QFuture<bool> holds) {
                                     // A failed question counts as an empty cloud; the running
                                     // engine and the ledgers are then left as they are.
                                     bool cloudHasData = false;
                                     try {
                                       cloudHasData = holds.result();
                                     } catch (const std::exception&) {
                                     }
                                     if (!cloudHasData)
                                       return QtFuture::makeReadyFuture(StartOver::cloudEmpty);
                                     return stopEngine()
                                         .then(uiThread(),
                                               whileAlive(this,
                                                          [this, useICloud, environment, list, id] {
                                                            setEngine(nullptr);
                                                            setReport(std::nullopt);
                                                            return resetLedgers(
                                                                useICloud, environment, list, id);
                                                          }))
                                         .unwrap();
                                   }))
      .unwrap();
}

QFuture<SyncController::StartOver> SyncController::resetLedgers(bool useICloud,
                                                                AppEnvironment environment,
                                                                std::vector<LedgerSpace> spaces,
                                                                std::optional<Uuid> currentID) {
  struct Reset {
    StartOver outcome = StartOver::started;
    std::optional<BackupRotation::Backup> setAside;
  };
  const AppPlaces places = setup_.places;
  return onEngine([useICloud, environment, spaces, currentID, places]() {
           Reset reset;
           if (useICloud) {
             // The ledger's own copy first: what the cloud brings replaces it.
             try {
               const fs::path folder = AppEnvironment::backupsFolder(places);
               // One more than the backups already there, so the new copy does not push an old one
               // past the limit: with 4 on disk, keep is 5.
               const int keep = static_cast<int>(BackupRotation::backups(folder).size()) + 1;
               reset.setAside = environment.takeBackup(places, keep, timestampNow());
             } catch (const std::exception&) {
               // Returns before the erase below; without a copy set aside the ledger's data is not
               // given up.
               reset.outcome = StartOver::copyNotSetAside;
               return reset;
             }
           }
           try {
             if (useICloud)
               environment.sync.eraseSyncedData();
             else
               environment.sync.enable(true);
             for (const auto& space : spaces) {
               // The current space was handled just above through its open environment; the others
               // are opened here. The first failure ends the loop, and spaces already enabled stay
               // so.
               if (currentID && space.id == *currentID) continue;
               AppEnvironment::syncStoreOf(AppEnvironment::openSpaceDatabase(places, space.id))
                   .enable(true);
             }
           } catch (const std::exception&) {
             reset.outcome = StartOver::resetFailed;
           }
           return reset;
         })
      .then(uiThread(),
            whileAlive(this,
                       [this](QFuture<Reset> done) {
                         Reset reset;
                         try {
                           reset = done.result();
                         } catch (const std::exception&) {
                           reset.outcome = StartOver::resetFailed;
                         }
                         // The engine is already gone by now, so a failure is shown as a report
                         // and no new engine is started.
                         if (reset.outcome != StartOver::started) {
                           setReport(CloudSyncReport::Failed{CloudSyncReport::Reason::other});
                           return QtFuture::makeReadyFuture(reset.outcome);
                         }
                         setIsOn(true);
                         writeSyncFlag(true);
                         if (setup_.defaults) {
                           try {
                             // Without this text, attach() would turn sync off again at the next
                             // launch.
                             setup_.defaults->setText(kEnvironmentKey, kProduction);
                           } catch (const std::exception&) {
                           }
                         }
                         // Empty when the ledger's own data was kept, which makes checkFirstFetch
                         // return at once. An offer left from an earlier start is withdrawn below.
                         setAside_ = reset.setAside;
                         if (copyBackOffer_) {
                           copyBackOffer_.reset();
                           emit changed(SyncField::copyBackOffer);
                         }
                         return startSyncing(spaces_).then([] { return StartOver::started; });
                       }))
      .unwrap();
}

QFuture<void> SyncController::turnOff(std::weak_ptr<SpaceBook> spaces) {
  const auto book = spaces.lock();
  // With the book gone the list is empty and there is no current id, so just the open ledger is
  // switched off.
  std::vector<LedgerSpace> list = book ? book->list().spaces() : std::vector<LedgerSpace>{};
  const std::optional<Uuid> currentID =
      book ? std::optional<Uuid>(book->list().currentSpace().id) : std::nullopt;
  return switchOff(std::move(list), currentID);
}

// The empty list leaves the other spaces' ledgers with their sync as it was.
QFuture<void> SyncController::turnOffHere() { return switchOff({}, std::nullopt); }

// Stops the engine first, so it no longer works on ledgers whose sync is being switched off, then
// clears the controller's state before the ledgers are touched. A ledger that fails does not bring
// sync back on.
QFuture<void> SyncController::switchOff(std::vector<LedgerSpace> others,
                                        std::optional<Uuid> currentID) {
  return stopEngine()
      .then(uiThread(),
            whileAlive(this,
                       [this, list = std::move(others), currentID] {
                         setEngine(nullptr);
                         setIsOn(false);
                         setReport(std::nullopt);
                         writeSyncFlag(false);
                         std::optional<AppDatabase> open;
                         // Taken on the user-interface thread, where `store_` is used; the
                         // executor task gets its own handle on the database.
                         if (store_ && store_->environment())
                           open = store_->environment()->database;
                         return onEngine([list, currentID, open, places = setup_.places] {
                           try {
                             if (open) AppEnvironment::syncStoreOf(*open).turnOff();
                           } catch (const std::exception&) {
                             // The open ledger keeps its sync on; the others go on.
                           }
                           for (const auto& space : list) {
                             // The current space is reached through `open` above and is not opened
                             // a second time from disk.
                             if (currentID && space.id == *currentID) continue;
                             try {
                               AppEnvironment::syncStoreOf(
                                   openExistingSpaceDatabase(places, space.id))
                                   .turnOff();
                             } catch (const std::exception&) {
                               // That space keeps its sync on; the others go on.
                             }
                           }
                         });
                       }))
      .unwrap();
}

QFuture<void> SyncController::sendChanges() {
  const auto space = currentSpace();
  if (!engine_ || !space) return QtFuture::makeReadyFuture();
  noteCurrentSpace();
  return onEngine([engine = engine_, id = space->id] { engine->queueOutbox(id); });
}

QFuture<void> SyncController::syncNow() {
  if (!engine_) return QtFuture::makeReadyFuture();
  // Counted before the work is posted, so Syncing shows at once even if the executor is busy.
  ++passesAsked_;
  showReport();
  // The pass's own reports are handed over before its end is.
  return onEngine([engine = engine_] { engine->syncNow(); })
      .then(uiThread(), whileAlive(this, [this, generation = engineGeneration_](QFuture<void>) {
              // setEngine has already set the count to 0 for a new engine. Without the generation
              // check, the end of an old engine's pass would take 1 from a pass asked of the new
              // one. Taking the future itself makes this run after a failed pass too, so the count
              // still falls.
              if (generation != engineGeneration_ || passesAsked_ == 0) return;
              --passesAsked_;
              showReport();
            }));
}

// Brings a running engine in line with the space now open: it forgets the other databases, makes
// sure this ledger's sync is on, then adds the space and queues its outbox.
QFuture<void> SyncController::refresh() {
  const auto space = currentSpace();
  if (!isOn_ || !engine_ || !space) return QtFuture::makeReadyFuture();
  noteCurrentSpace();
  const auto environment = diskEnvironment();
  std::optional<AppDatabase> open;
  if (environment) open = environment->database;
  return onEngine([engine = engine_, space = *space, open] {
    engine->forgetOtherDatabases();
    if (!open) return;
    try {
      const auto store = AppEnvironment::syncStoreOf(*open);
      // A space made or opened after sync was started may not have it on yet; enabling comes
      // before the space is added and its outbox queued.
      if (!store.isEnabled()) store.enable(true);
    } catch (const std::exception&) {
      // An unreadable store counts as on; a failed enabling is left.
    }
    engine->addSpace(space);
    engine->queueOutbox(space.id);
  });
}

}  // namespace coffer
