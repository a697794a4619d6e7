/*
 * Closes the open database and builds the environment anew, for erasing everything, switching the
 * example, starting a ledger and changing the base currency. Each path runs closeOpenDatabase
 * before rebuildEnvironment, and errorOf turns an exception into a value so that the next step
 * still runs. Two members, ownSettingsWrites_ and reopeningInStoredSettings_, keep
 * followStoredBaseCurrency from starting a second reopening beside one already planned. The
 * members are read and changed on the store's thread; the pool gets copies.
 */
#include "app/model/coffer_store_internal.h"
#include "app/model/failure_messages.h"
#include "app/support/while_alive.h"
#include "core/support/interface_texts.h"
#include "db/repositories/sql_ledger_settings.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::errorOf;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;

namespace {

using Sentence = std::optional<std::string>;

constexpr std::string_view kStillStarting = "Tallyfern is still starting. Try again in a moment.";
// Some of what the erase removes may be gone already: never "Nothing was
// changed". Erasing again removes what is left.
constexpr std::string_view kPartlyErased =
    "Not everything could be deleted. Try again to delete the rest.";
constexpr std::string_view kErasedButNotReopened =
    "Everything was deleted, but a new ledger could not be opened. Close the app completely and "
    "open it again.";

}  // namespace

void CofferStore::setSyncTurnOff(SyncTurnOff turnOff) { syncTurnOff_ = std::move(turnOff); }

QFuture<std::exception_ptr> CofferStore::closeOpenDatabase() {
  // No reload may run against the handle once it is closed.
  stopObserving();
  // Nothing to close counts as success, so callers go on to the rebuild.
  if (!environment_) return ready(std::exception_ptr());
  // A reload under way stops at its next step; the close waits for the
  // step's reads to end.
  closingDatabase_ = environment_->database.writerHandle();
  // When a reload is running, the future of reload() is what the close waits for; otherwise the
  // wait is already over. The handle is marked above first, so that the running reload can stop
  // early.
  QFuture<void> settled = reloadRunning_ ? reload() : readyVoid();
  return settled
      .then(uiThread(), whileAlive(this,
                                   [this, database = environment_->database] {
                                     // Closes the database that was open when the method was
                                     // called, through a captured copy, and does not look at
                                     // environment_ again after the wait.
                                     return inBackground(*this, [database] { database.close(); });
                                   }))
      .unwrap()
      .then(uiThread(),
            whileAlive(this, [](Attempt<std::monostate> closed) { return closed.error; }));
}

QFuture<std::optional<std::string>> CofferStore::eraseEverything() {
  if (!environment_) return ready(Sentence(localizedInAppLanguage(kStillStarting)));
  // One more rebuild, whatever it throws, and then the sentence.
  auto rebuildThen = [this](Sentence sentence) {
    // Without errorOf a failed rebuild would pass its exception down the chain, the continuation
    // would be skipped and the sentence lost.
    return errorOf(rebuildEnvironment())
        .then(uiThread(), whileAlive(this, [sentence = std::move(sentence)](std::exception_ptr) {
                return sentence;
              }));
  };
  // Three endings: a failed erase rebuilds and gives the partly-erased sentence; a good erase and
  // a good rebuild give none; a good erase with a failed rebuild tries the rebuild once more and
  // gives the other sentence.
  auto afterErase = [this, rebuildThen](Attempt<std::monostate> erased) -> QFuture<Sentence> {
    if (erased.error) return rebuildThen(localizedInAppLanguage(kPartlyErased));
    return errorOf(rebuildEnvironment())
        .then(uiThread(),
              whileAlive(this,
                         [rebuildThen](std::exception_ptr rebuildError) -> QFuture<Sentence> {
                           // An empty sentence is how the caller learns that everything went well.
                           if (!rebuildError) return ready(Sentence());
                           return rebuildThen(localizedInAppLanguage(kErasedButNotReopened));
                         }))
        .unwrap();
  };
  auto afterClose = [this, rebuildThen,
                     afterErase](std::exception_ptr closeError) -> QFuture<Sentence> {
    // Nothing has been erased at this point, so the environment is rebuilt and the message is the
    // one for the close.
    if (closeError) return rebuildThen(failureMessage(closeError));
    // The places are copied on the store's thread, and the pool uses that copy.
    auto erase = [places = places_] {
      // The throw is caught by the Attempt and so takes the same path as an erase that failed.
      if (!places) throw std::logic_error("no places");
      AppEnvironment::eraseEverything(*places);
    };
    return inBackground(*this, std::move(erase))
        .then(uiThread(), whileAlive(this, afterErase))
        .unwrap();
  };
  // Sync goes off while the ledgers are still there, so nothing erased here
  // is sent as a deletion or fetched back into the new ledger.
  QFuture<void> syncOff = syncTurnOff_ ? syncTurnOff_() : readyVoid();
  return errorOf(syncOff)
      .then(
          uiThread(),
          whileAlive(
              this,
              [this, afterClose](std::exception_ptr) -> QFuture<Sentence> {
                // Asked a second time because turning sync off takes a while and the environment
                // may have gone since the first check.
                if (!environment_) return ready(Sentence(localizedInAppLanguage(kStillStarting)));
                return closeOpenDatabase().then(uiThread(), whileAlive(this, afterClose)).unwrap();
              }))
      .unwrap();
}

QFuture<void> CofferStore::reopenAfterExampleChange() {
  // A failed close is no reason to stay on the ledger the user left.
  return closeOpenDatabase()
      .then(uiThread(),
            whileAlive(this, [this](std::exception_ptr) { return errorOf(rebuildEnvironment()); }))
      .unwrap()
      .then(uiThread(), whileAlive(this, [this](std::exception_ptr rebuildError) {
              // Only the rebuild's error is reported; the close's error was dropped one step
              // earlier.
              if (rebuildError) reportWriteFailure(rebuildError);
            }));
}

QFuture<bool> CofferStore::startLedger(CurrencyCode baseCurrency,
                                       std::vector<LedgerStart::Choice> choices,
                                       std::optional<Account> firstAccount) {
  if (!environment_) return ready(false);
  auto begin = [database = environment_->database, baseCurrency, choices, firstAccount] {
    // The time is taken when the work runs on the pool, not when the start was asked for.
    LedgerStart(database).begin(baseCurrency, choices, firstAccount, timestampNow());
  };
  // Raised before the write begins, so a change notice for that write finds it above zero and is
  // ignored. A count, not a flag, because two writes may overlap: it goes 0, 1, 2, 1, 0, and only
  // the last one to finish lifts the guard.
  ++ownSettingsWrites_;
  return inBackground(*this, std::move(begin))
      .then(uiThread(),
            whileAlive(this,
                       [this](Attempt<std::monostate> begun) -> QFuture<bool> {
                         // The ledger that was open stays open, as the close comes only after a
                         // successful start.
                         if (begun.error) {
                           reportWriteFailure(begun.error);
                           return ready(false);
                         }
                         // The old handle closes before the new one opens the same file.
                         return closeOpenDatabase()
                             .then(uiThread(), whileAlive(this,
                                                          [this](std::exception_ptr) {
                                                            return errorOf(rebuildEnvironment());
                                                          }))
                             .unwrap()
                             .then(uiThread(),
                                   whileAlive(this, [this](std::exception_ptr rebuildError) {
                                     if (rebuildError) reportWriteFailure(rebuildError);
                                     // False can therefore also mean that the start was written
                                     // but the ledger did not open again.
                                     return !rebuildError;
                                   }));
                       }))
      .unwrap()
      .then(uiThread(), whileAlive(this, [this](bool started) {
              // Both the failed and the successful branch lead here, so each raise is matched by
              // one lowering.
              --ownSettingsWrites_;
              return started;
            }));
}

QFuture<void> CofferStore::setBaseCurrency(CurrencyCode currency) {
  // Choosing the currency already in use costs neither a write nor a reopening.
  if (!environment_ || currency == environment_->baseCurrency) return readyVoid();
  auto store = [settings = environment_->settings, currency]() mutable {
    settings.setBaseCurrency(currency, timestampNow());
  };
  ++ownSettingsWrites_;
  return inBackground(*this, std::move(store))
      .then(uiThread(), whileAlive(this,
                                   [this](Attempt<std::monostate> stored) -> QFuture<void> {
                                     // The environment still holds the old currency, which matches
                                     // what is stored, so no reopening is needed.
                                     if (stored.error) {
                                       reportWriteFailure(stored.error);
                                       return readyVoid();
                                     }
                                     // The count is lowered only after this reopening has
                                     // finished, so the guard covers the write and the rebuild
                                     // alike.
                                     return reopenInStoredSettings();
                                   }))
      .unwrap()
      .then(uiThread(), whileAlive(this, [this] { --ownSettingsWrites_; }));
}

QFuture<void> CofferStore::reopenInStoredSettings() {
  // A second caller during a run gets the same future, so the database is closed and rebuilt once
  // for both.
  if (reopeningInStoredSettings_) return *reopeningInStoredSettings_;
  QFuture<void> run =
      closeOpenDatabase()
          .then(uiThread(),
                whileAlive(this,
                           [this](std::exception_ptr) { return errorOf(rebuildEnvironment()); }))
          .unwrap()
          .then(uiThread(), whileAlive(this, [this](std::exception_ptr rebuildError) {
                  // Cleared whether or not the rebuild worked; a leftover future would make every
                  // later call return at once without reopening.
                  reopeningInStoredSettings_.reset();
                  if (rebuildError) reportWriteFailure(rebuildError);
                }));
  reopeningInStoredSettings_ = run;
  return run;
}

void CofferStore::followStoredBaseCurrency() {
  // A write of this store's own reopens the ledger itself.
  if (!environment_ || reopeningInStoredSettings_ || ownSettingsWrites_ > 0) return;
  // Remembered so that an answer about an earlier generation is dropped when it lands. The
  // own-writes count is checked again then too, since such a write may begin while the read is on
  // the pool.
  const std::int64_t generation = this->generation();
  inBackground(*this,
               [settings = environment_->settings]() mutable { return settings.baseCurrency(); })
      .then(uiThread(),
            whileAlive(this, [this, generation](Attempt<std::optional<CurrencyCode>> read) {
              // A read that fails leaves the environment as it is; the next
              // change of the settings asks again.
              if (!read.value || !*read.value || !environment_ ||
                  generation != this->generation() || ownSettingsWrites_ > 0 ||
                  **read.value == environment_->baseCurrency)
                return;
              // Reached only when a stored currency was read and differs: with EUR open and USD
              // stored it reopens, with EUR stored it does not. If a reopening began during the
              // read, this call joins it.
              reopenInStoredSettings();
            }));
}

}  // namespace coffer
