/*
 * Puts a SQLite VFS over the platform's "unix" one, so that a keyed database, its WAL and its
 * rollback journal are encoded on the way to disk and decoded on the way back, while in-memory
 * databases go to SQLite's "memdb". A key is registered under the full path of its database;
 * vfsOpen looks it up there and builds the DatabaseCipher, which the log and journal opened later
 * for that database share. The file methods then choose by the role in the FileState between the
 * cipher_file readers and writers and plain forwarding to the inner file. Held log frames are
 * settled before a sync, size query, truncation or close of the log and before the database's
 * locks change. CipherLayer::install must have run before anything here is used, so the other
 * CipherLayer calls that open, attach or register begin with it.
 */
#include "db/cipher/cipher_vfs.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "db/cipher/cipher_export.h"
#include "db/cipher/cipher_file.h"
#include "db/cipher/decoded_page_cache.h"
#include "db/cipher/page_codec.h"

namespace coffer {

namespace {

using namespace cipher_file;

constexpr const char* kVfsName = "tallyfern-cipher";
constexpr const char* kMemoryPrefix = ":tallyfern-memory:";

// Both are set once by CipherLayer::install, before gVfs is registered, and not changed
// afterwards, so the VFS methods read them without a lock or a null check.
sqlite3_vfs* gBase = nullptr;
sqlite3_vfs* gMemory = nullptr;

bool isMemoryName(const char* name) {
  return name != nullptr && std::strncmp(name, kMemoryPrefix, std::strlen(kMemoryPrefix)) == 0;
}

// Paths with a key registered for them.
class KeyRegistry {
 public:
  static KeyRegistry& shared() {
    static KeyRegistry registry;
    return registry;
  }

  // Registers a key for a path and returns the entry that stands for it. If the entry last in use
  // for the path is still alive and has the same key, it is shared instead of making a second one.
  // The same entry may then stand in the list several times, once for each registration, and each
  // needs its own remove.
  std::shared_ptr<CipherKeyEntry> add(const std::string& path, CipherKey key) {
    std::lock_guard lock(mutex_);
    for (auto slot = slots_.begin(); slot != slots_.end();) {
      // The next position is taken first because dropIfUnused may erase the slot, which would
      // invalidate its iterator; the other iterators of a std::map stay valid.
      auto next = std::next(slot);
      dropIfUnused(slot);
      slot = next;
    }
    Slot& slot = slots_[path];
    auto live = slot.live.lock();
    auto entry =
        live && live->key.sameKey(key) ? live : std::make_shared<CipherKeyEntry>(std::move(key));
    slot.registered.push_back(entry);
    slot.live = entry;
    return entry;
  }

  // Takes back one registration of the entry, not all of them. With A, B, A registered, removing A
  // leaves A, B, so B is what the next lookup returns.
  void remove(const std::string& path, const std::shared_ptr<CipherKeyEntry>& entry) {
    std::lock_guard lock(mutex_);
    auto found = slots_.find(path);
    if (found == slots_.end()) return;
    auto& registered = found->second.registered;
    auto position = std::find(registered.rbegin(), registered.rend(), entry);
    // A reverse iterator's base() points one element past the one it names, so it is advanced by
    // one first. For the last element of three, rbegin() has base 3, and next(rbegin()).base()
    // gives index 2, the element to erase.
    if (position != registered.rend()) registered.erase(std::next(position).base());
    dropIfUnused(found);
  }

  // The key registered last for a path being opened.
  std::shared_ptr<CipherKeyEntry> lookup(const char* path) {
    if (path == nullptr) return nullptr;
    std::lock_guard lock(mutex_);
    auto found = slots_.find(path);
    if (found == slots_.end() || found->second.registered.empty()) return nullptr;
    auto entry = found->second.registered.back();
    // Marks this entry as the live one, so that add can share it even after its registrations are
    // gone, as long as a connection still holds it.
    found->second.live = entry;
    return entry;
  }

 private:
  // The registered list owns its entries, the newest at the back. The live pointer is weak: it
  // finds an entry that something else still holds but does not keep the key in memory by itself.
  struct Slot {
    std::vector<std::shared_ptr<CipherKeyEntry>> registered;
    std::weak_ptr<CipherKeyEntry> live;
  };

  // The caller must hold mutex_ and must not use the iterator afterwards. A slot with no
  // registrations stays while its live entry is still held somewhere, so that the entry can be
  // found again by add.
  void dropIfUnused(std::map<std::string, Slot>::iterator slot) {
    if (slot->second.registered.empty() && slot->second.live.expired()) slots_.erase(slot);
  }

  std::mutex mutex_;
  std::map<std::string, Slot> slots_;
};
// ---- PRAGMA ---------------------------------------------------------------

int pragmaAnswer(char** arguments, const char* text, int rc) {
  arguments[0] = sqlite3_mprintf("%s", text);
  return rc;
}

// Gives an open database its key. The order of the checks matters: repeating the key already set
// answers "ok" even when the database is in use, while a different key, or a first one, is refused
// from then on.
int setKey(DatabaseCipher& cipher, const char* value, char** arguments) {
  if (value == nullptr) return pragmaAnswer(arguments, "PRAGMA key needs a key", SQLITE_ERROR);
  std::optional<CipherKey> key;
  try {
    key.emplace(CipherKey::fromKeyText(value));
  } catch (const CipherError&) {
    return pragmaAnswer(arguments, "the key is empty", SQLITE_ERROR);
  }
  if (cipher.keyed() && cipher.key()->key.sameKey(*key)) {
    return pragmaAnswer(arguments, "ok", SQLITE_OK);
  }
  if (cipher.inUse) {
    return pragmaAnswer(arguments, "the key must be given before the database is first read",
                        SQLITE_ERROR);
  }
  try {
    cipher.setKey(std::make_shared<CipherKeyEntry>(std::move(*key)));
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  }
  return pragmaAnswer(arguments, "ok", SQLITE_OK);
}

bool isUnsupportedCipherSetting(const char* name) {
  if (sqlite3_strnicmp(name, "cipher_", 7) == 0) return true;
  for (const char* setting : {"rekey", "hexkey", "hexrekey", "kdf_iter", "fast_kdf_iter"}) {
    if (sqlite3_stricmp(name, setting) == 0) return true;
  }
  return false;
}

// SQLite hands every PRAGMA on a database to its file first; SQLITE_NOTFOUND
// lets SQLite handle it.
int answerPragma(FileHandle& handle, char** arguments) {
  const char* name = arguments[1];
  const char* value = arguments[2];
  if (name == nullptr) return SQLITE_NOTFOUND;
  if (sqlite3_stricmp(name, "cipher_version") == 0) {
    return pragmaAnswer(arguments, kCipherVersionText, SQLITE_OK);
  }
  if (sqlite3_stricmp(name, "key") == 0) {
    // A file with the memory role is opened without a DatabaseCipher, so this check must come
    // before the cipher is dereferenced below.
    if (handle.state->role != Role::database) {
      return pragmaAnswer(arguments, "an in-memory database cannot be keyed", SQLITE_ERROR);
    }
    return setKey(*handle.state->cipher, value, arguments);
  }
  if (sqlite3_stricmp(name, "rekey") == 0 || sqlite3_stricmp(name, "hexrekey") == 0) {
    return pragmaAnswer(arguments,
                        "a key cannot be changed in place: export the database to a new file",
                        SQLITE_ERROR);
  }
  if (isUnsupportedCipherSetting(name)) {
    return pragmaAnswer(arguments, "unsupported cipher setting", SQLITE_ERROR);
  }
  return SQLITE_NOTFOUND;
}

// ---- I/O methods ------------------------------------------------------------

// A WAL frame header that still waits for its page is completed before
// anything else happens to the log.
int settleLog(FileHandle& handle) {
  // Other roles and logs without an active cipher answer SQLITE_OK, which lets the file methods
  // call this without looking at the role themselves.
  if (handle.state->role != Role::wal || !cipherActive(handle)) return SQLITE_OK;
  return settleWal(handle);
}

int fileClose(sqlite3_file* file) {
  FileHandle& handle = handleOf(file);
  // The cipher points at its log without owning it, so the pointer is cleared before the handle
  // goes away. The comparison leaves it alone if another log handle has taken the place since.
  if (handle.state->role == Role::wal && handle.state->cipher->log == &handle)
    handle.state->cipher->log = nullptr;
  int rc = SQLITE_OK;
  if (handle.inner->pMethods) {
    // The held log data needs both the state and the open inner file, so it is settled before
    // either is given up. The inner file is closed even if that fails, and the first error is the
    // one returned.
    rc = settleLog(handle);
    int closed = handle.inner->pMethods->xClose(handle.inner);
    if (rc == SQLITE_OK) rc = closed;
  }
  std::unique_ptr<FileState> state(handle.state);
  handle.state = nullptr;
  return rc;
}

int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  FileHandle& handle = handleOf(file);
  auto* out = static_cast<std::uint8_t*>(buffer);
  switch (handle.state->role) {
    case Role::database:
      return readDatabase(handle, out, amount, offset);
    case Role::wal:
    case Role::journal:
      if (cipherActive(handle)) {
        return handle.state->role == Role::wal ? readWal(handle, out, amount, offset)
                                               : readJournal(handle, out, amount, offset);
      }
      // Without a key, the log or journal of an encrypted database is not
      // replayed as if it were plain: that would discard it.
      if (!handle.state->cipher->databaseIsPlain()) return SQLITE_NOTADB;
      break;
    case Role::other:
    case Role::memory:
      break;
  }
  return readRaw(handle.inner, buffer, amount, offset);
}

// Drops the decoded pages a write at `offset` of the database file covers.
// The log's writes drop nothing: an entry serves only the very bytes it was
// decoded from under the page number of its frame, so a frame written anew
// never matches the entry of the frame it replaces, which goes when the cache
// needs its room or the log is cut. That spares the writer two look-ups a
// frame.
void forgetDecodedPages(const FileHandle& handle, int amount, sqlite3_int64 offset) {
  const std::uint64_t cacheFile = handle.state->cacheFile;
  if (cacheFile == 0 || amount <= 0 || handle.state->role != Role::database) return;
  DecodedPageCache& cache = DecodedPageCache::shared();
  const sqlite3_int64 end = offset + amount;
  // Starts at the page that contains the offset, so a write that touches only part of a page still
  // drops it. A write of 2 * kPage bytes at offset kPage drops the entries at kPage and 2 * kPage.
  for (sqlite3_int64 page = offset / kPage * kPage; page < end; page += kPage) {
    cache.forget(cacheFile, page);
  }
}

int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  FileHandle& handle = handleOf(file);
  auto* in = static_cast<const std::uint8_t*>(buffer);
  // Dropping comes before writing because writeDatabase may put a new entry in the cache for a
  // page copied from the log; dropping afterwards would throw that entry away.
  forgetDecodedPages(handle, amount, offset);
  switch (handle.state->role) {
    case Role::database:
      return writeDatabase(handle, in, amount, offset);
    case Role::wal:
      if (cipherActive(handle)) return writeWal(handle, in, amount, offset);
      break;
    case Role::journal:
      if (cipherActive(handle)) return writeJournal(handle, in, amount, offset);
      break;
    case Role::other:
    case Role::memory:
      break;
  }
  return writeRaw(handle.inner, buffer, amount, offset);
}

// Settles the log, then forgets what is remembered of the contents before the file is cut: the
// cached pages from the new end on, the known frames and the journal's state. This is forgotten
// even if the truncation then fails, so later reads start from the file again.
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
  FileHandle& handle = handleOf(file);
  int rc = settleLog(handle);
  if (rc != SQLITE_OK) return rc;
  if (handle.state->cacheFile != 0) {
    DecodedPageCache::shared().forgetFrom(handle.state->cacheFile, size);
  }
  handle.state->wal.frames.clear();
  handle.state->wal.lastRead.reset();
  handle.state->wal.lastTouched.reset();
  handle.state->journal.reset();
  return handle.inner->pMethods->xTruncate(handle.inner, size);
}

int fileSync(sqlite3_file* file, int flags) {
  FileHandle& handle = handleOf(file);
  // Held log data has to be in the inner file before xSync, or the sync would report as durable
  // something that was not yet written.
  int rc = settleLog(handle);
  if (rc != SQLITE_OK) return rc;
  handle.state->wal.lastRead.reset();
  handle.state->wal.lastTouched.reset();
  return handle.inner->pMethods->xSync(handle.inner, flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
  FileHandle& handle = handleOf(file);
  // Without this the size would leave out log data that SQLite has already written but that is
  // still held here.
  int rc = settleLog(handle);
  if (rc != SQLITE_OK) return rc;
  return handle.inner->pMethods->xFileSize(handle.inner, size);
}

// Before the database's locks change, the log's held frames go to the
// file: once the write lock is gone another writer may take those places
// in the log, and frames of a transaction rolled back must not land over
// its own later.
int nextLockEpoch(FileHandle& handle) {
  // Only the database's handle carries the locks that matter here. Returning early also keeps
  // memory files, which have no cipher, from being dereferenced below.
  if (handle.state->role != Role::database) return SQLITE_OK;
  DatabaseCipher& cipher = *handle.state->cipher;
  // The epoch moves on with every attempt to change a lock, also without a log and also when the
  // flush or the lock itself then fails.
  ++cipher.lockEpoch;
  return cipher.log != nullptr ? flushWal(*cipher.log) : SQLITE_OK;
}

int fileLock(sqlite3_file* file, int level) {
  FileHandle& handle = handleOf(file);
  int rc = nextLockEpoch(handle);
  if (rc != SQLITE_OK) return rc;
  return handle.inner->pMethods->xLock(handle.inner, level);
}

int fileUnlock(sqlite3_file* file, int level) {
  FileHandle& handle = handleOf(file);
  // An unlock goes ahead even when the held frames could not be written:
  // they are dropped.
  nextLockEpoch(handle);
  return handle.inner->pMethods->xUnlock(handle.inner, level);
}

// The in-memory files leave a few methods out; SQLite has defaults for them.
int fileCheckReservedLock(sqlite3_file* file, int* reserved) {
  sqlite3_file* inner = innerOf(file);
  if (inner->pMethods->xCheckReservedLock == nullptr) {
    *reserved = 0;
    return SQLITE_OK;
  }
  return inner->pMethods->xCheckReservedLock(inner, reserved);
}

int fileControl(sqlite3_file* file, int op, void* argument) {
  FileHandle& handle = handleOf(file);
  if (op == SQLITE_FCNTL_PRAGMA &&
      (handle.state->role == Role::database || handle.state->role == Role::memory)) {
    int rc = answerPragma(handle, static_cast<char**>(argument));
    if (rc != SQLITE_NOTFOUND) return rc;
  }
  return handle.inner->pMethods->xFileControl(handle.inner, op, argument);
}

int fileSectorSize(sqlite3_file* file) {
  sqlite3_file* inner = innerOf(file);
  return inner->pMethods->xSectorSize ? inner->pMethods->xSectorSize(inner) : 4096;
}

int fileDeviceCharacteristics(sqlite3_file* file) {
  FileHandle& handle = handleOf(file);
  int characteristics = handle.inner->pMethods->xDeviceCharacteristics(handle.inner);
  // WAL frames must reach the VFS whole: no padding split at sector bounds.
  if (handle.state->role == Role::database || handle.state->role == Role::wal) {
    characteristics |= SQLITE_IOCAP_POWERSAFE_OVERWRITE;
  }
  return characteristics;
}

int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped) {
  return innerOf(file)->pMethods->xShmMap(innerOf(file), region, size, extend, mapped);
}

// In WAL mode the reader, writer and checkpoint locks are taken here and not through fileLock, so
// the held frames must be flushed here as well. A failed flush stops a lock from being taken but
// not from being released, since SQLite expects a release to go through.
int fileShmLock(sqlite3_file* file, int offset, int count, int flags) {
  FileHandle& handle = handleOf(file);
  int rc = nextLockEpoch(handle);
  if (rc != SQLITE_OK && (flags & SQLITE_SHM_LOCK) != 0) return rc;
  return handle.inner->pMethods->xShmLock(handle.inner, offset, count, flags);
}

void fileShmBarrier(sqlite3_file* file) { innerOf(file)->pMethods->xShmBarrier(innerOf(file)); }

int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
  return innerOf(file)->pMethods->xShmUnmap(innerOf(file), deleteFlag);
}

// Only kMemoryMethods lists this and fileUnfetch. The pointers lead straight into the inner file's
// memory, which is right for in-memory databases because their pages are not encoded.
int fileFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
  return innerOf(file)->pMethods->xFetch(innerOf(file), offset, amount, pointer);
}

int fileUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
  return innerOf(file)->pMethods->xUnfetch(innerOf(file), offset, pointer);
}

// Files on disk: version 2, so SQLite never maps pages around the cipher.
const sqlite3_io_methods kDiskMethods = {2,
                                         fileClose,
                                         fileRead,
                                         fileWrite,
                                         fileTruncate,
                                         fileSync,
                                         fileSize,
                                         fileLock,
                                         fileUnlock,
                                         fileCheckReservedLock,
                                         fileControl,
                                         fileSectorSize,
                                         fileDeviceCharacteristics,
                                         fileShmMap,
                                         fileShmLock,
                                         fileShmBarrier,
                                         fileShmUnmap,
                                         nullptr,
                                         nullptr};

// In-memory databases: no shared memory, so no WAL.
const sqlite3_io_methods kMemoryMethods = {3,
                                           fileClose,
                                           fileRead,
                                           fileWrite,
                                           fileTruncate,
                                           fileSync,
                                           fileSize,
                                           fileLock,
                                           fileUnlock,
                                           fileCheckReservedLock,
                                           fileControl,
                                           fileSectorSize,
                                           fileDeviceCharacteristics,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           fileFetch,
                                           fileUnfetch};

// ---- VFS ------------------------------------------------------------------

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  // SQLite allocates szOsFile bytes for each file: the FileHandle lies at the front and the inner
  // VFS's own file object follows at kHandleSize. pMethods stays null until everything has
  // succeeded, because SQLite calls xClose only on a file whose pMethods is set.
  FileHandle& handle = handleOf(file);
  handle.base.pMethods = nullptr;
  handle.inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kHandleSize);
  handle.state = nullptr;
  std::unique_ptr<FileState> state;
  try {
    state = std::make_unique<FileState>();
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  }

  if ((flags & SQLITE_OPEN_MAIN_DB) != 0 && isMemoryName(name)) {
    int rc = gMemory->xOpen(gMemory, name, handle.inner, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    state->role = Role::memory;
    handle.state = state.release();
    handle.base.pMethods = &kMemoryMethods;
    return SQLITE_OK;
  }

  int rc = gBase->xOpen(gBase, name, handle.inner, flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  try {
    // SQLite passes the name as vfsFullPathname returned it, the same form under which registerKey
    // stored the key, so the lookup matches. The cipher receives the shared entry, and the
    // registration may end once the file is open. Without a registered key the database starts
    // unkeyed.
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0) {
      state->role = Role::database;
      state->cipher =
          std::make_shared<DatabaseCipher>(handle.inner, KeyRegistry::shared().lookup(name));
      if (name != nullptr) state->cacheFile = DecodedPageCache::shared().openFile(name);
    } else if ((flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0 && name != nullptr) {
      // Finds the main database's file object from the name SQLite passes for a log or journal.
      // The pMethods comparison proves that the object is a FileHandle of this VFS before handleOf
      // reads it as one; it also leaves out in-memory databases, which use other methods.
      sqlite3_file* database = sqlite3_database_file_object(name);
      if (database != nullptr && database->pMethods == &kDiskMethods &&
          handleOf(database).state->role == Role::database) {
        state->role = (flags & SQLITE_OPEN_WAL) != 0 ? Role::wal : Role::journal;
        state->cipher = handleOf(database).state->cipher;
        state->frameBuffer = std::make_unique<std::array<std::uint8_t, kWalFrameSize>>();
        if (state->role == Role::wal) {
          state->cipher->log = &handle;
          state->cacheFile = DecodedPageCache::shared().openFile(name);
        }
      }
    }
  } catch (const std::bad_alloc&) {
    // The inner file is already open, but the outer pMethods is still null, so SQLite will not
    // call xClose; it has to be closed here.
    handle.inner->pMethods->xClose(handle.inner);
    return SQLITE_NOMEM;
  }
  handle.state = state.release();
  handle.base.pMethods = &kDiskMethods;
  return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
  // An in-memory name has no file on disk. Deleting it succeeds without doing anything, vfsAccess
  // answers that it does not exist, and vfsFullPathname leaves it unchanged so that vfsOpen still
  // recognises the prefix.
  if (isMemoryName(name)) return SQLITE_OK;
  return gBase->xDelete(gBase, name, syncDirectory);
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
  if (isMemoryName(name)) {
    *result = 0;
    return SQLITE_OK;
  }
  return gBase->xAccess(gBase, name, flags, result);
}

int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  if (isMemoryName(name)) {
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
  }
  return gBase->xFullPathname(gBase, name, size, out);
}

// These forwards pass gBase and not the VFS they were called with, since the base methods may read
// data from their own sqlite3_vfs structure, which gVfs does not carry.
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return gBase->xDlOpen(gBase, name); }
void vfsDlError(sqlite3_vfs*, int size, char* out) { gBase->xDlError(gBase, size, out); }
void (*vfsDlSym(sqlite3_vfs*, void* library, const char* symbol))(void) {
  return gBase->xDlSym(gBase, library, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* library) { gBase->xDlClose(gBase, library); }
int vfsRandomness(sqlite3_vfs*, int size, char* out) {
  return gBase->xRandomness(gBase, size, out);
}
int vfsSleep(sqlite3_vfs*, int microseconds) { return gBase->xSleep(gBase, microseconds); }
int vfsCurrentTime(sqlite3_vfs*, double* now) { return gBase->xCurrentTime(gBase, now); }
int vfsGetLastError(sqlite3_vfs*, int size, char* out) {
  return gBase->xGetLastError(gBase, size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
  return gBase->xCurrentTimeInt64(gBase, now);
}
int vfsSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
  return gBase->xSetSystemCall(gBase, name, call);
}
sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs*, const char* name) {
  return gBase->xGetSystemCall(gBase, name);
}
const char* vfsNextSystemCall(sqlite3_vfs*, const char* name) {
  return gBase->xNextSystemCall(gBase, name);
}

sqlite3_vfs gVfs;

// Run by SQLite on every new connection.
int setUpConnection(sqlite3* db, char** errorMessage, const sqlite3_api_routines*) {
  // Temporary tables and indexes stay in memory because files that are neither database, log nor
  // journal are written as they are, without the cipher. An error returned here makes SQLite fail
  // the opening of the connection.
  int rc = sqlite3_exec(db, "PRAGMA temp_store = MEMORY; PRAGMA recursive_triggers = OFF;", nullptr,
                        nullptr, errorMessage);
  if (rc != SQLITE_OK) return rc;
  return registerExportFunction(db);
}

std::string canonicalPath(const std::string& path) {
  // One byte more than mxPathname leaves room for the terminating zero; the string is cut back to
  // its real length below.
  std::string full(static_cast<std::size_t>(gBase->mxPathname) + 1, '\0');
  int rc = gBase->xFullPathname(gBase, path.c_str(), static_cast<int>(full.size()), full.data());
  // The low byte is the primary result code. The unix VFS can answer SQLITE_OK_SYMLINK (512) when
  // a link was resolved, and 512 & 0xff is 0, so that still counts as success. On a real error the
  // path is used as given.
  if ((rc & 0xff) != SQLITE_OK) return path;
  full.resize(std::strlen(full.c_str()));
  return full;
}

}  // namespace

KeyRegistration::KeyRegistration(std::string path, std::shared_ptr<CipherKeyEntry> entry)
    : path_(std::move(path)), entry_(std::move(entry)) {}

// Moving a shared_ptr leaves the source null, and a null entry_ means there is nothing to release,
// so exactly one of the two objects takes the registration back.
KeyRegistration::KeyRegistration(KeyRegistration&& other) noexcept
    : path_(std::move(other.path_)), entry_(std::move(other.entry_)) {}

KeyRegistration& KeyRegistration::operator=(KeyRegistration&& other) noexcept {
  if (this != &other) {
    // The registration held so far is taken back first; overwriting entry_ would leave it in the
    // registry with nobody to remove it.
    release();
    path_ = std::move(other.path_);
    entry_ = std::move(other.entry_);
  }
  return *this;
}

KeyRegistration::~KeyRegistration() { release(); }

// May be called repeatedly: entry_ is emptied before the removal, so a second call or the
// destructor returns at once. Connections already open keep their own share of the entry.
void KeyRegistration::release() noexcept {
  if (!entry_) return;
  auto entry = std::move(entry_);
  entry_.reset();
  KeyRegistry::shared().remove(path_, entry);
}

void CipherLayer::install() {
  // If the setup throws, std::call_once does not count it as done, and the next caller tries
  // again. Callers arriving meanwhile wait until it has finished.
  static std::once_flag once;
  std::call_once(once, [] {
    // Made here, so that what is made after the layer (a pool's end of
    // process, database_pool.cpp) is destroyed before the keys.
    KeyRegistry::shared();
    sqlite3_initialize();
    gBase = sqlite3_vfs_find("unix");
    gMemory = sqlite3_vfs_find("memdb");
    // Version 3 is required because gVfs declares it too and forwards the time and system-call
    // methods that came with versions 2 and 3.
    if (gBase == nullptr || gMemory == nullptr || gBase->iVersion < 3) {
      throw CipherError(CipherError::LayerUnavailable{});
    }
    gVfs = sqlite3_vfs{};
    gVfs.iVersion = 3;
    // The same allocation must hold either kind of inner file, so the larger size counts. If the
    // two needed 120 and 40 bytes, each file would get kHandleSize + 120.
    gVfs.szOsFile = kHandleSize + std::max(gBase->szOsFile, gMemory->szOsFile);
    gVfs.mxPathname = gBase->mxPathname;
    gVfs.zName = kVfsName;
    gVfs.xOpen = vfsOpen;
    gVfs.xDelete = vfsDelete;
    gVfs.xAccess = vfsAccess;
    gVfs.xFullPathname = vfsFullPathname;
    gVfs.xDlOpen = vfsDlOpen;
    gVfs.xDlError = vfsDlError;
    gVfs.xDlSym = vfsDlSym;
    gVfs.xDlClose = vfsDlClose;
    gVfs.xRandomness = vfsRandomness;
    gVfs.xSleep = vfsSleep;
    gVfs.xCurrentTime = vfsCurrentTime;
    gVfs.xGetLastError = vfsGetLastError;
    gVfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    gVfs.xSetSystemCall = vfsSetSystemCall;
    gVfs.xGetSystemCall = vfsGetSystemCall;
    gVfs.xNextSystemCall = vfsNextSystemCall;
    // The 1 makes this the default VFS, so connections opened without naming a VFS come through it
    // as well. The automatic extension likewise applies to every connection opened in the process
    // from here on.
    if (sqlite3_vfs_register(&gVfs, 1) != SQLITE_OK ||
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&setUpConnection)) != SQLITE_OK) {
      throw CipherError(CipherError::LayerUnavailable{});
    }
  });
}

const char* CipherLayer::vfsName() { return kVfsName; }

// The key is found only by files opened while the returned object lives, so the caller keeps it
// for as long as new connections to the path are to be keyed.
KeyRegistration CipherLayer::registerKey(const std::string& path, CipherKey key) {
  install();
  std::string canonical = canonicalPath(path);
  auto entry = KeyRegistry::shared().add(canonical, std::move(key));
  return KeyRegistration(std::move(canonical), std::move(entry));
}

int CipherLayer::open(const std::string& path, const CipherKey* key, int flags, sqlite3** db) {
  install();
  // Lives until the function returns, which is long enough because sqlite3_open_v2 opens the
  // database file itself. With a null key the path may still be keyed by a registration held
  // elsewhere.
  KeyRegistration registration;
  if (key != nullptr) registration = registerKey(path, key->copy());
  return sqlite3_open_v2(path.c_str(), db, flags, kVfsName);
}

int CipherLayer::openMemory(sqlite3** db) {
  install();
  // Gives each in-memory database in the process a name of its own: the first is
  // ":tallyfern-memory:0", the next ends in 1. The prefix is what sends it to gMemory in vfsOpen.
  static std::atomic<std::uint64_t> counter{0};
  std::string name = kMemoryPrefix + std::to_string(counter.fetch_add(1));
  return sqlite3_open_v2(name.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kVfsName);
}

int CipherLayer::attach(sqlite3* db, const std::string& path, const std::string& schema,
                        const CipherKey* key) {
  install();
  // Has to outlive sqlite3_step below, because the attached file is opened, and its key looked up,
  // only when the statement runs.
  KeyRegistration registration;
  if (key != nullptr) registration = registerKey(path, key->copy());
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS ?2", -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  // Path and schema are bound as values, so quotes or other special characters in them need no
  // escaping.
  sqlite3_bind_text(statement, 1, path.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
  // The result is not checked here because sqlite3_finalize returns the error of the last step,
  // and it releases the statement in either case.
  sqlite3_step(statement);
  return sqlite3_finalize(statement);
}

}  // namespace coffer
