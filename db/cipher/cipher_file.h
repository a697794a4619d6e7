// The per-file state of the encryption layer: the key entry a file shares,
// the cipher state of an open database with its WAL and journal, and the
// handle the VFS wraps around each file. Shared by the VFS and its page I/O.
#pragma once

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "db/cipher/cipher_key.h"
#include "db/cipher/page_codec.h"

namespace coffer {

// A key shared by the connections that opened a file with it, with the page
// keys already derived for each salt met, so a pool of connections stretches
// a passphrase once.
struct CipherKeyEntry {
  explicit CipherKeyEntry(CipherKey k) : key(std::move(k)) {}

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

namespace cipher_file {

constexpr sqlite3_int64 kPage = static_cast<sqlite3_int64>(kCipherPageSize);
constexpr sqlite3_int64 kWalHeaderSize = 32;
constexpr sqlite3_int64 kWalFrameHeaderSize = 24;
constexpr sqlite3_int64 kWalFrameSize = kWalFrameHeaderSize + kPage;
// Rollback journal headers start on sector boundaries (512 bytes at least);
// a record's page image never does, as it follows a 4-byte page number.
constexpr sqlite3_int64 kJournalHeaderAlignment = 512;

inline std::uint32_t bigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

inline int readRaw(sqlite3_file* file, void* buffer, sqlite3_int64 amount, sqlite3_int64 offset) {
  return file->pMethods->xRead(file, buffer, static_cast<int>(amount), offset);
}

inline int writeRaw(sqlite3_file* file, const void* buffer, sqlite3_int64 amount, sqlite3_int64 offset) {
  return file->pMethods->xWrite(file, buffer, static_cast<int>(amount), offset);
}

inline std::optional<sqlite3_int64> sizeOf(sqlite3_file* file) {
  sqlite3_int64 size = 0;
  if (file->pMethods->xFileSize(file, &size) != SQLITE_OK) return std::nullopt;
  return size;
}

inline std::optional<std::uint32_t> pageNumberAt(sqlite3_file* file, sqlite3_int64 offset) {
  std::uint8_t bytes[4];
  if (readRaw(file, bytes, sizeof bytes, offset) != SQLITE_OK) return std::nullopt;
  return bigEndian32(bytes);
}

// The key state of one open database file, shared with its WAL and journal.
class DatabaseCipher {
 public:
  DatabaseCipher(sqlite3_file* file, std::shared_ptr<CipherKeyEntry> key)
      : file_(file), key_(std::move(key)) {}
  DatabaseCipher(const DatabaseCipher&) = delete;
  DatabaseCipher& operator=(const DatabaseCipher&) = delete;
  ~DatabaseCipher() { OPENSSL_cleanse(scratch_.data(), scratch_.size()); }

  bool keyed() const noexcept { return key_ != nullptr; }
  const std::shared_ptr<CipherKeyEntry>& key() const noexcept { return key_; }
  void setKey(std::shared_ptr<CipherKeyEntry> key) {
    key_ = std::move(key);
    salt_.reset();
    codec_.reset();
    proven_ = false;
  }
  std::uint8_t* scratch() noexcept { return scratch_.data(); }

  // Checks and decrypts a stored page in place. Page 1 carries the salt.
  bool decode(std::uint32_t pageNumber, std::uint8_t* page) {
    if (pageNumber == 1) {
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
    std::array<std::uint8_t, kCipherPageSize> page;
    bool opened = readRaw(file_, page.data(), kPage, 0) == SQLITE_OK && decode(1, page.data());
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
    if (plainConfirmed_) return true;
    std::uint8_t head[kCipherSaltSize];
    int rc = readRaw(file_, head, sizeof head, 0);
    if (rc == SQLITE_OK) {
      plainConfirmed_ = isPlainDatabaseMagic(head);
      return plainConfirmed_;
    }
    return rc == SQLITE_IOERR_SHORT_READ && sizeOf(file_) == sqlite3_int64{0};
  }

  // Pages this connection writes prove its keys as well as pages it reads.
  bool encode(std::uint32_t pageNumber, const std::uint8_t* plain, std::uint8_t* out) {
    if (!saltForWrite() || !codec_->encode(pageNumber, plain, out, *salt_)) return false;
    proven_ = true;
    return true;
  }

  // Set once the file has been read or written through SQLite's pages; the
  // key can no longer change from then on.
  bool inUse = false;

 private:
  bool useSalt(const CipherSalt& salt) {
    if (salt_ == salt && codec_) return true;
    // A key that names its salt opens only the file with that salt.
    if (key_->key.salt() && *key_->key.salt() != salt) return false;
    try {
      PageKeys keys = key_->keysFor(salt);
      if (!codec_) codec_ = std::make_unique<PageCodec>();
      codec_->setKeys(keys);
      salt_ = salt;
      proven_ = false;
      return true;
    } catch (...) {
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

  bool saltForWrite() {
    if (salt_ && codec_) return true;
    std::uint8_t head[kCipherSaltSize];
    int rc = readRaw(file_, head, sizeof head, 0);
    CipherSalt salt;
    if (rc == SQLITE_OK) {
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


enum class Role { database, wal, journal, other, memory };

struct FileState {
  Role role = Role::other;
  std::shared_ptr<DatabaseCipher> cipher;
  // WAL only: the frame whose header this handle wrote last, and its page.
  sqlite3_int64 headerOffset = -1;
  std::uint32_t headerPage = 0;
};

// What SQLite allocates for each file: our header, then the wrapped file.
struct FileHandle {
  sqlite3_file base;
  sqlite3_file* inner;
  FileState* state;
};
constexpr int kHandleSize = static_cast<int>((sizeof(FileHandle) + 15) & ~std::size_t{15});

inline FileHandle& handleOf(sqlite3_file* file) { return *reinterpret_cast<FileHandle*>(file); }
inline sqlite3_file* innerOf(sqlite3_file* file) { return handleOf(file).inner; }

inline bool cipherActive(const FileHandle& handle) {
  return handle.state->cipher && handle.state->cipher->keyed();
}


// Page I/O of each kind of file (db/cipher_page_io.cpp).
int readDatabase(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset);
int writeDatabase(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset);
int readWal(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset);
int writeWal(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset);
int readJournal(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset);
int writeJournal(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset);

}  // namespace cipher_file
}  // namespace coffer
