// Rolling backups of the open space: whole copies of its encrypted database
// taken with the engine's online backup, each with a copy of the space's
// attachments folder beside it, named by the time they were taken and thinned
// to the newest few after every new one.
//
// Files in the backups folder, for a backup taken at t (UTC, whole seconds):
//   coffer-<yyyyMMdd-HHmmss>[-n].sqlite     the backup (n = 1, 2, ... when taken)
//   coffer-<yyyyMMdd-HHmmss>[-n].receipts   its attachment files, when there were any
//   coffer-<...>.incomplete                 marks a partial backup: its database is
//                                           whole but its attachment files are not
//   coffer-<...>.sqlite.partial             the database while it is written
//
// A partial backup is never listed by backups(in:), never counts towards the
// number kept, and the run that made it prunes nothing. It is listed by
// partialBackups(in:) and removed once the number kept of complete backups
// are all newer than it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/timestamp.h"
#include "core/support/error.h"
#include "core/support/hashing.h"
#include "db/access/database_pool.h"
#include "db/keys/database_key.h"

namespace coffer {

struct BackupRotationFailureCases {
  // Making the backup failed: the folder, the new file, the copy or its move.
  struct CouldNotWrite {
    static constexpr const char* description = "could not write the backup";
    bool operator==(const CouldNotWrite&) const = default;
  };
  // The number of backups to keep is smaller than 1.
  struct InvalidRetention {
    static constexpr const char* description = "invalid number of backups to keep";
    bool operator==(const InvalidRetention&) const = default;
  };
};

struct BackupRotation {
  struct Backup {
    std::string path;  // the backup file
    // Listed backups carry the time of their name (whole seconds); take()
    // returns the exact time it was given.
    Timestamp taken;
    std::int64_t byteCount = 0;
    std::int64_t fileCount = 0;  // attachment files in its attachments folder
    friend bool operator==(const Backup&, const Backup&) = default;
  };

  class Failure final : public CaseError<BackupRotationFailureCases::CouldNotWrite,
                                         BackupRotationFailureCases::InvalidRetention>,
                        public BackupRotationFailureCases {
   public:
    using CaseError::CaseError;
  };

  using Path = std::filesystem::path;

  // Backs up `source` (the open space's writer) into `folder` with the same
  // key, copies `attachments` beside it and prunes to the newest `keep`.
  // When the attachment files cannot be copied the backup is kept but
  // marked partial, and nothing is pruned. Throws Failure.
  static Backup take(DatabasePool& source, const Path& folder, const DatabaseKey& key, int keep,
                     Timestamp taken, const std::optional<Path>& attachments);
  // One whole copy of `source` (the writer) at the new file `destination`
  // (mode 0600), keyed with `key`, taken with the engine's online backup so
  // the log's pages are in it, and checkpointed so no log stays beside it.
  // Throws Failure CouldNotWrite; what it left at `destination` is removed.
  static void copy(DatabasePool& source, const Path& destination, const DatabaseKey& key);

  // The complete backups in `folder`, newest first; empty when unreadable.
  static std::vector<Backup> backups(const Path& folder);
  // The backups marked partial, newest first.
  static std::vector<Backup> partialBackups(const Path& folder);
  // Whether the backup file at `backupPath` is marked partial.
  static bool isPartial(const Path& backupPath);

  // Deletes the complete backups after the newest `keep`, the partial ones
  // older than all of those, and stray attachments folders and marks.
  // Throws InvalidRetention when `keep` < 1.
  static void prune(const Path& folder, int keep);

  // "<name without .sqlite>.receipts" (".receipts" appended to any other
  // name); works on names and full paths alike.
  static std::string receiptsFolderName(std::string_view nameOrPath);
  // "<name without .sqlite>.incomplete", the partial mark of a backup.
  static std::string incompleteMarkName(std::string_view nameOrPath);
  // The first free backup file path in `folder` for time `taken`.
  static Path destination(const Path& folder, Timestamp taken);
  // The time a backup file name encodes (whole seconds), or nothing.
  static std::optional<Timestamp> takenDate(std::string_view name);
  // The complete backup of this folder entry, or nothing when it is not one.
  static std::optional<Backup> describe(std::string_view name, const Path& folder);
  // The order of listings: later first; for equal times the greater path.
  static bool newerFirst(const Backup& a, const Backup& b);
  // `taken` as "yyyyMMdd-HHmmss" in UTC.
  static std::string stamp(Timestamp taken);
};

}  // namespace coffer

template <>
struct std::hash<coffer::BackupRotation::Backup> {
  std::size_t operator()(const coffer::BackupRotation::Backup& backup) const noexcept {
    return coffer::hashing::of(backup.path, backup.taken.time_since_epoch().count(),
                               backup.byteCount, backup.fileCount);
  }
};
