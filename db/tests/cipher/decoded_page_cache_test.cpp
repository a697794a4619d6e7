// The process's cache of decrypted pages, alone and under the encrypting VFS
// on real files.
#include "db/cipher/decoded_page_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string>
#include <thread>
#include <vector>

#include "db/cipher/cipher_vfs.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace decoded_page_cache_test {
namespace {

using namespace coffer::testing;

// Restores the shared cache's bound when a test ends.
struct CapacityGuard {
  std::size_t saved = DecodedPageCache::shared().capacity();
  ~CapacityGuard() { DecodedPageCache::shared().setCapacity(saved); }
};

std::array<std::uint8_t, kCipherPageSize> pageOf(std::uint8_t seed) {
  std::array<std::uint8_t, kCipherPageSize> page;
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(seed + i * 7);
  return page;
}

TEST(DecodedPageCacheTest, ServesOnlyTheSameStoredBytesUnderTheSameKeysAndPageNumber) {
  DecodedPageCache cache;
  const std::uint64_t file = cache.openFile("/decoded/one");
  const auto stored = pageOf(1);
  const auto plain = pageOf(2);
  cache.insert(file, 4096, 11, 2, stored.data(), plain.data());

  auto lastByte = stored;
  lastByte.back() ^= 0x01;
  auto firstByte = stored;
  firstByte.front() ^= 0x80;
  auto middleByte = stored;
  middleByte[2001] ^= 0x10;
  auto ivByte = stored;
  ivByte[kCipherPageUsable] ^= 0x01;
  // Two words of one lane swapped: the digest is not a plain sum of them.
  auto swappedWords = stored;
  std::swap_ranges(swappedWords.begin() + 64, swappedWords.begin() + 72, swappedWords.begin() + 96);
  struct Case {
    const char* name;
    sqlite3_int64 offset;
    std::uint64_t keys;
    std::uint32_t pageNumber;
    const std::array<std::uint8_t, kCipherPageSize>& bytes;
    bool served;
  };
  const Case cases[] = {
      {"the same", 4096, 11, 2, stored, true},
      {"last byte changed", 4096, 11, 2, lastByte, false},
      {"first byte changed", 4096, 11, 2, firstByte, false},
      {"a middle byte changed", 4096, 11, 2, middleByte, false},
      {"a byte of the IV changed", 4096, 11, 2, ivByte, false},
      {"two words swapped", 4096, 11, 2, swappedWords, false},
      {"other keys", 4096, 12, 2, stored, false},
      {"other page number", 4096, 11, 3, stored, false},
      {"other offset", 8192, 11, 2, stored, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<std::uint8_t, kCipherPageSize> out{};
    EXPECT_EQ(cache.find(file, c.offset, c.keys, c.pageNumber, c.bytes.data(), out.data()),
              c.served);
    EXPECT_EQ(out == plain, c.served);
  }

  // In place: the stored bytes are read before the plain page replaces them.
  auto inPlace = stored;
  ASSERT_TRUE(cache.find(file, 4096, 11, 2, inPlace.data(), inPlace.data()));
  EXPECT_EQ(inPlace, plain);

  cache.forget(file, 4096);
  std::array<std::uint8_t, kCipherPageSize> out{};
  EXPECT_FALSE(cache.find(file, 4096, 11, 2, stored.data(), out.data()));
  cache.closeFile(file);
}

TEST(DecodedPageCacheTest, KeepsItsBoundAndDropsAFileAtItsLastClose) {
  DecodedPageCache cache;
  const std::uint64_t one = cache.openFile("/decoded/one");
  const std::uint64_t other = cache.openFile("/decoded/other");
  EXPECT_EQ(cache.openFile("/decoded/one"), one) << "handles of one path share a number";
  const auto stored = pageOf(3);
  const auto plain = pageOf(4);

  cache.setCapacity(0);
  EXPECT_FALSE(cache.enabled());
  cache.insert(one, 0, 1, 2, stored.data(), plain.data());
  EXPECT_EQ(cache.counts().entries, 0u);

  cache.setCapacity(std::size_t{1} << 20);
  for (sqlite3_int64 page = 0; page < 1000; ++page) {
    cache.insert(one, page * 4096, 1, 2, stored.data(), plain.data());
    cache.insert(other, page * 4096, 1, 2, stored.data(), plain.data());
  }
  const std::size_t kept = cache.counts().entries;
  EXPECT_GT(kept, 0u);
  EXPECT_LE(cache.counts().bytes, std::size_t{1} << 20);
  // An entry takes little more than its plain page.
  EXPECT_GE(kept * kCipherPageSize, std::size_t{900} << 10);
  // The least recently used went first: the last pages written are there.
  std::array<std::uint8_t, kCipherPageSize> out{};
  EXPECT_TRUE(cache.find(one, 999 * 4096, 1, 2, stored.data(), out.data()));
  EXPECT_FALSE(cache.find(one, 0, 1, 2, stored.data(), out.data()));

  cache.forgetFrom(other, 990 * 4096 + 1);
  EXPECT_TRUE(cache.find(other, 989 * 4096, 1, 2, stored.data(), out.data()));
  EXPECT_FALSE(cache.find(other, 990 * 4096, 1, 2, stored.data(), out.data()));

  const std::size_t ofOther = cache.counts().entries;
  cache.closeFile(one);
  EXPECT_EQ(cache.counts().entries, ofOther) << "one handle of the file is still open";
  cache.closeFile(one);
  EXPECT_TRUE(cache.find(other, 989 * 4096, 1, 2, stored.data(), out.data()));
  EXPECT_LT(cache.counts().entries, ofOther);
  cache.closeFile(other);
  EXPECT_EQ(cache.counts().entries, 0u);
}

TEST(DecodedPageCacheTest, HeldOffItKeepsNothingUntilTheLastHoldEnds) {
  DecodedPageCache cache;
  cache.setCapacity(std::size_t{1} << 20);
  const std::uint64_t file = cache.openFile("/decoded/one");
  const auto stored = pageOf(5);
  const auto plain = pageOf(6);
  cache.insert(file, 0, 1, 2, stored.data(), plain.data());
  cache.insert(file, 4096, 1, 3, stored.data(), plain.data());
  ASSERT_EQ(cache.counts().entries, 2u);

  std::array<std::uint8_t, kCipherPageSize> out{};
  cache.holdOff();
  EXPECT_EQ(cache.counts().entries, 0u) << "the entries kept go at once";
  EXPECT_FALSE(cache.find(file, 0, 1, 2, stored.data(), out.data()));
  cache.holdOff();
  cache.resumeKeeping();
  cache.insert(file, 0, 1, 2, stored.data(), plain.data());
  EXPECT_EQ(cache.counts().entries, 0u) << "one hold is still on";

  cache.resumeKeeping();
  cache.insert(file, 0, 1, 2, stored.data(), plain.data());
  EXPECT_TRUE(cache.find(file, 0, 1, 2, stored.data(), out.data()));
  EXPECT_EQ(out, plain);
  cache.closeFile(file);
}

// A passing read on one thread keeps none of the pages it reads and finds
// those kept; another thread meanwhile keeps its own.
TEST(DecodedPageCacheTest, APassingReadFindsPagesButKeepsNone) {
  DecodedPageCache cache;
  cache.setCapacity(std::size_t{1} << 20);
  const std::uint64_t file = cache.openFile("/decoded/one");
  const auto stored = pageOf(7);
  const auto plain = pageOf(8);
  cache.insert(file, 0, 1, 2, stored.data(), plain.data());
  std::array<std::uint8_t, kCipherPageSize> out{};
  {
    const DecodedPageCache::PassingRead passing;
    cache.insert(file, 4096, 1, 3, stored.data(), plain.data());
    EXPECT_EQ(cache.counts().entries, 1u);
    EXPECT_TRUE(cache.find(file, 0, 1, 2, stored.data(), out.data()));
    std::thread other([&] { cache.insert(file, 8192, 1, 4, stored.data(), plain.data()); });
    other.join();
    EXPECT_EQ(cache.counts().entries, 2u);
  }
  cache.insert(file, 4096, 1, 3, stored.data(), plain.data());
  EXPECT_EQ(cache.counts().entries, 3u);
  cache.closeFile(file);
}

// ---- under the VFS --------------------------------------------------------

void fill(sqlite3* db, int count) {
  exec(db, "CREATE TABLE IF NOT EXISTS note(id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
  exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(count) + ") INSERT INTO note(body) SELECT 'note ' || i || ' ' || " +
               "hex(randomblob(60)) FROM n");
}

const char* kAllNotes = "SELECT id, body FROM note ORDER BY id";

std::uint64_t hits() { return DecodedPageCache::shared().counts().hits; }

// A reader whose engine drops its own cache after another connection's
// write reads the pages it had again: from the shared cache where nothing
// changed, and the rewritten ones new, from the log and, after a
// checkpoint, from the database file.
TEST(DecodedPageCacheTest, ReadsAfterAnotherConnectionsWriteGiveTheWritersRows) {
  CapacityGuard guard;
  DecodedPageCache::shared().setCapacity(kDefaultDecodedPageCacheBytes);
  TempFolder folder;
  const std::string path = folder.file("shared.sqlite");
  CipherKey key = rawKey(31);
  Database writer = openDatabase(path, &key);
  exec(writer.get(), "PRAGMA journal_mode = WAL");
  exec(writer.get(), "PRAGMA wal_autocheckpoint = 0");
  fill(writer.get(), 3000);
  exec(writer.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
  Database reader = openDatabase(path, &key);
  ASSERT_EQ(rows(reader.get(), kAllNotes), rows(writer.get(), kAllNotes));

  const char* edits[] = {
      "UPDATE note SET body = 'edited ' || id WHERE id % 97 = 0",
      "DELETE FROM note WHERE id BETWEEN 1200 AND 1400",
      "INSERT INTO note(body) SELECT 'again ' || body FROM note WHERE id < 300",
      // Pages the checkpoint copies are read from the database file next.
      "PRAGMA wal_checkpoint(PASSIVE); UPDATE note SET body = body || '!' WHERE id % 50 = 0",
      "UPDATE note SET body = body || '?' WHERE id % 5 = 0",
      "PRAGMA wal_checkpoint(TRUNCATE)",
  };
  for (const char* edit : edits) {
    SCOPED_TRACE(edit);
    exec(writer.get(), edit);
    const std::vector<std::string> expected = rows(writer.get(), kAllNotes);
    const std::uint64_t before = hits();
    EXPECT_EQ(rows(reader.get(), kAllNotes), expected);
    EXPECT_GT(hits(), before) << "unchanged pages come from the cache";
    EXPECT_EQ(rows(reader.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  }
}

// Bytes changed behind the layer (another process, a damaged disk) never
// match an entry: a valid older page is read as it now is, a damaged one
// is refused, and a wrong key is still a wrong key.
TEST(DecodedPageCacheTest, PagesChangedBehindTheCacheAreReadAsTheyNowAre) {
  CapacityGuard guard;
  DecodedPageCache::shared().setCapacity(kDefaultDecodedPageCacheBytes);
  TempFolder folder;
  const std::string path = folder.file("behind.sqlite");
  CipherKey key = rawKey(32);
  std::vector<std::string> older;
  {
    Database db = openDatabase(path, &key);
    fill(db.get(), 800);
    older = rows(db.get(), kAllNotes);
  }
  const auto olderBytes = fileBytes(path);
  // Keeps the file open, so the cache keeps its pages between the readers.
  Database keeper = openDatabase(path, &key);
  exec(keeper.get(), "UPDATE note SET body = 'newer ' || id");
  const auto newerBytes = fileBytes(path);
  ASSERT_EQ(newerBytes.size(), olderBytes.size());
  std::vector<std::string> newer = rows(keeper.get(), kAllNotes);
  {
    Database reader = openDatabase(path, &key);
    ASSERT_EQ(rows(reader.get(), kAllNotes), newer);
  }

  writeFileBytes(path, olderBytes);
  {
    Database reader = openDatabase(path, &key);
    EXPECT_EQ(rows(reader.get(), kAllNotes), older);
  }

  auto damaged = newerBytes;
  damaged[3 * kCipherPageSize + 200] ^= 0x04;
  writeFileBytes(path, newerBytes);
  {
    Database reader = openDatabase(path, &key);
    ASSERT_EQ(rows(reader.get(), kAllNotes), newer);
  }
  writeFileBytes(path, damaged);
  {
    Database reader = openDatabase(path, &key);
    EXPECT_EQ(run(reader.get(), "SELECT sum(length(body)) FROM note").code, SQLITE_CORRUPT);
  }
  CipherKey wrong = rawKey(33);
  writeFileBytes(path, newerBytes);
  EXPECT_EQ(run(openDatabase(path, &wrong).get(), "SELECT count(*) FROM note").code, SQLITE_NOTADB);
  EXPECT_EQ(rows(openDatabase(path, &key).get(), kAllNotes), newer);
}

// Under a bound far smaller than the file, reads stay right while entries
// go, and the last close of the file wipes the rest.
TEST(DecodedPageCacheTest, ReadsStayRightUnderASmallBound) {
  CapacityGuard guard;
  DecodedPageCache::shared().setCapacity(512 * 1024);
  TempFolder folder;
  const std::string path = folder.file("small.sqlite");
  CipherKey key = rawKey(34);
  const std::size_t before = DecodedPageCache::shared().counts().entries;
  {
    Database writer = openDatabase(path, &key);
    exec(writer.get(), "PRAGMA journal_mode = WAL");
    fill(writer.get(), 2000);
    Database reader = openDatabase(path, &key);
    for (int round = 0; round < 3; ++round) {
      exec(writer.get(),
           "UPDATE note SET body = body || 'x' WHERE id % 3 = " + std::to_string(round));
      EXPECT_EQ(rows(reader.get(), kAllNotes), rows(writer.get(), kAllNotes));
      EXPECT_LE(DecodedPageCache::shared().counts().bytes, 512u * 1024);
    }
  }
  EXPECT_LE(DecodedPageCache::shared().counts().entries, before);
}

}  // namespace
}  // namespace decoded_page_cache_test
}  // namespace coffer
