/*
 * Writes dated copies of a database into a folder, each with its attachment files beside it, and
 * thins that folder to a set number. No index is kept: the time is read back from the file name,
 * and an ".incomplete" file beside a backup makes it partial. take copies under a ".partial" name,
 * sets the mark, renames, copies the attachments, removes the mark and only then prunes. Listing
 * and pruning work from the same names, so the functions that build names and those that parse
 * them must change together.
 */
#include "db/files/backup_rotation.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <set>
#include <system_error>

#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/access/database_files.h"
#include "db/cipher/cipher_key.h"
#include "db/cipher/cipher_vfs.h"
#include "db/files/attachment_sidecar.h"
#include "db/files/files_internal.h"
#include "db/files/step_hook_internal.h"
#include "platform/private_files.h"

namespace coffer {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

constexpr std::string_view kPrefix = "coffer-";
constexpr std::string_view kExtension = ".sqlite";
constexpr std::size_t kStampLength = 15;
// A smaller file is not listed as a backup, so prune neither counts it nor removes it.
constexpr std::uintmax_t kSmallestBackup = 512;

void rotationStep(std::string_view name) { detail::reachStep(detail::StepSite::rotation, name); }

using detail::itemExists;

std::string withoutExtension(std::string_view nameOrPath) {
  if (nameOrPath.ends_with(kExtension)) nameOrPath.remove_suffix(kExtension.size());
  return std::string(nameOrPath);
}

// Empty text gives 0 and length is not checked. parseStamp passes two or four characters, so the
// value stays at 9999 or below.
std::optional<int> digits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<Timestamp> parseStamp(std::string_view text) {
  // In "20240131-090507" the year is at 0, the month at 4, the day at 6, the dash at 8, and hour,
  // minute and second at 9, 11 and 13.
  if (text.size() != kStampLength || text[8] != '-') return std::nullopt;
  auto y = digits(text.substr(0, 4)), mo = digits(text.substr(4, 2)), d = digits(text.substr(6, 2));
  auto h = digits(text.substr(9, 2)), mi = digits(text.substr(11, 2)),
       s = digits(text.substr(13, 2));
  if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
  const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)},
                            day{static_cast<unsigned>(*d)}};
  // The digits alone would let through 30 February or hour 24. The result is taken as UTC, which
  // matches how stamp splits a time.
  if (!date.ok() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  return Timestamp(sys_days(date) + hours(*h) + minutes(*mi) + seconds(*s));
}

// The backup of a folder entry whether or not it is marked partial.
std::optional<BackupRotation::Backup> describeAny(std::string_view name, const fs::path& folder) {
  // The name is judged before the file system is asked, so unrelated entries cost no further
  // reads.
  auto taken = BackupRotation::takenDate(name);
  if (!taken) return std::nullopt;
  const fs::path path = folder / std::string(name);
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size < kSmallestBackup) return std::nullopt;
  const auto files =
      AttachmentSidecar::regularFiles(BackupRotation::receiptsFolderName(path.string()));
  return BackupRotation::Backup{path.string(), *taken, static_cast<std::int64_t>(size),
                                static_cast<std::int64_t>(files.size())};
}

std::vector<BackupRotation::Backup> listing(const fs::path& folder, bool partial) {
  std::vector<BackupRotation::Backup> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    auto backup = describeAny(it->path().filename().string(), folder);
    if (backup && BackupRotation::isPartial(backup->path) == partial) found.push_back(*backup);
  }
  // Directory order is unspecified, and prune relies on the newest being first.
  std::sort(found.begin(), found.end(), BackupRotation::newerFirst);
  return found;
}

// The mark of a partial backup is not touched here; prune removes it separately.
void removeBackup(const BackupRotation::Backup& backup) {
  private_files::removeQuietly(backup.path);
  AttachmentSidecar::removeFolder(BackupRotation::receiptsFolderName(backup.path));
}

// Copies every page of `source`'s writer into a new file keyed like it.
void writeCopy(DatabasePool& source, const fs::path& partial, const DatabaseKey& key) {
  const CipherKey cipherKey = CipherKey::passphrase(key.hex);
  // The engine gives a database's logs the mode of the database.
  if (auto error = private_files::createEmpty(partial)) throw std::system_error(error);
  {
    sqlite3* raw = nullptr;
    int rc = CipherLayer::open(partial.string(), &cipherKey, SQLITE_OPEN_READWRITE, &raw);
    // The handle is wrapped before rc is looked at, because SQLite can hand one back even from a
    // failed open.
    Connection copy(raw);
    if (rc != SQLITE_OK) throw connectionFailure(raw, rc);
    sqlite3_extended_result_codes(raw, 1);
    AppDatabase::prepareConnection(copy);
    copy.exec("PRAGMA foreign_keys = ON");
    // The engine refuses to copy from a connection inside a write
    // transaction, so the copy runs on the writer outside one.
    source.barrierWrite([&](Connection& from) {
      // SQLite records backup errors on the destination connection, which is why the messages are
      // read from the copy.
      sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", from.handle(), "main");
      if (backup == nullptr) throw connectionFailure(copy.handle(), SQLITE_ERROR);
      // A count of -1 copies all remaining pages in one call. Success is SQLITE_DONE; SQLITE_OK
      // would mean that pages are left.
      const int stepped = sqlite3_backup_step(backup, -1);
      // Finishing comes before either result is checked, so the backup object is released on the
      // failing paths too.
      const int finished = sqlite3_backup_finish(backup);
      if (stepped != SQLITE_DONE) throw typedFailure(stepped, sqlite3_errmsg(copy.handle()));
      if (finished != SQLITE_OK) throw connectionFailure(copy.handle(), finished);
    });
    // Everything goes into the file itself: a log would not follow its rename.
    if (copy.queryInt64("PRAGMA wal_checkpoint(TRUNCATE)") != std::optional<std::int64_t>(0)) {
      throw typedFailure(SQLITE_BUSY, "the backup could not be checkpointed");
    }
  }
  std::error_code ec;
  const auto logSize = fs::file_size(AttachmentSidecar::sibling(partial, "-wal"), ec);
  // A log that is absent sets ec and is fine, as is an empty one. Content left in it would be lost
  // to the backup, since take renames the main file alone.
  if (!ec && logSize > 0) throw typedFailure(SQLITE_IOERR, "the backup kept its log");
}

}  // namespace

// Fixed-width, zero-padded UTC fields let parseStamp cut the text by position: 31 January 2024 at
// 09:05:07 gives "20240131-090507". Fractions of a second are dropped, so a time read back from a
// name can be slightly earlier than the one given.
std::string BackupRotation::stamp(Timestamp taken) {
  const auto second = floor<seconds>(taken);
  const auto day = floor<days>(second);
  const year_month_day date{day};
  const hh_mm_ss time{second - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

// Takes a bare name or a whole path, with or without the extension:
// "coffer-20240131-090507.sqlite" gives "coffer-20240131-090507.receipts".
std::string BackupRotation::receiptsFolderName(std::string_view nameOrPath) {
  return withoutExtension(nameOrPath) + ".receipts";
}

std::string BackupRotation::incompleteMarkName(std::string_view nameOrPath) {
  return withoutExtension(nameOrPath) + ".incomplete";
}

fs::path BackupRotation::destination(const Path& folder, Timestamp taken) {
  const std::string base = std::string(kPrefix) + stamp(taken);
  Path candidate = folder / (base + std::string(kExtension));
  // A second backup within the same second becomes "coffer-20240131-090507-1.sqlite", which
  // takenDate still reads as the same time.
  for (int counter = 1; itemExists(candidate) && counter < detail::kFreeNameTries; ++counter) {
    candidate = folder / (base + "-" + std::to_string(counter) + std::string(kExtension));
  }
  return candidate;
}

std::optional<Timestamp> BackupRotation::takenDate(std::string_view name) {
  // The length test keeps the subtraction below from wrapping around. A file still named
  // ".sqlite.partial" fails the ending test, so an unfinished copy is never listed.
  if (name.size() < kPrefix.size() + kExtension.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kExtension)) {
    return std::nullopt;
  }
  std::string_view rest =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kExtension.size());
  // Only the first 15 characters count, so a "-1" after the stamp is ignored. A shorter rest is
  // refused by parseStamp.
  return parseStamp(rest.substr(0, std::min(rest.size(), kStampLength)));
}

bool BackupRotation::isPartial(const Path& backupPath) {
  return itemExists(incompleteMarkName(backupPath.string()));
}

std::optional<BackupRotation::Backup> BackupRotation::describe(std::string_view name,
                                                               const Path& folder) {
  auto backup = describeAny(name, folder);
  if (!backup || isPartial(backup->path)) return std::nullopt;
  return backup;
}

bool BackupRotation::newerFirst(const Backup& a, const Backup& b) {
  // Equal times fall back to the path, so the order does not depend on how the directory was read.
  if (a.taken != b.taken) return a.taken > b.taken;
  return a.path > b.path;
}

std::vector<BackupRotation::Backup> BackupRotation::backups(const Path& folder) {
  return listing(folder, false);
}

std::vector<BackupRotation::Backup> BackupRotation::partialBackups(const Path& folder) {
  return listing(folder, true);
}

void BackupRotation::prune(const Path& folder, int keep) {
  if (keep < 1) throw Failure(Failure::InvalidRetention{});
  const auto complete = backups(folder);
  const auto kept = static_cast<std::size_t>(keep);
  // With keep 3 and five complete backups, indices 3 and 4 go, which are the two oldest.
  for (std::size_t i = kept; i < complete.size(); ++i) removeBackup(complete[i]);
  if (complete.size() >= kept) {
    // A partial backup goes once enough complete ones are newer than it.
    for (const auto& partial : partialBackups(folder)) {
      // complete[kept - 1] is the oldest backup being kept. With keep 2 and complete ones from
      // days 1, 2 and 3, that is day 2: a partial from day 1 goes and one from day 3 stays.
      if (!newerFirst(complete[kept - 1], partial)) continue;
      removeBackup(partial);
      private_files::removeQuietly(incompleteMarkName(partial.path));
    }
  }

  std::set<std::string> names;
  // Both lists are read again after the removals, so the set holds just the survivors. Partial
  // ones are included because their attachment folders must stay as well.
  for (const auto& list : {backups(folder), partialBackups(folder)}) {
    for (const auto& backup : list) names.insert(Path(backup.path).filename().string());
  }
  constexpr std::string_view receipts = ".receipts";
  for (const auto& name : AttachmentSidecar::namesEnding(folder, receipts)) {
    const std::string stem = name.substr(0, name.size() - receipts.size());
    if (!names.contains(stem + std::string(kExtension)))
      AttachmentSidecar::removeFolder(folder / name);
  }
  // Marks whose backup is gone, and is not being written either.
  constexpr std::string_view mark = ".incomplete";
  for (const auto& name : AttachmentSidecar::namesEnding(folder, mark)) {
    const std::string file = name.substr(0, name.size() - mark.size()) + std::string(kExtension);
    // take sets the mark while the database still has its ".partial" name, so both names must be
    // absent before the mark goes.
    if (!itemExists(folder / file) && !itemExists(folder / (file + ".partial"))) {
      private_files::removeQuietly(folder / name);
    }
  }
}

void BackupRotation::copy(DatabasePool& source, const Path& destination, const DatabaseKey& key) {
  try {
    writeCopy(source, destination, key);
  } catch (...) {
    database_files::removeQuietly(destination);
    // The cause is dropped; the caller sees CouldNotWrite whatever went wrong.
    throw Failure(Failure::CouldNotWrite{});
  }
}

BackupRotation::Backup BackupRotation::take(DatabasePool& source, const Path& folder,
                                            const DatabaseKey& key, int keep, Timestamp taken,
                                            const std::optional<Path>& attachments) {
  // Checked before anything is written: prune refuses such a value too, but its failure is
  // swallowed below.
  if (keep < 1) throw Failure(Failure::InvalidRetention{});
  if (private_files::createFolders(folder)) throw Failure(Failure::CouldNotWrite{});
  const Path target = destination(folder, taken);
  // The suffix follows the extension, as in "coffer-20240131-090507.sqlite.partial", which keeps
  // the file out of the listings until it is renamed.
  const Path partial = AttachmentSidecar::sibling(target, ".partial");
  const Path mark = incompleteMarkName(target.string());
  const Path receipts = receiptsFolderName(target.string());
  const database_files::Claim claimPartial(partial);
  const database_files::Claim claimReceipts(AttachmentSidecar::sibling(receipts, ".partial"));
  // What backups killed midway left.
  database_files::removePartialLeftovers(folder, kPrefix);
  database_files::removeQuietly(partial);
  try {
    rotationStep("copy");
    writeCopy(source, partial, key);
    // Marked before it shows as a backup, so a stop before its attachment
    // files are in place leaves it partial.
    if (attachments && !itemExists(mark)) {
      if (auto error = private_files::createEmpty(mark)) throw std::system_error(error);
    }
    rotationStep("move");
    if (!AttachmentSidecar::moveItem(partial, target)) {
      // moveItem returns straight after a failed rename, so errno still holds the rename's error.
      throw std::system_error(errno, std::generic_category());
    }
  } catch (...) {
    database_files::removeQuietly(partial);
    private_files::removeQuietly(mark);
    throw Failure(Failure::CouldNotWrite{});
  }

  // The database copy is now in place, and trouble from here on no longer throws. It leaves the
  // backup marked as partial instead.
  bool complete = true;
  std::int64_t fileCount = 0;
  if (attachments) {
    rotationStep("attachments");
    // tryCopyFolder is used because copyFolder gives 0 both for no files and for a failure, and
    // only the failure may keep the mark.
    if (auto copied = AttachmentSidecar::tryCopyFolder(*attachments, receipts)) {
      fileCount = *copied;
    } else {
      complete = false;
    }
  }
  // A folder of the same name left from before would lend this backup its files.
  if (fileCount == 0) AttachmentSidecar::removeFolder(receipts);
  // A mark that cannot be removed still makes the backup read as partial, so it is treated as one
  // here.
  if (complete && itemExists(mark) && private_files::removeFile(mark)) complete = false;
  // Pruning waits for a complete backup, so a partial one never pushes out an older complete one.
  // The new backup counts towards keep.
  if (complete) {
    rotationStep("prune");
    try {
      prune(folder, keep);
    } catch (...) {
      // Older backups simply stay.
    }
  }

  std::error_code ec;
  const std::uintmax_t size = fs::file_size(target, ec);
  // A size that cannot be read is reported as 0 rather than failing a backup already in place.
  return Backup{target.string(), taken, ec ? 0 : static_cast<std::int64_t>(size), fileCount};
}

}  // namespace coffer
