// Pages decrypted and checked once, shared by the connections of the
// process, so that a page read again after another connection's write (when
// SQLite drops its own cache) costs a comparison instead of a MAC and a
// decryption.
//
// An entry holds the plain page decoding gave, under one set of page keys
// (known here by a number, never by the keys themselves) and one page
// number, with what it was decoded from: the stored page's reserve (its
// random IV and its MAC) and a 64-bit digest of the rest. It serves a read
// only when the bytes just read from the file have that reserve to the byte
// and that digest, with the same keys and page number. A page rewritten
// behind the cache has another IV and MAC, another key never matches, and a
// damaged page differs in its digest (always, when the damage is one byte
// or one 64-bit word). Bytes made to match the digest give nothing but the
// plain page those authentic bytes decoded to.
//
// Entries are kept per file and offset, at most a set number of bytes in
// all, the least recently used going first; writes to a database file and
// truncations through the layer drop the entries they cover (a log frame
// written anew never matches the entry of the one it replaces, which waits
// for its room to be needed), and the last close of a file drops all of its
// own. Plain bytes are wiped whenever an entry goes.
#pragma once

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "db/cipher/page_codec.h"

namespace coffer {

inline constexpr std::size_t kDefaultDecodedPageCacheBytes = std::size_t{32} << 20;

class DecodedPageCache {
 public:
  static DecodedPageCache& shared();

  DecodedPageCache();
  ~DecodedPageCache();
  DecodedPageCache(const DecodedPageCache&) = delete;
  DecodedPageCache& operator=(const DecodedPageCache&) = delete;

  // The most bytes the entries may take; 0 keeps none. Entries beyond a
  // smaller bound go at once.
  void setCapacity(std::size_t bytes);
  std::size_t capacity() const noexcept { return capacity_.load(std::memory_order_relaxed); }
  bool enabled() const noexcept { return shardEntries_.load(std::memory_order_relaxed) != 0; }

  // A number for the file at `path` while it is open through the layer
  // (several handles of one path share it); never 0. closeFile once per
  // openFile; the last one drops the file's entries.
  std::uint64_t openFile(const char* path);
  void closeFile(std::uint64_t file) noexcept;

  // Copies into `out` (which may be `stored`) the plain page decoded from
  // exactly `stored` with keys `keys` as page `pageNumber`, when the entry
  // at `file` and `offset` holds it.
  bool find(std::uint64_t file, sqlite3_int64 offset, std::uint64_t keys, std::uint32_t pageNumber,
            const std::uint8_t* stored, std::uint8_t* out);
  // Keeps what `stored` decoded to (distinct buffers).
  void insert(std::uint64_t file, sqlite3_int64 offset, std::uint64_t keys,
              std::uint32_t pageNumber, const std::uint8_t* stored, const std::uint8_t* plain);
  // Drops the entry at `offset`, or every entry from `offset` on.
  void forget(std::uint64_t file, sqlite3_int64 offset) noexcept;
  void forgetFrom(std::uint64_t file, sqlite3_int64 offset) noexcept;

  // From the first holdOff() to the resumeKeeping() that matches the last,
  // no page is kept and the entries already kept go: a bulk write's own
  // page cache holds every page it reads, so copies here would only add to
  // its peak memory.
  void holdOff() noexcept;
  void resumeKeeping() noexcept;

  // While one lives on a thread, the pages that thread reads are found as
  // ever but none is kept: a read that walks a whole table once (the list
  // of a whole ledger) would fill the cache with pages read once, pushing
  // out those other reads keep finding.
  class PassingRead {
   public:
    PassingRead() noexcept;
    ~PassingRead();
    PassingRead(const PassingRead&) = delete;
    PassingRead& operator=(const PassingRead&) = delete;
  };

  struct Counts {
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::size_t entries = 0;
    // What the entries take.
    std::size_t bytes = 0;
  };
  Counts counts() const;

 private:
  struct Entry;
  struct Shard;
  struct Files;

  Shard& shardOf(std::uint64_t file, sqlite3_int64 offset) noexcept;
  void forgetWhere(std::uint64_t file, sqlite3_int64 from, bool all) noexcept;

  static constexpr std::size_t kShards = 16;
  std::atomic<std::size_t> capacity_{0};
  std::atomic<std::size_t> shardEntries_{0};
  std::atomic<int> heldOff_{0};
  std::array<std::unique_ptr<Shard>, kShards> shards_;
  std::unique_ptr<Files> files_;
};

}  // namespace coffer
