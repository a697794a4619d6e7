// Putting a saved database file (a rolling backup, a copy the user kept, or
// the re-keyed file made from a portable copy) in the place of a space's
// live database, with its attachment files when there are any.
//
// A candidate is outside input. It is opened with the schema untrusted and
// in defensive mode, and it is accepted only when its schema is exactly the
// one this build's migrations make at the point the candidate has reached:
// its own triggers, views or a doctored migration table never become the
// live ledger's schema. Nothing of a candidate's schema runs before that
// check, and every page is read (and so checked) before it goes live. Only
// the pages the candidate counts as its own are copied. What goes live is
// then written again from the candidate's ledger rows, the tables the
// triggers keep (kept totals, search indexes) filled by the triggers, and
// it must pass the ledger's own checks (ledger_rebuild_internal.h).
//
// Files beside a live database at P:
//   P.incoming-<UUID>          the candidate's copy while it is checked and
//                              converted, and the ledger written again from it
//                              (what such runs killed midway left goes at the
//                              next open or restore)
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
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "core/support/error.h"
#include "db/access/connection.h"
#include "db/cipher/cipher_key.h"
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
  // The file opens (its first page passes its check) but another page fails
  // its check, the file is cut short, or the engine finds it malformed.
  struct Damaged {
    static constexpr const char* description = "the backup is damaged";
    bool operator==(const Damaged&) const = default;
  };
  struct DiskFull {
    static constexpr const char* description = "not enough disk space";
    bool operator==(const DiskFull&) const = default;
  };
  struct OutOfMemory {
    static constexpr const char* description = "out of memory";
    bool operator==(const OutOfMemory&) const = default;
  };
};

struct DatabaseRestorer {
  class Failure final : public CaseError<DatabaseRestorerFailureCases::NotACofferDatabase,
                                         DatabaseRestorerFailureCases::WrongKey,
                                         DatabaseRestorerFailureCases::CouldNotReadBackup,
                                         DatabaseRestorerFailureCases::CouldNotReplaceLive,
                                         DatabaseRestorerFailureCases::Damaged,
                                         DatabaseRestorerFailureCases::DiskFull,
                                         DatabaseRestorerFailureCases::OutOfMemory>,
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
    // A log beside the candidate made no ledger of it (another file's log,
    // or a damaged one): the candidate was read without it.
    bool logLeftOut = false;

    friend bool operator==(const Summary&, const Summary&) = default;
  };

  // The attachment files that belong to a candidate, and the space's folder
  // they replace.
  struct Attachments {
    Path sidecar;
    Path live;

    friend bool operator==(const Attachments&, const Attachments&) = default;
  };

  // What the candidate at `path` holds, with the transactions of a log
  // beside it; reads every page. Changes nothing at `path` or beside it: a
  // candidate with a log is copied with it into a private temporary folder
  // and read there. A log that makes no ledger of the candidate is left out
  // when the file alone reads (Summary::logLeftOut). Throws Failure.
  static Summary inspect(const std::string& path, const DatabaseKey& key);

  // Puts a copy of the candidate in the place of the live database at
  // `livePath` (converting a plain copy to one keyed with `key`) and, when
  // `attachments` names an existing sidecar folder, its files in the place
  // of the live attachments folder. A failure to replace the attachments
  // leaves them as they were and is not reported. The candidate itself is
  // never changed. A candidate whose ledger fails its checks is
  // Failure::Damaged. Throws Failure, or DatabaseEncryptionMigrator::Failure
  // when a plain candidate cannot be converted (the live ledger is then
  // untouched).
  static Summary restore(const std::string& candidate, const std::string& livePath,
                         const DatabaseKey& key, const std::optional<Attachments>& attachments,
                         Clock::time_point now = Clock::now());

  // The read run on an opened candidate: the required tables, the schema,
  // every page, then the counts. Throws Failure::NotACofferDatabase,
  // Failure::Damaged when the page check finds faults, or the engine's error.
  static Summary readSummary(Connection& candidate);

  // Why reading an outside database file failed.
  enum class ReadFault {
    // The file's first page is whole and fails its check under the key, and
    // so do the pages after it.
    wrongKey,
    // Another page fails its check (or only the first does), the file is
    // cut short or malformed.
    damaged,
    // The file reads, but not as the statements expect: not a ledger.
    foreign,
    // The file system refused (permissions, an I/O error, a lock).
    unreadable,
    diskFull,
    outOfMemory,
  };
  // Classifies `error`, thrown while reading the file at `path` opened with
  // `key` (none for a plain file): lack of memory or disk space and
  // file-system errors are what they are; a file that cannot be sealed is
  // foreign; otherwise only a file whose first pages all fail their check
  // under `key` is a wrong key.
  static ReadFault readFault(const std::string& path, const CipherKey* key,
                             const std::exception_ptr& error);
  // What the pages of the file at `path` say under `key`: unknown when it
  // cannot be read, is cut short within its first page or that page is
  // zeros; else whether its first page passes its check, or only one of the
  // next kPagesCheckedAfterTheFirst does (under the first page's salt: the
  // key is the file's own and its first page is damaged), or none does (a
  // plain database's first page counts as one that does not).
  enum class PagesUnderKey { unknown, firstOpens, laterOpens, noneOpens };
  static constexpr std::uint64_t kPagesCheckedAfterTheFirst = 64;
  static PagesUnderKey pagesUnder(const std::string& path, const CipherKey& key);
  // Whether none of the file's first pages passes its check under `key`.
  static bool firstPageRefuses(const std::string& path, const CipherKey& key);
  // Whether the file cannot be sealed under any key: shorter than a page,
  // or a first page whose bytes are plainly not a cipher's. A first page of
  // zeros can (it is damage); so can a file that does not open (unknown).
  static bool cannotBeSealed(const std::string& path);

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
  // views, triggers, defaults or generated columns), defensive mode on (no
  // writing the schema or the file behind the engine's back), and an
  // authorizer that refuses ATTACH, DETACH and every PRAGMA but the few this
  // layer issues. Keyed when `key` is given. Not `writable`, the file is
  // opened immutable: only the file itself is read, no log beside it is
  // replayed and nothing is created beside it (fold a log in first), while
  // databases attached through attach() can still be written. Throws
  // CofferDBError when the file cannot be opened. Only a connection that
  // exports the file elsewhere, after checking its schema, may leave
  // defensive mode off.
  static Connection openUntrusted(const std::string& path, const CipherKey* key, bool writable,
                                  bool defensive = true);

  // ATTACH and DETACH on a connection from openUntrusted, which refuses them
  // to any other statement. Throws CofferDBError.
  static void attach(Connection& db, const std::string& path, const std::string& schema,
                     const CipherKey* key);
  static void detach(Connection& db, const std::string& schema);

  // The schema of a database as a set of "type␟name␟table␟sql" texts, one
  // per catalogue entry, leaving out the engine's own statistics and
  // sequence tables and its automatic indexes.
  static std::set<std::string> schemaSignature(Connection& db);

  // Whether `db` has applied a leading run of this build's migrations (and
  // nothing else) and its schema is exactly the one those migrations make
  // on an empty database, with `extraEntries` (in the form of
  // schemaSignature) besides. Runs nothing of the schema. Throws when the
  // reference cannot be built.
  static bool schemaMatches(Connection& db, const std::set<std::string>& extraEntries = {});
};

}  // namespace coffer
