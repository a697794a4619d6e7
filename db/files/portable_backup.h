// Portable copies: a whole ledger in one database file sealed with a
// passphrase the user chooses, to carry it to another device.
//
// The file holds the complete schema and every row of the space's database,
// plus two tables of its own:
//   portableManifest(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)
//     "format" = "1", "createdAt" = seconds since 1970 as a decimal number,
//     "platform" = the writer's platform text
//   portableAttachment(name TEXT PRIMARY KEY NOT NULL, bytes BLOB NOT NULL)
//     one row per attachment file of the space
// Cipher settings are the engine's defaults, so the passphrase alone opens it.
//
// A copy is outside input: reading or importing one never trusts its
// schema and runs nothing of it before proving it is one this build makes,
// never writes a file outside its own staging folder, and leaves the live
// ledger untouched unless the whole copy was accepted. A failure is
// reported as what it is: damage is never a wrong passphrase, and a file no
// copy can be is no copy whatever the passphrase.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/dates/timestamp.h"
#include "core/support/error.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/cipher/cipher_key.h"
#include "db/files/database_restorer.h"
#include "db/keys/database_key.h"

namespace coffer {

struct PortableBackupFailureCases {
  struct PassphraseTooShort {
    static constexpr const char* description = "passphrase too short";
    bool operator==(const PassphraseTooShort&) const = default;
  };
  struct PassphraseTooSimple {
    static constexpr const char* description = "passphrase too simple";
    bool operator==(const PassphraseTooSimple&) const = default;
  };
  // No page of the file passes its check under the passphrase, though the
  // file may be a copy: whole pages, enough of them, a cipher's bytes. A
  // file sealed under another key looks the same, so the caller cannot tell
  // a wrong passphrase from a file that is no copy unless it knows the file
  // opened before.
  struct WrongPassphrase {
    static constexpr const char* description = "wrong passphrase";
    bool operator==(const WrongPassphrase&) const = default;
  };
  // No file, not a regular file, a file no copy can be (no cipher's bytes,
  // not whole pages, fewer pages than any copy has, a plain database), a
  // required table missing, or a schema this build does not make.
  struct NotAPortableBackup {
    static constexpr const char* description = "not a portable copy";
    bool operator==(const NotAPortableBackup&) const = default;
  };
  // The copy has applied a migration this build does not know.
  struct NewerThanThisApp {
    static constexpr const char* description = "portable copy from a newer version";
    bool operator==(const NewerThanThisApp&) const = default;
  };
  struct CouldNotWrite {
    static constexpr const char* description = "could not write the portable copy";
    bool operator==(const CouldNotWrite&) const = default;
  };
  // Importing failed after the copy was accepted.
  struct CouldNotReplaceLive {
    static constexpr const char* description = "could not replace the live ledger";
    bool operator==(const CouldNotReplaceLive&) const = default;
  };
  // The passphrase opens the copy (its first page, or one of the next ones,
  // passes its check) but another page fails its check, the file is cut
  // short, or it is malformed.
  struct Damaged {
    static constexpr const char* description = "the portable copy is damaged";
    bool operator==(const Damaged&) const = default;
  };
  // The file system refused to read the copy (permissions, an I/O error).
  struct CouldNotRead {
    static constexpr const char* description = "could not read the portable copy";
    bool operator==(const CouldNotRead&) const = default;
  };
  // Writing a copy: an attachment file could not be read.
  struct CouldNotReadAttachment {
    static constexpr const char* description = "could not read an attachment file";
    bool operator==(const CouldNotReadAttachment&) const = default;
  };
  struct DiskFull {
    static constexpr const char* description = "not enough disk space";
    bool operator==(const DiskFull&) const = default;
  };
  struct OutOfMemory {
    static constexpr const char* description = "out of memory";
    bool operator==(const OutOfMemory&) const = default;
  };
  // The system's secure random source failed.
  struct NoSecureRandom {
    static constexpr const char* description = "secure random source failed";
    bool operator==(const NoSecureRandom&) const = default;
  };
};

struct PortableBackup {
  class Failure final
      : public CaseError<
            PortableBackupFailureCases::PassphraseTooShort,
            PortableBackupFailureCases::PassphraseTooSimple,
            PortableBackupFailureCases::WrongPassphrase,
            PortableBackupFailureCases::NotAPortableBackup,
            PortableBackupFailureCases::NewerThanThisApp, PortableBackupFailureCases::CouldNotWrite,
            PortableBackupFailureCases::CouldNotReplaceLive, PortableBackupFailureCases::Damaged,
            PortableBackupFailureCases::CouldNotRead,
            PortableBackupFailureCases::CouldNotReadAttachment,
            PortableBackupFailureCases::DiskFull, PortableBackupFailureCases::OutOfMemory,
            PortableBackupFailureCases::NoSecureRandom>,
        public PortableBackupFailureCases {
   public:
    using CaseError::CaseError;
  };

  using Path = std::filesystem::path;

  // What a copy holds.
  struct Summary {
    // Every row of `account`.
    std::int64_t accounts = 0;
    // Rows of `ledgerTransaction` that are not soft-deleted.
    std::int64_t transactions = 0;
    // Rows of `portableAttachment`.
    std::int64_t photographs = 0;
    std::optional<Timestamp> createdAt;
    std::optional<std::string> platform;

    friend bool operator==(const Summary&, const Summary&) = default;
  };

  // The result of an import: the restore's summary, and how many attachment
  // files the imported ledger refers to that were not restored (too large,
  // beyond the row limit, unsafely named, or missing from the copy), so the
  // caller can tell the user.
  struct Restored {
    DatabaseRestorer::Summary summary;
    std::int64_t attachmentsNotRestored = 0;

    friend bool operator==(const Restored&, const Restored&) = default;
  };

  static constexpr std::size_t minimumPassphraseLength = 10;
  // The extension of copy files.
  static constexpr const char* formatName = "tallyfern";
  // The platform text copies made here record.
  static constexpr const char* platformName = "Linux";
  // Lower-case letters without i, l and o; digits 2 to 9.
  static constexpr std::string_view passphraseAlphabet = "abcdefghjkmnpqrstuvwxyz23456789";

  // Limits on unpacking attachments from a copy.
  static constexpr std::int64_t maximumAttachmentBytes = 40 * 1024 * 1024;
  static constexpr std::int64_t maximumAttachmentRows = 50000;

  // The schema entries of the two tables a copy adds to the ledger's own, in
  // the form of DatabaseRestorer::schemaSignature.
  static const std::set<std::string>& portableSchemaEntries();

  // Writes a copy of `source` to `destination` sealed with `passphrase`,
  // through destination.partial. Returns what the written copy holds.
  // Throws Failure: CouldNotWrite when the copy cannot be created, written
  // or moved into place, CouldNotReadAttachment, DiskFull or OutOfMemory;
  // a failure of the engine to read the ledger itself is passed on, and so
  // is a failure to read the written copy back.
  static Summary write(const AppDatabase& source, const std::optional<Path>& attachments,
                       const std::string& destination, const std::string& passphrase,
                       const std::string& platform, Timestamp createdAt);

  // What the copy at `path` holds; reads every page of the file alone (a
  // copy is one file: a log beside it is no part of it) and changes nothing
  // at `path` or beside it. Throws NotAPortableBackup, WrongPassphrase (only
  // when no page opens in a file that may be a copy), NewerThanThisApp,
  // Damaged, CouldNotRead, DiskFull or OutOfMemory.
  static Summary inspect(const std::string& path, const std::string& passphrase);

  // The read run on an opened copy: the tables, the migrations, the schema,
  // every page, then the counts. Throws Failure or the engine's error.
  static Summary readSummary(Connection& copy, const std::set<std::string>& knownMigrations);

  static bool isTooSimple(std::string_view passphrase);
  // Four groups of four alphabet characters joined by "-", from the
  // system's secure random source.
  static std::string suggestedPassphrase();
  // The same, drawing 64-bit values from `random`.
  static std::string suggestedPassphrase(const std::function<std::uint64_t()>& random);
  static std::string passphraseGroup(const std::function<std::uint64_t()>& random);

  // Puts the ledger of the copy at `copyPath` in the place of the live
  // database at `livePath` (keyed with `key`), with the attachment files
  // the ledger refers to in the place of `liveAttachments` when given. The
  // caller has closed the live database. Throws Failure: those of inspect,
  // then DiskFull, OutOfMemory or CouldNotReplaceLive.
  static Restored restore(const std::string& copyPath, const std::string& passphrase,
                          const std::string& livePath, const DatabaseKey& key,
                          const std::optional<Path>& liveAttachments);

  // Whether `name` is "<lower-case UUID>.<1 to 5 lower-case ASCII letters or digits>".
  static bool isSafeAttachmentName(std::string_view name);

  // Counts of one unpacking.
  struct Unpacked {
    // The names of the files written.
    std::set<std::string> written;
    // Referenced names not written.
    std::int64_t notUnpacked = 0;
  };
  // Re-keys a copy opened with DatabaseRestorer::openUntrusted (read-only,
  // defensive mode off for the export) into the new, empty file `incoming`
  // under `key`, in one read of the copy that first proves its schema to be
  // one this build makes: NotAPortableBackup otherwise, before anything of
  // it runs. Other failures are the engine's.
  static void rekey(Connection& copy, const std::string& incoming, const CipherKey& key);

  // Run in one transaction on the re-keyed copy: checks the schema, writes
  // the referenced attachment files into `files` (created when needed) when
  // `liveAttachments` is given, and drops the portable tables. Throws
  // NotAPortableBackup for a schema this build does not make.
  static Unpacked unpack(Connection& copy, const std::optional<Path>& liveAttachments,
                         const Path& files);
  // Whether the copy's schema is one this build makes, with the two
  // portable tables exactly as a copy holds them.
  static bool schemaMatches(Connection& copy);
};

}  // namespace coffer
