/*
 * Opens AppDatabase on keyed files and in memory, then checks the schema, the currency registry
 * and the sizes of the page caches. Tests run SQL through writer() and compare what a read, the
 * file's bytes or a cache's capacity shows. CustomCurrencyScales and DecodedPageCache::shared()
 * belong to the process and outlive a database, so what one test leaves in them the next one
 * finds. The tests that set the shared capacity themselves save it first and put it back after
 * closing their database.
 */
#include "db/access/app_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <fstream>
#include <iterator>
#include <limits>

#include "core/money/currency_code.h"
#include "db/access/bulk_page_cache.h"
#include "db/access/coffer_db_error.h"
#include "db/cipher/decoded_page_cache.h"
#include "db/tests/support/cipher_test_support.h"

namespace coffer {
namespace app_database_test {
namespace {

using testing::TempFolder;

DatabaseKey key(std::uint8_t seed) {
  auto bytes = testing::keyBytes(seed);
  return DatabaseKey::fromBytes(bytes);
}

// A query without a value gives -1, which no COUNT(*) returns, so it cannot pass for an empty
// table.
std::int64_t count(const AppDatabase& db, const char* sql) {
  return db.writer().read([&](Connection& c) { return c.queryInt64(sql).value_or(-1); });
}

// A file that cannot be opened reads as an empty string; there is no exception.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AppDatabase, OpensANewKeyedFileWithTheWholeSchemaAndReopensWithoutMigrating) {
  TempFolder folder;
  const std::string path = folder.file("coffer.sqlite");
  {
    // The enclosing block ends this database's life before the file is read as bytes and opened
    // again.
    AppDatabase db = AppDatabase::open(path, key(1));
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM migration"),
              static_cast<std::int64_t>(AppDatabase::migrator().migrations().size()));
    EXPECT_EQ(
        count(db, "SELECT COUNT(*) FROM syncControl WHERE id = 1 AND enabled = 0 AND applying = 0"),
        1);
    EXPECT_EQ(db.writer().read([](Connection& c) { return *c.queryText("PRAGMA journal_mode"); }),
              "wal");
    // Records a migration this build does not know. The reopening must accept the row and leave it
    // in place.
    db.writer().write(
        [](Connection& c) { c.exec("INSERT INTO migration VALUES ('v999_fromANewerBuild')"); });
  }
  // An unencrypted SQLite file begins with these 15 characters and a zero byte.
  EXPECT_NE(fileBytes(path).substr(0, 15), "SQLite format 3");
  AppDatabase again = AppDatabase::open(path, key(1));
  // The known migrations plus the foreign row: recording one twice or dropping the unknown one
  // would change the sum.
  EXPECT_EQ(count(again, "SELECT COUNT(*) FROM migration"),
            static_cast<std::int64_t>(AppDatabase::migrator().migrations().size()) + 1);
}

TEST(AppDatabase, AWrongKeyFailsBeforeAnythingChanges) {
  TempFolder folder;
  const std::string path = folder.file("coffer.sqlite");
  { AppDatabase::open(path, key(1)); }
  // Read after the first database is gone, so a later difference can only come from the failed
  // opening.
  std::string before = fileBytes(path);
  try {
    AppDatabase::open(path, key(2));
    FAIL() << "opened with another key";
  } catch (const CofferDBError& e) {
    EXPECT_TRUE(e.is<CofferDBError::WrongKey>()) << e.what();
  }
  EXPECT_EQ(fileBytes(path), before);
}

TEST(AppDatabase, InMemoryDatabasesAreSeparateAndComplete) {
  AppDatabase a = AppDatabase::inMemory();
  AppDatabase b = AppDatabase::inMemory();
  a.writer().write([](Connection& c) {
    c.exec(
        "INSERT INTO category (id, name, kind, createdAt, updatedAt) "
        "VALUES ('00000000-0000-4000-8000-000000000001', 'Food', 'expense', '2025-01-01 "
        "00:00:00.000', "
        "'2025-01-01 00:00:00.000')");
  });
  // Only a was written to; a store shared by both would show the row in b as well.
  EXPECT_EQ(count(a, "SELECT COUNT(*) FROM category"), 1);
  EXPECT_EQ(count(b, "SELECT COUNT(*) FROM category"), 0);
  EXPECT_EQ(count(b, "SELECT COUNT(*) FROM migration"),
            static_cast<std::int64_t>(AppDatabase::migrator().migrations().size()));
  EXPECT_TRUE(AppDatabase::isCipherAvailable());
}

// Stores the id exactly as given, so a test can plant text that is no UUID. A deleted currency
// keeps its row and only gets a deletedAt; otherwise that column is NULL.
void insertCurrency(AppDatabase& db, const char* id, const char* code, int scale, bool deleted) {
  db.writer().write([&](Connection& c) {
    c.prepare(
         "INSERT INTO customCurrency (id, code, name, minorUnitScale, createdAt, updatedAt, "
         "deletedAt) "
         "VALUES (?, ?, 'Points', ?, '2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000', ?)")
        .bindAll(std::string(id), std::string(code), scale,
                 deleted ? std::optional<std::string>("2025-02-01 00:00:00.000") : std::nullopt)
        .run();
  });
}

TEST(AppDatabase, TheRegistryHoldsExactlyTheOpenSpacesCurrencies) {
  TempFolder folder;
  const std::string path = folder.file("coffer.sqlite");
  CustomCurrencyScales::registerScale(CurrencyCode("OTHR"), 0);  // another space's
  {
    AppDatabase db = AppDatabase::open(path, key(3));
    insertCurrency(db, "00000000-0000-4000-8000-0000000000A1", "PTSA", 3, false);
    insertCurrency(db, "00000000-0000-4000-8000-0000000000A2", "PTSB", 5, true);
  }
  // Opening replaces what the registry held: PTSA comes in with its stored scale, PTSB is skipped
  // for its deletedAt, and OTHR, which this file does not have, goes.
  AppDatabase reopened = AppDatabase::open(path, key(3));
  EXPECT_EQ(CustomCurrencyScales::scale("PTSA"), 3);
  EXPECT_EQ(CustomCurrencyScales::scale("PTSB"), std::nullopt);
  EXPECT_EQ(CustomCurrencyScales::scale("OTHR"), std::nullopt);
  // Without a registered scale the code falls back to 2 digits, not to the 0 registered above.
  EXPECT_EQ(CurrencyCode("OTHR").minorUnitScale(), 2);

  // Plain SQL after the opening: the bad id is stored unchallenged and is only met when the
  // currencies are next loaded.
  insertCurrency(reopened, "not-a-uuid", "PTSC", 1, false);
  try {
    // Builds on the writer that is already open and loads the currencies again, which is where the
    // bad row surfaces.
    AppDatabase::fromWriter(reopened.writerHandle());
    FAIL() << "a corrupt row was read";
  } catch (const CofferDBError& e) {
    EXPECT_EQ(e, CofferDBError(CofferDBError::CorruptRow{"customCurrency", "not-a-uuid", "id"}));
  }
}

// The engine's cache of each connection stays small; the process's decoded
// cache is bounded by a quarter of the file the last opening found, within
// 32 MB ... 96 MB.
TEST(AppDatabase, TheDecodedCacheIsSizedForTheFileAndEachConnectionsCacheStaysSmall) {
  constexpr std::int64_t kMB = 1024 * 1024;
  struct Row {
    std::int64_t fileBytes;
    std::int64_t mb;
  };
  // A quarter of 100 MB is 25, raised to 32; 320 gives 80; 384 gives exactly the upper limit of
  // 96; 2000 would give 500 and is cut to 96. Zero, a negative size and the largest integer must
  // stay within the limits too.
  for (Row r : {Row{0, 32}, Row{-1, 32}, Row{100 * kMB, 32}, Row{320 * kMB, 80}, Row{384 * kMB, 96},
                Row{2000 * kMB, 96}, Row{std::numeric_limits<std::int64_t>::max(), 96}}) {
    EXPECT_EQ(AppDatabase::decodedPageCacheBytes(r.fileBytes), std::size_t(r.mb * kMB))
        << r.fileBytes;
    EXPECT_EQ(AppDatabase::pageCacheKiB(r.fileBytes), 2 * 1024) << r.fileBytes;
  }

  // An opening sets the bound for its file.
  TempFolder folder;
  DecodedPageCache& decoded = DecodedPageCache::shared();
  const std::size_t saved = decoded.capacity();
  // 1 MB is below the lower limit, so the opening has to change it for the check to pass.
  decoded.setCapacity(std::size_t{1} << 20);
  AppDatabase db = AppDatabase::open(folder.file("ledger.db"), key(8));
  EXPECT_EQ(decoded.capacity(), std::size_t(32 * kMB));
  // SQLite reports a cache limit set in KiB as a negative number, hence the sign change.
  EXPECT_EQ(db.writer().read(
                [](Connection& c) { return -c.queryInt64("PRAGMA cache_size").value_or(0); }),
            2 * 1024);
  db.close();
  decoded.setCapacity(saved);
}

// While a bulk write's cache is widened, the process's decrypted pages are
// kept nowhere else; a guard that widens nothing changes nothing.
TEST(AppDatabase, ABulkWritesWidenedCacheHoldsTheDecodedPagesOff) {
  TempFolder folder;
  AppDatabase db = AppDatabase::open(folder.file("ledger.db"), key(8));
  DecodedPageCache& decoded = DecodedPageCache::shared();
  const std::uint64_t file = decoded.openFile("/bulk/held");
  std::array<std::uint8_t, kCipherPageSize> stored{}, plain{}, out{};
  plain.fill(7);
  // Inserts a page, looks it up and forgets it again, so a hit cannot be left over from an earlier
  // call.
  const auto keeps = [&] {
    decoded.insert(file, 0, 1, 2, stored.data(), plain.data());
    const bool kept = decoded.find(file, 0, 1, 2, stored.data(), out.data());
    decoded.forget(file, 0);
    return kept;
  };
  // Without this first hit, the misses below would prove nothing.
  ASSERT_TRUE(keeps());
  db.writer().write([&](Connection& c) {
    {
      const BulkPageCache widened(c, std::int64_t{64} << 20);
      EXPECT_FALSE(keeps());
      {
        // Asking for 0 bytes widens nothing, so the end of this inner guard must not lift the hold
        // of the outer one.
        const BulkPageCache wideEnough(c, 0);
        EXPECT_FALSE(keeps());
      }
      EXPECT_FALSE(keeps()) << "the outer guard still holds";
    }
    // The hold ends with the outer guard, still inside the write, not at the commit.
    EXPECT_TRUE(keeps());
  });
  decoded.closeFile(file);
}

// A bulk write's widened cache holds what it writes until its commit; after
// it the writer's cache is small again, and so is what it holds.
TEST(AppDatabase, ABulkWriteGivesItsWidenedCacheBackByItsCommit) {
  TempFolder folder;
  AppDatabase db = AppDatabase::open(folder.file("ledger.db"), key(8));
  // The engine's count of the bytes this connection's page cache holds now; the call requires a
  // place for the peak, which is not used.
  const auto cacheUsed = [](Connection& c) {
    int used = 0, highest = 0;
    sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    return used;
  };
  db.writer().write([&](Connection& c) {
    const BulkPageCache widened(c, std::int64_t{24} << 20);
    EXPECT_GE(pageCacheKiBNow(c), 24 * 1024);
    c.exec("CREATE TABLE filler (b BLOB)");
    // Sixteen blobs of 1 MiB fit in the 24 MiB asked for, but would overflow the usual 2 MiB and
    // be written out early.
    for (int i = 0; i < 16; ++i) c.exec("INSERT INTO filler VALUES (randomblob(1048576))");
    EXPECT_GT(cacheUsed(c), 16 << 20) << "nothing spilled before the commit";
  });
  db.writer().write([&](Connection& c) {
    EXPECT_EQ(pageCacheKiBNow(c), AppDatabase::pageCacheKiB(0));
    // Down from over 16 MiB: the memory itself is given back, not just the limit lowered.
    EXPECT_LT(cacheUsed(c), 3 << 20);
  });
}

// A file grown while open (a first download) gets the decoded cache's bound
// an opening would give it now; a wider bound is left as it is.
TEST(AppDatabase, FittingThePageCacheFollowsTheFileAndNeverNarrows) {
  TempFolder folder;
  DecodedPageCache& decoded = DecodedPageCache::shared();
  const std::size_t saved = decoded.capacity();
  AppDatabase db = AppDatabase::open(folder.file("ledger.db"), key(8));
  const auto fit = [&] { db.writer().write([](Connection& c) { AppDatabase::fitPageCache(c); }); };
  // Stands in for a file that has outgrown the bound set when it was opened.
  decoded.setCapacity(std::size_t{1} << 20);
  fit();
  EXPECT_EQ(decoded.capacity(), std::size_t{32} << 20);
  // Above the 96 MB upper limit, so no file size could ask for this much; fitting must leave it
  // alone.
  decoded.setCapacity(std::size_t{200} << 20);
  fit();
  EXPECT_EQ(decoded.capacity(), std::size_t{200} << 20);
  db.close();
  decoded.setCapacity(saved);
}

}  // namespace
}  // namespace app_database_test
}  // namespace coffer
