// The search catalogue read from a real encrypted space.
#include "services/search/search_catalogue_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/error.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_product_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/search/ledger_filter_text.h"

namespace coffer {
namespace search_catalogue_loader_test {
namespace {

using Texts = std::vector<std::string>;

// Keeps the order of the list, so a comparison checks the sorting as well as the contents.
Texts names(const std::vector<SearchCatalogue::Named>& entries) {
  Texts out;
  for (const auto& e : entries) out.push_back(e.name);
  return out;
}

TEST(SearchCatalogueLoader, ReadsEveryListInStoredOrder) {
  testing::TestSpace space(81);
  Category food = testing::makeCategory("Comida");
  Category old = testing::makeCategory("Antigua");
  // Archived rows are seeded to show that the loader keeps them and carries their flag, instead of
  // filtering them out.
  old.isArchived = true;
  Account current = testing::makeAccount("Nómina", "EUR");
  Account closed = testing::makeAccount("Cerrada", "USD");
  closed.isArchived = true;
  const Payee shop{.id = Uuid::random(), .name = "Mercadona"};
  const Payee bar{.id = Uuid::random(), .name = "Bar Pepe"};
  const Uuid milk = Uuid::random();
  space.write([&](Connection& db) {
    // Each pair is written in reverse name order, such as Comida before Antigua. A loader that
    // returned rows as they were inserted would fail the checks below.
    for (const Category& c : {food, old}) testing::seedCategory(db, c);
    for (const Account& a : {current, closed}) testing::seedAccount(db, a);
    for (const Payee& p : {shop, bar}) testing::seedPayee(db, p);
    testing::seedProduct(db, milk, "Leche");
  });
  SqlPayeeRepository payees(space.database);
  // The aliases point at the shop and the product, so they are saved after both exist. "MERCADONA
  // 2" goes first for the same reason as above: the expected order is by text.
  payees.saveAlias({Uuid::random(), "MERCADONA 2", shop.id});
  payees.saveAlias({Uuid::random(), "MERCADONA 1", shop.id});
  SqlProductRepository(space.database)
      .saveAlias(ProductAlias{Uuid::random(), shop.id, "LCH ENT", milk});

  const SearchCatalogue catalogue = SearchCatalogueLoader::load(space.database);

  EXPECT_EQ(names(catalogue.payees), (Texts{"Bar Pepe", "Mercadona"}));
  // Mercadona is at index 1 because Bar Pepe sorts before it.
  EXPECT_EQ(catalogue.payees[1].printed, (Texts{"MERCADONA 1", "MERCADONA 2"}));
  // This list runs parallel to the printed one: the same entry at the same index, in lower case
  // for comparing.
  EXPECT_EQ(catalogue.payees[1].printedForMatching, (Texts{"mercadona 1", "mercadona 2"}));
  EXPECT_EQ(names(catalogue.categories), (Texts{"Antigua", "Comida"}));
  EXPECT_TRUE(catalogue.categories[0].isArchived);
  EXPECT_EQ(names(catalogue.accounts), (Texts{"Cerrada", "Nómina"}));
  // The currencies follow the accounts as listed: Cerrada brings USD, then Nómina brings EUR. That
  // is neither alphabetical nor the order of seeding.
  EXPECT_EQ(catalogue.currencies,
            (std::vector<CurrencyCode>{CurrencyCode("USD"), CurrencyCode("EUR")}));
  EXPECT_EQ(catalogue.products[0].printed, (Texts{"LCH ENT"}));
  // The folded names take in the texts printed on receipts, and not only the payees' own names.
  EXPECT_TRUE(catalogue.foldedNames().count("mercadona 1"));
}

TEST(SearchCatalogueLoader, AFailedReadEndsTheLoad) {
  testing::TestSpace space(82);
  space.write([&](Connection& db) {
    // A commitment row that does not decode fails a later read.
    testing::seedSchedule(db, Uuid::random(), "Broken");
  });
  // One unreadable row makes the whole load throw, so a caller never gets a catalogue that is
  // silently short.
  EXPECT_THROW(SearchCatalogueLoader::load(space.database), Error);
}

TEST(SearchCatalogueLoader, EmptySpace) {
  testing::TestSpace space(83);
  // A new space has no rows of its own that would show up here, so the result equals a
  // default-built catalogue, currencies included.
  EXPECT_EQ(SearchCatalogueLoader::load(space.database), SearchCatalogue{});
}

TEST(LedgerFilterText, ReadsTheQueryAgainstTheSpace) {
  testing::TestSpace space(84);
  const Payee shop{.id = Uuid::random(), .name = "Mercadona"};
  space.write([&](Connection& db) {
    // The only account is in USD, so an amount read in any other currency would show.
    testing::seedAccount(db, testing::makeAccount("Cuenta", "USD"));
    testing::seedPayee(db, shop);
  });
  const SearchChoice all{true, true, true};
  auto match = LedgerSearch::filterText(space.database, "mercadona 12", all, {2026, 3, 10});
  ASSERT_TRUE(match.has_value());
  // The query gives two alternatives. The checks look into the first, which joins the payee with
  // 12 read as whole units: 12 becomes 1200 in minor units.
  ASSERT_EQ(match->alternatives.size(), 2u);
  // The catalogue's currency is the amount's; the payee is resolved.
  EXPECT_EQ(match->alternatives[0].amounts, (std::vector<Money>{Money(1200, CurrencyCode("USD"))}));
  EXPECT_EQ(match->alternatives[0].words->payeeIDs, (std::set<Uuid>{shop.id}));
  // A single letter gives no filter at all, which a caller must tell apart from a filter that
  // matches nothing.
  EXPECT_EQ(LedgerSearch::filterText(space.database, "m", all, {2026, 3, 10}), std::nullopt);
}

}  // namespace
}  // namespace search_catalogue_loader_test
}  // namespace coffer
