#include "db/files/database_restorer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/support/hex.h"
#include "core/support/scope_guard.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/database_files.h"
#include "db/cipher/cipher_vfs.h"
#include "db/cipher/page_codec.h"
#include "db/files/attachment_sidecar.h"
#include "db/files/database_encryption_migrator.h"
#include "db/files/files_internal.h"
#include "db/files/ledger_rebuild_internal.h"
#include "db/files/migrated_schemas_internal.h"
#include "db/files/step_hook_internal.h"
#include "platform/private_files.h"

namespace coffer {

namespace fs = std::filesystem;

namespace {

// The files that hold part of a database's committed state besides itself.
constexpr std::array<std::string_view, 2> kLogSuffixes = {"-wal", "-journal"};
// Every companion name a database may have.
constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

void restoreStep(std::string_view name) { detail::reachStep(detail::StepSite::restore, name); }

using detail::entryText;
using detail::itemExists;
using detail::tableExists;
using private_files::removeQuietly;

void syncFolderOf(const std::string& path) {
  (void)private_files::syncFolder(fs::path(path).parent_path());
}

enum class CopyResult { copied, couldNotRead, couldNotWrite };

// Copies a regular file (its first `most` bytes) to a new private file
// (0600, created exclusively) and flushes it to disk. A partial target is
// removed.
CopyResult copyFile(const std::string& from, const std::string& to,
                    std::uint64_t most = UINT64_MAX) {
  const auto failure = private_files::copy(from, to, private_files::Links::follow, most);
  if (!failure) return CopyResult::copied;
  return failure->side == private_files::CopyFailure::Side::reading ? CopyResult::couldNotRead
                                                                    : CopyResult::couldNotWrite;
}

// Gives `from` a second name `to`: a hard link, or a copy where the file
// system has none. `to` must be free.
bool addName(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return true;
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
  ScopeGuard undo([&] {
    for (const auto& name : added) removeQuietly(name);
  });
  for (auto suffix : kLogSuffixes) {
    const std::string log = from + std::string(suffix);
    if (!itemExists(log)) continue;
    if (!addName(log, to + std::string(suffix))) return false;
    added.push_back(to + std::string(suffix));
  }
  syncFolderOf(to);
  restoreStep("logsNamed");
  if (itemExists(from) && !AttachmentSidecar::moveItem(from, to)) return false;
  undo.dismiss();
  restoreStep("fileMoved");
  for (auto suffix : kLogSuffixes) removeQuietly(from + std::string(suffix));
  removeQuietly(from + "-shm");
  syncFolderOf(from);
  return true;
}

bool isEngineEntry(const std::string& type, const std::string& name, bool hasSQL) {
  static const std::set<std::string> engineTables = {
      "sqlite_sequence", "sqlite_stat1", "sqlite_stat2", "sqlite_stat3", "sqlite_stat4"};
  if (type == "table") return engineTables.contains(name);
  // Automatic indexes follow from their table's text, which is compared.
  return type == "index" && !hasSQL && name.starts_with("sqlite_autoindex_");
}

// The PRAGMAs this layer itself issues on a connection to an outside file;
// the schema is only ever distrusted.
bool isLayerPragma(const char* name, const char* value) {
  static constexpr std::array<const char*, 12> kLayerPragmas = {
      "application_id", "database_list", "defer_foreign_keys", "foreign_keys",
      "page_count",     "page_size",     "quick_check",        "table_xinfo",
      "trusted_schema", "user_version",  "wal_checkpoint",     "writable_schema"};
  if (name == nullptr) return false;
  if (sqlite3_stricmp(name, "trusted_schema") == 0 && value != nullptr) {
    return sqlite3_stricmp(value, "OFF") == 0 || sqlite3_stricmp(value, "0") == 0;
  }
  for (const char* allowed : kLayerPragmas) {
    if (sqlite3_stricmp(name, allowed) == 0) return true;
  }
  return false;
}

// Refuses statements that reach beyond the file or change the engine's
// settings; the layer opens a gate for its own ATTACH and DETACH.
int untrustedAuthorizer(void*, int action, const char* first, const char* second, const char*,
                        const char*) {
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
      return SQLITE_DENY;
    case SQLITE_PRAGMA:
      return isLayerPragma(first, second) ? SQLITE_OK : SQLITE_DENY;
    default:
      return SQLITE_OK;
  }
}

int layerAttachAuthorizer(void* data, int action, const char* first, const char* second,
                          const char* schema, const char* inner) {
  if (action == SQLITE_ATTACH || action == SQLITE_DETACH) return SQLITE_OK;
  return untrustedAuthorizer(data, action, first, second, schema, inner);
}

// An SQLite URI naming the file at `path` as immutable: the engine reads the
// file alone, takes no lock, and opens or creates nothing beside it.
std::string immutableUri(const std::string& path) {
  std::string uri = "file://";
  for (unsigned char c : fs::absolute(path).string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '.' || c == '-' || c == '_' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex::upperDigit(c >> 4);
      uri += hex::upperDigit(c);
    }
  }
  return uri + "?immutable=1";
}

// What an error of the file system means for a read.
DatabaseRestorer::ReadFault faultOfErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return DatabaseRestorer::ReadFault::diskFull;
    case ENOMEM:
      return DatabaseRestorer::ReadFault::outOfMemory;
    default:
      return DatabaseRestorer::ReadFault::unreadable;
  }
}

DatabaseRestorer::Failure failureFor(DatabaseRestorer::ReadFault fault) {
  using Fault = DatabaseRestorer::ReadFault;
  using Failure = DatabaseRestorer::Failure;
  switch (fault) {
    case Fault::wrongKey:
      return Failure(Failure::WrongKey{});
    case Fault::damaged:
      return Failure(Failure::Damaged{});
    case Fault::foreign:
      return Failure(Failure::NotACofferDatabase{});
    case Fault::unreadable:
      return Failure(Failure::CouldNotReadBackup{});
    case Fault::diskFull:
      return Failure(Failure::DiskFull{});
    case Fault::outOfMemory:
      return Failure(Failure::OutOfMemory{});
  }
  return Failure(Failure::CouldNotReadBackup{});
}

// The key a candidate is read with: none for a plain file, the database key
// (its hex text as passphrase) otherwise.
struct CandidateKey {
  explicit CandidateKey(const std::string& path, const DatabaseKey& key) {
    if (!DatabaseEncryptionMigrator::isPlaintext(path))
      cipher.emplace(CipherKey::passphrase(key.hex));
  }
  const CipherKey* get() const { return cipher ? &*cipher : nullptr; }
  std::optional<CipherKey> cipher;
};

// The bytes of the pages the database file at `path` uses by its own
// count, when it opens and reads as a database at all (the staged copy's
// check then says why not). A file extended past them (a sparse tail, or
// bytes appended) is copied without what follows.
std::uint64_t usedBytes(const std::string& path, const DatabaseKey& key) {
  try {
    const CandidateKey cipherKey(path, key);
    Connection db = DatabaseRestorer::openUntrusted(path, cipherKey.get(), false);
    const auto pages = db.queryInt64("PRAGMA page_count");
    const auto size = db.queryInt64("PRAGMA page_size");
    if (pages && size && *pages > 0 && *size > 0)
      return static_cast<std::uint64_t>(*pages) * static_cast<std::uint64_t>(*size);
  } catch (...) {
    // Copied whole.
  }
  return UINT64_MAX;
}

// Copies the pages `candidate` uses to the new file `staged` and folds the
// committed transactions of its log in (unless `withLog` is false), leaving
// no log beside `staged`. A copy that cannot be written throws
// `writeFailure`; the caller removes what is left.
void stageCandidate(const std::string& candidate, const std::string& staged, const DatabaseKey& key,
                    const DatabaseRestorer::Failure& writeFailure, bool withLog = true) {
  auto copyOrThrow = [&](const std::string& from, const std::string& to, std::uint64_t most) {
    CopyResult copied = copyFile(from, to, most);
    if (copied == CopyResult::copied) return;
    throw copied == CopyResult::couldNotRead
        ? DatabaseRestorer::Failure(DatabaseRestorer::Failure::CouldNotReadBackup{})
        : writeFailure;
  };
  copyOrThrow(candidate, staged, usedBytes(candidate, key));
  std::error_code error;
  if (!withLog || fs::file_size(candidate + "-wal", error) == 0 || error) return;
  copyOrThrow(candidate + "-wal", staged + "-wal", UINT64_MAX);
  const CandidateKey cipherKey(staged, key);
  std::exception_ptr failure;
  try {
    Connection folding = DatabaseRestorer::openUntrusted(staged, cipherKey.get(), true);
    folding.queryText("PRAGMA wal_checkpoint(TRUNCATE)");
  } catch (...) {
    failure = std::current_exception();
  }
  if (fs::file_size(staged + "-wal", error) > 0 && !error) {
    throw failureFor(failure ? DatabaseRestorer::readFault(staged, cipherKey.get(), failure)
                             : DatabaseRestorer::ReadFault::damaged);
  }
  for (auto suffix : kCompanionSuffixes) removeQuietly(staged + std::string(suffix));
}

bool hasLog(const std::string& path) {
  std::error_code error;
  return fs::file_size(path + "-wal", error) > 0 && !error;
}

// How a candidate with its log folded in may be refused when the log is not
// its own: another file's frames, or a damaged log.
bool mayBeAStrayLog(const DatabaseRestorer::Failure& failure) {
  return failure.is<DatabaseRestorer::Failure::NotACofferDatabase>() ||
         failure.is<DatabaseRestorer::Failure::Damaged>();
}

void removeStagedCopy(const std::string& staged) {
  removeQuietly(staged);
  for (auto suffix : kCompanionSuffixes) removeQuietly(staged + std::string(suffix));
}

// Reads the summary of a candidate that has no log to fold in, and every
// page of it.
DatabaseRestorer::Summary inspectFile(const std::string& path, const DatabaseKey& key) {
  const CandidateKey cipherKey(path, key);
  try {
    Connection connection = DatabaseRestorer::openUntrusted(path, cipherKey.get(), false);
    connection.exec("BEGIN");
    DatabaseRestorer::Summary summary = DatabaseRestorer::readSummary(connection);
    connection.exec("COMMIT");
    return summary;
  } catch (const DatabaseRestorer::Failure&) {
    throw;
  } catch (...) {
    throw failureFor(DatabaseRestorer::readFault(path, cipherKey.get(), std::current_exception()));
  }
}

// A new private folder for one inspection's copies, inside the user's
// private runtime folder (else the cache folder): <base>/tallyfern/inspect-*.
std::optional<fs::path> makeScratchFolder() {
  auto absolute = [](const char* value) { return value != nullptr && value[0] == '/'; };
  fs::path base;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); absolute(runtime)) {
    base = runtime;
  } else if (const char* cache = std::getenv("XDG_CACHE_HOME"); absolute(cache)) {
    base = cache;
  } else if (const char* home = std::getenv("HOME"); absolute(home)) {
    base = fs::path(home) / ".cache";
  } else {
    return std::nullopt;
  }
  if (private_files::createFolders(base)) return std::nullopt;
  const fs::path folder = base / "tallyfern";
  if (private_files::createFolder(folder)) return std::nullopt;
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0) {
    return std::nullopt;
  }
  std::string pattern = (folder / "inspect-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return fs::path(pattern);
}

}  // namespace

Connection DatabaseRestorer::openUntrusted(const std::string& path, const CipherKey* key,
                                           bool writable, bool defensive) {
  sqlite3* raw = nullptr;
  int rc = SQLITE_OK;
  if (writable) {
    rc = CipherLayer::open(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &raw);
  } else {
    CipherLayer::install();
    KeyRegistration registration;
    if (key != nullptr) registration = CipherLayer::registerKey(path, key->copy());
    // Read-write only for what the layer attaches; immutable keeps the file read-only.
    rc = sqlite3_open_v2(immutableUri(path).c_str(), &raw,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                         CipherLayer::vfsName());
  }
  Connection connection(raw);
  if (rc != SQLITE_OK) throw connectionFailure(raw, rc);
  sqlite3_extended_result_codes(raw, 1);
  int isDefensive = 0, trusted = 1;
  if (sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, defensive ? 1 : 0, &isDefensive) !=
          SQLITE_OK ||
      sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) != SQLITE_OK ||
      isDefensive != (defensive ? 1 : 0) || trusted != 0) {
    throw typedFailure(SQLITE_ERROR, "could not distrust the schema");
  }
  connection.exec("PRAGMA trusted_schema = OFF");
  connection.exec("PRAGMA foreign_keys = OFF");
  rc = sqlite3_set_authorizer(raw, untrustedAuthorizer, nullptr);
  if (rc != SQLITE_OK) throw connectionFailure(raw, rc);
  return connection;
}

void DatabaseRestorer::attach(Connection& db, const std::string& path, const std::string& schema,
                              const CipherKey* key) {
  sqlite3_set_authorizer(db.handle(), layerAttachAuthorizer, nullptr);
  const int rc = CipherLayer::attach(db.handle(), path, schema, key);
  std::optional<CofferDBError> failure;
  if (rc != SQLITE_OK) failure = connectionFailure(db.handle(), rc);
  sqlite3_set_authorizer(db.handle(), untrustedAuthorizer, nullptr);
  if (failure) throw *failure;
}

void DatabaseRestorer::detach(Connection& db, const std::string& schema) {
  sqlite3_set_authorizer(db.handle(), layerAttachAuthorizer, nullptr);
  std::optional<CofferDBError> failure;
  try {
    db.prepare("DETACH DATABASE ?").bind(1, schema).run();
  } catch (const CofferDBError& error) {
    failure = error;
  }
  sqlite3_set_authorizer(db.handle(), untrustedAuthorizer, nullptr);
  if (failure) throw *failure;
}

namespace {

using FirstPageBytes = std::array<std::uint8_t, kCipherPageSize>;

// How much of the first page the file holds; none when it does not open.
std::optional<std::size_t> readFirstPage(const std::string& path, FirstPageBytes& page) {
  std::error_code error;
  const FileDescriptor file =
      private_files::openRegularFile(path, private_files::Links::refuse, error);
  if (!file) return std::nullopt;
  std::size_t have = 0;
  while (have < page.size()) {
    ssize_t got = ::read(file.get(), page.data() + have, page.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  return have;
}

// A sealed page looks random: its 4096 bytes miss one of the 256 values
// about once in 36,000 pages, and 64 of them in practice never. Text, and
// most other files, use far fewer.
constexpr std::size_t kLeastSealedByteValues = 192;

}  // namespace

bool DatabaseRestorer::cannotBeSealed(const std::string& path) {
  FirstPageBytes page{};
  const std::optional<std::size_t> have = readFirstPage(path, page);
  if (!have) return false;
  if (*have < page.size()) return true;
  // Zeros are a sealed page lost, not another kind of file.
  if (isZeroPage(page.data())) return false;
  std::array<bool, 256> seen{};
  std::size_t values = 0;
  for (std::uint8_t byte : page) {
    if (seen[byte]) continue;
    seen[byte] = true;
    ++values;
  }
  return values < kLeastSealedByteValues;
}

DatabaseRestorer::PagesUnderKey DatabaseRestorer::pagesUnder(const std::string& path,
                                                             const CipherKey& key) {
  std::error_code error;
  const FileDescriptor file =
      private_files::openRegularFile(path, private_files::Links::refuse, error);
  if (!file) return PagesUnderKey::unknown;
  FirstPageBytes page{};
  // The bytes of page `number` (from 1), when the file holds all of it.
  const auto readPage = [&](std::uint64_t number) {
    std::size_t have = 0;
    const auto offset = static_cast<off_t>((number - 1) * kCipherPageSize);
    while (have < page.size()) {
      const ssize_t got = ::pread(file.get(), page.data() + have, page.size() - have,
                                  offset + static_cast<off_t>(have));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      have += static_cast<std::size_t>(got);
    }
    return have == page.size();
  };
  // A file cut short within its first page is damaged, whatever the key.
  if (!readPage(1)) return PagesUnderKey::unknown;
  if (isPlainDatabaseMagic(page.data())) return PagesUnderKey::noneOpens;
  // Zeros are no page written under any key: damage.
  if (isZeroPage(page.data())) return PagesUnderKey::unknown;
  CipherSalt salt;
  std::copy_n(page.begin(), salt.size(), salt.begin());
  try {
    PageCodec codec;
    codec.setKeys(key.derive(salt));
    if (codec.decode(1, page.data(), page.data())) return PagesUnderKey::firstOpens;
    // A key that opens another page under the first page's salt is the
    // file's own: its first page is damaged.
    for (std::uint64_t number = 2; number <= kPagesCheckedAfterTheFirst + 1; ++number) {
      if (!readPage(number)) break;
      if (codec.decode(static_cast<std::uint32_t>(number), page.data(), page.data()))
        return PagesUnderKey::laterOpens;
    }
  } catch (...) {
    return PagesUnderKey::unknown;
  }
  return PagesUnderKey::noneOpens;
}

bool DatabaseRestorer::firstPageRefuses(const std::string& path, const CipherKey& key) {
  return pagesUnder(path, key) == PagesUnderKey::noneOpens;
}

DatabaseRestorer::ReadFault DatabaseRestorer::readFault(const std::string& path,
                                                        const CipherKey* key,
                                                        const std::exception_ptr& error) {
  using E = CofferDBError;
  // Damage and a wrong key look alike to the engine: only a file none of
  // whose first pages passes its check under the key tells a wrong key.
  bool damaged = false;
  try {
    if (error) std::rethrow_exception(error);
  } catch (const CofferDBError& failure) {
    if (failure.is<E::OutOfMemory>()) return ReadFault::outOfMemory;
    if (failure.is<E::DiskFull>()) return ReadFault::diskFull;
    if (failure.is<E::StorageFailure>() || failure.is<E::Busy>()) return ReadFault::unreadable;
    damaged = failure.is<E::WrongKey>() || failure.is<E::Damaged>();
  } catch (const std::bad_alloc&) {
    return ReadFault::outOfMemory;
  } catch (const std::system_error& failure) {
    return failure.code().category() == std::generic_category() ||
                   failure.code().category() == std::system_category()
               ? faultOfErrno(failure.code().value())
               : ReadFault::unreadable;
  } catch (...) {
  }
  // A plain database was never sealed under any key: not ours, whatever key.
  if (key != nullptr && DatabaseEncryptionMigrator::isPlaintext(path)) return ReadFault::foreign;
  // Nor is a file no key ever sealed: a text, a picture, a file shorter
  // than a page.
  if (key != nullptr && cannotBeSealed(path)) return ReadFault::foreign;
  if (key != nullptr) {
    switch (pagesUnder(path, *key)) {
      case PagesUnderKey::noneOpens:
        return ReadFault::wrongKey;
      case PagesUnderKey::laterOpens:
        return ReadFault::damaged;
      case PagesUnderKey::firstOpens:
      case PagesUnderKey::unknown:
        break;
    }
  }
  return damaged ? ReadFault::damaged : ReadFault::foreign;
}

std::set<std::string> DatabaseRestorer::schemaSignature(Connection& db) {
  std::set<std::string> signature;
  Statement rows = db.prepare("SELECT type, name, tbl_name, sql FROM sqlite_master");
  while (rows.step()) {
    std::string type = entryText(rows, 0);
    std::string name = entryText(rows, 1);
    if (isEngineEntry(type, name, !rows.isNull(3))) continue;
    signature.insert(type + '\x1f' + name + '\x1f' + entryText(rows, 2) + '\x1f' +
                     entryText(rows, 3));
  }
  return signature;
}

namespace {

std::atomic<bool> gRemembersMigratedSchemas{false};

// The signature of the schema this build's first `level` migrations make
// on an empty database.
std::set<std::string> madeSchema(std::size_t level) {
  sqlite3* raw = nullptr;
  int rc = CipherLayer::openMemory(&raw);
  Connection reference(raw);
  if (rc != SQLITE_OK) throw connectionFailure(raw, rc);
  reference.exec("PRAGMA foreign_keys = ON");
  AppDatabase::prepareConnection(reference);
  AppDatabase::migrator().apply(reference, level);
  return DatabaseRestorer::schemaSignature(reference);
}

std::set<std::string> referenceSchema(std::size_t level) {
  if (!detail::remembersMigratedSchemas()) return madeSchema(level);
  static std::mutex mutex;
  static std::map<std::size_t, std::set<std::string>> made;
  std::lock_guard lock(mutex);
  auto found = made.find(level);
  if (found == made.end()) found = made.emplace(level, madeSchema(level)).first;
  return found->second;
}

}  // namespace

namespace detail {

void rememberMigratedSchemas(bool on) noexcept { gRemembersMigratedSchemas = on; }
bool remembersMigratedSchemas() noexcept { return gRemembersMigratedSchemas; }

}  // namespace detail

bool DatabaseRestorer::schemaMatches(Connection& db, const std::set<std::string>& extraEntries) {
  if (!tableExists(db, "migration")) return false;
  std::set<std::string> applied;
  Statement identifiers = db.prepare("SELECT identifier FROM migration");
  while (identifiers.step()) applied.insert(entryText(identifiers, 0));

  const auto& known = AppDatabase::migrator().migrations();
  std::size_t leading = 0;
  while (leading < known.size() && applied.contains(std::string(known[leading].identifier))) {
    ++leading;
  }
  if (leading == 0 || leading != applied.size()) return false;

  std::set<std::string> expected = referenceSchema(leading);
  expected.insert(extraEntries.begin(), extraEntries.end());
  return expected == schemaSignature(db);
}

DatabaseRestorer::Summary DatabaseRestorer::readSummary(Connection& candidate) {
  for (const char* table : {"account", "ledgerTransaction", "migration"}) {
    if (!tableExists(candidate, table)) throw Failure(Failure::NotACofferDatabase{});
  }
  if (!schemaMatches(candidate)) throw Failure(Failure::NotACofferDatabase{});
  // Reads every page, and so checks each one, before anything is believed.
  if (candidate.queryText("PRAGMA quick_check") != std::optional<std::string>("ok")) {
    throw Failure(Failure::Damaged{});
  }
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
  if (status.type() == fs::file_type::not_found || (error && !itemExists(path))) {
    throw Failure(Failure::CouldNotReadBackup{});
  }
  // Folders, pipes and devices are not databases; a pipe would also block a read.
  if (!fs::is_regular_file(status)) throw Failure(Failure::WrongKey{});
  if (fs::file_size(path + "-wal", error) == 0 || error) return inspectFile(path, key);

  // Reading the log in place would leave an index beside it: read a copy.
  const std::optional<fs::path> scratch = makeScratchFolder();
  if (!scratch) throw Failure(Failure::CouldNotReadBackup{});
  ScopeGuard removeScratch([&] { fs::remove_all(*scratch, error); });
  const std::string staged = (*scratch / "candidate.sqlite").string();
  try {
    stageCandidate(path, staged, key, Failure(Failure::CouldNotReadBackup{}));
    return inspectFile(staged, key);
  } catch (const Failure& failure) {
    if (!mayBeAStrayLog(failure)) throw;
  }
  // A backup is a whole file by itself: a log beside it that makes no ledger
  // of it is some other file's, or damaged, and the file is read alone.
  removeStagedCopy(staged);
  stageCandidate(path, staged, key, Failure(Failure::CouldNotReadBackup{}), false);
  Summary summary = inspectFile(staged, key);
  summary.logLeftOut = true;
  return summary;
}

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
  for (int counter = 1; !isFree(candidate) && counter < detail::kFreeNameTries; ++counter) {
    candidate = base + "-" + std::to_string(counter);
  }
  return candidate;
}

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
  // The candidate and the files made from it are each opened several times.
  const StretchedKeysScope stretchedOnce;
  restoreStep("stage");
  std::error_code error;
  auto status = fs::status(candidate, error);
  if (status.type() == fs::file_type::not_found || (error && !itemExists(candidate))) {
    throw Failure(Failure::CouldNotReadBackup{});
  }
  if (!fs::is_regular_file(status)) throw Failure(Failure::WrongKey{});

  // The file that is checked is the file that goes into place: the
  // candidate is copied once, and only the copy is opened.
  const std::string staged = livePath + ".incoming-" + Uuid::random().uuidString();
  const std::string rebuilt = livePath + ".incoming-" + Uuid::random().uuidString();
  const database_files::Claim claim(staged), claimRebuilt(rebuilt);
  // What restores and imports killed midway left, of the file and its attachments.
  database_files::removeStagedLeftovers(livePath);
  if (attachments) database_files::removeStagedLeftovers(attachments->live);
  Summary summary;
  std::string aside;
  {
    // Whatever is left under the staged name goes once the copy is live,
    // and on every failure before.
    ScopeGuard removeStaged([&] {
      for (const std::string& file : {staged, rebuilt}) {
        removeQuietly(file);
        for (auto suffix : kCompanionSuffixes) removeQuietly(file + std::string(suffix));
      }
      removeQuietly(DatabaseEncryptionMigrator::encryptingPath(staged).string());
    });
    // A candidate's own log holds committed transactions too: it is folded
    // in. One that makes no ledger of it is not its own (inspect()): the
    // file goes alone.
    try {
      stageCandidate(candidate, staged, key, Failure(Failure::CouldNotReplaceLive{}));
      restoreStep("check");
      summary = inspectFile(staged, key);
    } catch (const Failure& failure) {
      if (!hasLog(candidate) || !mayBeAStrayLog(failure)) throw;
      removeStagedCopy(staged);
      stageCandidate(candidate, staged, key, Failure(Failure::CouldNotReplaceLive{}), false);
      summary = inspectFile(staged, key);
      summary.logLeftOut = true;
    }

    restoreStep("convert");
    // What goes live is written again from the candidate's ledger rows: by
    // the conversion of a plain one, here for the others.
    bool converted = false;
    try {
      converted = DatabaseEncryptionMigrator::migrateIfNeeded(staged, key) ==
                  DatabaseEncryptionMigrator::Outcome::migrated;
    } catch (const DatabaseEncryptionMigrator::Failure& failure) {
      if (failure.is<DatabaseEncryptionMigrator::Failure::Damaged>())
        throw Failure(Failure::Damaged{});
      throw;
    }
    restoreStep("rebuild");
    try {
      if (converted) {
        if (!AttachmentSidecar::moveItem(staged, rebuilt))
          throw Failure(Failure::CouldNotReplaceLive{});
      } else {
        detail::rebuildLedger(staged, rebuilt, key);
      }
    } catch (const Failure&) {
      throw;
    } catch (...) {
      // The candidate read whole: what fails now is writing, or its rows.
      switch (readFault({}, nullptr, std::current_exception())) {
        case ReadFault::diskFull:
          throw Failure(Failure::DiskFull{});
        case ReadFault::outOfMemory:
          throw Failure(Failure::OutOfMemory{});
        case ReadFault::unreadable:
          throw Failure(Failure::CouldNotReplaceLive{});
        default:
          throw Failure(Failure::Damaged{});
      }
    }

    restoreStep("setAside");
    aside = setAsidePath(livePath, now);
    bool setAside = false;
    bool hasLogs = false;
    for (auto suffix : kLogSuffixes) {
      hasLogs = hasLogs || itemExists(livePath + std::string(suffix));
    }
    if (itemExists(livePath) || hasLogs) {
      if (!moveDatabase(livePath, aside)) throw Failure(Failure::CouldNotReplaceLive{});
      setAside = true;
    }
    removeQuietly(livePath + "-shm");

    restoreStep("place");
    if (!AttachmentSidecar::moveItem(rebuilt, livePath)) {
      if (setAside) moveDatabase(aside, livePath);
      throw Failure(Failure::CouldNotReplaceLive{});
    }
    syncFolderOf(livePath);
  }

  if (itemExists(aside)) summary.displacedPath = aside;
  restoreStep("attachments");
  if (attachments) summary.displacedFilesPath = replaceAttachments(*attachments, now);
  return summary;
}

}  // namespace coffer
