// Rewrites an ordinary, unencrypted SQLite database file in place as an
// encrypted one keyed with the database key, before anything opens it.
//
// P is outside input: its schema must be exactly one that this build's
// migrations make before anything of it runs. For a database at P the
// encrypted copy is written to P.encrypting, read back with the key, and
// renamed over P. Until that rename P is the
// untouched plain database, so an interrupted conversion is simply repeated
// (a stale P.encrypting is discarded first). What replaces P is written
// again from the copy's ledger rows at P.rebuilding, the tables the
// triggers keep filled by the triggers, and checked (ledger_rebuild_internal.h).
// The plain file is not kept:
// keeping it would defeat the encryption.
//
// Must run while nothing else has P open.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>

#include "core/support/error.h"
#include "db/keys/database_key.h"

namespace coffer {

struct DatabaseEncryptionMigratorFailureCases {
  // Declared for completeness; an unreadable header counts as not plain.
  struct CouldNotReadPlaintext {
    static constexpr const char* description = "could not read the unencrypted database";
    bool operator==(const CouldNotReadPlaintext&) const = default;
  };
  // Writing or reading back the encrypted copy failed; P is unchanged.
  struct ExportFailed {
    static constexpr const char* description = "could not export the database encrypted";
    bool operator==(const ExportFailed&) const = default;
  };
  // The encrypted copy could not replace P; P is still the plain database.
  struct CouldNotReplaceOriginal {
    static constexpr const char* description = "could not replace the unencrypted database";
    bool operator==(const CouldNotReplaceOriginal&) const = default;
  };
  // P's schema is not one this build's migrations make; nothing of it ran
  // and P is still the plain database.
  struct UnknownSchema {
    static constexpr const char* description =
        "the unencrypted database's schema is not one this build makes";
    bool operator==(const UnknownSchema&) const = default;
  };
  // P's ledger rows fail the ledger's own checks (a row its readers refuse,
  // a reference to nothing, a transaction that does not balance); P is
  // still the plain database.
  struct Damaged {
    static constexpr const char* description = "the unencrypted database is damaged";
    bool operator==(const Damaged&) const = default;
  };
};

struct DatabaseEncryptionMigrator {
  enum class Outcome {
    nothingToDo,       // no file at the path
    alreadyEncrypted,  // the file does not carry the plain SQLite header
    migrated,          // the file was converted and replaced
  };
  static constexpr std::array<Outcome, 3> allOutcomes = {
      Outcome::nothingToDo, Outcome::alreadyEncrypted, Outcome::migrated};

  class Failure final
      : public CaseError<DatabaseEncryptionMigratorFailureCases::CouldNotReadPlaintext,
                         DatabaseEncryptionMigratorFailureCases::ExportFailed,
                         DatabaseEncryptionMigratorFailureCases::CouldNotReplaceOriginal,
                         DatabaseEncryptionMigratorFailureCases::UnknownSchema,
                         DatabaseEncryptionMigratorFailureCases::Damaged>,
        public DatabaseEncryptionMigratorFailureCases {
   public:
    using CaseError::CaseError;
  };

  // True when the file's first 15 bytes are "SQLite format 3". A file that
  // cannot be opened or read, or is shorter, gives false.
  static bool isPlaintext(const std::filesystem::path& path);

  // Converts a plain database at `path` to one keyed with `key`'s hex text,
  // the passphrase AppDatabase uses. Throws Failure.
  static Outcome migrateIfNeeded(const std::filesystem::path& path, const DatabaseKey& key);

  // The copy written beside `path` while converting: path + ".encrypting".
  static std::filesystem::path encryptingPath(const std::filesystem::path& path);
};

std::string_view toText(DatabaseEncryptionMigrator::Outcome outcome);

}  // namespace coffer
