// The per-file state of the encryption layer: the key entry a file shares,
// the cipher state of an open database with its WAL and journal, and the
// handle the VFS wraps around each file. Shared by the VFS and its page I/O.
#pragma once

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "db/cipher/cipher_key.h"
#include "db/cipher/decoded_page_cache.h"
#include "db/cipher/frame_encoders.h"
#include "db/cipher/page_codec.h"
#include "db/cipher/wal_checksum.h"

namespace coffer {

// A key shared by the connections that opened a file with it, with the page
// keys already derived for each salt met, so a pool of connections stretches
// a passphrase once.
struct CipherKeyEntry {
  explicit CipherKeyEntry(CipherKey k) : key(std::move(k)) {}

  // Page keys with the number that stands for them in DecodedPageCache:
  // one per key entry and salt, never used for other keys.
  struct Derived {
    CipherSalt salt;
    PageKeys keys;
    std::uint64_t number = 0;
  };

  Derived keysFor(const CipherSalt& salt) {
    std::lock_guard lock(mutex);
    for (const Derived& known : derived) {
      if (known.salt == salt) return known;
    }
    static std::atomic<std::uint64_t> numbers{0};
    derived.push_back(Derived{salt, key.derive(salt), numbers.fetch_add(1) + 1});
    return derived.back();
  }

  CipherKey key;
  std::mutex mutex;
  std::vector<Derived> derived;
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

inline int writeRaw(sqlite3_file* file, const void* buffer, sqlite3_int64 amount,
                    sqlite3_int64 offset) {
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
  ~DatabaseCipher() {
    OPENSSL_cleanse(scratch_.data(), scratch_.size());
    OPENSSL_cleanse(read_.data(), read_.size());
    if (logPage_) OPENSSL_cleanse(logPage_->plain.data(), logPage_->plain.size());
  }

  bool keyed() const noexcept { return key_ != nullptr; }
  const std::shared_ptr<CipherKeyEntry>& key() const noexcept { return key_; }
  void setKey(std::shared_ptr<CipherKeyEntry> key) {
    key_ = std::move(key);
    salt_.reset();
    codec_.reset();
    proven_ = false;
    forgetLogPage();
  }
  std::uint8_t* scratch() noexcept { return scratch_.data(); }

  // Checks and decrypts a stored page in place. Page 1 carries the salt.
  bool decode(std::uint32_t pageNumber, std::uint8_t* page) {
    return decode(pageNumber, page, page);
  }

  // The same from `stored` into `out` (the same buffer or distinct ones).
  bool decode(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* out) {
    if (pageNumber == 1) {
      if (isPlainDatabaseMagic(stored)) return false;
      CipherSalt salt;
      std::memcpy(salt.data(), stored, salt.size());
      if (!useSalt(salt)) return false;
    } else if (!knowSalt()) {
      return false;
    }
    if (!codec_->decode(pageNumber, stored, out)) return false;
    proven_ = true;
    return true;
  }

  // The same for a whole page read at `offset` of the file DecodedPageCache
  // knows as `file` (0: none): served by the cache when it holds what these
  // very bytes decode to under these keys, and kept there once decoded.
  bool decodeAt(std::uint64_t file, sqlite3_int64 offset, std::uint32_t pageNumber,
                const std::uint8_t* stored, std::uint8_t* out) {
    DecodedPageCache& cache = DecodedPageCache::shared();
    if (file == 0 || pageNumber == 1 || !cache.enabled() || !knowSalt()) {
      return decode(pageNumber, stored, out);
    }
    if (cache.find(file, offset, keysNumber_, pageNumber, stored, out)) {
      proven_ = true;
      return true;
    }
    // Decoded from a copy when in place, so the stored form can be kept.
    if (stored == out)
      stored = static_cast<const std::uint8_t*>(std::memcpy(read_.data(), stored, kCipherPageSize));
    if (!decode(pageNumber, stored, out)) return false;
    cache.insert(file, offset, keysNumber_, pageNumber, stored, out);
    return true;
  }

  // Keeps in the cache a page written to the database file at `offset` as
  // `stored`, the stored form of the log page this cipher decoded to
  // `plain` (storedFormOf).
  void keepCopied(std::uint64_t file, sqlite3_int64 offset, std::uint32_t pageNumber,
                  const std::uint8_t* stored, const std::uint8_t* plain) {
    if (file == 0 || pageNumber == 1 || !codec_) return;
    DecodedPageCache::shared().insert(file, offset, keysNumber_, pageNumber, stored, plain);
  }

  // A log page read alone (as the pager and the checkpoint read them) at
  // `offset` of the log: checked and decrypted into `out` from its stored
  // form, which is kept with the plain page. A checkpoint writes that page
  // to the database file next, and the stored form, authentic for that page
  // number under these keys, can go there as it is.
  bool decodeLogPage(std::uint64_t file, sqlite3_int64 offset, std::uint32_t pageNumber,
                     const std::uint8_t* stored, std::uint8_t* out) {
    if (!logPage_) logPage_ = std::make_unique<LogPage>();
    LogPage& kept = *logPage_;
    kept.pageNumber = 0;
    std::memcpy(kept.stored.data(), stored, kCipherPageSize);
    if (!decodeAt(file, offset, pageNumber, kept.stored.data(), out)) return false;
    std::memcpy(kept.plain.data(), out, kCipherPageSize);
    kept.pageNumber = pageNumber;
    return true;
  }

  // The stored form of the log page read last, when `plain` is that page
  // to the byte under the same page number; null otherwise.
  const std::uint8_t* storedFormOf(std::uint32_t pageNumber, const std::uint8_t* plain) const {
    if (!logPage_ || pageNumber == 0 || logPage_->pageNumber != pageNumber) return nullptr;
    if (std::memcmp(logPage_->plain.data(), plain, kCipherPageSize) != 0) return nullptr;
    return logPage_->stored.data();
  }

  // True once these keys have opened a page; otherwise tries page 1 of the
  // database file, then its page 2 (page 1 may be the damaged one), then the
  // first page image of `journal` if given. A page that fails under keys not
  // proven means a wrong key; under proven keys, a damaged file.
  bool keysProven(sqlite3_file* journal = nullptr) {
    if (proven_) return true;
    std::array<std::uint8_t, kCipherPageSize> page;
    bool opened = readRaw(file_, page.data(), kPage, 0) == SQLITE_OK && decode(1, page.data());
    if (!opened) {
      opened = readRaw(file_, page.data(), kPage, kPage) == SQLITE_OK && decode(2, page.data());
    }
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
  // A connection without a key writes plain pages: the file is plain even
  // while the engine has written later pages of a new file before its first.
  void confirmPlain() { plainConfirmed_ = true; }

  // Pages this connection writes prove its keys as well as pages it reads.
  bool encode(std::uint32_t pageNumber, const std::uint8_t* plain, std::uint8_t* out) {
    if (!saltForWrite() || !codec_->encode(pageNumber, plain, out, *salt_)) return false;
    proven_ = true;
    return true;
  }

  // The keys and salt pages are written under, for encoding elsewhere
  // (FrameEncoders); null when there are none. Their generation changes
  // whenever they do. Once such pages are written, writtenElsewhere().
  const PageKeys* keysForWrite() {
    if (!saltForWrite()) return nullptr;
    return &keys_;
  }
  const CipherSalt& writeSalt() const noexcept { return *salt_; }
  std::uint64_t keyGeneration() const noexcept { return keyGeneration_; }
  void writtenElsewhere() noexcept { proven_ = true; }

  // Set once the file has been read or written through SQLite's pages; the
  // key can no longer change from then on.
  bool inUse = false;

  // Counts the connection's calls to lock or unlock the database file or
  // the log's shared memory: what a log or journal handle remembers of its
  // last operation holds only while this has not moved, as no other writer
  // can have come in between.
  std::uint64_t lockEpoch = 0;

  // The connection's open log, whose held frames are written before the
  // connection's locks change (cipher_vfs.cpp); null when none is open.
  struct FileHandle* log = nullptr;

 private:
  bool useSalt(const CipherSalt& salt) {
    if (salt_ == salt && codec_) return true;
    // A stored form kept under other keys opens nothing under these.
    forgetLogPage();
    // A key that names its salt opens only the file with that salt.
    if (key_->key.salt() && *key_->key.salt() != salt) return false;
    try {
      CipherKeyEntry::Derived derived = key_->keysFor(salt);
      if (!codec_) codec_ = std::make_unique<PageCodec>();
      codec_->setKeys(derived.keys);
      keys_ = derived.keys;
      keysNumber_ = derived.number;
      ++keyGeneration_;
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

  void forgetLogPage() noexcept {
    if (logPage_) logPage_->pageNumber = 0;
  }

  // Page number 0: nothing kept.
  struct LogPage {
    std::uint32_t pageNumber = 0;
    std::array<std::uint8_t, kCipherPageSize> stored{};
    std::array<std::uint8_t, kCipherPageSize> plain{};
  };

  sqlite3_file* file_;
  std::shared_ptr<CipherKeyEntry> key_;
  std::optional<CipherSalt> salt_;
  std::unique_ptr<PageCodec> codec_;
  PageKeys keys_;
  std::uint64_t keysNumber_ = 0;
  std::uint64_t keyGeneration_ = 0;
  bool proven_ = false;
  bool plainConfirmed_ = false;
  alignas(16) std::array<std::uint8_t, kCipherPageSize> scratch_{};
  std::array<std::uint8_t, kCipherPageSize> read_{};
  std::unique_ptr<LogPage> logPage_;
};

enum class Role { database, wal, journal, other, memory };

// A frame's checksums as stored (over the encrypted page) and as SQLite is
// shown them (over the plain page it reads).
struct FrameSums {
  WalSums stored;
  WalSums plain;
};

// The log state of one WAL handle. Frame checksums are kept over the stored
// bytes; SQLite computes and checks them over plain pages, so the layer
// writes the stored ones and shows SQLite the plain ones.
struct WalState {
  // The log header the frames below hang from.
  bool bigEndian = false;
  std::array<std::uint8_t, 8> salt{};
  WalSums seed;
  // Frames 1..n, each valid in the stored chain from that header.
  std::vector<FrameSums> frames;

  // The frame this handle read whole or wrote last, with its checksum as
  // stored: the chain of the next frame, for the next operation only and
  // under the same locks (SQLite reads and writes frames in order).
  struct Touched {
    sqlite3_int64 frame = -1;
    WalSums stored;
    bool bigEndian = false;
    // Not 0 for a frame still held: `stored` is known once held batch
    // number `held` is written (flushed below).
    std::uint64_t held = 0;
  };
  std::optional<Touched> lastTouched;

  // A new frame's header waiting for the page that completes it, and the
  // frame before it if just written. It goes to the file with its page, or
  // alone with sums that cannot hold when anything else comes first.
  sqlite3_int64 pendingFrame = -1;
  std::array<std::uint8_t, kWalFrameHeaderSize> pendingHeader{};
  std::optional<Touched> pendingAfter;

  // Whole frames written but held in memory, contiguous from batchStart:
  // they reach the file in one write when a commit frame completes them,
  // when they fill the batch, or before any other operation on the log.
  // Their pages are encrypted by then (by `encoders` while SQLite writes the
  // frames after them), and their stored checksums follow from the chain
  // before the first of them.
  sqlite3_int64 batchStart = -1;
  std::size_t batchFrames = 0;
  std::vector<std::uint8_t> batch;
  // The plain pages of the held frames, while they are encrypted.
  std::vector<std::uint8_t> plainBatch;
  struct Held {
    // Counted among the valid frames once written.
    bool kept = false;
    // The sums from zero of the stored page and of the plain one as SQLite
    // reads it back, set once the page is encrypted.
    WalSums storedPage;
    WalSums plainPage;
  };
  std::vector<Held> held;
  bool batchBigEndian = false;
  // The chain before the first held frame, stored and plain.
  WalSums batchStored;
  std::optional<WalSums> batchPlain;
  // Whether the last held frame is kept.
  bool heldKept = false;
  // Numbers each batch held; the last frame of the batch last written.
  std::uint64_t batchNumber = 1;
  std::optional<Touched> flushed;

  // The whole frame read last, for a header rewrite that follows at once.
  struct Read {
    sqlite3_int64 frame = -1;
    std::array<std::uint8_t, 8> head{};
    std::optional<WalSums> stored;
    std::optional<WalSums> plain;
  };
  std::optional<Read> lastRead;
  // The lock epoch (DatabaseCipher::lockEpoch) the two above belong to.
  std::uint64_t epoch = 0;

  // Started when a writer first holds a frame that is neither a batch's
  // first nor a commit frame; destroyed before the buffers its threads fill.
  std::unique_ptr<FrameEncoders> encoders;
  bool encodersTried = false;
};

// The journal record whose page image was read or written last: its
// checksum is read or written next.
struct JournalRecord {
  sqlite3_int64 page = -1;
  std::uint32_t storedSample = 0;
  std::uint32_t plainSample = 0;
  bool decoded = false;
  std::uint64_t epoch = 0;  // DatabaseCipher::lockEpoch when it was read or written
};

struct FileState {
  Role role = Role::other;
  // The number DecodedPageCache knows the file by (0: none), for a keyed
  // database file's pages and its log's.
  std::uint64_t cacheFile = 0;
  std::shared_ptr<DatabaseCipher> cipher;
  WalState wal;
  std::optional<JournalRecord> journal;
  // A whole frame, for the log's own reads and writes.
  std::unique_ptr<std::array<std::uint8_t, kWalFrameSize>> frameBuffer;

  ~FileState() {
    if (cacheFile != 0) DecodedPageCache::shared().closeFile(cacheFile);
    if (wal.encoders) wal.encoders->finish();
    if (frameBuffer) OPENSSL_cleanse(frameBuffer->data(), frameBuffer->size());
    if (!wal.plainBatch.empty()) OPENSSL_cleanse(wal.plainBatch.data(), wal.plainBatch.size());
  }
  // Set up when a log or journal is opened.
  std::uint8_t* buffer() noexcept { return frameBuffer->data(); }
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

// A page that fails its MAC once the keys have opened another page is
// damaged; before that, the key is taken for the wrong one.
inline int damagedOrWrongKey(DatabaseCipher& cipher) {
  return cipher.keysProven() ? SQLITE_CORRUPT : SQLITE_NOTADB;
}

// Page I/O of each kind of file (db/cipher_page_io.cpp, db/cipher_log_io.cpp).
int readDatabase(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset);
int writeDatabase(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset);
int readWal(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset);
int writeWal(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset);
int readJournal(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset);
int writeJournal(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset);
// Writes the frames held back and completes a WAL frame header still
// waiting for its page; run before any other operation on the log.
int settleWal(FileHandle& handle);
// Writes the frames held back only. When that fails they are dropped.
int flushWal(FileHandle& handle);

}  // namespace cipher_file
}  // namespace coffer
