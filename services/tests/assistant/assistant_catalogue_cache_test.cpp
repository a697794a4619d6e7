// The catalogue kept between questions, on a real encrypted space.
#include "services/assistant/assistant_catalogue_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/support/error.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/assistant/assistant_catalogue_loader.h"

namespace coffer {
namespace assistant_catalogue_cache_test {
namespace {

using K = AssistantNameKind;
using Names = std::vector<std::string>;

// Keeps the order of the entries, so comparing the result also checks their order.
Names names(const std::vector<AssistantCatalogue::Entry>& entries) {
  Names out;
  for (const auto& e : entries) out.push_back(e.name);
  return out;
}

// GoogleTest builds a new fixture for each test, so changes made to the space by one test do not
// reach the other. The three seeded records are members because the tests need their ids later.
struct AssistantCatalogueCacheTest : ::testing::Test {
  testing::TestSpace space{75};
  Category food = testing::makeCategory("Comida");
  Account current = testing::makeAccount("Nómina");
  Payee shop{.id = Uuid::random(), .name = "Mercadona"};

  AssistantCatalogueCacheTest() {
    space.write([&](Connection& db) {
      testing::seedCategory(db, food);
      testing::seedAccount(db, current);
      testing::seedPayee(db, shop);
    });
  }
};

TEST_F(AssistantCatalogueCacheTest, KeptUntilANameChanges) {
  AssistantCatalogueCache cache(space.database);
  const auto first = cache.catalogue();
  // Dereferenced, the comparison is about content; without the star, as in the next line, it asks
  // whether the very same catalogue was handed out again.
  EXPECT_EQ(*first, AssistantCatalogueLoader::load(space.database));
  EXPECT_EQ(cache.catalogue(), first);

  // A transaction is no change to the names.
  SqlTransactionRepository(space.database)
      .save(testing::makeCategorised(current.id, food.id, -500, {2025, 3, 1}));
  EXPECT_EQ(cache.catalogue(), first);

  // One write to the space and the lookup that proves the next catalogue has seen it. `found` is
  // empty when the name must be gone.
  struct Change {
    const char* what;
    std::function<void()> write;
    // A term the next question finds, in a kind, as that name.
    const char* term;
    K kind;
    Names found;
  };
  // The changes build on one another in the same space, so their order matters: the alias needs
  // the shop, which the last entry deletes. The terms also cover loose matching: `cafe sol` finds
  // a name with an accent and capitals, and `leche` finds `Leche entera` by one of its words.
  const Change changes[] = {
      {"a new payee",
       [&] {
         SqlPayeeRepository(space.database).save(Payee{Uuid::random(), "Café Sol"});
       },
       "cafe sol",
       K::payee,
       {"Café Sol"}},
      {"a new alias",
       [&] {
         // The alias points to the shop, so looking it up yields the payee's name and not the
         // alias text.
         SqlPayeeRepository(space.database).saveAlias({Uuid::random(), "MERCAD 0042", shop.id});
       },
       "mercad 0042",
       K::payee,
       {"Mercadona"}},
      {"a renamed category",
       [&] {
         // The copy keeps the id, which makes the save a rename and not a second category.
         Category renamed = food;
         renamed.name = "Alimentación";
         SqlCategoryRepository(space.database).save(renamed);
       },
       "alimentacion",
       K::category,
       {"Alimentación"}},
      {"a new product",
       [&] {
         SqlProductRepository(space.database).saveProduct(Product{Uuid::random(), "Leche entera"});
       },
       "leche",
       K::product,
       {"Leche entera"}},
      {"a new account",
       [&] { SqlAccountRepository(space.database).save(testing::makeAccount("Ahorro")); },
       "ahorro",
       K::account,
       {"Ahorro"}},
      {"a new tag",
       [&] {
         // The term looked up is the plural `viajes`, while the tag is stored in the singular.
         SqlTagRepository(space.database).saveTag(Tag{Uuid::random(), "Viaje"});
       },
       "viajes",
       K::tag,
       {"Viaje"}},
      {"a deleted payee",
       [&] { SqlPayeeRepository(space.database).deletePayee(shop.id, std::nullopt); },
       "mercadona",
       K::payee,
       {}},
  };
  auto kept = first;
  for (const Change& change : changes) {
    change.write();
    const auto next = cache.catalogue();
    // Four checks per change: a different catalogue is returned, it equals a fresh load, the term
    // finds the expected names, and a second call without a write returns the same catalogue
    // again.
    EXPECT_NE(next, kept) << change.what;
    EXPECT_EQ(*next, AssistantCatalogueLoader::load(space.database)) << change.what;
    EXPECT_EQ(names(next->lookUp(change.term, change.kind)), change.found) << change.what;
    EXPECT_EQ(cache.catalogue(), next) << change.what;
    // Moves the baseline on, so the next change is compared with the catalogue just before it and
    // not with the first one.
    kept = next;
  }

  // Commitments are read from their own table.
  SqlScheduleRepository(space.database)
      .save(ScheduledTransaction{
          .id = Uuid::random(),
          .name = "Alquiler",
          .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
          .startDate = {2099, 1, 1},
          .template_ = testing::makeCategorised(current.id, food.id, -1000, {2099, 1, 1})});
  // Saving the schedule has to renew the catalogue as well; otherwise the one kept from the loop,
  // which has no commitments, would come back.
  EXPECT_EQ(names(cache.catalogue()->commitments), Names{"Alquiler"});
}

TEST_F(AssistantCatalogueCacheTest, AFailedLoadKeepsNothing) {
  AssistantCatalogueCache cache(space.database);
  const Uuid broken = Uuid::random();
  // A commitment row that does not decode fails the load.
  space.write([&](Connection& db) { testing::seedSchedule(db, broken, "Broken"); });
  EXPECT_THROW(cache.catalogue(), Error);
  // The second call must fail too: the error is not swallowed, and no empty or partial catalogue
  // is kept from the first attempt.
  EXPECT_THROW(cache.catalogue(), Error);

  // Removing the undecodable row lets the same cache object load again, so an earlier failure does
  // not block it for good.
  space.write([&](Connection& db) {
    db.prepare("DELETE FROM scheduledTransaction WHERE id = ?").bindAll(broken.uuidString()).run();
  });
  EXPECT_EQ(names(cache.catalogue()->payees), Names{"Mercadona"});
}

}  // namespace
}  // namespace assistant_catalogue_cache_test
}  // namespace coffer
