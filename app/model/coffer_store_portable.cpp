/*
 * Moves a whole ledger in and out of the app: a passphrase-protected export, the check and restore
 * of such a copy, and a backup handed back as bytes. A restore has two calls: inspection copies
 * the picked file into the private temporary folder, and the restore accepts only a path of that
 * shape. The restore then finds its target, closes the ledger, replaces the files and rebuilds the
 * environment, in that order. While it runs, restoring_ keeps exports and backups from starting.
 * File work runs in the background; messages and store state are handled on the interface thread.
 */
#include <QFile>
#include <cerrno>
#include <memory>
#include <optional>

#include "app/model/coffer_store_internal.h"
#include "app/model/coffer_store_restore_internal.h"
#include "app/support/while_alive.h"
#include "core/support/interface_texts.h"
#include "db/access/app_database.h"
#include "db/cipher/cipher_key.h"
#include "platform/private_files.h"

namespace coffer {

namespace fs = std::filesystem;

using store_internal::Attempt;
using store_internal::errorOf;
using store_internal::inBackground;
using store_internal::ready;

namespace {

constexpr const char* kPickedFileUnopenable = "That file could not be opened. Choose another one.";

// The picked file could not be copied into the staging folder.
struct PickedCopyFailed : std::exception {
  const char* what() const noexcept override { return "picked file not copied"; }
};

// The backup copy was written but could not be read back.
struct BackupCopyNotRead : std::exception {
  const char* what() const noexcept override { return "backup copy not read"; }
};

// The stem comes first, then a dot and the format name. Exports and staged copies both get their
// names here, and isStagedCopyPath takes the same pattern apart, so the two must change together.
std::string portableFileName(std::string_view stem) {
  return std::string(stem) + "." + PortableBackup::formatName;
}

// A new private folder (mode 0700, made exclusively under a name no one
// can foresee) for one export in the private temporary folder.
fs::path makeExportFolder(const std::optional<fs::path>& temporary) {
  using Failure = PortableBackup::Failure;
  // A missing temporary folder is thrown as a write failure, so callers need no separate path for
  // it.
  if (!temporary) throw Failure(Failure::CouldNotWrite{});
  std::error_code error;
  std::optional<fs::path> folder = AppEnvironment::makeExportFolder(*temporary, error);
  if (!folder) {
    // A full disk and a used-up quota are told apart from other errors, since both mean that space
    // has run out.
    if (error.value() == ENOSPC || error.value() == EDQUOT) throw Failure(Failure::DiskFull{});
    throw Failure(Failure::CouldNotWrite{});
  }
  return *folder;
}

// Whether `path` is a copy inspectPortableCopy staged: "incoming-<UUID>"
// directly in the private temporary folder.
bool isStagedCopyPath(const std::optional<fs::path>& temporary, const fs::path& path) {
  // Paths are compared as written, without resolving links or "..", so a detour that leads back to
  // the same folder is refused.
  if (!temporary || path.parent_path() != *temporary) return false;
  const std::string name = path.filename().string();
  const std::string prefix = "incoming-";
  const std::string suffix = std::string(".") + PortableBackup::formatName;
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  // The prefix holds no dot and the suffix starts with one, so they cannot overlap and the length
  // cannot drop below zero. For a 36-character id the name is 9 + 36 + suffix long, and taking off
  // the 9 and the suffix leaves 36. A name with nothing between them gives an empty id for the
  // parser to judge.
  const std::string id = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return Uuid::parse(id).has_value();
}

}  // namespace

// On success the answer is the path of the copy, alone in a folder of its own. The file stays
// there until a later export succeeds, so the caller has time to hand it on.
QFuture<std::optional<fs::path>> CofferStore::exportPortableCopy(std::string passphrase) {
  using Result = std::optional<fs::path>;
  if (!environment_) return ready(Result());
  // The copy would hold the ledger the restore is closing.
  if (restoring_) {
    writesArea_.setWriteFailure(localizedInAppLanguage(store_internal::kRestoreUnderWay));
    return ready(Result());
  }
  const std::optional<fs::path> temporary = places_ ? places_->temporaryFolder : std::nullopt;
  // The job works on copies of the environment and the passphrase. A missing temporary folder is
  // not checked here: makeExportFolder throws for it inside the job, and the failure is reported
  // like any other.
  return inBackground(*this,
                      [environment = *environment_, temporary, passphrase = std::move(passphrase),
                       name = portableFileName("Tallyfern-" + today_.isoString())] {
                        // Made outside the try, because if this throws there is no folder to
                        // remove.
                        const fs::path folder = makeExportFolder(temporary);
                        try {
                          environment.writePortableCopy((folder / name).string(), passphrase,
                                                        timestampNow());
                        } catch (...) {
                          // A half-written copy must not stay behind, so the whole folder goes
                          // before the error is passed on.
                          private_files::removeTreeQuietly(folder);
                          throw;
                        }
                        return folder / name;
                      })
      .then(uiThread(), whileAlive(this, [this](Attempt<fs::path> written) -> Result {
              if (!written.value) {
                reportRestoreFailure(written.error);
                return std::nullopt;
              }
              // The copy of the export before goes: one at a time is left behind.
              if (exportFolder_) private_files::removeTreeQuietly(*exportFolder_);
              // The file sits directly in its export folder, so its parent is the folder to remove
              // next time. This is set after the new copy is complete; a failed export leaves the
              // earlier one in place.
              exportFolder_ = written.value->parent_path();
              return written.value;
            }));
}

// On success the staged file is left in the temporary folder and its path returned with what the
// inspection found. The restore removes it later; on failure it is removed here.
QFuture<std::optional<CofferStore::StagedCopy>> CofferStore::inspectPortableCopy(
    fs::path picked, std::string passphrase) {
  using Result = std::optional<StagedCopy>;
  const std::optional<fs::path> temporary = places_ ? places_->temporaryFolder : std::nullopt;
  return inBackground(
             *this,
             [temporary, picked, passphrase = std::move(passphrase)] {
               if (!temporary) throw PickedCopyFailed();
               // The random id keeps two inspections from using the same name, and the name's
               // shape is what restorePortableCopy checks before it accepts the path.
               const fs::path staged =
                   *temporary / portableFileName("incoming-" + Uuid::random().uuidString());
               // The user chose the file, so a link to it is followed.
               if (private_files::copy(picked, staged, private_files::Links::follow)) {
                 throw PickedCopyFailed();
               }
               try {
                 // Inspection reads the staged copy rather than the picked file, so the restore
                 // later works on the same file that was checked, even if the picked one has since
                 // changed or gone.
                 return StagedCopy{staged, PortableBackup::inspect(staged.string(), passphrase)};
               } catch (...) {
                 private_files::removeQuietly(staged);
                 throw;
               }
             })
      .then(uiThread(), whileAlive(this, [this](Attempt<StagedCopy> checked) -> Result {
              if (checked.value) return checked.value;
              // The error is rethrown only to learn its type. A failed copy gets the message about
              // choosing another file; other errors fall through the empty catch to the general
              // restore report.
              try {
                std::rethrow_exception(checked.error);
              } catch (const PickedCopyFailed&) {
                writesArea_.setWriteFailure(localizedInAppLanguage(kPickedFileUnopenable));
                return std::nullopt;
              } catch (...) {
              }
              reportRestoreFailure(checked.error);
              return std::nullopt;
            }));
}

// Answers true only after the new files are in place and the environment has been rebuilt on them.
// Once restoring_ is set, each outcome handled below ends in finish, and failures after the ledger
// may have been closed pass through recover first.
QFuture<bool> CofferStore::restorePortableCopy(fs::path staged, std::string passphrase) {
  // The code below uses environment_ without testing it, so it depends on this refusal for a store
  // that has none.
  if (refusesRestore()) return ready(false);
  const std::optional<fs::path> temporary = places_ ? places_->temporaryFolder : std::nullopt;
  // Never a file the store did not stage: it is removed at the end.
  if (!isStagedCopyPath(temporary, staged)) {
    writesArea_.setWriteFailure(localizedInAppLanguage(kPickedFileUnopenable));
    return ready(false);
  }
  if (!environment_->isOnDisk) leaveExampleChoice();
  // The path is captured by value because this also runs from continuations, long after this call
  // has returned.
  auto removeStaged = [staged] { private_files::removeQuietly(staged); };
  // Nothing has been closed or flagged yet, so removing the staged copy is all the tidying this
  // exit needs.
  if (!places_ || places_->secrets == nullptr) {
    writesArea_.setWriteFailure(localizedInAppLanguage(store_internal::kDataNotFound));
    removeStaged();
    return ready(false);
  }
  // Set before the first background step, so an export or backup asked for while the restore waits
  // is already refused. finish clears it.
  restoring_ = true;
  // The copy, the files the restore makes and the reopened ledger each
  // stretch their key once for the whole road.
  auto stretched = std::make_shared<std::optional<StretchedKeysScope>>(std::in_place);
  // The common end of the restore, for success and failure alike. A new way out of the chain must
  // go through it, or restoring_ stays set and exports and backups stay refused.
  auto finish = [this, removeStaged, stretched](bool done) {
    removeStaged();
    restoring_ = false;
    stretched->reset();
    return done;
  };
  // Reports the error first, then brings the environment back, and only then clears restoring_
  // through finish. The answer is false even when the recovery works, because the restore itself
  // did not.
  auto recover = [this, finish](std::exception_ptr error) {
    // The staged copy opened when it was inspected.
    reportRestoreFailure(error, true);
    return recoverEnvironment().then(uiThread(),
                                     whileAlive(this, [finish] { return finish(false); }));
  };
  return inBackground(*this, [places = *places_] { return store_internal::restoreTarget(places); })
      .then(uiThread(),
            whileAlive(
                this,
                [this, staged, passphrase = std::move(passphrase), finish,
                 recover](Attempt<store_internal::RestoreTarget> target) -> QFuture<bool> {
                  if (store_internal::isSpaceFolderMissing(target.error)) {
                    // Nothing was closed, so nothing is rebuilt.
                    writesArea_.setWriteFailure(
                        localizedInAppLanguage(store_internal::kDataNotFound));
                    return ready(finish(false));
                  }
                  if (!target.value) return recover(target.error);
                  // The ledger has to be closed before its files are replaced beneath it. A null
                  // pointer from this step means it closed without error.
                  return closeForRestore()
                      .then(uiThread(),
                            whileAlive(
                                this,
                                [this, staged, passphrase, target = *target.value, finish,
                                 recover](std::exception_ptr closeError) -> QFuture<bool> {
                                  if (closeError) return recover(closeError);
                                  return inBackground(*this,
                                                      [staged, passphrase, target] {
                                                        // The copy is written to the live path under the
                                                        // target's own key; the passphrase belongs to the
                                                        // staged file.
                                                        PortableBackup::Restored restored =
                                                            PortableBackup::restore(
                                                                staged.string(), passphrase,
                                                                target.live.string(), target.key,
                                                                target.attachments);
                                                        // Reached only once the restore has returned, so one
                                                        // that throws leaves the earlier set-asides
                                                        // untouched. With no displaced path there is nothing
                                                        // newer to put in their place, and they are kept.
                                                        if (restored.summary.displacedPath)
                                                          store_internal::removeEarlierSetAsides(
                                                              target.live,
                                                              *restored.summary.displacedPath);
                                                        return restored;
                                                      })
                                      .then(uiThread(),
                                            whileAlive(
                                                this,
                                                [this, finish, recover](
                                                    Attempt<PortableBackup::Restored> restored)
                                                    -> QFuture<bool> {
                                                  if (!restored.value)
                                                    return recover(restored.error);
                                                  // errorOf turns a failed rebuild into a value, so it
                                                  // arrives in the next step and can go to recover
                                                  // instead of skipping it as an exception.
                                                  return errorOf(rebuildEnvironment())
                                                      .then(uiThread(),
                                                            whileAlive(
                                                                this,
                                                                [finish, recover](
                                                                    std::exception_ptr rebuildError)
                                                                    -> QFuture<bool> {
                                                                  if (rebuildError)
                                                                    return recover(rebuildError);
                                                                  // Only here is the restore done: had the answer come
                                                                  // before the rebuild, the caller would find a store
                                                                  // without its new ledger.
                                                                  return ready(finish(true));
                                                                }))
                                                      .unwrap();
                                                }))
                                      .unwrap();
                                }))
                      .unwrap();
                }))
      .unwrap();
}

// Gives the backup as bytes in memory, so no file is left for the caller to look after. An empty
// answer covers both a store that is not ready and a copy that failed; neither sets a message for
// the user.
QFuture<std::optional<QByteArray>> CofferStore::backupCopy() {
  using Result = std::optional<QByteArray>;
  if (!environment_ || !places_ || places_->secrets == nullptr || restoring_) {
    return ready(Result());
  }
  return inBackground(*this,
                      [environment = *environment_, places = *places_] {
                        const fs::path folder = makeExportFolder(places.temporaryFolder);
                        // Captures by reference, which is enough because it is called only within
                        // this job.
                        const auto removeFolder = [&] { private_files::removeTreeQuietly(folder); };
                        try {
                          const fs::path copy = folder / AppEnvironment::kLedgerName;
                          environment.writeBackupCopy(places, copy);
                          QFile file(QString::fromStdString(copy.string()));
                          if (!file.open(QIODevice::ReadOnly)) throw BackupCopyNotRead();
                          QByteArray bytes = file.readAll();
                          // readAll gives back what it could read without signalling a failure, so
                          // the error state is asked separately. Without this a cut-off backup
                          // would pass for a whole one.
                          if (file.error() != QFileDevice::NoError) throw BackupCopyNotRead();
                          // The bytes are already in memory, so the files can go before the answer
                          // is returned.
                          removeFolder();
                          return bytes;
                        } catch (...) {
                          removeFolder();
                          throw;
                        }
                      })
      .then(uiThread(), whileAlive(this, [](Attempt<QByteArray> copied) -> Result {
              if (!copied.value) {
                // The failure is logged by type and otherwise becomes an empty answer.
                SystemLog::write(SystemLog::Level::error, kLogCategory,
                                 "backup copy failed: " + errorTypeName(copied.error));
                return std::nullopt;
              }
              return std::move(copied.value);
            }));
}

bool CofferStore::encryptsOnThisDevice() { return AppDatabase::isCipherAvailable(); }

bool CofferStore::isPassphraseTooSimple(std::string_view passphrase) {
  return PortableBackup::isTooSimple(passphrase);
}

std::string CofferStore::suggestedPassphrase() { return PortableBackup::suggestedPassphrase(); }

}  // namespace coffer
