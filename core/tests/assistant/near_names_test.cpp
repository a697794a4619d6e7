#include "core/assistant/near_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace near_names_test {
namespace {

using Entry = AssistantCatalogue::Entry;
using K = AssistantNameKind;
namespace S = AssistantSuggestions;

Entry entry(const std::string& name, std::vector<std::string> aliases = {}) {
  return Entry{Uuid::random(), name, std::nullopt, std::move(aliases)};
}

std::vector<std::string> names(const std::vector<S::NearName>& found) {
  std::vector<std::string> out;
  for (const auto& [kind, e] : found) out.push_back(std::string(toText(kind)) + ":" + e.name);
  return out;
}

TEST(NearNames, Scores) {
  EXPECT_EQ(S::editDistance("farmacai", "farmacia"), 2);
  EXPECT_EQ(S::editDistance("", "abc"), 3);
  EXPECT_EQ(S::editDistance("cafe", "café"), 1);  // characters, not bytes
  // One letter in ten.
  EXPECT_EQ(S::similarity("panaderiax", "panaderias"), 90);
  EXPECT_EQ(S::similarity("", ""), 0);
  EXPECT_GE(S::similarity("super mercado", "mercado central"), 70);
  EXPECT_EQ(S::similarity("mercado uno dos", "mercado uno dos"), 100);
  EXPECT_EQ(S::trigrams("ab"), (std::set<std::string>{"  a", " ab", "ab "}));
  // The padding alone makes one piece.
  EXPECT_EQ(S::trigrams(""), std::set<std::string>{"   "});
  EXPECT_EQ(S::trigramOverlap("abc", "abc"), 100);
  // {"  a"," ab","abc","bc "} against {"  a"," ab","abd","bd "}: 2 of 6.
  EXPECT_EQ(S::trigramOverlap("abc", "abd"), 33);
}

TEST(NearNames, CandidatesAndOrder) {
  AssistantCatalogue catalogue;
  catalogue.categories = {entry("Farmacia"), entry("Ropa")};
  catalogue.payees = {entry("Farmacia"), entry("Zapateria Luz", {"Farmacias Unidas"}),
                      entry("Bazar")};
  catalogue.products = {entry("Farmacia")};
  const std::vector<std::string> terms = {"farmacai"};
  // Same score: the asked kind first by its bonus, then ascending names.
  EXPECT_EQ(names(S::nearNames(terms, K::payee, 10, catalogue)),
            (std::vector<std::string>{"payee:Farmacia", "category:Farmacia", "product:Farmacia",
                                      "payee:Zapateria Luz"}));
  // The limit cuts after sorting, across kinds.
  EXPECT_EQ(names(S::nearNames(terms, K::product, 2, catalogue)),
            (std::vector<std::string>{"product:Farmacia", "category:Farmacia"}));
  // Short terms give nothing.
  const std::vector<std::string> shortTerms = {"fa", " a "};
  EXPECT_TRUE(S::nearNames(shortTerms, K::payee, 10, catalogue).empty());
}

TEST(NearNames, FortyNineIsNoCandidateEvenWithTheBonus) {
  // 19 of 37 characters differ: 100 - 1900 / 37 = 49; few shared pieces.
  const std::string prefix = "abcdefghijklmnopqr";
  const std::string term = prefix + "0123456789012345678";
  const std::string near49 = prefix + "stuvwxyzstuvwxyzstu";
  ASSERT_EQ(S::similarity(term, near49), 49);
  // 5 of 10 differ: exactly 50.
  ASSERT_EQ(S::similarity("abcdeklmno", "abcdefwxyz"), 50);
  AssistantCatalogue catalogue;
  catalogue.payees = {entry(near49), entry("abcdefwxyz")};
  const std::vector<std::string> terms = {term, "abcdeklmno"};
  EXPECT_EQ(names(S::nearNames(terms, K::payee, 10, catalogue)),
            std::vector<std::string>{"payee:abcdefwxyz"});
}

// A near name is offered for its letters: a swap of two letters is one
// slip; a few letters in common, or (across kinds) one long word, are not.
TEST(NearNames, OfferedOnlyForCloseLetters) {
  const auto offered = [](const char* term, K asked, K kind, const char* name) {
    const std::vector<std::string> terms = {term};
    return S::offeredFor(terms, asked, S::NearName{kind, entry(name)});
  };
  EXPECT_TRUE(offered("lild", K::payee, K::payee, "Lidl"));
  EXPECT_TRUE(offered("mercadna", K::category, K::payee, "Mercadona"));
  EXPECT_TRUE(offered("Mercadona Centro", K::payee, K::payee, "Mercadona"));
  EXPECT_FALSE(offered("zapatos", K::category, K::product, "Plátanos"));
  EXPECT_FALSE(offered("dentista", K::payee, K::payee, "Endesa"));
  EXPECT_FALSE(offered("pelo", K::category, K::product, "Pollo"));
  EXPECT_FALSE(offered("Cafe Cometa", K::payee, K::product, "Café molido"));
  EXPECT_FALSE(offered("Cafe Cometa", K::payee, K::payee, "Cafetería Central"));
}

}  // namespace
}  // namespace near_names_test
}  // namespace coffer
