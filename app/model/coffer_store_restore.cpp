/*
 * Replaces the live ledger with a chosen backup and reopens the store on it. The backup is
 * inspected first, then the open database is closed, the files are exchanged, older set-aside
 * ledgers are removed and the environment is rebuilt. Each step hands its error on as a value, and
 * most failures meet in one recovery path that reports, closes what is open and rebuilds. The
 * restoring_ flag spans the whole chain and keeps a second restore out.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/coffer_store_internal.h"
#include "app/model/coffer_store_restore_internal.h"
#include "app/model/failure_messages.h"
#include "app/support/while_alive.h"
#include "core/support/interface_texts.h"
#include "db/cipher/cipher_key.h"
#include "db/keys/database_key_store.h"
#include "platform/private_files.h"
#include "platform/user_defaults.h"

namespace coffer {

namespace fs = std::filesystem;

using store_internal::Attempt;
using store_internal::errorOf;
using store_internal::inBackground;
using store_internal::ready;

namespace store_internal {

// Collects the key and the paths a restore works on. The key is loaded outside the try, so a key
// store error keeps its own type and only a failed folder lookup becomes SpaceFolderMissing.
// places.secrets must not be null; restoreBackup checks that beforehand.
RestoreTarget restoreTarget(const AppPlaces& places) {
  RestoreTarget target{DatabaseKeyStore::loadOrCreate(*places.secrets, places.keyLocation), {}, {}};
  fs::path folder;
  try {
    folder = AppEnvironment::spaceFolder(places);
  } catch (const std::exception&) {
    throw SpaceFolderMissing();
  }
  target.live = folder / AppEnvironment::kLedgerName;
  target.attachments = folder / AppEnvironment::kAttachmentsName;
  return target;
}

// A null error is not a missing folder and gives false.
bool isSpaceFolderMissing(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const SpaceFolderMissing&) {
    return true;
  } catch (...) {
  }
  return false;
}

namespace {

// The set-aside name `name` stands for: itself, or the file whose log or
// journal it is. None when it is not "<live>.replaced-<seconds>[-n]" or one
// of those.
std::optional<std::string> setAsideBase(std::string_view name, std::string_view live) {
  // With a live name of "x.db", "x.db.replaced-1700-2-wal" leaves "1700-2-wal", loses "-wal" and
  // gives "x.db.replaced-1700-2". The name "x.db.replaced-1700-old" gives none, because "old" is
  // not a number.
  const std::string prefix = std::string(live) + ".replaced-";
  if (!name.starts_with(prefix)) return std::nullopt;
  std::string_view rest = name.substr(prefix.size());
  // Companion endings contain a hyphen themselves, so they have to go before the search for the
  // hyphen that starts the counter.
  for (std::string_view companion : {"-wal", "-shm", "-journal"}) {
    if (rest.ends_with(companion)) {
      rest.remove_suffix(companion.size());
      break;
    }
  }
  const auto digits = [](std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // Without a hyphen, substr takes the whole rest as the seconds. A second hyphen would land in
  // the counter and fail the digit test.
  const std::size_t hyphen = rest.find('-');
  if (!digits(rest.substr(0, hyphen))) return std::nullopt;
  if (hyphen != std::string_view::npos && !digits(rest.substr(hyphen + 1))) return std::nullopt;
  return prefix + std::string(rest);
}

}  // namespace

// Deletes set-aside ledgers other than the kept one, together with their logs and journals.
void removeEarlierSetAsides(const fs::path& live, const fs::path& kept) {
  const std::string liveName = live.filename().string();
  const std::string keptName = kept.filename().string();
  // Nothing is deleted unless the kept file lies beside the live one and is itself a set-aside,
  // not a companion of one. With any other name, the loop below would spare no set-aside at all.
  if (kept.parent_path() != live.parent_path() || setAsideBase(keptName, liveName) != keptName)
    return;
  // Paths are collected first because deleting during the walk leaves it unspecified what the
  // iterator still sees. An error in the walk ends it, and those found so far are still removed.
  std::vector<fs::path> earlier;
  std::error_code error;
  for (fs::directory_iterator it(live.parent_path(), error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::optional<std::string> base = setAsideBase(it->path().filename().string(), liveName);
    // Logs and journals of the kept file share its base name, so this test spares them too.
    if (!base || *base == keptName) continue;
    std::error_code kind;
    // symlink_status does not follow links, so a link with a matching name is left in place, as is
    // a folder.
    if (it->symlink_status(kind).type() == fs::file_type::regular) earlier.push_back(it->path());
  }
  for (const fs::path& path : earlier) private_files::removeQuietly(path);
}

}  // namespace store_internal

// True means the restore must not start. A store that is not loaded yet refuses without a message;
// the other two refusals tell the user why.
bool CofferStore::refusesRestore() {
  // Before the first load is done the bootstrap still holds the ledger.
  if (!environment_ || isLoading()) return true;
  if (restoring_) {
    writesArea_.setWriteFailure(localizedInAppLanguage(store_internal::kRestoreUnderWay));
    return true;
  }
  if (defaults_ != nullptr && defaults_->flag("iCloudSync")) {
    writesArea_.setWriteFailure(localizedInAppLanguage(
        "Turn off sync in Settings before restoring a copy. When you turn it on again, you "
        "choose whose data stays."));
    return true;
  }
  return false;
}

// Picks the wording by the type of the failure. Unknown exceptions and a null error both end at
// reportWriteFailure; copyOpenedBefore matters only for portable copies.
void CofferStore::reportRestoreFailure(const std::exception_ptr& error, bool copyOpenedBefore) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const DatabaseRestorer::Failure& failure) {
    writesArea_.setWriteFailure(restoreFailureMessage(failure));
    return;
  } catch (const PortableBackup::Failure& failure) {
    writesArea_.setWriteFailure(portableCopyFailureMessage(failure, copyOpenedBefore));
    return;
  } catch (...) {
  }
  reportWriteFailure(error);
}

// The future carries the closing error as a value, null when all went well, so callers decide how
// to go on. Observation stops first, before the database it watches is closed.
QFuture<std::exception_ptr> CofferStore::closeForRestore() {
  stopObserving();
  // A pending deletion is finished in the ledger it was made in, before the
  // ledger closes under the offer.
  return dismissUndoOffer()
      .then(uiThread(), whileAlive(this, [this] { return closeOpenDatabase(); }))
      .unwrap();
}

QFuture<void> CofferStore::recoverEnvironment() {
  // Closing a closed handle does nothing; what either step throws is
  // dropped: the screens show whatever could be opened.
  return closeForRestore()
      .then(uiThread(),
            whileAlive(this, [this](std::exception_ptr) { return errorOf(rebuildEnvironment()); }))
      .unwrap()
      .then(uiThread(), whileAlive(this, [](std::exception_ptr) {}));
}

// Attachments are restored only for a backup lying directly in the app's own backups folder. For a
// file from elsewhere the answer is none, and the ledger is restored without them.
std::optional<DatabaseRestorer::Attachments> CofferStore::restoreAttachments(
    const std::string& path) const {
  if (!places_) return std::nullopt;
  fs::path backups;
  std::optional<fs::path> live;
  try {
    backups = AppEnvironment::backupsFolder(*places_).lexically_normal();
    live = AppEnvironment::attachmentsFolder(*places_);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!live) return std::nullopt;
  std::error_code error;
  // Both sides are normalised because the comparison is by text: "backups/../backups/a" has to
  // match "backups/a".
  const fs::path chosen = fs::absolute(path, error).lexically_normal();
  if (error || chosen.parent_path() != backups) return std::nullopt;
  return DatabaseRestorer::Attachments{BackupRotation::receiptsFolderName(chosen.string()), *live};
}

// An empty result covers refusals and failures alike; only a summary means that the ledger was
// restored and reopened.
QFuture<std::optional<DatabaseRestorer::Summary>> CofferStore::restoreBackup(std::string path) {
  using Result = std::optional<DatabaseRestorer::Summary>;
  if (refusesRestore()) return ready(Result());
  // Safe to dereference only because refusesRestore has already turned away a store without an
  // environment.
  if (!environment_->isOnDisk) {
    writesArea_.setWriteFailure(
        localizedInAppLanguage("This is a temporary session, so there is nothing to restore."));
    return ready(Result());
  }
  if (!places_ || places_->secrets == nullptr) {
    writesArea_.setWriteFailure(localizedInAppLanguage(store_internal::kDataNotFound));
    return ready(Result());
  }
  // Set after the last plain refusal, so the returns above need not clear it. From here on each
  // outcome has to pass through finish, or later restores would be refused.
  restoring_ = true;
  // The backup, the files the restore makes and the reopened ledger each
  // stretch the key once for the whole road.
  auto stretched = std::make_shared<std::optional<StretchedKeysScope>>(std::in_place);
  // Several continuations hold copies of finish, so the scope is shared: one reset ends it for all
  // of them, at a known moment and not when the last copy goes.
  auto finish = [this, stretched](Result result) {
    restoring_ = false;
    stretched->reset();
    return result;
  };
  // Reported, closed if still open, rebuilt once: nothing restored.
  auto recover = [this, finish](std::exception_ptr error) {
    reportRestoreFailure(error);
    return recoverEnvironment().then(uiThread(),
                                     whileAlive(this, [finish] { return finish(Result()); }));
  };
  struct Checked {
    store_internal::RestoreTarget target;
    DatabaseRestorer::Summary summary;
  };
  // The backup is inspected while the ledger is still open, so an unreadable file or a wrong key
  // shows before any file is replaced.
  return inBackground(
             *this,
             [places = *places_, path] {
               store_internal::RestoreTarget target = store_internal::restoreTarget(places);
               DatabaseRestorer::Summary summary = DatabaseRestorer::inspect(path, target.key);
               return Checked{std::move(target), summary};
             })
      .then(uiThread(),
            whileAlive(
                this,
                [this, path, finish, recover](Attempt<Checked> checked) -> QFuture<Result> {
                  // Tested before the general recovery, which would close and rebuild. Here the
                  // open ledger is left as it is and only the message is set.
                  if (store_internal::isSpaceFolderMissing(checked.error)) {
                    writesArea_.setWriteFailure(
                        localizedInAppLanguage(store_internal::kDataNotFound));
                    return ready(finish(Result()));
                  }
                  if (!checked.value) return recover(checked.error);
                  const store_internal::RestoreTarget target = checked.value->target;
                  const std::optional<DatabaseRestorer::Attachments> attachments =
                      restoreAttachments(path);
                  // The live file must be closed before the restore replaces it; a failed close
                  // therefore goes to recover and the files stay untouched.
                  return closeForRestore()
                      .then(uiThread(),
                            whileAlive(
                                this,
                                [this, path, target, attachments, finish,
                                 recover](std::exception_ptr closeError) -> QFuture<Result> {
                                  if (closeError) return recover(closeError);
                                  return inBackground(*this,
                                                      [path, target, attachments] {
                                                        DatabaseRestorer::Summary restored =
                                                            DatabaseRestorer::restore(
                                                                path, target.live.string(),
                                                                target.key, attachments);
                                                        // Runs only once the restore has returned without
                                                        // throwing. The ledger displaced just now is kept,
                                                        // and only older ones go; when nothing was displaced
                                                        // there is nothing to clear.
                                                        if (restored.displacedPath)
                                                          store_internal::removeEarlierSetAsides(
                                                              target.live, *restored.displacedPath);
                                                        return restored;
                                                      })
                                      .then(uiThread(),
                                            whileAlive(
                                                this,
                                                [this, finish, recover](
                                                    Attempt<DatabaseRestorer::Summary> restored)
                                                    -> QFuture<Result> {
                                                  if (!restored.value)
                                                    return recover(restored.error);
                                                  const DatabaseRestorer::Summary summary =
                                                      *restored.value;
                                                  // errorOf turns a failed rebuild into a value, so
                                                  // the next step still runs and finish is reached
                                                  // either way.
                                                  return errorOf(rebuildEnvironment())
                                                      .then(uiThread(),
                                                            whileAlive(
                                                                this,
                                                                [summary, finish, recover](
                                                                    std::exception_ptr rebuildError)
                                                                    -> QFuture<Result> {
                                                                  // Recovery closes whatever this rebuild left open
                                                                  // and tries to build the environment once more.
                                                                  if (rebuildError)
                                                                    return recover(rebuildError);
                                                                  return ready(finish(summary));
                                                                }))
                                                      .unwrap();
                                                }))
                                      .unwrap();
                                }))
                      .unwrap();
                }))
      .unwrap();
}

}  // namespace coffer
