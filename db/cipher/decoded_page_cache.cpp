/*
 * Keeps decoded pages in sixteen shards, each with its own mutex, a hash map that owns the entries
 * and a list in order of use. A lookup goes by file number and offset to one shard, and the stored
 * bytes are compared with the entry's reserve and digest before its plain page is copied out. An
 * insert overwrites the shard's least recently used entry once the shard is full. File numbers
 * come from a separate path table under another mutex, and no code here holds two of these mutexes
 * at once. A shared hold-off count and a per-thread count turn inserting off without stopping
 * lookups.
 */
#include "db/cipher/decoded_page_cache.h"

#include <openssl/crypto.h>

#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

namespace coffer {

namespace {

struct Place {
  std::uint64_t file;
  sqlite3_int64 offset;
  bool operator==(const Place&) const = default;
};

struct PlaceHash {
  std::size_t operator()(const Place& place) const noexcept {
    std::uint64_t h = place.file * 0x9e3779b97f4a7c15ULL ^
                      static_cast<std::uint64_t>(place.offset) * 0xc2b2ae3d27d4eb4fULL;
    // Folds the high bits into the low ones, since the products of offsets that are multiples of a
    // large power of two have only zeros in their low bits.
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// A digest of the stored bytes before the reserve, in four lanes of 64-bit
// words. Each step of a lane is one-to-one in its state, so a change within
// one lane (any one word, any one byte) always changes the digest; the
// reserve (the page's random IV and its MAC) is compared whole beside it.
std::uint64_t storedDigest(const std::uint8_t* stored) noexcept {
  // With 4096-byte pages and 80 reserved, 4016 bytes make 502 words: 125 rounds of four, then two
  // words left over for lanes 0 and 1.
  constexpr std::size_t kWords = kCipherPageUsable / 8;
  static_assert(kCipherPageUsable % 8 == 0);
  std::uint64_t lanes[4] = {0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL, 0x165667b19e3779f9ULL,
                            0x27d4eb2f165667c5ULL};
  const auto step = [&](std::size_t lane, std::size_t word) {
    std::uint64_t value;
    std::memcpy(&value, stored + 8 * word, 8);
    // The xor, the multiplication by an odd constant (modulo 2^64) and the rotation below can each
    // be undone, which is what makes a step one-to-one.
    const std::uint64_t mixed = (lanes[lane] ^ value) * 0xff51afd7ed558ccdULL;
    lanes[lane] = (mixed << 31) | (mixed >> 33);
  };
  std::size_t word = 0;
  for (; word + 4 <= kWords; word += 4)
    for (std::size_t lane = 0; lane < 4; ++lane) step(lane, word + lane);
  for (std::size_t lane = 0; word < kWords; ++word, ++lane) step(lane, word);
  const auto rotate = [](std::uint64_t value, int by) {
    return (value << by) | (value >> (64 - by));
  };
  // The lanes are rotated by different amounts so that equal changes in two of them don't cancel:
  // bit 0 flipped in lanes 0 and 1 flips bits 0 and 16 of the result.
  return lanes[0] ^ rotate(lanes[1], 16) ^ rotate(lanes[2], 32) ^ rotate(lanes[3], 48);
}

bool sameStored(std::uint64_t digest, const std::array<std::uint8_t, kCipherPageReserve>& reserve,
                const std::uint8_t* stored) noexcept {
  // The short reserve comparison runs first, so a rewritten page is usually turned down without
  // digesting its 4016 bytes.
  return std::memcmp(reserve.data(), stored + kCipherPageUsable, kCipherPageReserve) == 0 &&
         storedDigest(stored) == digest;
}

}  // namespace

struct DecodedPageCache::Entry {
  Place place{};
  std::uint64_t keys = 0;
  std::uint32_t pageNumber = 0;
  // The list from most to least recently used.
  Entry* newer = nullptr;
  Entry* older = nullptr;
  // What the page was decoded from: its digest and its reserve.
  std::uint64_t digest = 0;
  std::array<std::uint8_t, kCipherPageReserve> reserve;
  std::array<std::uint8_t, kCipherPageSize> plain;

  // OPENSSL_cleanse is used because a plain memset just before the memory is freed may be
  // optimised away.
  ~Entry() { OPENSSL_cleanse(plain.data(), plain.size()); }
};

// The map and the list hold the same entries whenever the mutex is free. The map owns them and the
// list has bare pointers, so each entry's place must equal its map key: trimming and forgetting go
// from the list back to the map through it.
struct DecodedPageCache::Shard {
  std::mutex mutex;
  std::unordered_map<Place, std::unique_ptr<Entry>, PlaceHash> entries;
  Entry* newest = nullptr;
  Entry* oldest = nullptr;
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;

  // Call it only for an entry that is in the list. One with both links null is taken for the sole
  // element, and newest and oldest would both be set to null.
  void unlink(Entry& entry) noexcept {
    (entry.newer ? entry.newer->older : newest) = entry.older;
    (entry.older ? entry.older->newer : oldest) = entry.newer;
    entry.newer = entry.older = nullptr;
  }
  void pushNewest(Entry& entry) noexcept {
    entry.older = newest;
    entry.newer = nullptr;
    (newest ? newest->newer : oldest) = &entry;
    newest = &entry;
  }
  void erase(std::unordered_map<Place, std::unique_ptr<Entry>, PlaceHash>::iterator at) noexcept {
    // Unlinking comes first because erasing from the map destroys the entry, and its neighbours
    // would be left pointing at freed memory.
    unlink(*at->second);
    entries.erase(at);
  }
  void trimTo(std::size_t most) noexcept {
    while (entries.size() > most && oldest != nullptr) erase(entries.find(oldest->place));
  }
};

struct DecodedPageCache::Files {
  struct Open {
    std::uint64_t id;
    std::size_t handles;
  };
  std::mutex mutex;
  std::map<std::string, Open, std::less<>> byPath;
  std::uint64_t nextId = 1;
};

DecodedPageCache& DecodedPageCache::shared() {
  static DecodedPageCache cache;
  return cache;
}

DecodedPageCache::DecodedPageCache() : files_(std::make_unique<Files>()) {
  for (auto& shard : shards_) shard = std::make_unique<Shard>();
  setCapacity(kDefaultDecodedPageCacheBytes);
}

DecodedPageCache::~DecodedPageCache() = default;

void DecodedPageCache::setCapacity(std::size_t bytes) {
  // Rounds down twice, so a bound too small for one entry in each of the 16 shards keeps nothing.
  // The default 32 MiB, at about 4.2 KB an entry, gives roughly 495 entries a shard.
  const std::size_t perShard = bytes / sizeof(Entry) / kShards;
  capacity_.store(bytes, std::memory_order_relaxed);
  shardEntries_.store(perShard, std::memory_order_relaxed);
  for (auto& shard : shards_) {
    std::lock_guard lock(shard->mutex);
    shard->trimTo(perShard);
  }
}

std::uint64_t DecodedPageCache::openFile(const char* path) {
  std::lock_guard lock(files_->mutex);
  auto found = files_->byPath.find(std::string_view(path));
  if (found == files_->byPath.end()) {
    // Numbers are not reused: a path opened again after its last close gets a new one and can't
    // meet entries left under the old. The handle count starts at 0 and is raised below for new
    // and known paths alike.
    found = files_->byPath.emplace(path, Files::Open{files_->nextId++, 0}).first;
  }
  ++found->second.handles;
  return found->second.id;
}

void DecodedPageCache::closeFile(std::uint64_t file) noexcept {
  {
    std::lock_guard lock(files_->mutex);
    // The table is ordered by path, so finding a number means walking it. An unknown number
    // changes nothing.
    auto found = files_->byPath.begin();
    while (found != files_->byPath.end() && found->second.id != file) ++found;
    if (found == files_->byPath.end() || --found->second.handles > 0) return;
    files_->byPath.erase(found);
  }
  forgetWhere(file, 0, true);
}

DecodedPageCache::Shard& DecodedPageCache::shardOf(std::uint64_t file,
                                                   sqlite3_int64 offset) noexcept {
  const std::uint64_t page = static_cast<std::uint64_t>(offset) / kCipherPageSize;
  // Consecutive pages of a file fall in consecutive shards: for file 1, offset 8192 is page 2 and
  // goes to shard (2 + 7) % 16 = 9.
  return *shards_[(page + file * 7) % kShards];
}

bool DecodedPageCache::find(std::uint64_t file, sqlite3_int64 offset, std::uint64_t keys,
                            std::uint32_t pageNumber, const std::uint8_t* stored,
                            std::uint8_t* out) {
  Shard& shard = shardOf(file, offset);
  std::lock_guard lock(shard.mutex);
  auto found = shard.entries.find(Place{file, offset});
  if (found == shard.entries.end()) {
    ++shard.misses;
    return false;
  }
  Entry& entry = *found->second;
  // An entry that doesn't match stays where it is and counts as a miss; a later insert for the
  // same place overwrites it.
  if (entry.keys != keys || entry.pageNumber != pageNumber ||
      !sameStored(entry.digest, entry.reserve, stored)) {
    ++shard.misses;
    return false;
  }
  // Copied only after the comparison is finished, because `out` may be the same buffer as
  // `stored`.
  std::memcpy(out, entry.plain.data(), kCipherPageSize);
  shard.unlink(entry);
  shard.pushNewest(entry);
  ++shard.hits;
  return true;
}

namespace {

// The PassingRead scopes alive on this thread.
thread_local int passingReads = 0;

}  // namespace

// A count instead of a flag lets scopes nest. It is thread-local, so a scope has to end on the
// thread that began it.
DecodedPageCache::PassingRead::PassingRead() noexcept { ++passingReads; }

DecodedPageCache::PassingRead::~PassingRead() { --passingReads; }

void DecodedPageCache::insert(std::uint64_t file, sqlite3_int64 offset, std::uint64_t keys,
                              std::uint32_t pageNumber, const std::uint8_t* stored,
                              const std::uint8_t* plain) {
  const std::size_t most = shardEntries_.load(std::memory_order_relaxed);
  if (most == 0 || passingReads > 0 || heldOff_.load(std::memory_order_relaxed) > 0) return;
  Shard& shard = shardOf(file, offset);
  const Place place{file, offset};
  // Digested before the lock is taken, to keep other threads' wait on this shard short.
  const std::uint64_t digest = storedDigest(stored);
  std::lock_guard lock(shard.mutex);
  // Checked again under the lock. holdOff raises the count before it empties each shard, so an
  // insert that gets the lock after the emptying sees the count here, and one that got it earlier
  // has its entry removed.
  if (heldOff_.load(std::memory_order_relaxed) > 0) return;
  auto found = shard.entries.find(place);
  if (found == shard.entries.end()) {
    // The bound may have been lowered since the shard filled. After this the size is at most
    // `most`, which is not 0, so a full shard surely has an oldest entry to take over.
    shard.trimTo(most);
    try {
      if (shard.entries.size() < most) {
        found = shard.entries.emplace(place, std::make_unique<Entry>()).first;
      } else {
        // The least recently used entry takes the new page: its plain bytes
        // are overwritten below, without an allocation.
        Entry& oldest = *shard.oldest;
        shard.unlink(oldest);
        // A map key can change only while its node is outside the map. The new place was just
        // looked up and not found, so the node always goes back in.
        auto node = shard.entries.extract(oldest.place);
        node.key() = place;
        found = shard.entries.insert(std::move(node)).position;
      }
    } catch (...) {
      return;  // nothing kept: the next read decodes again
    }
    found->second->place = place;
  } else {
    // Taken out of the list because pushNewest overwrites both links without mending the
    // neighbours.
    shard.unlink(*found->second);
  }
  Entry& entry = *found->second;
  entry.keys = keys;
  entry.pageNumber = pageNumber;
  entry.digest = digest;
  std::memcpy(entry.reserve.data(), stored + kCipherPageUsable, kCipherPageReserve);
  std::memcpy(entry.plain.data(), plain, kCipherPageSize);
  shard.pushNewest(entry);
}

void DecodedPageCache::forget(std::uint64_t file, sqlite3_int64 offset) noexcept {
  Shard& shard = shardOf(file, offset);
  std::lock_guard lock(shard.mutex);
  auto found = shard.entries.find(Place{file, offset});
  if (found != shard.entries.end()) shard.erase(found);
}

void DecodedPageCache::forgetFrom(std::uint64_t file, sqlite3_int64 offset) noexcept {
  forgetWhere(file, offset, false);
}

void DecodedPageCache::forgetWhere(std::uint64_t file, sqlite3_int64 from, bool all) noexcept {
  for (auto& shard : shards_) {
    std::lock_guard lock(shard->mutex);
    for (Entry* entry = shard->oldest; entry != nullptr;) {
      // Read before the erase, which frees the entry and its links.
      Entry* newer = entry->newer;
      // An entry goes if any of its bytes lie at or past `from`: for 6000, the page at 4096 ends
      // at 8192 and is dropped, while the page at 0 ends at 4096 and stays.
      if (entry->place.file == file &&
          (all || entry->place.offset + static_cast<sqlite3_int64>(kCipherPageSize) > from)) {
        shard->erase(shard->entries.find(entry->place));
      }
      entry = newer;
    }
  }
}

void DecodedPageCache::holdOff() noexcept {
  // Only the call that raises the count from 0 empties the shards; nested ones find inserting
  // already off.
  if (heldOff_.fetch_add(1, std::memory_order_relaxed) > 0) return;
  for (auto& shard : shards_) {
    std::lock_guard lock(shard->mutex);
    shard->trimTo(0);
  }
}

void DecodedPageCache::resumeKeeping() noexcept {
  // Each call must match one holdOff. Nothing is restored: the cache fills again from later
  // inserts.
  heldOff_.fetch_sub(1, std::memory_order_relaxed);
}

DecodedPageCache::Counts DecodedPageCache::counts() const {
  Counts counts;
  for (const auto& shard : shards_) {
    // Shards are locked one after another, so under concurrent use the totals are not a picture of
    // a single moment.
    std::lock_guard lock(shard->mutex);
    counts.hits += shard->hits;
    counts.misses += shard->misses;
    counts.entries += shard->entries.size();
  }
  counts.bytes = counts.entries * sizeof(Entry);
  return counts;
}

}  // namespace coffer
