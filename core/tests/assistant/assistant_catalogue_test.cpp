#include "core/assistant/assistant_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace {

using Entry = AssistantCatalogue::Entry;
using K = AssistantNameKind;

Entry entry(const std::string& name, std::vector<std::string> aliases = {}) {
  return Entry{Uuid::random(), name, std::nullopt, std::move(aliases)};
}

std::vector<std::string> names(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  for (const Entry& e : entries) out.push_back(e.name);
  return out;
}

using Names = std::vector<std::string>;

TEST(AssistantCatalogue, SameWords) {
  EXPECT_TRUE(AssistantCues::sameWords("tiendas de barrio", "tienda de barrio"));
  EXPECT_TRUE(AssistantCues::sameWords("cafe", "cafes"));
  EXPECT_TRUE(AssistantCues::sameWords("bar", "bares"));
  EXPECT_TRUE(AssistantCues::sameWords("", "  "));
  EXPECT_FALSE(AssistantCues::sameWords("mercado central", "mercado"));
  EXPECT_FALSE(AssistantCues::sameWords("mes", "mesa"));
}

TEST(AssistantCatalogue, LookUpTiers) {
  AssistantCatalogue catalogue;
  catalogue.payees = {entry("Mercadona", {"MERCADONA 1234 VALENCIA", "Mercadona Valencia"}),
                      entry("Mercadona Online"),
                      entry("Café Central"),
                      entry("Mercado Central"),
                      entry("Sol"),
                      entry("So"),
                      entry("Super"),
                      entry("Tu Barrio"),
                      entry("tu")};
  catalogue.categories = {entry("Restaurantes"), entry("Bares")};

  struct Case {
    const char* term;
    K kind;
    Names expected;
  };
  const std::vector<Case> cases = {
      {"mercadona", K::payee, {"Mercadona"}},  // exact beats containment
      {"MERCADONA!", K::payee, {"Mercadona"}},
      {"mercadona 1234 valencia", K::payee, {"Mercadona"}},  // through an alias, once
      {"restaurante", K::category, {"Restaurantes"}},        // same words
      {"central", K::payee, {"Café Central", "Mercado Central"}},
      {"tu", K::payee, {"tu"}},
      {"el", K::payee, {}},                              // short terms never match loosely
      {"supermercado sol", K::payee, {"Sol", "Super"}},  // the term holds the names
      {"onlin", K::payee, {"Mercadona Online"}},         // containment
      {"barr", K::payee, {"Tu Barrio"}},
      {"", K::payee, {}},
      {"¡!", K::payee, {}},
      {"mercadona", K::account, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names(catalogue.lookUp(c.term, c.kind)), c.expected) << c.term;
}

TEST(AssistantCatalogue, EntriesNamedAndHasName) {
  AssistantCatalogue catalogue;
  catalogue.payees = {entry("Mercadona"), entry("Mercadonas"), entry("Mercadona Online"),
                      entry("***")};
  EXPECT_EQ(names(catalogue.entriesNamed("mercadona", K::payee)),
            (Names{"Mercadona", "Mercadonas"}));
  EXPECT_TRUE(catalogue.hasName("MERCADONAS", K::payee));
  EXPECT_FALSE(catalogue.hasName("online", K::payee));  // no containment
  // An empty term names only names that fold to nothing.
  EXPECT_EQ(names(catalogue.entriesNamed("", K::payee)), (Names{"***"}));
  EXPECT_FALSE(catalogue.hasName("mercadona", K::product));
}

TEST(AssistantCatalogue, MakeAndCandidates) {
  const Category food{.id = Uuid::random(), .name = "Comida"};
  Category market{.id = Uuid::random(), .name = "Supermercado"};
  market.parentID = food.id;
  Category orphan{.id = Uuid::random(), .name = "Suelta"};
  orphan.parentID = Uuid::random();
  Category twin = market;
  twin.id = Uuid::random();
  const Category other{.id = Uuid::random(), .name = "Hogar"};
  twin.parentID = other.id;

  const Payee shop{.id = Uuid::random(), .name = "Mercadona"};
  const Payee bare{.id = Uuid::random(), .name = "Bar"};
  const std::vector<PayeeAlias> aliases = {
      {Uuid::random(), "MERCADONA 2", shop.id},
      {Uuid::random(), "GONE", Uuid::random()},  // a deleted payee's alias
      {Uuid::random(), "MERCADONA 1", shop.id}};
  const auto catalogue = AssistantCatalogue::make({food, market, orphan, twin, other}, {shop, bare},
                                                  aliases, {}, {}, {}, {});
  ASSERT_EQ(catalogue.payees.size(), 2u);
  EXPECT_EQ(catalogue.payees[0].aliases, (Names{"MERCADONA 2", "MERCADONA 1"}));
  EXPECT_TRUE(catalogue.payees[1].aliases.empty());
  EXPECT_EQ(catalogue.categories[1].parentID, food.id);

  const std::vector<Entry> markets = catalogue.lookUp("supermercado", K::category);
  ASSERT_EQ(markets.size(), 2u);
  EXPECT_EQ(catalogue.candidate(markets[0], K::category).parentName, "Comida");
  EXPECT_EQ(catalogue.candidate(markets[1], K::category).parentName, "Hogar");
  EXPECT_EQ(catalogue.candidate(catalogue.categories[2], K::category).parentName, std::nullopt);
  const AssistantCandidate payee = catalogue.candidate(catalogue.payees[0], K::payee);
  EXPECT_EQ(payee, (AssistantCandidate{shop.id, "Mercadona", std::nullopt}));

  const auto groups = payeeAliasesByPayee(aliases);
  EXPECT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups.at(shop.id).front().rawText, "MERCADONA 2");
  EXPECT_FALSE(groups.contains(bare.id));
}

}  // namespace
}  // namespace coffer
