// The catalogue read from a real encrypted space.
#include "services/assistant/assistant_catalogue_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/error.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace assistant_catalogue_loader_test {
namespace {

using Names = std::vector<std::string>;

// Returns the names in catalogue order, because the tests below check the sorting as well as the
// content.
Names names(const std::vector<AssistantCatalogue::Entry>& entries) {
  Names out;
  for (const auto& e : entries) out.push_back(e.name);
  return out;
}

// Builds a monthly commitment without an end. `start` serves both as the start date and as the
// date of the template transaction, so the two agree.
ScheduledTransaction commitment(const Uuid& account, const Uuid& category, std::string name,
                                CalendarDate start) {
  return ScheduledTransaction{
      .id = Uuid::random(),
      .name = std::move(name),
      .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
      .startDate = start,
      .template_ = testing::makeCategorised(account, category, -1000, start)};
}

// Records are stored in an order that differs from the expected one, and each of several lists
// also has a record that must be missing. The expectations therefore check sorting and filtering
// together.
TEST(AssistantCatalogueLoader, ReadsEveryListInStoredOrder) {
  testing::TestSpace space(72);
  Category food = testing::makeCategory("Comida");
  Category market = testing::makeCategory("Supermercado");
  // Gives one category a parent, so the test can see that the link survives the load. The seeding
  // loop below writes the parent before its child.
  market.parentID = food.id;
  Category old = testing::makeCategory("Antigua");
  old.isArchived = true;
  Category gone = testing::makeCategory("Borrada");
  Account current = testing::makeAccount("Nómina");
  Account closed = testing::makeAccount("Cerrada");
  closed.isArchived = true;
  Account dropped = testing::makeAccount("Dropped");
  const Payee shop{.id = Uuid::random(), .name = "Mercadona"};
  const Payee bar{.id = Uuid::random(), .name = "Bar Pepe"};
  const Payee left{.id = Uuid::random(), .name = "Left"};
  space.write([&](Connection& db) {
    for (const Category& c : {food, market, old, gone}) testing::seedCategory(db, c);
    for (const Account& a : {current, closed, dropped}) testing::seedAccount(db, a);
    for (const Payee& p : {shop, bar, left}) testing::seedPayee(db, p);
    testing::seedProduct(db, Uuid::random(), "Leche");
    testing::seedProduct(db, Uuid::random(), "Aceite");
    // Marks the category as deleted while its row stays in the table, so the loader itself has to
    // leave it out.
    db.prepare("UPDATE category SET deletedAt = updatedAt WHERE id = ?")
        .bindAll(gone.id.uuidString())
        .run();
  });
  SqlPayeeRepository payees(space.database);
  // Saved with 2 before 1, while the catalogue is expected to list 1 before 2.
  payees.saveAlias({Uuid::random(), "MERCADONA 2", shop.id});
  payees.saveAlias({Uuid::random(), "MERCADONA 1", shop.id});
  payees.saveAlias({Uuid::random(), "LEFT SL", left.id});
  // The payee is deleted after receiving an alias, and neither its name nor that alias may show up
  // in the catalogue.
  payees.deletePayee(left.id, std::nullopt);
  SqlAccountRepository(space.database).deleteAccount(dropped.id);
  SqlTagRepository tags(space.database);
  tags.saveTag(Tag{.id = Uuid::random(), .name = "viaje"});
  tags.saveTag(Tag{.id = Uuid::random(), .name = "Casa"});
  SqlScheduleRepository schedules(space.database);
  // The start dates run against the alphabet: `Gimnasio` starts in January and `Alquiler` in
  // March. Expecting `Gimnasio` first shows that commitments are ordered by date and not by name.
  schedules.save(commitment(current.id, food.id, "Alquiler", {2099, 3, 1}));
  schedules.save(commitment(current.id, food.id, "Gimnasio", {2099, 1, 1}));

  const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);

  // The archived `Antigua` stays in the list, while the deleted `Borrada` is gone. In this order
  // index 2 is `Supermercado`, the category with the parent.
  EXPECT_EQ(names(catalogue.categories), (Names{"Antigua", "Comida", "Supermercado"}));
  EXPECT_EQ(catalogue.categories[2].parentID, food.id);
  EXPECT_EQ(names(catalogue.payees), (Names{"Bar Pepe", "Mercadona"}));
  EXPECT_EQ(catalogue.payees[1].aliases, (Names{"MERCADONA 1", "MERCADONA 2"}));
  // Accounts follow the same rule: archived ones are listed, deleted ones are not.
  EXPECT_EQ(names(catalogue.accounts), (Names{"Cerrada", "Nómina"}));
  EXPECT_EQ(names(catalogue.tags), (Names{"Casa", "viaje"}));
  EXPECT_EQ(names(catalogue.products), (Names{"Aceite", "Leche"}));
  EXPECT_EQ(names(catalogue.commitments), (Names{"Gimnasio", "Alquiler"}));
  // An archived category is found like any other.
  EXPECT_EQ(names(catalogue.lookUp("antigua", AssistantNameKind::category)), (Names{"Antigua"}));
}

// The payee is valid and could be read, yet the whole load throws. Callers get a complete
// catalogue or an error, not a partial one.
TEST(AssistantCatalogueLoader, AFailedReadEndsTheLoad) {
  testing::TestSpace space(73);
  space.write([&](Connection& db) {
    testing::seedPayee(db, Payee{.id = Uuid::random(), .name = "Shop"});
    // A commitment row that does not decode fails the last read.
    testing::seedSchedule(db, Uuid::random(), "Broken");
  });
  EXPECT_THROW(AssistantCatalogueLoader::load(space.database), Error);
}

TEST(AssistantCatalogueLoader, EmptySpace) {
  testing::TestSpace space(74);
  // A space without records loads as a default-constructed catalogue and is not an error.
  EXPECT_EQ(AssistantCatalogueLoader::load(space.database), AssistantCatalogue{});
}

}  // namespace
}  // namespace assistant_catalogue_loader_test
}  // namespace coffer
