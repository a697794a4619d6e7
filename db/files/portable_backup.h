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
// schema, never writes a file outside its own staging folder, and leaves
// the live ledger untouched unless the whole copy was accepted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/support/error.h"
#include "core/dates/timestamp.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/keys/database_key.h"
#include "db/files/database_restorer.h"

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
  // The file does not open, or cannot be read, with the passphrase.
  struct WrongPassphrase {
    static constexpr const char* description = "wrong passphrase";
    bool operator==(const WrongPassphrase&) const = default;
  };
  // No file, a required table missing, or (on import) a schema this build does not make.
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
};

struct PortableBackup {
  class Failure final
      : public CaseError<PortableBackupFailureCases::PassphraseTooShort,
                         PortableBackupFailureCases::PassphraseTooSimple,
                         PortableBackupFailureCases::WrongPassphrase,
                         PortableBackupFailureCases::NotAPortableBackup,
                         PortableBackupFailureCases::NewerThanThisApp,
                         PortableBackupFailureCases::CouldNotWrite,
                         PortableBackupFailureCases::CouldNotReplaceLive>,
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
  static constexpr std::int64_t maximumAttachmentBytes = 41943040;
  static constexpr std::int64_t maximumAttachmentRows = 50000;

  // The tables a copy adds to the ledger's own.
  static const std::set<std::string>& portableTables();

  // Writes a copy of `source` to `destination` sealed with `passphrase`,
  // through destination.partial. Returns what the written copy holds.
  // Throws Failure; a failure to read the written copy back is passed on.
  static Summary write(const AppDatabase& source, const std::optional<Path>& attachments,
                       const std::string& destination, const std::string& passphrase,
                       const std::string& platform, Timestamp createdAt);

  // What the copy at `path` holds; never changes the file. Throws
  // NotAPortableBackup, WrongPassphrase or NewerThanThisApp.
  static Summary inspect(const std::string& path, const std::string& passphrase);

  // The read run on an opened copy. Throws Failure or the engine's error.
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
  // caller has closed the live database. Throws Failure.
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
  // Run in one transaction on the re-keyed copy: checks the schema, writes
  // the referenced attachment files into `files` (created when needed) when
  // `liveAttachments` is given, and drops the portable tables. Throws
  // NotAPortableBackup for a schema this build does not make.
  static Unpacked unpack(Connection& copy, const std::optional<Path>& liveAttachments,
                         const Path& files);
  static bool schemaMatches(Connection& copy);

  // Removes an import's temporary file with its companions, and its folder.
  static void removeIncoming(const std::string& incoming, const Path& files);
};

}  // namespace coffer
