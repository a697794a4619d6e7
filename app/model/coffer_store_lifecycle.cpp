/*
 * Brings a ledger environment up, fills the store's areas from it, and swaps it when the space
 * changes. The slow work goes through inBackground, and its results come back through uiThread()
 * and whileAlive before they touch the store. Bootstrap makes the environment, finishes abandoned
 * deletes, reloads for the first screen, records due schedules, starts observing and then reloads
 * the rest. After that a commit wakes onLedgerChanged, which turns the changed tables into a scope
 * for reload. One reload runs at a time, and sequence, observation and build numbers let late
 * results be recognised and dropped.
 */
#include <array>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/model/coffer_store_internal.h"
#include "app/model/display_labels.h"
#include "app/model/failure_messages.h"
#include "app/model/keyring_wait.h"
#include "app/model/outflow_reads.h"
#include "app/support/thread_handoff.h"
#include "app/support/while_alive.h"
#include "core/ledger/ledger_space.h"
#include "db/access/database_files.h"
#include "db/repositories/sql_ledger_settings.h"
#include "platform/allocator_memory.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"
#include "services/spaces/space_book.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;

namespace {

// Hands the observation's wake-ups from the writing thread to the store's
// thread, until the observation ends.
struct LedgerWakeRelay {
  // Held both while a wake-up checks and posts to target and while stopObserving clears it, so
  // after the clearing no callback posts to the store through this relay.
  std::mutex lock;
  // Null once the observation has ended; a wake-up that finds it null does nothing.
  CofferStore* target = nullptr;
};

// The observed tables changed by the commits not yet reloaded for, filled
// on the writing thread before each commit's signal.
struct ChangedTables {
  // Guards names between the insert on the writing thread and the swap in onLedgerChanged.
  std::mutex lock;
  // A set, so a table changed by several commits before a reload counts once.
  std::set<std::string> names;
};

// Whether the current space has no ledger yet, nor any file of one, so the
// live environment would make a new one; makes nothing. False when it
// cannot be told.
bool hasNoLedger(const AppPlaces& places) {
  namespace fs = std::filesystem;
  try {
    const SpaceList list = SpaceBook::loadSpaces(places.dataHome);
    fs::path folder = places.dataHome / SpaceBook::kAppFolderName;
    const std::string relative = LedgerSpace::relativeFolder(list.current());
    if (!relative.empty()) folder /= relative;
    const std::string ledger = (folder / AppEnvironment::kLedgerName).string();
    std::vector<std::string> names{ledger};
    for (std::string_view suffix : database_files::kCompanionSuffixes)
      names.push_back(ledger + std::string(suffix));
    // A companion file left without its ledger also counts as a file of one, so the answer is then
    // false.
    for (const std::string& name : names) {
      std::error_code error;
      // symlink_status looks at the link itself, so a dangling link counts as present. A status
      // that cannot be read has a type other than not_found and gives false too.
      if (fs::symlink_status(name, error).type() != fs::file_type::not_found) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// One run of observing, made whole by startObserving and dropped whole by stopObserving. The relay
// and the tables are shared because the callbacks hold them as well and may still be running when
// this is let go.
struct CofferStore::Observation {
  // Tells a wake-up of this run from one posted by an earlier run that has since been stopped.
  std::uint64_t id = 0;
  AppEnvironment environment;
  LedgerChangeStream stream;
  std::shared_ptr<LedgerWakeRelay> relay;
  std::shared_ptr<ChangedTables> tables;
  // The settings, watched apart for the base currency.
  LedgerObserver::Subscription settings;
};

// Takes all it needs as arguments and reads no member of the store, so the makers below can call
// it from a background task. The day matters to the example ledger only.
AppEnvironment CofferStore::makeEnvironment(const AppPlaces& places, const UserDefaults* defaults,
                                            const CalendarDate& today) {
  if (defaults != nullptr && defaults->flag("exampleLedger")) {
    // Only the language part of the locale is compared, so es_ES and es_MX both give the Spanish
    // example.
    const bool spanish = std::string_view(interfaceLocale().getLanguage()) == "es";
    return AppEnvironment::example(places, spanish, today);
  }
  return AppEnvironment::live(places);
}

// Bootstrap and rebuild copy the places into their maker when they start, so a change made during
// a run reaches the next one, not that one.
void CofferStore::setPlaces(AppPlaces places) { places_ = std::move(places); }

// A maker set here takes precedence over the one built from the places. Bootstrap then also skips
// the look for an absent ledger, so the store is not marked fresh ahead of the first read.
void CofferStore::setEnvironmentMaker(EnvironmentMaker maker) { maker_ = std::move(maker); }

// Starts a run only when none is kept: a call during a run gets the same future, and so does a
// call after a failed one, which is why a new try goes through retryBootstrap. The environment is
// installed part way through the run, so a call after that point gets a finished future while the
// first reads may still be under way.
QFuture<void> CofferStore::bootstrap() {
  if (environment_) return readyVoid();
  if (bootstrapRun_) return *bootstrapRun_;
  if (places_) AppEnvironment::removeStaleTemporaryFiles(*places_);
  EnvironmentMaker maker = maker_;
  bool makesLedger = false;
  if (!maker && places_) {
    // On an empty home the ledger is fresh before it is made: the welcome
    // shows while the new ledger is made and migrated.
    makesLedger =
        (defaults_ == nullptr || !defaults_->flag("exampleLedger")) && hasNoLedger(*places_);
    if (makesLedger) sessionArea_.setIsFresh(true);
    // The places, the defaults pointer and the day are captured by value, since the task runs off
    // the store's thread and must not read its members there.
    maker = [places = *places_, defaults = defaults_, day = today_] {
      return makeEnvironment(places, defaults, day);
    };
  }
  // With neither a maker nor places the run still starts, and the exception arrives below as a
  // failed attempt, so this case shows the same way as other load failures.
  if (!maker) maker = []() -> AppEnvironment { throw std::logic_error("no places"); };
  if (places_ && places_->secrets != nullptr) {
    if (!keyringWait_) keyringWait_ = std::make_unique<KeyringWait>(sessionArea_);
    keyringWait_->watch(*places_->secrets);
  }
  // Each unwrap flattens a step that itself returns a future, so run finishes when the last step
  // of the chain has finished, not when it has merely been started.
  QFuture<void> run =
      inBackground(*this, std::move(maker))
          .then(uiThread(),
                whileAlive(this,
                           [this, makesLedger](Attempt<AppEnvironment> made) {
                             // Comes before the outcome is looked at, so that success and failure
                             // both end the watch.
                             if (keyringWait_) keyringWait_->stop();
                             if (!made.value) {
                               SystemLog::write(SystemLog::Level::error, kLogCategory,
                                                "bootstrap failed: " + errorTypeName(made.error));
                               LoadFailure failure = loadFailureOf(made.error);
                               // Only the unspecific failure is renamed. On a home with no ledger,
                               // other becomes couldNotMake; a failure with a kind of its own
                               // keeps it, and where a ledger already existed other stays other.
                               if (makesLedger && failure == LoadFailure::other)
                                 failure = LoadFailure::couldNotMake;
                               // The reason is set before the flag, and loading ends last, so
                               // whoever reacts to either change finds the reason in place. The
                               // run then finishes normally: callers learn of the failure from
                               // didFailToLoad(), not from the future.
                               sessionArea_.setLoadFailure(failure);
                               sessionArea_.setDidFailToLoad(true);
                               sessionArea_.setIsLoading(false);
                               return readyVoid();
                             }
                             const AppEnvironment environment = *made.value;
                             setEnvironment(environment);
                             const Timestamp cutoff = timestampNow() - kAbandonedDeletionAge;
                             // Runs before the first reload, so the first screens are read from
                             // the ledger as the purge left it. A failed purge is logged and the
                             // start goes on.
                             return inBackground(*this,
                                                 [transactions = environment.transactions, cutoff] {
                                                   transactions->finishAbandonedDeletions(cutoff);
                                                 })
                                 .then(uiThread(),
                                       whileAlive(this,
                                                  [this](Attempt<std::monostate> purged) {
                                                    if (purged.error) {
                                                      logStoreFailure(
                                                          "finishing abandoned deletes failed");
                                                    }
                                                    // What the first screens show, read once.
                                                    return reload(ReloadScope::firstScreen());
                                                  }))
                                 .unwrap()
                                 .then(uiThread(),
                                       whileAlive(this, [this] { return recordDueOccurrences(); }))
                                 .unwrap()
                                 .then(uiThread(),
                                       whileAlive(this,
                                                  [this](std::int64_t recorded) {
                                                    // No observation covers what was just recorded.
                                                    return recorded > 0
                                                               ? reload(ReloadScope::firstScreen())
                                                               : readyVoid();
                                                  }))
                                 .unwrap()
                                 .then(uiThread(),
                                       whileAlive(this,
                                                  [this, environment] {
                                                    startObserving(environment);
                                                    // The screens are made and start their reads
                                                    // before the rest of the start's.
                                                    sessionArea_.setIsLoading(false);
                                                    return reload(ReloadScope::afterFirstScreen());
                                                  }))
                                 .unwrap()
                                 .then(uiThread(),
                                       whileAlive(this, [this] { return sweepAttachmentFiles(); }))
                                 .unwrap();
                           }))
          .unwrap();
  bootstrapRun_ = run;
  return run;
}

// Starts over only when the last run failed and left no environment; otherwise bootstrap answers
// with the run it keeps or a finished future. Clearing bootstrapRun_ is what lets bootstrap begin
// a new run.
QFuture<void> CofferStore::retryBootstrap() {
  if (!didFailToLoad() || environment_) return bootstrap();
  bootstrapRun_.reset();
  sessionArea_.setIsLoading(true);
  // The failed run may have marked the store fresh. Bootstrap looks at the files again and sets
  // the mark anew if there is still no ledger.
  sessionArea_.setIsFresh(false);
  sessionArea_.setDidFailToLoad(false);
  sessionArea_.setLoadFailure(LoadFailure::none);
  return bootstrap();
}

// Records the occurrences of auto-post schedules that are due up to and including today, and
// answers with how many were recorded. Failures are reported rather than thrown, so the start that
// waits on this goes on.
QFuture<std::int64_t> CofferStore::recordDueOccurrences() {
  std::vector<ScheduledTransaction> candidates;
  for (auto& schedule : dueSchedules()) {
    if (schedule.autoPost) candidates.push_back(std::move(schedule));
  }
  if (candidates.empty() || !environment_) return ready<std::int64_t>(0);
  struct Recorded {
    std::int64_t count = 0;
    std::vector<std::exception_ptr> failures;
  };
  return inBackground(*this,
                      [schedules = environment_->schedules, candidates, day = today_] {
                        Recorded recorded;
                        // A copy of its own, because postedCount is raised on it to move on to the
                        // next due date while the captured candidates stay as they were.
                        for (ScheduledTransaction working : candidates) {
                          // Catches up on missed dates, oldest first. With dates of 1 March, 1
                          // April and 1 May and a day of 15 April, two are recorded and the third
                          // ends the loop. The limit holds for each schedule in one call; what is
                          // left over is still due at the next call.
                          for (std::int64_t attempt = 0; attempt < kAutoRecordLimit; ++attempt) {
                            const auto due = working.nextDueDate();
                            if (!due || *due > day) break;
                            try {
                              schedules->recordOccurrence(working, *due);
                            } catch (...) {
                              // Counting it posted would skip it for good.
                              recorded.failures.push_back(std::current_exception());
                              // Ends this schedule's turn but not the loop over the others, so no
                              // later occurrence is recorded ahead of the one that failed.
                              break;
                            }
                            ++recorded.count;
                            ++working.postedCount;
                          }
                        }
                        return recorded;
                      })
      .then(uiThread(), whileAlive(this, [this](Attempt<Recorded> outcome) -> std::int64_t {
              if (!outcome.value) {
                reportWriteFailure(outcome.error);
                return 0;
              }
              // Single failures do not lower the count: two recorded and one failed gives 2, which
              // is enough for bootstrap to reload.
              for (const auto& failure : outcome.value->failures) reportWriteFailure(failure);
              return outcome.value->count;
            }));
}

QFuture<void> CofferStore::reload() { return reload(ReloadScope::everything()); }

// While a reload runs, further requests are merged: their scopes add up in queuedScope_ and they
// share one future, which finishes with the single reload that follows. Three calls during a run
// lead to one more run, not three.
QFuture<void> CofferStore::reload(ReloadScope scope) {
  if (!environment_) return readyVoid();
  // Set as soon as rows are asked for, even when the reload itself has to queue.
  if (scope.includes(ReloadRead::rows)) rowsAwaited_ = true;
  if (!reloadRunning_) return runReload(std::make_shared<QPromise<void>>(), scope);
  if (!queuedReload_) {
    queuedReload_ = std::make_shared<QPromise<void>>();
    // Started here because its future is handed out before its reload begins; runReload checks for
    // this and does not start it twice.
    queuedReload_->start();
  }
  queuedScope_.add(scope);
  return queuedReload_->future();
}

// Runs one reload and, when it has landed, the queued one if there is any. Must be called only
// when no reload is running, which the check in reload() and the cleared flag below ensure.
QFuture<void> CofferStore::runReload(std::shared_ptr<QPromise<void>> promise, ReloadScope scope) {
  if (!promise->future().isStarted()) promise->start();
  QFuture<void> finished = promise->future();
  // A queued reload may find no environment when its turn comes. Its waiters are released without
  // a read, and reloadRunning_ stays false so the next request can start.
  if (!environment_) {
    promise->finish();
    return finished;
  }
  reloadRunning_ = true;
  // Raising the number is what makes the steps of an older reload count as superseded.
  const std::uint64_t sequence = ++reloadSequence_;
  reloadSteps(*environment_, sequence, scope)
      .then(uiThread(), whileAlive(this, [this, promise] {
              reloadRunning_ = false;
              promise->finish();
              // Promise and scope are both emptied before the next run starts, so requests made
              // during that run collect in a new queue instead of joining a reload already under
              // way.
              if (auto next = std::exchange(queuedReload_, nullptr)) {
                runReload(std::move(next), std::exchange(queuedScope_, ReloadScope()));
              } else {
                // What the reload's reads freed goes back to the system.
                returnFreedMemory();
              }
            }));
  return finished;
}

// Tells whether a reload's results must no longer land: a newer reload has begun, no environment
// is installed, another database is, or this one is being closed. Environments are passed around
// as copies, so they are matched by the writer handle. Once the closing database is gone, lock()
// gives null, which matches no live handle.
bool CofferStore::isSuperseded(const AppEnvironment& environment, std::uint64_t sequence) const {
  return sequence != reloadSequence_ || !environment_ ||
         environment_->database.writerHandle() != environment.database.writerHandle() ||
         closingDatabase_.lock() == environment.database.writerHandle();
}

// Asks and counts in one: a true answer also adds to the tally of that read. Call it once, where
// the read is about to be made; to ask without counting use scope.includes, as anyReference does
// below.
bool CofferStore::readsNow(const ReloadScope& scope, ReloadRead read) {
  if (!scope.includes(read)) return false;
  ++reloadReads_[static_cast<std::size_t>(read)];
  return true;
}

// Chains the fresh flag, the reference data, the ledger's reads, the revision and the most used
// categories. The environment is taken by value, so a read keeps the ledger it began with even if
// the store changes to another. The superseded check is repeated at each step because the store's
// thread is free for other work while a step waits.
QFuture<void> CofferStore::reloadSteps(AppEnvironment environment, std::uint64_t sequence,
                                       ReloadScope scope) {
  // Each step runs only while this reload is the latest over the installed
  // environment, so an older snapshot never lands after a newer one; a
  // step outside the scope reads nothing.
  auto step = [this, environment, sequence, scope](ReloadRead read, auto load) {
    // The checks run when the step's turn comes, not when the chain is built. Being superseded is
    // tested first, so a dropped step is not counted as a read.
    return [this, environment, sequence, scope, read, load]() {
      if (isSuperseded(environment, sequence) || !readsNow(scope, read)) return readyVoid();
      return load(environment);
    };
  };
  // The reference data is several reads, each with its own tables.
  bool anyReference = false;
  for (ReloadRead read :
       {ReloadRead::categories, ReloadRead::payees, ReloadRead::payeeAliases,
        ReloadRead::declinedSuggestions, ReloadRead::tags, ReloadRead::rules, ReloadRead::schedules,
        ReloadRead::rates, ReloadRead::categoryTargets, ReloadRead::accountTypes,
        ReloadRead::customCurrencies, ReloadRead::ruleSuggestions})
    anyReference = anyReference || scope.includes(read);
  const bool fresh = readsNow(scope, ReloadRead::fresh);
  return inBackground(*this,
                      [environment, fresh]() mutable -> std::optional<bool> {
                        // No value means the question was not asked, and the flag then stays as it
                        // is. When it was asked, an environment that is not on disk is answered
                        // false without a read.
                        if (!fresh) return std::nullopt;
                        return environment.isOnDisk && environment.settings.isLedgerEmpty();
                      })
      .then(uiThread(),
            whileAlive(this,
                       [this, environment, sequence, fresh](Attempt<std::optional<bool>> answer) {
                         if (isSuperseded(environment, sequence) || !fresh) return;
                         // A failed read counts as not fresh.
                         sessionArea_.setIsFresh(answer.value ? answer.value->value_or(false)
                                                              : false);
                       }))
      .then(uiThread(), whileAlive(this,
                                   [this, environment, sequence, scope, anyReference]() {
                                     if (isSuperseded(environment, sequence) || !anyReference)
                                       return readyVoid();
                                     return loadReferenceData(environment, scope);
                                   }))
      .unwrap()
      .then(
          uiThread(),
          whileAlive(
              this,
              [this, environment, sequence, scope]() {
                if (isSuperseded(environment, sequence)) return readyVoid();
                // The ledger's reads start together, so the pool runs them side
                // by side, and land in this order. The subscriptions and the
                // alerts read the same outflows, once when both are read; that
                // read is the longest, so it starts first. The rows, which the
                // transactions list shows, start next and land as soon as they
                // are read, unless the accounts they name may have changed:
                // then they land after those. Landing first, they start the
                // balances only then, so that a list of older rows, which reads
                // its own when they land, is not queued behind the balances.
                const bool subscriptions = readsNow(scope, ReloadRead::subscriptions);
                const bool alerts = readsNow(scope, ReloadRead::alerts);
                std::optional<QFuture<Attempt<store_internal::OutflowsRead>>> outflows;
                // The schedules are copied here, on the store's thread and after the reference
                // data has landed, so detection works with those just loaded. With only one of the
                // two reads in scope nothing starts here, and the last branches below make that
                // read alone.
                if (subscriptions && alerts)
                  outflows = inBackground(*this, [environment, day = today_,
                                                  schedules = this->schedules()]() mutable {
                    return store_internal::readSubscriptionsAndAlerts(environment, day, schedules);
                  });
                static constexpr std::array<std::string_view, 1> kNamedInRows{"account"};
                const bool rows = readsNow(scope, ReloadRead::rows);
                // A scope that touches the account table turns this off, so rows do not show
                // before the accounts they name are up to date.
                const bool rowsFirst = rows && !scope.touchesAny(kNamedInRows);
                const bool balances = readsNow(scope, ReloadRead::accounts);
                const bool trend = readsNow(scope, ReloadRead::netWorthTrend);
                // What the next read waits for before it shows its result. It starts out finished,
                // so the first read lands as soon as it is done.
                QFuture<void> landed = readyVoid();
                if (rowsFirst) {
                  landed = loadRows(environment, readyVoid());
                  if (balances || trend)
                    landed =
                        landed
                            .then(uiThread(), whileAlive(this,
                                                         [this, environment, scope] {
                                                           return loadAccounts(environment,
                                                                               readyVoid(), scope);
                                                         }))
                            .unwrap();
                } else {
                  // Both loads are called at once here and only the landing is ordered, rows after
                  // accounts. In the branch above, loadAccounts is not called until the rows have
                  // landed.
                  if (balances || trend) landed = loadAccounts(environment, landed, scope);
                  if (rows) landed = loadRows(environment, landed);
                }
                if (outflows)
                  landed =
                      store_internal::landingAfter(*this, std::move(landed), std::move(*outflows))
                          .then(uiThread(),
                                whileAlive(
                                    this, [this](Attempt<store_internal::OutflowsRead> outcome) {
                                      // Without a value neither result is set, so the
                                      // subscriptions and alerts shown before stay.
                                      if (!outcome.value) {
                                        logStoreFailure("subscription detection failed");
                                        logStoreFailure("alert detection failed");
                                        return;
                                      }
                                      // Worked out before the subscriptions are moved into their
                                      // area; after the move the list would no longer hold them.
                                      std::set<Uuid> recurrent = store_internal::recurrentPayeesOf(
                                          schedules(), outcome.value->subscriptions);
                                      commitmentsArea_.setSubscriptions(
                                          std::move(outcome.value->subscriptions));
                                      commitmentsArea_.setRecurrentPayees(std::move(recurrent));
                                      // The alerts can fail alone: the subscriptions above have
                                      // landed by then, and the earlier alerts stay.
                                      if (!outcome.value->alerts) {
                                        logStoreFailure("alert detection failed");
                                        return;
                                      }
                                      budgetArea_.setAlerts(std::move(*outcome.value->alerts));
                                    }));
                else if (subscriptions)
                  landed = commitments_.refreshSubscriptions(environment, landed);
                else if (alerts)
                  landed = loadAlerts(environment, landed);
                return landed;
              }))
      .unwrap()
      .then(uiThread(),
            whileAlive(this,
                       [this, environment, sequence, scope] {
                         if (isSuperseded(environment, sequence) || !scope.movesRevision()) return;
                         // Set before the revision advances, so whoever reacts to the new revision
                         // reads the scope that belongs to it.
                         revisionScope_ = scope;
                         sessionArea_.advanceRevision();
                       }))
      .then(uiThread(), whileAlive(this, step(ReloadRead::mostUsedCategories,
                                              [this](const AppEnvironment& e) {
                                                return loadMostUsedCategories(e);
                                              })))
      .unwrap();
}

// Ends any earlier observation first, so the store holds at most one. The callbacks capture the
// shared relay and tables and the id rather than the observation, which stopObserving can
// therefore drop at any moment.
void CofferStore::startObserving(AppEnvironment environment) {
  stopObserving();
  auto relay = std::make_shared<LedgerWakeRelay>();
  relay->target = this;
  const std::uint64_t id = ++observationCount_;
  auto tables = std::make_shared<ChangedTables>();
  auto observation = std::make_shared<Observation>(
      Observation{id, environment, environment.observer->changes([tables](std::string_view table) {
                    std::lock_guard lock(tables->lock);
                    tables->names.emplace(table);
                  }),
                  relay, tables});
  // Stored before the wake-ups are connected, so the first one posted finds an observation with
  // its id.
  observationTask_ = observation;
  observation->stream.setWakeUp([relay, id] {
    // Held across the check and the post, so stopObserving cannot clear target between the two.
    // The id goes along because the posted call may run after another observation has taken over.
    std::lock_guard lock(relay->lock);
    if (relay->target == nullptr) return;
    CofferStore* store = relay->target;
    postTo(store, [store, id] { store->onLedgerChanged(id); });
  });
  // Another device's base currency reaches this one as a changed setting.
  observation->settings = environment.database.writer().observe({"ledgerSetting"}, [relay, id] {
    std::lock_guard lock(relay->lock);
    if (relay->target == nullptr) return;
    CofferStore* store = relay->target;
    postTo(store, [store, id] {
      // The same id check as in onLedgerChanged: a call posted by an observation that has ended
      // does nothing.
      if (store->observationTask_ && store->observationTask_->id == id)
        store->followStoredBaseCurrency();
    });
  });
}

// Does nothing when no observation is held, so it can be called twice. Calls already posted are
// not taken back; they are dropped later by their id.
void CofferStore::stopObserving() {
  if (!observationTask_) return;
  {
    // The inner block releases the lock before reset(), which may let go of the relay and the
    // mutex inside it.
    std::lock_guard lock(observationTask_->relay->lock);
    observationTask_->relay->target = nullptr;
  }
  observationTask_->stream.cancel();
  observationTask_.reset();
}

bool CofferStore::isObserving() const noexcept { return observationTask_ != nullptr; }

// Runs on the store's thread for each posted wake-up. If three commits to account and payee come
// before the first call, that call takes all three and asks for one reload covering both tables;
// the other two find nothing pending.
void CofferStore::onLedgerChanged(std::uint64_t observationID) {
  if (!observationTask_ || observationTask_->id != observationID) return;
  // Every commit pending now is covered by one reload, of what their
  // tables can affect. The tables of a commit are in before its signal; a
  // later commit's taken early are read by this reload, which starts after
  // that commit.
  if (observationTask_->stream.takePending() > 0) {
    std::set<std::string> changed;
    {
      // Swapping with an empty set clears the shared names and keeps the lock short, so the
      // writing thread is hardly held up.
      std::lock_guard lock(observationTask_->tables->lock);
      changed.swap(observationTask_->tables->names);
    }
    // Rows of attachments gone, here or from another device, may leave
    // their files unnamed.
    if (changed.contains("transactionAttachment")) sweepLater();
    reload(ReloadScope::forTables(changed));
  }
  // Looked at after the pending commits, so those signalled before the stream ended are still
  // reloaded for.
  if (observationTask_->stream.isDone()) {
    logStoreFailure("ledger observation ended");
    stopObserving();
  }
}

// Makes a new environment and installs it in place of the current one, which stays installed until
// the new one is ready. If two rebuilds overlap, only the later one installs its result; the
// earlier future finishes without doing anything more.
QFuture<void> CofferStore::rebuildEnvironment() {
  stopObserving();
  const std::uint64_t build = ++environmentBuilds_;
  EnvironmentMaker maker = maker_;
  if (!maker && places_) {
    maker = [places = *places_, defaults = defaults_, day = today_] {
      return makeEnvironment(places, defaults, day);
    };
  }
  if (!maker) maker = []() -> AppEnvironment { throw std::logic_error("no places"); };
  return inBackground(*this, std::move(maker))
      .then(uiThread(), whileAlive(this,
                                   [this, build](Attempt<AppEnvironment> made) {
                                     // Overtaken: the later rebuild sets its own.
                                     if (build != environmentBuilds_) return readyVoid();
                                     // Unlike bootstrap, a failure here is passed on through the
                                     // returned future, and the installed environment is left
                                     // alone.
                                     if (!made.value) std::rethrow_exception(made.error);
                                     const AppEnvironment environment = *made.value;
                                     setEnvironment(environment);
                                     // Advanced once the new environment is installed and before
                                     // its reload, so whoever reacts to the new generation already
                                     // finds the new ledger behind the store.
                                     sessionArea_.advanceGeneration();
                                     return reload().then(uiThread(),
                                                          whileAlive(this, [this, environment] {
                                                            startObserving(environment);
                                                          }));
                                   }))
      .unwrap();
}

// Stops observing at once; the same call inside rebuildEnvironment then finds nothing to stop.
QFuture<void> CofferStore::reopenForSpaceChange() {
  stopObserving();
  // The store lets go of the old space's handle here; it closes once the
  // last holder (a pending undo offer about it, a read under way) lets go.
  return rebuildEnvironment();
}

}  // namespace coffer
