/*
 * Checks how the catalogue is built from the stored records. Words shared by the aliases of
 * several payees carry no meaning, so they are found first and then stripped from the printed
 * names used for matching. The raw printed names are kept beside the cleaned ones. The other lists
 * are carried over with their archived flags and parents, and foldedNames gathers the normalised
 * names from them.
 */
#include "core/search/search_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace search_catalogue_test {
namespace {

using Texts = std::vector<std::string>;

PayeeAlias alias(const Uuid& payee, std::string text) {
  return PayeeAlias{Uuid::random(), std::move(text), payee};
}

TEST(SearchCatalogueTest, CommonAliasWordsNeedThreePayees) {
  // One payee with five aliases counts once, so repeating a word within a payee never makes it
  // common.
  const Texts fivefold = {"CARD PAY", "CARD", "CARD CARD", "CARD x", "card"};
  EXPECT_TRUE(SearchCatalogue::commonAliasWords({fivefold}).empty());
  EXPECT_TRUE(SearchCatalogue::commonAliasWords({{"COMPRA BAR"}, {"compra tienda"}}).empty());
  // The third payee tips "compra" over the threshold. Case and the trailing full stop are folded
  // away before counting.
  EXPECT_EQ(SearchCatalogue::commonAliasWords({{"COMPRA BAR"}, {"compra tienda"}, {"Compra."}}),
            (std::set<std::string>{"compra"}));
}

TEST(SearchCatalogueTest, PayeesGetCleanedPrintedNamesCountingDeletedPayees) {
  const Payee bar{.id = Uuid::random(), .name = "Bar Pepe"};
  const Payee shop{.id = Uuid::random(), .name = "Tienda"};
  const Payee alone{.id = Uuid::random(), .name = "Alone"};
  const Uuid deleted = Uuid::random();
  auto catalogue =
      SearchCatalogue::make({alias(bar.id, "COMPRA BAR PEPE"), alias(bar.id, "COMPRA"),
                             alias(shop.id, "compra tienda"), alias(deleted, "COMPRA OTRA")},
                            {}, {}, {alone, bar, shop}, {}, {}, {}, {}, {}, {});
  ASSERT_EQ(catalogue.payees.size(), 3u);
  EXPECT_TRUE(catalogue.payees[0].printed.empty());
  EXPECT_TRUE(catalogue.payees[0].printedForMatching.empty());
  EXPECT_EQ(catalogue.payees[1].printed, (Texts{"COMPRA BAR PEPE", "COMPRA"}));
  // An alias made up of common words alone becomes an empty string and is not removed, which keeps
  // both lists aligned by index.
  EXPECT_EQ(catalogue.payees[1].printedForMatching, (Texts{"bar pepe", ""}));
  EXPECT_EQ(catalogue.payees[2].printedForMatching, (Texts{"tienda"}));
}

Account account(std::string name, const char* currency) {
  return Account{.id = Uuid::random(),
                 .name = std::move(name),
                 .currency = CurrencyCode(currency),
                 .openingBalance = Money(0, CurrencyCode(currency))};
}

TEST(SearchCatalogueTest, OtherListsAndFoldedNames) {
  Account euros = account("Cuenta", "EUR");
  Account dollars = account("Dollars", "USD");
  dollars.isArchived = true;
  Account more = account("Más", "EUR");
  // The accent, double space and exclamation mark fold away, so parent and child share a single
  // entry in foldedNames.
  Category parent{.id = Uuid::random(), .name = "Café  Central!"};
  Category child{.id = Uuid::random(), .parentID = parent.id, .name = "cafe central"};
  child.isArchived = true;
  const Product milk{Uuid::random(), "Leche", {}, {}, {}};
  Rule rule{.id = Uuid::random(), .name = "Rent"};
  rule.conditions = {RuleCondition{.text = ""}, RuleCondition{.text = "landlord"},
                     RuleCondition{.text = ""}, RuleCondition{.text = "rent"}};
  Rule blank{.id = Uuid::random(), .name = "Blank"};
  blank.conditions = {RuleCondition{.text = ""}};

  auto catalogue = SearchCatalogue::make(
      {}, {ProductAlias{Uuid::random(), Uuid::random(), "LCH ENT", milk.id}},
      {euros, dollars, more}, {}, {parent, child}, {Tag{.id = Uuid::random(), .name = "---"}},
      {milk}, {}, {rule, blank}, {});
  // Two accounts use EUR, yet the currency is listed once.
  EXPECT_EQ(catalogue.currencies,
            (std::vector<CurrencyCode>{CurrencyCode("EUR"), CurrencyCode("USD")}));
  EXPECT_TRUE(catalogue.accounts[1].isArchived);
  EXPECT_TRUE(catalogue.categories[1].isArchived);
  EXPECT_EQ(catalogue.categories[1].parentID, parent.id);
  EXPECT_EQ(catalogue.products[0].printed, (Texts{"LCH ENT"}));
  // Product aliases are not cleaned, so matching falls back on the raw printed text.
  EXPECT_TRUE(catalogue.products[0].printedForMatching.empty());
  // Conditions without text are dropped and the rest keep their order. A rule left with none stays
  // in the list.
  EXPECT_EQ(catalogue.rules[0].conditions, (Texts{"landlord", "rent"}));
  EXPECT_TRUE(catalogue.rules[1].conditions.empty());
  // Product printed names are not collected; punctuation-only names give nothing.
  EXPECT_EQ(catalogue.foldedNames(),
            (std::set<std::string>{"cafe central", "cuenta", "dollars", "mas", "leche"}));
  EXPECT_TRUE(SearchCatalogue{}.foldedNames().empty());
}

}  // namespace
}  // namespace search_catalogue_test
}  // namespace coffer
