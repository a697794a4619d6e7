/*
 * Checks how names that the catalogue may not hold are picked out of a question: by capitals, by
 * the preposition or verb before them, or by a known name beside them. Each finder returns the
 * text with a kind, payee or category, and the table tests print the question when a row fails.
 * The last test follows the longer path, from folding through questionNames to withUnlistedName,
 * to show when a found name reaches the reading. The finders that rely on capitals need the
 * question as typed, so they get the raw text.
 */
#include "core/assistant/unfound_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace coffer::AssistantCues {
namespace unfound_names_test {
namespace {

using K = AssistantNameKind;

TEST(CapitalisedName, NamesAfterAPlacePrepositionWrittenWithACapital) {
  struct Case {
    const char* question;
    std::optional<FoundName> name;
  };
  // The kind follows the preposition: "at" and "en" give a payee, "on" gives a category. The text
  // keeps its capitals and accents. Lower-case "de" may join two capitalised words, as in Casa de
  // Pepe, but "y" ends the name. At most four words are taken, so Epsilon is left out. A period
  // does not stop the search: "in March at Nowhere" goes on to the second preposition. A day of
  // the week is refused alone but allowed inside a longer name, as in Sunday Market.
  const Case cases[] = {
      {"how much did I spend at Nowhere Café", FoundName{K::payee, "Nowhere Café"}},
      {"¿cuánto gasté en el Bar Ñu?", FoundName{K::payee, "Bar Ñu"}},
      {"spent on Gadgets & Toys last month", FoundName{K::category, "Gadgets & Toys"}},
      {"gaste en Casa de Pepe y en Ropa", FoundName{K::payee, "Casa de Pepe"}},
      // Punctuation ends a name; a joining word at its end stays out.
      {"at Nowhere, last month", FoundName{K::payee, "Nowhere"}},
      {"at Nowhere of", FoundName{K::payee, "Nowhere"}},
      {"at Alpha Beta Gamma Delta Epsilon", FoundName{K::payee, "Alpha Beta Gamma Delta"}},
      // Periods, currencies, numbers and generic words come first.
      {"in March at Nowhere", FoundName{K::payee, "Nowhere"}},
      {"how much did I spend in March", std::nullopt},
      {"cuanto gaste en Enero", std::nullopt},
      {"how much in USD", std::nullopt},
      {"how much in Dollars", std::nullopt},
      {"at Tres", std::nullopt},
      {"how much at the Shop", std::nullopt},
      // Quarters, days of the week, feasts and occasions are no names.
      {"spending in Q3 2025", std::nullopt},
      {"cuanto gaste en el T3", std::nullopt},
      {"what do I spend on Saturdays", std::nullopt},
      {"gastos de los Domingos", std::nullopt},
      {"how much did I spend at Christmas Eve", std::nullopt},
      {"cuanto gaste en Semana Santa", std::nullopt},
      {"what did I spend for My Birthday", std::nullopt},
      {"gastos para mi Boda", std::nullopt},
      {"at Sunday Market", FoundName{K::payee, "Sunday Market"}},
      // Lower case, or no preposition before it.
      {"how much did I spend at nowhere cafe", std::nullopt},
      {"Nowhere Café spending", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(capitalisedName(c.question), c.name) << c.question;
}

TEST(NamesAfterPrepositions, LowerCaseNamesAfterAPlaceOrAVerbOfGoing) {
  struct Case {
    const char* question;
    std::vector<FoundName> names;
  };
  // Names come in the order of the question, and an empty list means none was found. A leading
  // article is dropped, so "the corner shop" gives "corner shop", and a period such as "last
  // month" ends the name. "lidl and aldi" gives two names, not one. In "por visita a alcampo" the
  // name follows "a"; the visit itself is not taken for one.
  const Case cases[] = {
      {"how much did I spend at joe's diner last month", {{K::payee, "joe's diner"}}},
      {"cuanto gaste en el bar pepe este mes", {{K::payee, "bar pepe"}}},
      {"how often did I go to the corner shop", {{K::payee, "corner shop"}}},
      {"fui al bar pepe", {{K::payee, "bar pepe"}}},
      {"at Nowhere Café and at tom's", {{K::payee, "Nowhere Café"}, {K::payee, "tom's"}}},
      // What is no name: periods, stop words, no verb of going, generic words.
      {"how will I end the month at this rate", {}},
      {"at least 20 euros", {}},
      {"cuanto gaste en el mes pasado", {}},
      {"en los ultimos 3 meses", {}},
      {"how much did I spend at the end of the month", {}},
      {"spending in groceries", {}},
      {"compared to march", {}},
      // After "en", a visit, a usual amount's "for", "por" or "de", and
      // names joined by "and".
      {"ticket medio en alcampo", {{K::payee, "alcampo"}}},
      {"how much do I spend on average per trip to aldi", {{K::payee, "aldi"}}},
      {"is 30 euros normal for a haircut", {{K::category, "haircut"}}},
      {"es normal pagar 20 € por un corte de pelo", {{K::category, "corte de pelo"}}},
      {"son normales 60 € de luz", {{K::category, "luz"}}},
      {"how much did I spend at lidl and aldi", {{K::payee, "lidl"}, {K::payee, "aldi"}}},
      {"what is a typical month for me", {}},
      {"cuanto gasto en total", {}},
      {"gasto medio por visita a alcampo", {{K::payee, "alcampo"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(namesAfterPrepositions(c.question), c.names) << c.question;
}

TEST(NamesElsewhere, CapitalisedNamesBesideKnownNamesAndGenericNames) {
  struct Capitalised {
    const char* question;
    std::vector<FoundName> names;
  };
  // These rows look at capitals that no preposition leads. "at Lidl" is left to the search after
  // prepositions, which would otherwise find the same name twice. In a question written all in
  // capitals a capital marks nothing, so no name is taken.
  const Capitalised capitalised[] = {
      {"is Aldi cheaper than Lidl", {{K::payee, "Aldi"}, {K::payee, "Lidl"}}},
      {"es más barato Aldi que Carrefour", {{K::payee, "Aldi"}, {K::payee, "Carrefour"}}},
      // The first word, after punctuation, "I", abbreviations, periods and
      // occasions, and what a preposition leads are not taken here.
      {"Aldi spending this year", {}},
      {"how much did I pay, Spotify included", {}},
      {"how much VAT did I pay in March", {}},
      {"what did I spend on Christmas Eve", {}},
      {"how much at Lidl", {}},
      {"HOW MUCH DID I SPEND AT LIDL", {}},
  };
  for (const Capitalised& c : capitalised)
    EXPECT_EQ(capitalisedNamesElsewhere(c.question), c.names) << c.question;

  const std::vector<FoundName> lidl = {{K::payee, "Lidl"}};
  EXPECT_EQ(namesBeside("compare lidl and aldi", lidl),
            (std::vector<FoundName>{{K::payee, "aldi"}}));
  EXPECT_EQ(namesBeside("aldi vs lidl", lidl), (std::vector<FoundName>{{K::payee, "aldi"}}));
  EXPECT_EQ(namesBeside("spending and lidl", lidl), std::vector<FoundName>{});
  EXPECT_EQ(namesBeside("lidl and what I earned", lidl), std::vector<FoundName>{});

  AssistantCatalogue catalogue;
  // A category whose name is itself a generic word. After "en" it counts as the place of spending
  // and comes back in the catalogue's spelling; in "por compra" the word only says what the
  // average is taken over, so nothing is found.
  catalogue.categories = {{Uuid::random(), "Compras", std::nullopt, {}}};
  EXPECT_EQ(genericNamesAsPlaces("cuánto gasté en compras", catalogue),
            (std::vector<FoundName>{{K::category, "Compras"}}));
  EXPECT_EQ(genericNamesAsPlaces("media por compra en Lidl", catalogue), std::vector<FoundName>{});
}

TEST(CapitalisedName, IsAddedOnlyWhereNothingElseNamesTheQuestionsSubject) {
  AssistantCatalogue catalogue;
  catalogue.payees = {{Uuid::random(), "Mercado Luz", std::nullopt, {}}};
  const std::string question = "how much at Nowhere Café";
  const Words words = foldQuestion(question);

  // Holds the catalogue by reference, so the product added further down is seen by later calls
  // without a new lambda.
  const auto names = [&](const std::string& text) {
    const Words folded = foldQuestion(text);
    return questionNames(folded.text, folded.words, catalogue);
  };

  // With an empty reading the unlisted name becomes the payee, spelled as in the question.
  const AssistantReading added = withUnlistedName({}, question, names(question));
  EXPECT_EQ(added.payees, std::vector<std::string>{"Nowhere Café"});

  // A reading that already names something is returned unchanged, even though the question holds
  // an unlisted name.
  AssistantReading listed;
  listed.categories = std::vector<std::string>{"food"};
  EXPECT_EQ(withUnlistedName(listed, question, names(question)), listed);

  // A known name beside an unknown one: both are looked up.
  const std::string known = "how much at Mercado Luz and Nowhere Café";
  const AssistantReading both = withUnlistedName({}, known, names(known));
  // The order is part of the check: the unknown name comes first, then the known one.
  EXPECT_EQ(both.payees, (std::vector<std::string>{"Nowhere Café", "Mercado Luz"}));
  // The known Mercado Luz is part of the longer name, so Centro is not treated as a second,
  // unknown one and the reading stays empty.
  const std::string inside = "how much at Mercado Luz Centro";
  EXPECT_EQ(withUnlistedName({}, inside, names(inside)), AssistantReading{});

  // A product's name inside the shop's name does not stand for the shop; one
  // elsewhere in the question is looked up beside it.
  catalogue.products = {{Uuid::random(), "Fruta", std::nullopt, {}}};
  const std::string shop = "cuanto gaste en Frutas Qwxyz";
  // Makes sure that "Fruta" really is matched inside "Frutas". Otherwise the next check would pass
  // without testing that the shop's name wins over it.
  ASSERT_FALSE(names(shop).written.empty());
  EXPECT_EQ(withUnlistedName({}, shop, names(shop)).payees,
            std::vector<std::string>{"Frutas Qwxyz"});
  // Here "fruta" stands apart from the shop's name, so it becomes a product beside the payee. It
  // takes the catalogue's spelling, while the shop keeps that of the question.
  const std::string product = "cuanto gaste en fruta en Casa Qwxyz";
  const AssistantReading beside = withUnlistedName({}, product, names(product));
  EXPECT_EQ(beside.payees, std::vector<std::string>{"Casa Qwxyz"});
  EXPECT_EQ(beside.products, std::vector<std::string>{"Fruta"});
}

}  // namespace
}  // namespace unfound_names_test
}  // namespace coffer::AssistantCues
