/*
 * Turns a plain SQLite file into an encrypted one in two passes: the whole database is exported
 * into an encrypted copy, and once that copy has been read back, a second file is rebuilt from it
 * and takes the original's place. The header test decides whether there is work at all. Both
 * working files sit beside the original and are cleared before a run and after a failed export,
 * check or rebuild. The original's log is removed last before the rename.
 */
#include "db/files/database_encryption_migrator.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/access/database_files.h"
#include "db/cipher/cipher_key.h"
#include "db/cipher/cipher_vfs.h"
#include "db/files/attachment_sidecar.h"
#include "db/files/database_restorer.h"
#include "db/files/ledger_rebuild_internal.h"
#include "db/files/step_hook_internal.h"
#include "platform/private_files.h"

namespace coffer {

namespace fs = std::filesystem;

namespace {

constexpr char kPlainHeader[] = "SQLite format 3";
// sizeof counts the closing zero byte, so the length compared is 16 - 1 = 15.
constexpr std::size_t kPlainHeaderLength = sizeof kPlainHeader - 1;

// Marks the stages in the order they are reached: export, verify, rebuild, removeLog, replace.
void encryptionStep(std::string_view name) {
  detail::reachStep(detail::StepSite::encryption, name);
}

using private_files::removeQuietly;

Connection openConnection(const fs::path& path, const CipherKey* key) {
  sqlite3* raw = nullptr;
  int rc = CipherLayer::open(path.string(), key, SQLITE_OPEN_READWRITE, &raw);
  // Wrapped before the result is looked at, because SQLite can hand back a handle even when
  // opening fails, and its error text is read from that handle.
  Connection connection(raw);
  if (rc != SQLITE_OK) throw connectionFailure(raw, rc);
  sqlite3_extended_result_codes(raw, 1);
  return connection;
}

// The plain file is outside input until its schema has proved to be one
// this build makes: nothing of it runs before that, on a connection that
// distrusts it. Read-write, so that its log is replayed.
void exportEncrypted(const fs::path& plain, const fs::path& encrypted, const CipherKey& key) {
  Connection connection = DatabaseRestorer::openUntrusted(plain.string(), nullptr, true, false);
  // A plain ATTACH statement would be denied by the authorizer openUntrusted() sets; this call
  // lifts that for its own statement only.
  DatabaseRestorer::attach(connection, encrypted.string(), "encrypted", &key);
  // One transaction spans the schema check and the export, so both see the same state of the file.
  connection.exec("BEGIN");
  if (!DatabaseRestorer::schemaMatches(connection)) {
    throw DatabaseEncryptionMigrator::Failure(DatabaseEncryptionMigrator::Failure::UnknownSchema{});
  }
  connection.exec("SELECT sqlcipher_export('encrypted')");
  connection.exec("COMMIT");
  // Only after COMMIT: SQLite refuses to detach a database that is still in a transaction.
  DatabaseRestorer::detach(connection, "encrypted");
}

// Proves that the copy opens and decrypts with the key, page by page.
// Everything must be in the file itself before it is renamed: a log left
// beside it would not follow it.
void verifyEncrypted(const fs::path& encrypted, const CipherKey& key) {
  {
    Connection connection = openConnection(encrypted, &key);
    AppDatabase::prepareConnection(connection);
    connection.exec("PRAGMA foreign_keys = ON");
    // The count itself is not used. Reading the schema forces the first page to be decrypted, so a
    // key that does not fit fails here.
    connection.queryInt64(
        "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'migration'");
    if (connection.queryText("PRAGMA quick_check") != std::optional<std::string>("ok")) {
      throw typedFailure(SQLITE_CORRUPT, "the encrypted copy fails its check");
    }
    if (connection.queryInt64("PRAGMA wal_checkpoint(TRUNCATE)") !=
        std::optional<std::int64_t>(0)) {
      throw typedFailure(SQLITE_BUSY, "the encrypted copy could not be checkpointed");
    }
  }
  std::error_code ec;
  // Looked at after the connection above has closed. A missing log sets ec and passes, as does an
  // empty one; only a log with bytes in it fails.
  const auto logSize = fs::file_size(AttachmentSidecar::sibling(encrypted, "-wal"), ec);
  if (!ec && logSize > 0) throw typedFailure(SQLITE_IOERR, "the encrypted copy kept its log");
}

}  // namespace

std::string_view toText(DatabaseEncryptionMigrator::Outcome outcome) {
  switch (outcome) {
    case DatabaseEncryptionMigrator::Outcome::nothingToDo:
      return "nothingToDo";
    case DatabaseEncryptionMigrator::Outcome::alreadyEncrypted:
      return "alreadyEncrypted";
    case DatabaseEncryptionMigrator::Outcome::migrated:
      return "migrated";
  }
  // Reached only by a value outside the enum.
  return "";
}

fs::path DatabaseEncryptionMigrator::encryptingPath(const fs::path& path) {
  return AttachmentSidecar::sibling(path, ".encrypting");
}

bool DatabaseEncryptionMigrator::isPlaintext(const fs::path& path) {
  std::error_code error;
  FileDescriptor file = private_files::openRegularFile(path, private_files::Links::follow, error);
  if (!file) return false;
  char header[16];
  std::size_t have = 0;
  // A read may return fewer bytes than asked, so pieces are gathered until 16 are there, the file
  // ends or an error comes. A 10-byte file stops at have = 10, below 15, and counts as not plain.
  while (have < sizeof header) {
    ssize_t got = ::read(file.get(), header + have, sizeof header - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  return have >= kPlainHeaderLength && std::memcmp(header, kPlainHeader, kPlainHeaderLength) == 0;
}

// An outcome of alreadyEncrypted means only that the plain header was not found: an empty or
// unopenable file gives it too.
DatabaseEncryptionMigrator::Outcome DatabaseEncryptionMigrator::migrateIfNeeded(
    const fs::path& path, const DatabaseKey& key) {
  std::error_code ec;
  // The link itself is examined, so a dangling link is not taken for a missing file.
  if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return Outcome::nothingToDo;
  if (!isPlaintext(path)) return Outcome::alreadyEncrypted;

  const fs::path encrypted = encryptingPath(path);
  const fs::path rebuilt = AttachmentSidecar::sibling(path, ".rebuilding");
  // A log left beside a stale copy must not be replayed into the new one.
  database_files::removeQuietly(encrypted);
  database_files::removeQuietly(rebuilt);
  try {
    const CipherKey cipherKey = CipherKey::passphrase(key.hex);
    encryptionStep("export");
    // A new private file: the engine gives its logs the same mode.
    if (auto error = private_files::createEmpty(encrypted)) throw std::system_error(error);
    exportEncrypted(path, encrypted, cipherKey);
    encryptionStep("verify");
    verifyEncrypted(encrypted, cipherKey);
    encryptionStep("rebuild");
    detail::rebuildLedger(encrypted.string(), rebuilt.string(), key);
  } catch (const Failure&) {
    // Failures of this type, such as UnknownSchema, reach the caller unchanged; the handlers below
    // translate the rest, keeping Damaged apart from ExportFailed.
    database_files::removeQuietly(encrypted);
    database_files::removeQuietly(rebuilt);
    throw;
  } catch (const DatabaseRestorer::Failure& failure) {
    database_files::removeQuietly(encrypted);
    database_files::removeQuietly(rebuilt);
    if (failure.is<DatabaseRestorer::Failure::Damaged>()) throw Failure(Failure::Damaged{});
    throw Failure(Failure::ExportFailed{});
  } catch (...) {
    database_files::removeQuietly(encrypted);
    database_files::removeQuietly(rebuilt);
    throw Failure(Failure::ExportFailed{});
  }
  database_files::removeQuietly(encrypted);
  encryptionStep("removeLog");
  // The old log belongs to the plain file. Left in place, it would sit under the name the engine
  // looks for beside the encrypted file.
  removeQuietly(AttachmentSidecar::sibling(path, "-wal"));
  removeQuietly(AttachmentSidecar::sibling(path, "-shm"));
  encryptionStep("replace");
  // On failure the rebuilt file stays where it is; the next run discards it before it starts.
  if (!AttachmentSidecar::moveItem(rebuilt, path)) {
    throw Failure(Failure::CouldNotReplaceOriginal{});
  }
  return Outcome::migrated;
}

}  // namespace coffer
