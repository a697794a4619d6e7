// Putting a saved database file (a rolling backup, a copy the user kept, or
// the re-keyed file made from a portable copy) in the place of a space's
// live database, with its attachment files when there are any.
//
// A candidate is outside input. It is opened with the schema untrusted and
// in defensive mode, and it is accepted only when its schema is exactly the
// one this build's migrations make at the point the candidate has reached:
// its own triggers, views or a doctored migration table never become the
// live ledger's schema.
//
// Files beside a live database at P:
//   P.incoming-<UUID>          the candidate's copy while it is checked and converted
//   P.replaced-<seconds>[-n]   where the previous live file is set aside,
//                              with its "-wal" and "-journal" beside it
// The previous file is never deleted here; its path is reported.
//
// The order of the swap keeps every committed transaction on disk whatever
// moment the process dies at: the old file and its log are given their
// set-aside names before the old names go, and the new file is complete
// before it is renamed into place.
//
// The caller closes the space's database before a restore.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/support/error.h"
#include "db/cipher/cipher_key.h"
#include "db/access/connection.h"
#include "db/keys/database_key.h"

namespace coffer {

struct DatabaseRestorerFailureCases {
  // The file opens but is not a ledger of this system, or its schema is not
  // one this build makes.
  struct NotACofferDatabase {
    static constexpr const char* description = "not a ledger database";
    bool operator==(const NotACofferDatabase&) const = default;
  };
  // The file is not a plain SQLite file and does not open or read with the key.
  struct WrongKey {
    static constexpr const char* description = "the database does not open with this key";
    bool operator==(const WrongKey&) const = default;
  };
  // No file at the path, or a plain SQLite file that fails to open or copy.
  struct CouldNotReadBackup {
    static constexpr const char* description = "could not read the backup";
    bool operator==(const CouldNotReadBackup&) const = default;
  };
  // Setting the live file aside, or putting the candidate in its place, failed.
  struct CouldNotReplaceLive {
    static constexpr const char* description = "could not replace the live database";
    bool operator==(const CouldNotReplaceLive&) const = default;
  };
};

struct DatabaseRestorer {
  class Failure final : public CaseError<DatabaseRestorerFailureCases::NotACofferDatabase,
                                         DatabaseRestorerFailureCases::WrongKey,
                                         DatabaseRestorerFailureCases::CouldNotReadBackup,
                                         DatabaseRestorerFailureCases::CouldNotReplaceLive>,
                        public DatabaseRestorerFailureCases {
   public:
    using CaseError::CaseError;
  };

  using Path = std::filesystem::path;
  using Clock = std::chrono::system_clock;

  // What a restored or inspected ledger holds, and where the previous live
  // file and attachments folder were set aside.
  struct Summary {
    // Every row of `account`.
    std::int64_t accounts = 0;
    // Rows of `ledgerTransaction` that are not soft-deleted.
    std::int64_t transactions = 0;
    std::optional<std::string> displacedPath;
    std::optional<std::string> displacedFilesPath;

    friend bool operator==(const Summary&, const Summary&) = default;
  };

  // The attachment files that belong to a candidate, and the space's folder
  // they replace.
  struct Attachments {
    Path sidecar;
    Path live;

    friend bool operator==(const Attachments&, const Attachments&) = default;
  };

  // What the candidate at `path` holds; never changes a file. Throws Failure.
  static Summary inspect(const std::string& path, const DatabaseKey& key);

  // Puts a copy of the candidate in the place of the live database at
  // `livePath` (converting a plain copy to one keyed with `key`) and, when
  // `attachments` names an existing sidecar folder, its files in the place
  // of the live attachments folder. A failure to replace the attachments
  // leaves them as they were and is not reported. The candidate itself is
  // never changed. Throws Failure, or DatabaseEncryptionMigrator::Failure
  // when a plain candidate cannot be converted (the live ledger is then
  // untouched).
  static Summary restore(const std::string& candidate, const std::string& livePath,
                         const DatabaseKey& key, const std::optional<Attachments>& attachments,
                         Clock::time_point now = Clock::now());

  // The read run on an opened candidate: the required tables, the schema,
  // then the counts. Throws Failure::NotACofferDatabase, or the engine's error.
  static Summary readSummary(Connection& candidate);

  // The first "<live>.replaced-<seconds>[-n]" path that is free together
  // with its "-wal", "-shm" and "-journal" names.
  static std::string setAsidePath(const std::string& livePath,
                                  Clock::time_point now = Clock::now());

  // Replaces the live attachments folder with the sidecar's files when the
  // sidecar exists; the path the old folder was set aside at, or nothing
  // (no sidecar, no old folder, or a failure, which leaves the folder as it was).
  static std::optional<std::string> replaceAttachments(const Attachments& attachments,
                                                       Clock::time_point now = Clock::now());

  // Opens a database file that came from outside: one connection, foreign
  // keys off, the schema untrusted (no functions with side effects from
  // views or triggers) and defensive mode on (no writing the schema or the
  // file behind the engine's back). Keyed when `key` is given. Throws
  // SQLiteError when the file cannot be opened. Only a connection that
  // exports the file elsewhere, whose result is checked before use, may
  // leave defensive mode off.
  static Connection openUntrusted(const std::string& path, const CipherKey* key, bool writable,
                                  bool defensive = true);

  // The schema of a database as a set of "type␟name␟table␟sql" texts, one
  // per catalogue entry, leaving out the engine's own statistics and
  // sequence tables, its automatic indexes and the tables named in `ignoredTables`.
  static std::set<std::string> schemaSignature(Connection& db,
                                               const std::set<std::string>& ignoredTables = {});

  // Whether `db` has applied a leading run of this build's migrations (and
  // nothing else) and its schema is exactly the one those migrations make
  // on an empty database. Throws when the reference cannot be built.
  static bool schemaMatches(Connection& db, const std::set<std::string>& ignoredTables = {});

  // Test seam: when set, called with the name of each step of a restore just
  // before it runs: "stage", "check", "convert", "setAside", then within
  // setting aside "logsNamed" (the logs have their new names) and
  // "fileMoved" (the file has its new name), then "place" and "attachments".
  static inline void (*stepHook)(std::string_view step) = nullptr;
};

}  // namespace coffer
