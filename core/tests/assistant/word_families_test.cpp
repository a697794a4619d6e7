/*
 * Checks the word tables and the look-ups built on them. synonymsOf and familyCore accept a phrase
 * as typed, fold it and try shorter tails and singular forms, while relatedTerms wants the whole
 * phrase. The last test walks the whole synonym table through synonymsOf, so a new family is
 * covered without a new row.
 */
#include "core/assistant/word_families.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/wording/question_words.h"

namespace coffer {
namespace word_families_test {
namespace {

using Texts = std::vector<std::string>;

TEST(WordFamilies, TablesHaveTheirSizes) {
  // The sizes are fixed numbers, so adding or removing a family, group or product word must be
  // matched here.
  EXPECT_EQ(synonymFamilies().size(), 45u);
  EXPECT_EQ(relatedTermGroups().size(), 6u);
  EXPECT_EQ(commonProductWords().size(), 42u);
}

TEST(WordFamilies, SynonymsOf) {
  struct Case {
    const char* text;
    Texts expected;
  };
  // The lists are compared in order, and the entry that matched is left out of its own result.
  // "water" belongs to two families and gets the words of both, the bills first. Leading words are
  // dropped until a tail is known, so "my weekly groceries" is looked up as "groceries"; "oils" is
  // found through its singular.
  const std::vector<Case> cases = {
      {"Supermercado", {"groceries", "grocery", "supermarket", "super", "compra", "food shopping"}},
      {"Café", {"coffee", "coffees", "cafes", "cafeteria"}},
      {"water",
       {"utilities", "electricity", "luz", "agua", "luz y agua", "power", "gas bill", "gas bills",
        "natural gas", "gas natural", "factura del gas", "recibo del gas", "el gas", "del gas",
        "de gas", "en gas", "bottled water", "agua mineral"}},
      // The gas of a home's bills is the bills' family; "gas" alone is fuel.
      {"the gas bill",
       {"utilities", "electricity", "water", "luz", "agua", "luz y agua", "power", "gas bills",
        "natural gas", "gas natural", "factura del gas", "recibo del gas", "el gas", "del gas",
        "de gas", "en gas"}},
      {"gas", {"fuel", "petrol", "gasoline", "gasolina", "combustible", "diesel"}},
      {"eating out",
       {"restaurants", "restaurant", "restaurantes", "restaurante", "dining out", "eat out",
        "comer fuera", "cenar fuera", "comidas fuera"}},
      {"my weekly groceries",
       {"grocery", "supermarket", "supermercado", "super", "compra", "food shopping"}},
      {"tomatoes", {"tomato", "tomates", "tomate"}},
      {"movies!", {"cinema", "movie", "films", "cine"}},
      {"oils", {"olive oil", "aceite de oliva", "aceite"}},
      {"my whole milk", {"milk", "leche", "leche entera"}},
      {"Luz  y   AGUA",
       {"utilities", "electricity", "water", "luz", "agua", "power", "gas bill", "gas bills",
        "natural gas", "gas natural", "factura del gas", "recibo del gas", "el gas", "del gas",
        "de gas", "en gas"}},
      {"mercadona", {}},
      {"", {}},
      {"  ¿? ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(synonymsOf(c.text), c.expected) << c.text;
}

TEST(WordFamilies, SingularForms) {
  // Only a form less "es" is a key here.
  EXPECT_EQ(synonymsOf("subscriptionses"), (Texts{"subscription", "suscripciones", "suscripcion"}));
  // Only one "s" comes off: "cabss" becomes "cabs", which is why "cab" is still among the answers.
  EXPECT_EQ(synonymsOf("cabss"), (Texts{"taxi", "taxis", "cab", "uber"}));
  // Three characters keep no singular form.
  EXPECT_TRUE(synonymsOf("ums").empty());
  // Loses "es" and gives the same fuel words as "gas", not those of the bills.
  EXPECT_EQ(synonymsOf("gases"),
            (Texts{"fuel", "petrol", "gasoline", "gasolina", "combustible", "diesel"}));
}

TEST(WordFamilies, FamilyCoreIsThePartFound) {
  EXPECT_EQ(familyCore("for the gas"), "gas");
  // The longest known tail wins. Stopping at "gas" would turn a household bill into fuel.
  EXPECT_EQ(familyCore("the gas bill"), "gas bill");
  EXPECT_EQ(familyCore("del gas"), "del gas");
  EXPECT_EQ(familyCore("Restaurantes"), "restaurantes");
  // Returned as written, although the family holds the singular "cine".
  EXPECT_EQ(familyCore("cines"), "cines");
  EXPECT_EQ(familyCore("mercadona"), "");
}

TEST(WordFamilies, RelatedTerms) {
  EXPECT_EQ(relatedTerms("Eating out"),
            (Texts{"comer fuera", "cenar fuera", "salir a comer", "dining out", "restaurantes",
                   "restaurante", "comida rapida", "takeaway"}));
  EXPECT_EQ(relatedTerms("casa"),
            (Texts{"la casa", "gastos de casa", "household", "luz y agua", "alquiler"}));
  // A synonym of "eating out", yet no key here: related terms are a table apart and do not pass
  // through the synonyms.
  EXPECT_TRUE(relatedTerms("restaurants").empty());
  EXPECT_TRUE(relatedTerms("").empty());
  // Exact phrases only: no tails, no plural forms.
  EXPECT_TRUE(relatedTerms("mi coche").empty());
  EXPECT_TRUE(relatedTerms("coches").empty());
}

TEST(WordFamilies, MentionsCommonProduct) {
  EXPECT_TRUE(mentionsCommonProduct(foldQuestion("¿Cuánto pagué por leche y pan?").words));
  EXPECT_TRUE(mentionsCommonProduct(foldQuestion("precio del CAFÉ").words));
  EXPECT_FALSE(mentionsCommonProduct(foldQuestion("banana").words));
  // Whole words are compared, so "pan" at the start of "panaderia" does not count.
  EXPECT_FALSE(mentionsCommonProduct(foldQuestion("panaderia").words));
  EXPECT_FALSE(mentionsCommonProduct(Texts{}));
  // Words are compared as given: the caller folds them.
  EXPECT_FALSE(mentionsCommonProduct(Texts{"Leche"}));
}

TEST(WordFamilies, EveryFamilyMemberFindsTheOthers) {
  for (const auto family : synonymFamilies())
    for (std::string_view word : family) {
      const Texts others = synonymsOf(word);
      EXPECT_EQ(std::count(others.begin(), others.end(), std::string(word)), 0) << word;
      // At least, not exactly, the rest of the family, because a word in two families such as
      // "water" returns more.
      EXPECT_GE(others.size(), family.size() - 1) << word;
    }
}

}  // namespace
}  // namespace word_families_test
}  // namespace coffer
