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
      // Lower case, or no preposition before it.
      {"how much did I spend at nowhere cafe", std::nullopt},
      {"Nowhere Café spending", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(capitalisedName(c.question), c.name) << c.question;
}

TEST(CapitalisedName, IsAddedOnlyWhereNothingElseNamesTheQuestionsSubject) {
  AssistantCatalogue catalogue;
  catalogue.payees = {{Uuid::random(), "Mercado Luz", std::nullopt, {}}};
  const std::string question = "how much at Nowhere Café";
  const Words words = foldQuestion(question);

  const AssistantReading added = withUnlistedName({}, question, words, catalogue);
  EXPECT_EQ(added.payees, std::vector<std::string>{"Nowhere Café"});

  AssistantReading listed;
  listed.categories = std::vector<std::string>{"food"};
  EXPECT_EQ(withUnlistedName(listed, question, words, catalogue), listed);

  const std::string known = "how much at Mercado Luz and Nowhere Café";
  EXPECT_EQ(withUnlistedName({}, known, foldQuestion(known), catalogue), AssistantReading{});
}

}  // namespace
}  // namespace unfound_names_test
}  // namespace coffer::AssistantCues
