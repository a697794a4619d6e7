// The kept search catalogue over a real encrypted space.
#include "services/search/search_catalogue_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "core/support/error.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace search_catalogue_cache_test {
namespace {

TEST(SearchCatalogueCache, KeepsTheCatalogueUntilACommitChangesOneOfItsTables) {
  testing::TestSpace space(85);
  const Account account = testing::makeAccount("Cuenta");
  const Category food = testing::makeCategory("Comida");
  Payee shop{.id = Uuid::random(), .name = "Mercadona"};
  // The rows are in place before the cache is built, so its first load already finds the payee.
  space.write([&](Connection& db) {
    testing::seedAccount(db, account);
    testing::seedCategory(db, food);
    testing::seedPayee(db, shop);
  });
  SearchCatalogueCache cache(space.database);

  const auto first = cache.catalogue();
  ASSERT_EQ(first->payees.size(), 1u);
  EXPECT_EQ(cache.catalogue(), first);
  // A transaction names nothing the catalogue lists.
  space.write([&](Connection& db) {
    testing::seedTransaction(
        db, testing::makeCategorised(account.id, food.id, -450, CalendarDate{2026, 3, 10}));
  });
  EXPECT_EQ(cache.catalogue(), first);
  // Three calls have been made so far and one load. The count shows that the later calls read
  // nothing again, even if a second read would have given equal lists.
  EXPECT_EQ(cache.loads(), 1u);

  shop.name = "Mercado Central";
  // The test never tells the cache about this save; the next call to catalogue() has to find out
  // that the payees changed.
  SqlPayeeRepository(space.database).savePayee(shop);
  const auto renamed = cache.catalogue();
  ASSERT_EQ(renamed->payees.size(), 1u);
  EXPECT_EQ(renamed->payees[0].name, "Mercado Central");
  // The rename costs exactly one more load, and the call after it gets that same catalogue.
  EXPECT_EQ(cache.loads(), 2u);
  EXPECT_EQ(cache.catalogue(), renamed);
}

TEST(SearchCatalogueCache, AFailedLoadKeepsNothingAndTheNextOneReadsAgain) {
  testing::TestSpace space(86);
  SearchCatalogueCache cache(space.database);
  const Uuid broken = Uuid::random();
  space.write([&](Connection& db) { testing::seedSchedule(db, broken, "Broken"); });
  // The error reaches the caller instead of a catalogue with its commitments left out.
  EXPECT_THROW(cache.catalogue(), Error);
  space.write([&](Connection& db) {
    // SQLite numbers its parameters from 1, and the delete runs only at step().
    db.prepare("DELETE FROM scheduledTransaction WHERE id = ?").bind(1, broken.uuidString()).step();
  });
  EXPECT_TRUE(cache.catalogue()->commitments.empty());
  // The failed attempt counts as a load too: one that threw and one that succeeded make 2.
  EXPECT_EQ(cache.loads(), 2u);
}

TEST(SearchCatalogueCache, WatchesTablesOfTheSchema) {
  testing::TestSpace space(87);
  space.read([&](Connection& db) {
    // The watched tables are plain strings, so the compiler cannot notice when the schema renames
    // one. A name that matches no table would let changes to it pass unseen and leave an old
    // catalogue in use.
    for (std::string_view table : SearchCatalogueCache::catalogueTables) {
      Statement found =
          db.prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
      found.bind(1, std::string(table));
      // A count gives a row even when nothing matches, so step() must succeed, and the number in
      // the row tells whether the table exists.
      ASSERT_TRUE(found.step());
      EXPECT_EQ(found.int64(0), 1) << table;
    }
  });
}

}  // namespace
}  // namespace search_catalogue_cache_test
}  // namespace coffer
