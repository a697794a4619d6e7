/*
 * Replaces the live database with a backup, and can also inspect a backup opened read-only. A
 * restore works on a private copy beside the live file: it folds in the candidate's log, inspects
 * the copy, passes it to the encryption migrator, moves the live database to a free name and only
 * then moves the copy in. Inspection accepts a file only when its schema equals the one the known
 * migrations build in memory. The order matters: a failure before the live database is set aside
 * costs only the staged copy, and a failed placement tries to move the old database back.
 */
#include "db/database_restorer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

#include "core/uuid.h"
#include "db/app_database.h"
#include "db/attachment_sidecar.h"
#include "db/cipher_vfs.h"
#include "db/database_encryption_migrator.h"
#include "platform/private_files.h"

namespace coffer {

namespace fs = std::filesystem;

namespace {

// The files that hold part of a database's committed state besides itself.
constexpr std::array<std::string_view, 2> kLogSuffixes = {"-wal", "-journal"};
// Every companion name a database may have.
constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// Reports a named point of the work to the hook, if one is set. moveDatabase reports its own two
// points, so they also occur inside a restore and again when a failed placement is rolled back.
void step(std::string_view name) {
  if (DatabaseRestorer::stepHook != nullptr) DatabaseRestorer::stepHook(name);
}

// Whether anything (a file, folder, link, ...) is at `path`. Unreadable
// entries count as present, so nothing is ever written over them.
bool itemExists(const std::string& path) {
  std::error_code error;
  // The link itself is examined, not its target, so a dangling link still occupies its name.
  auto status = fs::symlink_status(path, error);
  if (error) return status.type() != fs::file_type::not_found;
  return status.type() != fs::file_type::not_found;
}

using private_files::removeQuietly;

// Flushes the folder entry, so that names added or moved in it last through a power loss. The
// result is dropped: a folder that cannot be flushed does not stop the work.
void syncFolderOf(const std::string& path) {
  (void)private_files::syncFolder(fs::path(path).parent_path());
}

// The failing side is kept apart because restore blames the backup for a failed read and the live
// location for a failed write.
enum class CopyResult { copied, couldNotRead, couldNotWrite };

// Copies a regular file to a new private file (0600, created exclusively)
// and flushes it to disk. A partial target is removed.
CopyResult copyFile(const std::string& from, const std::string& to) {
  const auto failure = private_files::copy(from, to, private_files::Links::follow);
  if (!failure) return CopyResult::copied;
  return failure->side == private_files::CopyFailure::Side::reading ? CopyResult::couldNotRead
                                                                    : CopyResult::couldNotWrite;
}

// Gives `from` a second name `to`: a hard link, or a copy where the file
// system has none. `to` must be free.
bool addName(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return true;
  // A copy would not help here: the new name is taken, or the source or target folder is missing.
  // Other errors, such as a file system without hard links, fall through to the copy.
  if (errno == EEXIST || errno == ENOENT) return false;
  return copyFile(from, to) == CopyResult::copied;
}

// Moves a database file with its logs from `from` to the free name `to`.
// The logs get their new names before the file moves and lose their old
// ones only after, so at no moment is a file without the log it needs, or
// a log left where a new file could take it for its own. The shared-memory
// index is rebuilt from the log and is simply removed.
bool moveDatabase(const std::string& from, const std::string& to) {
  std::vector<std::string> added;
  // Takes back only the names this call added; the logs still have their old names until the file
  // has moved.
  auto undo = [&] {
    for (const auto& name : added) removeQuietly(name);
  };
  for (auto suffix : kLogSuffixes) {
    const std::string log = from + std::string(suffix);
    if (!itemExists(log)) continue;
    if (!addName(log, to + std::string(suffix))) {
      undo();
      return false;
    }
    added.push_back(to + std::string(suffix));
  }
  // The new log names reach the disk before the file moves, so a crash in between cannot leave the
  // moved file without its log.
  syncFolderOf(to);
  step("logsNamed");
  // The file may be absent while a log remains. The log is then moved alone, which clears its old
  // name for the next database.
  if (itemExists(from) && !AttachmentSidecar::moveItem(from, to)) {
    undo();
    return false;
  }
  step("fileMoved");
  for (auto suffix : kLogSuffixes) removeQuietly(from + std::string(suffix));
  removeQuietly(from + "-shm");
  syncFolderOf(from);
  return true;
}

bool tableExists(Connection& db, std::string_view name) {
  Statement query = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  query.bind(1, name);
  return query.step();
}

std::string entryText(Statement& row, int column) {
  return row.isNull(column) ? std::string() : row.text(column);
}

// Engine tables are matched by exact name, so a table with some other name stays in the signature
// and makes the schemas differ.
bool isEngineEntry(const std::string& type, const std::string& name, bool hasSQL) {
  static const std::set<std::string> engineTables = {"sqlite_sequence", "sqlite_stat1",
                                                     "sqlite_stat2", "sqlite_stat3",
                                                     "sqlite_stat4"};
  if (type == "table") return engineTables.contains(name);
  // Automatic indexes follow from their table's text, which is compared.
  return type == "index" && !hasSQL && name.starts_with("sqlite_autoindex_");
}

}  // namespace

Connection DatabaseRestorer::openUntrusted(const std::string& path, const CipherKey* key,
                                           bool writable, bool defensive) {
  sqlite3* raw = nullptr;
  const int flags =
      (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  int rc = CipherLayer::open(path, key, flags, &raw);
  // The connection takes the handle before the result is checked, because SQLite can hand one back
  // from a failed open, and the error below still reads from it.
  Connection connection(raw);
  if (rc != SQLITE_OK) throw SQLiteError::fromConnection(raw, rc);
  sqlite3_extended_result_codes(raw, 1);
  // Both settings are read back and start at the opposite of a typical wanted value, so an engine
  // that ignores the request is noticed instead of being taken at its word.
  int isDefensive = 0, trusted = 1;
  if (sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, defensive ? 1 : 0, &isDefensive) !=
          SQLITE_OK ||
      sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) != SQLITE_OK ||
      isDefensive != (defensive ? 1 : 0) || trusted != 0) {
    throw SQLiteError(SQLITE_ERROR, "could not distrust the schema");
  }
  connection.exec("PRAGMA trusted_schema = OFF");
  connection.exec("PRAGMA foreign_keys = OFF");
  return connection;
}

// Describes a schema as a set of entries, so the order in which objects were created does not
// count. A separator character keeps neighbouring columns from running together. An ignored table
// loses only its own entry; its indexes and triggers are still compared.
std::set<std::string> DatabaseRestorer::schemaSignature(Connection& db,
                                                        const std::set<std::string>& ignoredTables) {
  std::set<std::string> signature;
  Statement rows = db.prepare("SELECT type, name, tbl_name, sql FROM sqlite_master");
  while (rows.step()) {
    std::string type = entryText(rows, 0);
    std::string name = entryText(rows, 1);
    if (isEngineEntry(type, name, !rows.isNull(3))) continue;
    if (type == "table" && ignoredTables.contains(name)) continue;
    signature.insert(type + '\x1f' + name + '\x1f' + entryText(rows, 2) + '\x1f' +
                     entryText(rows, 3));
  }
  return signature;
}

bool DatabaseRestorer::schemaMatches(Connection& db, const std::set<std::string>& ignoredTables) {
  if (!tableExists(db, "migration")) return false;
  std::set<std::string> applied;
  Statement identifiers = db.prepare("SELECT identifier FROM migration");
  while (identifiers.step()) applied.insert(entryText(identifiers, 0));

  // The applied identifiers must be exactly a leading run of the known ones. With a, b, c known,
  // {a, b} gives 2 of 2 and passes as an older backup; {a, c} gives 1 of 2 and {a, b, c, d} gives
  // 3 of 4, and both are refused. An empty table is refused too.
  const auto& known = AppDatabase::migrator().migrations();
  std::size_t leading = 0;
  while (leading < known.size() && applied.contains(std::string(known[leading].identifier))) {
    ++leading;
  }
  if (leading == 0 || leading != applied.size()) return false;

  sqlite3* raw = nullptr;
  int rc = CipherLayer::openMemory(&raw);
  Connection reference(raw);
  if (rc != SQLITE_OK) throw SQLiteError::fromConnection(raw, rc);
  reference.exec("PRAGMA foreign_keys = ON");
  AppDatabase::prepareConnection(reference);
  // Only as many migrations run as the candidate has, so an older backup is compared with the
  // schema of its own age.
  AppDatabase::migrator().apply(reference, leading);
  // Tables are ignored on the candidate's side only, so an ignored table must be one the
  // migrations do not create.
  return schemaSignature(reference) == schemaSignature(db, ignoredTables);
}

DatabaseRestorer::Summary DatabaseRestorer::readSummary(Connection& candidate) {
  for (const char* table : {"account", "ledgerTransaction", "migration"}) {
    if (!tableExists(candidate, table)) throw Failure(Failure::NotACofferDatabase{});
  }
  // The identifiers in the migration table are only a claim; this compares the actual schema
  // before any figure is read from it.
  if (!schemaMatches(candidate)) throw Failure(Failure::NotACofferDatabase{});
  Summary summary;
  summary.accounts = candidate.queryInt64("SELECT COUNT(*) FROM account").value_or(0);
  summary.transactions =
      candidate.queryInt64("SELECT COUNT(*) FROM ledgerTransaction WHERE deletedAt IS NULL")
          .value_or(0);
  return summary;
}

DatabaseRestorer::Summary DatabaseRestorer::inspect(const std::string& path,
                                                    const DatabaseKey& key) {
  std::error_code error;
  auto status = fs::status(path, error);
  // A dangling link counts as missing, since its target is looked up. A path that exists but
  // cannot be examined goes on to the next check and is refused there.
  if (status.type() == fs::file_type::not_found || (error && !itemExists(path))) {
    throw Failure(Failure::CouldNotReadBackup{});
  }
  // Folders, pipes and devices are not databases; a pipe would also block a read.
  if (!fs::is_regular_file(status)) throw Failure(Failure::WrongKey{});
  const bool plain = DatabaseEncryptionMigrator::isPlaintext(path);

  std::optional<Connection> connection;
  try {
    if (plain) {
      connection.emplace(openUntrusted(path, nullptr, false));
    } else {
      CipherKey cipherKey = CipherKey::passphrase(key.hex);
      connection.emplace(openUntrusted(path, &cipherKey, false));
    }
  } catch (...) {
    // An encrypted file that does not open cannot be told from one with another key, so it is
    // reported as a wrong key.
    throw plain ? Failure(Failure::CouldNotReadBackup{}) : Failure(Failure::WrongKey{});
  }
  try {
    // One transaction keeps the schema check and both counts on the same state of the file.
    connection->exec("BEGIN");
    Summary summary = readSummary(*connection);
    connection->exec("COMMIT");
    return summary;
  } catch (const Failure&) {
    throw;
  } catch (...) {
    // A wrong key may show only at the first read, so errors here are again sorted by whether the
    // file is plain.
    throw plain ? Failure(Failure::NotACofferDatabase{}) : Failure(Failure::WrongKey{});
  }
}

// Builds a name from whole seconds, then adds a counter. At 100 seconds "a.db" becomes
// "a.db.replaced-100", then "a.db.replaced-100-1" if that is taken. Companion names must be free
// as well, because the logs move along and a stray log could be taken for the set-aside file's
// own.
std::string DatabaseRestorer::setAsidePath(const std::string& livePath, Clock::time_point now) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  const std::string base = livePath + ".replaced-" + std::to_string(seconds);
  auto isFree = [](const std::string& candidate) {
    if (itemExists(candidate)) return false;
    for (auto suffix : kCompanionSuffixes) {
      if (itemExists(candidate + std::string(suffix))) return false;
    }
    return true;
  };
  std::string candidate = base;
  for (int counter = 1; !isFree(candidate) && counter < 100000; ++counter) {
    candidate = base + "-" + std::to_string(counter);
  }
  return candidate;
}

// Returns the path of the displaced files, or nothing when there is no sidecar, nothing was
// displaced or the swap failed. Exceptions stop here because the restored database is already in
// place.
std::optional<std::string> DatabaseRestorer::replaceAttachments(const Attachments& attachments,
                                                                Clock::time_point now) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(attachments.sidecar, error))) return std::nullopt;
  try {
    auto displaced = AttachmentSidecar::replace(attachments.live, attachments.sidecar, now);
    if (!displaced) return std::nullopt;
    return displaced->string();
  } catch (...) {
    return std::nullopt;
  }
}

DatabaseRestorer::Summary DatabaseRestorer::restore(const std::string& candidate,
                                                    const std::string& livePath,
                                                    const DatabaseKey& key,
                                                    const std::optional<Attachments>& attachments,
                                                    Clock::time_point now) {
  step("stage");
  std::error_code error;
  auto status = fs::status(candidate, error);
  if (status.type() == fs::file_type::not_found || (error && !itemExists(candidate))) {
    throw Failure(Failure::CouldNotReadBackup{});
  }
  // Checked before copying, since reading from a pipe could block.
  if (!fs::is_regular_file(status)) throw Failure(Failure::WrongKey{});

  // The file that is checked is the file that goes into place: the
  // candidate is copied once, and only the copy is opened.
  const std::string staged = livePath + ".incoming-" + Uuid::random().uuidString();
  // Also clears the companions and the migrator's working file, so each failure path can call it
  // whatever stage was reached.
  auto removeStaged = [&] {
    removeQuietly(staged);
    for (auto suffix : kCompanionSuffixes) removeQuietly(staged + std::string(suffix));
    removeQuietly(DatabaseEncryptionMigrator::encryptingPath(staged).string());
  };
  auto copyOrThrow = [&](const std::string& from, const std::string& to) {
    CopyResult copied = copyFile(from, to);
    if (copied == CopyResult::copied) return;
    removeStaged();
    throw copied == CopyResult::couldNotRead ? Failure(Failure::CouldNotReadBackup{})
                                              : Failure(Failure::CouldNotReplaceLive{});
  };
  copyOrThrow(candidate, staged);
  // A candidate's own log holds committed transactions too: fold it in.
  if (fs::file_size(candidate + "-wal", error) > 0 && !error) {
    copyOrThrow(candidate + "-wal", staged + "-wal");
    try {
      const bool plain = DatabaseEncryptionMigrator::isPlaintext(staged);
      CipherKey cipherKey = CipherKey::passphrase(key.hex);
      // The connection lives only inside this block, so it is closed before the log's size is
      // looked at.
      Connection folding = openUntrusted(staged, plain ? nullptr : &cipherKey, true);
      folding.queryText("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (...) {
      // A file that does not open is refused by the check below.
    }
    // Bytes left in the log mean it was not fully folded in, and going on would lose its
    // transactions. A missing log makes the size call fail with a huge value, which is why the
    // error is tested too.
    if (fs::file_size(staged + "-wal", error) > 0 && !error) {
      const bool plain = DatabaseEncryptionMigrator::isPlaintext(staged);
      removeStaged();
      throw plain ? Failure(Failure::NotACofferDatabase{}) : Failure(Failure::WrongKey{});
    }
    for (auto suffix : kCompanionSuffixes) removeQuietly(staged + std::string(suffix));
  }

  step("check");
  Summary summary;
  try {
    summary = inspect(staged, key);
  } catch (...) {
    removeStaged();
    throw;
  }

  step("convert");
  try {
    // Conversion follows the check, so only a copy already accepted as a valid database is
    // rewritten.
    DatabaseEncryptionMigrator::migrateIfNeeded(staged, key);
  } catch (...) {
    removeStaged();
    throw;
  }

  step("setAside");
  // Up to here the live database is untouched, and failures only have to remove the staged files.
  const std::string aside = setAsidePath(livePath, now);
  bool setAside = false;
  bool hasLogs = false;
  // A log without its database file also counts: left behind, it could be applied to the restored
  // file.
  for (auto suffix : kLogSuffixes) hasLogs = hasLogs || itemExists(livePath + std::string(suffix));
  if (itemExists(livePath) || hasLogs) {
    if (!moveDatabase(livePath, aside)) {
      removeStaged();
      throw Failure(Failure::CouldNotReplaceLive{});
    }
    setAside = true;
  }
  // Covers the case where neither file nor log existed and nothing was moved; a stale index must
  // not meet the new file.
  removeQuietly(livePath + "-shm");

  step("place");
  if (!AttachmentSidecar::moveItem(staged, livePath)) {
    // The live name is free again at this point, so the same move in reverse restores the file and
    // its logs.
    if (setAside) moveDatabase(aside, livePath);
    removeStaged();
    throw Failure(Failure::CouldNotReplaceLive{});
  }
  syncFolderOf(livePath);
  removeStaged();

  // Looks for the file itself, because the set-aside name may carry only logs, and then there is
  // no displaced database to report.
  if (itemExists(aside)) summary.displacedPath = aside;
  step("attachments");
  if (attachments) summary.displacedFilesPath = replaceAttachments(*attachments, now);
  return summary;
}

}  // namespace coffer
