/*
 * Puts a SQLite VFS over the unix and memdb ones that encrypts page images on their way to disk
 * and decrypts them on the way back. CipherLayer registers a key for a path; vfsOpen() looks it up
 * and gives the database file a DatabaseCipher, which its log and journal then share. The read and
 * write functions split requests into page images, find each page's number and pass both to that
 * cipher. install() must run before anything that uses gBase or gMemory.
 */
#include "db/cipher_vfs.h"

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

#include "db/cipher_export.h"
#include "db/page_codec.h"

namespace coffer {

// A key shared by the connections that opened a file with it, with the page
// keys already derived for each salt met, so a pool of connections stretches
// a passphrase once.
struct CipherKeyEntry {
  explicit CipherKeyEntry(CipherKey k) : key(std::move(k)) {}

  // The lock is held through the derivation, so a second connection that meets the same salt waits
  // and then finds the keys instead of deriving them again. Callers get a copy, which stays valid
  // when the list grows.
  PageKeys keysFor(const CipherSalt& salt) {
    std::lock_guard lock(mutex);
    for (const auto& [known, keys] : derived) {
      if (known == salt) return keys;
    }
    PageKeys keys = key.derive(salt);
    derived.emplace_back(salt, keys);
    return keys;
  }

  CipherKey key;
  std::mutex mutex;
  std::vector<std::pair<CipherSalt, PageKeys>> derived;
};

namespace {

constexpr const char* kVfsName = "tallyfern-cipher";
constexpr const char* kMemoryPrefix = ":tallyfern-memory:";

// Signed and 64 bits wide like SQLite's file offsets, so the range arithmetic below mixes in no
// unsigned values.
constexpr sqlite3_int64 kPage = static_cast<sqlite3_int64>(kCipherPageSize);
constexpr sqlite3_int64 kWalHeaderSize = 32;
constexpr sqlite3_int64 kWalFrameHeaderSize = 24;
// 24 + 4096 = 4120 bytes, so frame n, counted from 0, starts at 32 + 4120n: frame 0 at 32 with its
// page at 56, frame 1 at 4152.
constexpr sqlite3_int64 kWalFrameSize = kWalFrameHeaderSize + kPage;
// Rollback journal headers start on sector boundaries (512 bytes at least);
// a record's page image never does, as it follows a 4-byte page number.
constexpr sqlite3_int64 kJournalHeaderAlignment = 512;

// The wrapped VFSes, found by install() and needed by the VFS functions below.
sqlite3_vfs* gBase = nullptr;
sqlite3_vfs* gMemory = nullptr;

// Compares the prefix only, so the number that openMemory() appends, or a suffix after it, still
// leaves a memory name.
bool isMemoryName(const char* name) {
  return name != nullptr && std::strncmp(name, kMemoryPrefix, std::strlen(kMemoryPrefix)) == 0;
}

// Bytes 00 00 10 00 give 4096. Each byte is widened before its shift, as a uint8_t would be
// promoted to a signed int.
std::uint32_t bigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

int readRaw(sqlite3_file* file, void* buffer, sqlite3_int64 amount, sqlite3_int64 offset) {
  return file->pMethods->xRead(file, buffer, static_cast<int>(amount), offset);
}

int writeRaw(sqlite3_file* file, const void* buffer, sqlite3_int64 amount, sqlite3_int64 offset) {
  return file->pMethods->xWrite(file, buffer, static_cast<int>(amount), offset);
}

// Empty when the size cannot be read. Comparing that with 0 gives false, so an unknown size does
// not pass for an empty file.
std::optional<sqlite3_int64> sizeOf(sqlite3_file* file) {
  sqlite3_int64 size = 0;
  if (file->pMethods->xFileSize(file, &size) != SQLITE_OK) return std::nullopt;
  return size;
}

std::optional<std::uint32_t> pageNumberAt(sqlite3_file* file, sqlite3_int64 offset) {
  std::uint8_t bytes[4];
  if (readRaw(file, bytes, sizeof bytes, offset) != SQLITE_OK) return std::nullopt;
  return bigEndian32(bytes);
}

// The key state of one open database file, shared with its WAL and journal.
class DatabaseCipher {
 public:
  // The file is the wrapped database file, borrowed and not owned. The key may be null: the
  // connection then has none until setKey().
  DatabaseCipher(sqlite3_file* file, std::shared_ptr<CipherKeyEntry> key)
      : file_(file), key_(std::move(key)) {}
  DatabaseCipher(const DatabaseCipher&) = delete;
  DatabaseCipher& operator=(const DatabaseCipher&) = delete;
  // The buffer may still hold a decrypted page.
  ~DatabaseCipher() { OPENSSL_cleanse(scratch_.data(), scratch_.size()); }

  bool keyed() const noexcept { return key_ != nullptr; }
  const std::shared_ptr<CipherKeyEntry>& key() const noexcept { return key_; }
  // Salt, codec and proof belong to the old key and go with it; the next page read or written
  // finds the salt again.
  void setKey(std::shared_ptr<CipherKeyEntry> key) {
    key_ = std::move(key);
    salt_.reset();
    codec_.reset();
    proven_ = false;
  }
  // One page of working space for the database, log and journal handles together, so its contents
  // last only until the next use through any of them.
  std::uint8_t* scratch() noexcept { return scratch_.data(); }

  // Checks and decrypts a stored page in place. Page 1 carries the salt.
  bool decode(std::uint32_t pageNumber, std::uint8_t* page) {
    if (pageNumber == 1) {
      // A plain file has the magic where the salt would be; taking it for a salt would only cost a
      // key derivation.
      if (isPlainDatabaseMagic(page)) return false;
      CipherSalt salt;
      std::memcpy(salt.data(), page, salt.size());
      if (!useSalt(salt)) return false;
    } else if (!knowSalt()) {
      return false;
    }
    if (!codec_->decode(pageNumber, page, page)) return false;
    proven_ = true;
    return true;
  }

  // True once these keys have opened a page; otherwise tries page 1 of the
  // database file, then the first page image of `journal` if given. A log or
  // journal page that fails under keys not proven means a wrong key, not a
  // write cut short by a crash.
  bool keysProven(sqlite3_file* journal = nullptr) {
    if (proven_) return true;
    // Holds plain text after a successful decode, hence the cleanse before returning.
    std::array<std::uint8_t, kCipherPageSize> page;
    bool opened = readRaw(file_, page.data(), kPage, 0) == SQLITE_OK && decode(1, page.data());
    // A crash can leave page 1 damaged while the journal still holds a good image, and that proves
    // the key as well.
    if (!opened && journal != nullptr) {
      // A journal header records its sector size; the first record follows.
      std::uint8_t sector[4];
      if (readRaw(journal, sector, sizeof sector, 20) == SQLITE_OK) {
        const sqlite3_int64 record = bigEndian32(sector);
        auto pageNumber = pageNumberAt(journal, record);
        opened = pageNumber && readRaw(journal, page.data(), kPage, record + 4) == SQLITE_OK &&
                 decode(*pageNumber, page.data());
      }
    }
    OPENSSL_cleanse(page.data(), page.size());
    return opened;
  }

  // A journal is read under keys that open the database, or for a database
  // file with nothing in it yet.
  bool mayUseJournal(sqlite3_file* journal) {
    return proven_ || sizeOf(file_) == sqlite3_int64{0} || keysProven(journal);
  }

  // For a connection without a key: whether the database file is plain (or
  // still empty), so that its log and journal may be read as they are.
  bool databaseIsPlain() {
    // Only a positive answer is remembered: an empty file may still become an encrypted one, so it
    // is looked at again each time.
    if (plainConfirmed_) return true;
    std::uint8_t head[kCipherSaltSize];
    int rc = readRaw(file_, head, sizeof head, 0);
    if (rc == SQLITE_OK) {
      plainConfirmed_ = isPlainDatabaseMagic(head);
      return plainConfirmed_;
    }
    // A file of a few bytes also reads short, but its size is not 0, so it does not count as
    // plain.
    return rc == SQLITE_IOERR_SHORT_READ && sizeOf(file_) == sqlite3_int64{0};
  }

  // Pages this connection writes prove its keys as well as pages it reads.
  bool encode(std::uint32_t pageNumber, const std::uint8_t* plain, std::uint8_t* out) {
    // saltForWrite() has to come first, as it sets the salt_ and codec_ that the rest of the
    // condition uses.
    if (!saltForWrite() || !codec_->encode(pageNumber, plain, out, *salt_)) return false;
    proven_ = true;
    return true;
  }

  // Set once the file has been read or written through SQLite's pages; the
  // key can no longer change from then on.
  bool inUse = false;

 private:
  bool useSalt(const CipherSalt& salt) {
    // The usual case when page 1 is read again: same salt, so nothing is derived and the proof
    // stays.
    if (salt_ == salt && codec_) return true;
    // A key that names its salt opens only the file with that salt.
    if (key_->key.salt() && *key_->key.salt() != salt) return false;
    try {
      PageKeys keys = key_->keysFor(salt);
      if (!codec_) codec_ = std::make_unique<PageCodec>();
      codec_->setKeys(keys);
      salt_ = salt;
      // The new keys have opened nothing yet, so proof won under other keys does not count for
      // them.
      proven_ = false;
      return true;
    } catch (...) {
      // A failed setKeys() leaves the codec without keys, and salt_ may still name the old ones.
      // With both gone, the next call starts afresh.
      codec_.reset();
      salt_.reset();
      return false;
    }
  }

  // SQLite reads page 1 first in every transaction, so the salt is known by
  // then; the file's first bytes are the fallback.
  bool knowSalt() {
    if (salt_ && codec_) return true;
    std::uint8_t head[kCipherSaltSize];
    if (readRaw(file_, head, sizeof head, 0) != SQLITE_OK || isPlainDatabaseMagic(head)) {
      return false;
    }
    CipherSalt salt;
    std::memcpy(salt.data(), head, salt.size());
    return useSalt(salt);
  }

  // Picks the salt for pages to be written. An existing file's salt comes from its first bytes; a
  // new file gets the one its key names, or a random one. The choice stays in salt_, so pages
  // written ahead of page 1 use the salt that page 1 will carry.
  bool saltForWrite() {
    if (salt_ && codec_) return true;
    std::uint8_t head[kCipherSaltSize];
    int rc = readRaw(file_, head, sizeof head, 0);
    CipherSalt salt;
    if (rc == SQLITE_OK) {
      // Encrypted pages are not mixed into a plain database.
      if (isPlainDatabaseMagic(head)) return false;
      std::memcpy(salt.data(), head, salt.size());
    } else if (rc == SQLITE_IOERR_SHORT_READ) {
      // A new file. Until page 1 is written, a page 1 read elsewhere (a
      // concurrent creator's WAL) replaces this salt.
      if (key_->key.salt()) {
        salt = *key_->key.salt();
      } else if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
        return false;
      }
    } else {
      return false;
    }
    return useSalt(salt);
  }

  sqlite3_file* file_;
  std::shared_ptr<CipherKeyEntry> key_;
  std::optional<CipherSalt> salt_;
  std::unique_ptr<PageCodec> codec_;
  bool proven_ = false;
  bool plainConfirmed_ = false;
  alignas(16) std::array<std::uint8_t, kCipherPageSize> scratch_{};
};

// Paths with a key registered for them.
class KeyRegistry {
 public:
  static KeyRegistry& shared() {
    static KeyRegistry registry;
    return registry;
  }

  // An equal key still in use for the path shares its entry, so the page keys already derived
  // serve the new registration too. A different key gets an entry of its own, and lookup() prefers
  // the one added last.
  std::shared_ptr<CipherKeyEntry> add(const std::string& path, CipherKey key) {
    std::lock_guard lock(mutex_);
    // Sweeps out paths that have neither a registration nor a connection left. The next position
    // is taken first, because erasing a map element invalidates the iterator to it.
    for (auto slot = slots_.begin(); slot != slots_.end();) {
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

  void remove(const std::string& path, const std::shared_ptr<CipherKeyEntry>& entry) {
    std::lock_guard lock(mutex_);
    auto found = slots_.find(path);
    if (found == slots_.end()) return;
    auto& registered = found->second.registered;
    // Searches from the back: if one entry was registered twice, the later registration goes and
    // the order of the others stays.
    auto position = std::find(registered.rbegin(), registered.rend(), entry);
    // Turns the reverse position into the forward iterator of the same element. With three
    // elements and a match at the last, position is rbegin(), and next(rbegin()).base() points to
    // index 2.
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
    // Held weakly: a connection keeps the entry alive after its registration ends, and add() can
    // then still find and share it.
    found->second.live = entry;
    return entry;
  }

 private:
  // Entries in registered are owned and may be looked up; live only watches the one added or
  // looked up last. The slot may go when the first is empty and the second has expired.
  struct Slot {
    std::vector<std::shared_ptr<CipherKeyEntry>> registered;
    std::weak_ptr<CipherKeyEntry> live;
  };

  void dropIfUnused(std::map<std::string, Slot>::iterator slot) {
    if (slot->second.registered.empty() && slot->second.live.expired()) slots_.erase(slot);
  }

  std::mutex mutex_;
  std::map<std::string, Slot> slots_;
};

enum class Role { database, wal, journal, other, memory };

// Belongs to one open file and is freed by fileClose(). The cipher is set for the roles database,
// wal and journal, and null for the other two.
struct FileState {
  Role role = Role::other;
  std::shared_ptr<DatabaseCipher> cipher;
  // WAL only: the frame whose header this handle wrote last, and its page.
  sqlite3_int64 headerOffset = -1;
  std::uint32_t headerPage = 0;
};

// What SQLite allocates for each file: our header, then the wrapped file.
struct FileHandle {
  // Has to stay first: SQLite passes a pointer to this member, and handleOf() casts it back to the
  // whole struct.
  sqlite3_file base;
  sqlite3_file* inner;
  FileState* state;
};
// Rounded up to a multiple of 16 so that the wrapped file behind it is aligned: with 8-byte
// pointers, (24 + 15) & ~15 = 32.
constexpr int kHandleSize = static_cast<int>((sizeof(FileHandle) + 15) & ~std::size_t{15});

FileHandle& handleOf(sqlite3_file* file) { return *reinterpret_cast<FileHandle*>(file); }
sqlite3_file* innerOf(sqlite3_file* file) { return handleOf(file).inner; }

bool cipherActive(const FileHandle& handle) {
  return handle.state->cipher && handle.state->cipher->keyed();
}

// ---- database file --------------------------------------------------------

int showLayoutHeader(std::uint8_t* out, int amount) {
  // The amount is at most 100, the size of the layout header: readDatabase() checks that before it
  // calls readHeader().
  std::memcpy(out, layoutDatabaseHeader().data(), static_cast<std::size_t>(amount));
  return SQLITE_OK;
}

// SQLite reads the first 100 bytes when it opens a file, for the page size
// and the reserve. A file that is empty or not yet readable (still to be
// keyed, or under a wrong key) shows the layout header; a wrong key then
// fails at the first real read of page 1, as with any unreadable file.
int readHeader(FileHandle& handle, std::uint8_t* out, int amount) {
  DatabaseCipher& cipher = *handle.state->cipher;
  sqlite3_file* file = handle.inner;
  if (!cipher.keyed()) {
    int rc = readRaw(file, out, amount, 0);
    if (rc == SQLITE_IOERR_SHORT_READ && sizeOf(file) == sqlite3_int64{0}) {
      return showLayoutHeader(out, amount);
    }
    if (rc == SQLITE_OK && amount >= 16 && !isPlainDatabaseMagic(out)) {
      return showLayoutHeader(out, amount);
    }
    return rc;
  }
  std::uint8_t* page = cipher.scratch();
  // The MAC covers the page to its end, so all 4096 bytes are needed even for a request of 100.
  int rc = readRaw(file, page, kPage, 0);
  if (rc == SQLITE_OK && cipher.decode(1, page)) {
    std::memcpy(out, page, static_cast<std::size_t>(amount));
    return SQLITE_OK;
  }
  if (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) return showLayoutHeader(out, amount);
  return rc;
}

int readDatabase(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset) {
  // A read of page 1 as a page asks for more than 100 bytes and takes the path below, where a
  // wrong key gives SQLITE_NOTADB.
  if (offset == 0 && amount <= static_cast<int>(kDatabaseHeaderSize)) {
    return readHeader(handle, out, amount);
  }
  DatabaseCipher& cipher = *handle.state->cipher;
  sqlite3_file* file = handle.inner;
  if (!cipher.keyed()) {
    int rc = readRaw(file, out, amount, offset);
    if (rc == SQLITE_OK) cipher.inUse = true;
    return rc;
  }
  const sqlite3_int64 end = offset + amount;
  bool beyondEnd = false;
  // Walks the pages that the range touches. For 16 bytes at offset 24, start is 0, low 24 and high
  // 40: page 1 is decrypted in scratch() and only those 16 bytes are copied. A page wholly inside
  // the range is decrypted in the caller's buffer, without a copy.
  for (sqlite3_int64 start = offset / kPage * kPage; start < end; start += kPage) {
    const bool whole = start >= offset && start + kPage <= end;
    std::uint8_t* page = whole ? out + (start - offset) : cipher.scratch();
    const sqlite3_int64 low = std::max(offset, start);
    const sqlite3_int64 high = std::min(end, start + kPage);
    int rc = readRaw(file, page, kPage, start);
    if (rc == SQLITE_IOERR_SHORT_READ) {
      // Zeroed before the cause is known, so the caller's buffer holds no part of a stored page in
      // either case.
      std::memset(out + (low - offset), 0, static_cast<std::size_t>(high - low));
      auto size = sizeOf(file);
      if (!size || *size > start) return SQLITE_NOTADB;  // a page cut short
      beyondEnd = true;  // past the end of the file: zeros, as SQLite expects
      continue;
    }
    if (rc != SQLITE_OK) return rc;
    // Page numbers count from 1: start 8192 is page 3. On failure the range is zeroed, so no
    // ciphertext is handed on as content.
    if (!cipher.decode(static_cast<std::uint32_t>(start / kPage + 1), page)) {
      std::memset(out + (low - offset), 0, static_cast<std::size_t>(high - low));
      return SQLITE_NOTADB;
    }
    if (!whole) {
      std::memcpy(out + (low - offset), page + (low - start), static_cast<std::size_t>(high - low));
    }
  }
  cipher.inUse = true;
  return beyondEnd ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

int writeDatabase(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset) {
  DatabaseCipher& cipher = *handle.state->cipher;
  sqlite3_file* file = handle.inner;
  if (!cipher.keyed()) {
    int rc = writeRaw(file, in, amount, offset);
    if (rc == SQLITE_OK) cipher.inUse = true;
    return rc;
  }
  // Part of a page cannot be encrypted alone, as the cipher chains its blocks and the MAC covers
  // them all.
  if (offset % kPage != 0 || amount % kPage != 0) return SQLITE_IOERR_WRITE;
  for (sqlite3_int64 done = 0; done < amount; done += kPage) {
    const auto pageNumber = static_cast<std::uint32_t>((offset + done) / kPage + 1);
    // Encrypted into scratch(), because the input is SQLite's own buffer and has to stay plain. If
    // a later page fails, those before it are already written.
    if (!cipher.encode(pageNumber, in + done, cipher.scratch())) return SQLITE_IOERR_WRITE;
    int rc = writeRaw(file, cipher.scratch(), kPage, offset + done);
    if (rc != SQLITE_OK) return rc;
  }
  cipher.inUse = true;
  return SQLITE_OK;
}

// ---- write-ahead log --------------------------------------------------------
// A WAL is a 32-byte header, then frames of a 24-byte header (page number
// first, big-endian) and one page image. Only page images are encrypted.

int readWal(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset) {
  DatabaseCipher& cipher = *handle.state->cipher;
  sqlite3_file* file = handle.inner;
  int rc = readRaw(file, out, amount, offset);
  if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
  const sqlite3_int64 end = offset + amount;
  sqlite3_int64 valid = end;
  // The file ends inside the range: what lies from valid on is zero fill and not log content. An
  // unknown size counts as 0, so no whole page is then taken as present.
  if (rc == SQLITE_IOERR_SHORT_READ) valid = std::min(end, sizeOf(file).value_or(0));
  // The log header is stored plain, so a read that stays within its 32 bytes is done.
  if (end <= kWalHeaderSize) return rc;
  const sqlite3_int64 first = std::max(offset, kWalHeaderSize);
  // Starts at the frame that holds the first byte after the log header. For 4096 bytes at offset
  // 56 that is 32 + 24 / 4120 * 4120 = 32, frame 0, whose page runs from 56 to 4152.
  for (sqlite3_int64 frame =
           kWalHeaderSize + (first - kWalHeaderSize) / kWalFrameSize * kWalFrameSize;
       frame < end; frame += kWalFrameSize) {
    const sqlite3_int64 pageStart = frame + kWalFrameHeaderSize;
    const sqlite3_int64 pageEnd = pageStart + kPage;
    // Nothing of this page image was asked for, as when the read ends inside the frame header.
    if (pageEnd <= offset || pageStart >= end) continue;
    // A whole page can be decrypted in the caller's buffer. SQLite's normal read of a page from
    // the log asks for the image alone, so there wholePage is true and wholeFrame false, and a
    // failure is reported.
    const bool wholeFrame = frame >= offset && pageEnd <= end;
    const bool wholePage = pageStart >= offset && pageEnd <= end;
    const sqlite3_int64 low = std::max(offset, pageStart);
    const sqlite3_int64 high = std::min(end, pageEnd);
    bool decoded = false;
    // A whole page that runs past the end of the file is incomplete and is not tried. For a
    // partial request the full page is read from the file first, so it is tried in any case.
    if (pageEnd <= valid || !wholePage) {
      // The page number is in the caller's buffer when the frame starts inside the range, and
      // otherwise comes from the file.
      std::optional<std::uint32_t> pageNumber =
          frame >= offset ? std::optional(bigEndian32(out + (frame - offset)))
                          : pageNumberAt(file, frame);
      std::uint8_t* page = wholePage ? out + (pageStart - offset) : cipher.scratch();
      bool loaded = wholePage || readRaw(file, page, kPage, pageStart) == SQLITE_OK;
      decoded = pageNumber && loaded && cipher.decode(*pageNumber, page);
      if (decoded && !wholePage) {
        std::memcpy(out + (low - offset), page + (low - pageStart),
                    static_cast<std::size_t>(high - low));
      }
    }
    if (!decoded) {
      std::memset(out + (low - offset), 0, static_cast<std::size_t>(high - low));
      // Reading whole frames is how SQLite recovers a log: a frame torn by a
      // crash is left for its checksum to reject. Under an unproven key the
      // recovery must fail instead, or SQLite would drop the log.
      if (!wholeFrame || !cipher.keysProven()) return SQLITE_NOTADB;
    }
  }
  return rc;
}

// Cuts a write at the borders of log header, frame headers and page images. Headers go out as
// given and images encrypted, whether SQLite sends them in one call or in several.
int writeWal(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset) {
  FileState& state = *handle.state;
  DatabaseCipher& cipher = *state.cipher;
  sqlite3_file* file = handle.inner;
  const sqlite3_int64 end = offset + amount;
  sqlite3_int64 position = offset;
  while (position < end) {
    const std::uint8_t* source = in + (position - offset);
    if (position < kWalHeaderSize) {
      const sqlite3_int64 length = std::min(end, kWalHeaderSize) - position;
      int rc = writeRaw(file, source, length, position);
      if (rc != SQLITE_OK) return rc;
      position += length;
      continue;
    }
    const sqlite3_int64 frame =
        kWalHeaderSize + (position - kWalHeaderSize) / kWalFrameSize * kWalFrameSize;
    if (position < frame + kWalFrameHeaderSize) {
      const sqlite3_int64 length = std::min(end, frame + kWalFrameHeaderSize) - position;
      int rc = writeRaw(file, source, length, position);
      if (rc != SQLITE_OK) return rc;
      // Saves reading the number back for the image that follows. A header for page 7 written at
      // 32 sets headerOffset to 32 and headerPage to 7; the image at 56 belongs to frame 32 and so
      // finds them.
      if (position == frame && length >= 4) {
        state.headerOffset = frame;
        state.headerPage = bigEndian32(source);
      }
      position += length;
      continue;
    }
    // SQLite writes a frame's page image whole.
    if (position != frame + kWalFrameHeaderSize || end - position < kPage) {
      return SQLITE_IOERR_WRITE;
    }
    // If this handle did not write the frame's header last, the number is read from the file,
    // where the header must already be.
    std::optional<std::uint32_t> pageNumber =
        state.headerOffset == frame ? std::optional(state.headerPage) : pageNumberAt(file, frame);
    if (!pageNumber || !cipher.encode(*pageNumber, source, cipher.scratch())) {
      return SQLITE_IOERR_WRITE;
    }
    int rc = writeRaw(file, cipher.scratch(), kPage, position);
    if (rc != SQLITE_OK) return rc;
    position += kPage;
  }
  return SQLITE_OK;
}

// ---- rollback journal -----------------------------------------------------
// Records are a 4-byte page number, the page image and a checksum; SQLite
// reads and writes each part on its own.

bool isJournalPage(int amount, sqlite3_int64 offset) {
  // A record is 4 + 4096 + 4 = 4104 bytes. With the first at 512, images start at 516, 4620 and so
  // on, each 4 past a multiple of 8 and so never on a 512-byte boundary.
  return amount == kPage && offset >= 4 && offset % kJournalHeaderAlignment != 0;
}

int readJournal(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset) {
  DatabaseCipher& cipher = *handle.state->cipher;
  // Rolling back starts with cutting the database file to its old size: not
  // under a key that cannot read this database.
  if (!cipher.mayUseJournal(handle.inner)) return SQLITE_NOTADB;
  int rc = readRaw(handle.inner, out, amount, offset);
  // Journal headers, page numbers and checksums are stored plain and are returned as read.
  if (rc != SQLITE_OK || !isJournalPage(amount, offset)) return rc;
  auto pageNumber = pageNumberAt(handle.inner, offset - 4);
  if (!pageNumber || !cipher.decode(*pageNumber, out)) {
    // A record cut short is left for its checksum to end the rollback.
    std::memset(out, 0, static_cast<std::size_t>(amount));
  }
  return SQLITE_OK;
}

int writeJournal(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset) {
  if (!isJournalPage(amount, offset)) return writeRaw(handle.inner, in, amount, offset);
  DatabaseCipher& cipher = *handle.state->cipher;
  // The number has to be in the file already, in the 4 bytes before the image; SQLite writes the
  // parts of a record in that order.
  auto pageNumber = pageNumberAt(handle.inner, offset - 4);
  if (!pageNumber || !cipher.encode(*pageNumber, in, cipher.scratch())) return SQLITE_IOERR_WRITE;
  return writeRaw(handle.inner, cipher.scratch(), amount, offset);
}

// ---- PRAGMA ---------------------------------------------------------------

int pragmaAnswer(char** arguments, const char* text, int rc) {
  arguments[0] = sqlite3_mprintf("%s", text);
  return rc;
}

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
  // SQLite may hold pages in its cache that were read under the present key, and another one would
  // not fit them.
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
  // Has to come before isUnsupportedCipherSetting(), whose cipher_ prefix matches this name too.
  // In the same way rekey and hexrekey are answered first to get their own message.
  if (sqlite3_stricmp(name, "cipher_version") == 0) {
    return pragmaAnswer(arguments, kCipherVersionText, SQLITE_OK);
  }
  if (sqlite3_stricmp(name, "key") == 0) {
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

int fileClose(sqlite3_file* file) {
  FileHandle& handle = handleOf(file);
  int rc = SQLITE_OK;
  // The wrapped file is closed first and the state freed whatever the result. The cipher itself
  // lives on while another handle shares it.
  if (handle.inner->pMethods) rc = handle.inner->pMethods->xClose(handle.inner);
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
  // Reached by memory databases, other files, and the log or journal of a plain or empty database.
  return readRaw(handle.inner, buffer, amount, offset);
}

int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  FileHandle& handle = handleOf(file);
  auto* in = static_cast<const std::uint8_t*>(buffer);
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

// Sizes need no conversion here or in fileSize(): a stored page is as long as a plain one, with IV
// and MAC inside its reserved bytes.
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
  return innerOf(file)->pMethods->xTruncate(innerOf(file), size);
}

int fileSync(sqlite3_file* file, int flags) {
  return innerOf(file)->pMethods->xSync(innerOf(file), flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
  return innerOf(file)->pMethods->xFileSize(innerOf(file), size);
}

int fileLock(sqlite3_file* file, int level) {
  return innerOf(file)->pMethods->xLock(innerOf(file), level);
}

int fileUnlock(sqlite3_file* file, int level) {
  return innerOf(file)->pMethods->xUnlock(innerOf(file), level);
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

// The shared memory holds the log's index, which is page numbers and hash tables without page
// content, so it passes through unencrypted.
int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped) {
  return innerOf(file)->pMethods->xShmMap(innerOf(file), region, size, extend, mapped);
}

int fileShmLock(sqlite3_file* file, int offset, int count, int flags) {
  return innerOf(file)->pMethods->xShmLock(innerOf(file), offset, count, flags);
}

void fileShmBarrier(sqlite3_file* file) { innerOf(file)->pMethods->xShmBarrier(innerOf(file)); }

int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
  return innerOf(file)->pMethods->xShmUnmap(innerOf(file), deleteFlag);
}

// Hands out a pointer into the wrapped file with no step for decryption, which is why only
// kMemoryMethods lists it.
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
  FileHandle& handle = handleOf(file);
  // Stays null until the open has succeeded, because SQLite calls xClose on a file whose pMethods
  // is set, even after a failed open.
  handle.base.pMethods = nullptr;
  // SQLite allocates szOsFile bytes per file; the wrapped VFS's own struct lies behind ours in the
  // same block.
  handle.inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kHandleSize);
  handle.state = nullptr;
  std::unique_ptr<FileState> state;
  try {
    // Allocated before the wrapped open, so that running out of memory here leaves no file to
    // close.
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
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0) {
      state->role = Role::database;
      state->cipher =
          std::make_shared<DatabaseCipher>(handle.inner, KeyRegistry::shared().lookup(name));
    } else if ((flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0 && name != nullptr) {
      // Leads from the name SQLite passed to the database's own handle. The pMethods test comes
      // before handleOf(), as the cast is valid only for a file this VFS opened. If it fails, the
      // role stays other and bytes pass unchanged.
      sqlite3_file* database = sqlite3_database_file_object(name);
      if (database != nullptr && database->pMethods == &kDiskMethods &&
          handleOf(database).state->role == Role::database) {
        state->role = (flags & SQLITE_OPEN_WAL) != 0 ? Role::wal : Role::journal;
        state->cipher = handleOf(database).state->cipher;
      }
    }
  } catch (const std::bad_alloc&) {
    // Our pMethods is still null, so SQLite will not call xClose, and the wrapped file has to be
    // closed here.
    handle.inner->pMethods->xClose(handle.inner);
    return SQLITE_NOMEM;
  }
  handle.state = state.release();
  handle.base.pMethods = &kDiskMethods;
  return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
  // No file on disk belongs to a memory name, so there is nothing to delete; vfsAccess() reports
  // such a name as absent for the same reason.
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
    // Kept as it is: with a directory put in front, isMemoryName() would no longer recognise it in
    // vfsOpen().
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
  }
  return gBase->xFullPathname(gBase, name, size, out);
}

// The calls from here on do not touch page content. They pass gBase in place of this VFS, since
// the wrapped functions may read their own fields through that pointer.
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

// Has static storage because SQLite keeps the pointer after registration.
sqlite3_vfs gVfs;

// Run by SQLite on every new connection.
int setUpConnection(sqlite3* db, char** errorMessage, const sqlite3_api_routines*) {
  // Temporary tables and indices stay in memory, as files of the role other are written without
  // encryption. An error here makes opening the connection fail.
  int rc = sqlite3_exec(db, "PRAGMA temp_store = MEMORY; PRAGMA recursive_triggers = OFF;", nullptr,
                        nullptr, errorMessage);
  if (rc != SQLITE_OK) return rc;
  return registerExportFunction(db);
}

std::string canonicalPath(const std::string& path) {
  std::string full(static_cast<std::size_t>(gBase->mxPathname) + 1, '\0');
  int rc = gBase->xFullPathname(gBase, path.c_str(), static_cast<int>(full.size()), full.data());
  // SQLite may report a path with a symbolic link as SQLITE_OK_SYMLINK, 512, whose low byte is 0
  // and so counts as success. After a real error the path is used as given.
  if ((rc & 0xff) != SQLITE_OK) return path;
  // Cuts off the zero fill, which would make the string differ from the name that lookup() gets.
  full.resize(std::strlen(full.c_str()));
  return full;
}

}  // namespace

KeyRegistration::KeyRegistration(std::string path, std::shared_ptr<CipherKeyEntry> entry)
    : path_(std::move(path)), entry_(std::move(entry)) {}

// The source is left with an empty entry_, so its release() does nothing and the key is taken out
// only once.
KeyRegistration::KeyRegistration(KeyRegistration&& other) noexcept
    : path_(std::move(other.path_)), entry_(std::move(other.entry_)) {}

KeyRegistration& KeyRegistration::operator=(KeyRegistration&& other) noexcept {
  // Without this test, assigning an object to itself would release its registration.
  if (this != &other) {
    release();
    path_ = std::move(other.path_);
    entry_ = std::move(other.entry_);
  }
  return *this;
}

KeyRegistration::~KeyRegistration() { release(); }

void KeyRegistration::release() noexcept {
  if (!entry_) return;
  auto entry = std::move(entry_);
  entry_.reset();
  KeyRegistry::shared().remove(path_, entry);
}

void CipherLayer::install() {
  static std::once_flag once;
  // If this throws, call_once does not count it as done, and the next install() tries again.
  std::call_once(once, [] {
    sqlite3_initialize();
    gBase = sqlite3_vfs_find("unix");
    gMemory = sqlite3_vfs_find("memdb");
    // Version 3 brought the system call functions that are passed on to gBase below.
    if (gBase == nullptr || gMemory == nullptr || gBase->iVersion < 3) {
      throw CipherError(CipherError::LayerUnavailable{});
    }
    gVfs = sqlite3_vfs{};
    gVfs.iVersion = 3;
    // Room for our header and the larger of the two wrapped structs, as one VFS opens both disk
    // and memory files.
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
    // The 1 makes this the default VFS, so connections opened without a VFS name use it too. The
    // auto extension runs setUpConnection() on each new connection in the process, whatever its
    // VFS.
    if (sqlite3_vfs_register(&gVfs, 1) != SQLITE_OK ||
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&setUpConnection)) != SQLITE_OK) {
      throw CipherError(CipherError::LayerUnavailable{});
    }
  });
}

const char* CipherLayer::vfsName() { return kVfsName; }

KeyRegistration CipherLayer::registerKey(const std::string& path, CipherKey key) {
  install();
  // The key must be stored under the full path that SQLite passes to vfsOpen(), or lookup() would
  // miss it.
  std::string canonical = canonicalPath(path);
  auto entry = KeyRegistry::shared().add(canonical, std::move(key));
  return KeyRegistration(std::move(canonical), std::move(entry));
}

int CipherLayer::open(const std::string& path, const CipherKey* key, int flags, sqlite3** db) {
  install();
  // Lives until this function returns, which is long enough: sqlite3_open_v2() opens the file, and
  // its cipher takes a reference of its own. Without a key here, one registered earlier for the
  // path still applies.
  KeyRegistration registration;
  if (key != nullptr) registration = registerKey(path, key->copy());
  return sqlite3_open_v2(path.c_str(), db, flags, kVfsName);
}

int CipherLayer::openMemory(sqlite3** db) {
  install();
  // Gives each call its own name, the prefix with 0, then with 1 and so on, also when several
  // threads call at once.
  static std::atomic<std::uint64_t> counter{0};
  std::string name = kMemoryPrefix + std::to_string(counter.fetch_add(1));
  return sqlite3_open_v2(name.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kVfsName);
}

int CipherLayer::attach(sqlite3* db, const std::string& path, const std::string& schema,
                        const CipherKey* key) {
  install();
  KeyRegistration registration;
  if (key != nullptr) registration = registerKey(path, key->copy());
  sqlite3_stmt* statement = nullptr;
  // Path and schema are bound as parameters, so quotes in them need no escaping. The file is
  // opened, and its key looked up, while the statement runs, with the registration still alive.
  int rc = sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS ?2", -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_bind_text(statement, 1, path.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
  // The result can be dropped here because sqlite3_finalize() returns the error of the last step.
  sqlite3_step(statement);
  return sqlite3_finalize(statement);
}

}  // namespace coffer
