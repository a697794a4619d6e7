#include "core/assistant/name_cues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/assistant/question_words.h"

namespace coffer {
namespace name_cues_test {
namespace {

std::vector<std::string> wordsOf(const char* question) { return foldQuestion(question).words; }

TEST(NameCues, MentionsNumber) {
  EXPECT_TRUE(AssistantCues::mentionsNumber(1, wordsOf("el 1 de mayo")));
  EXPECT_TRUE(AssistantCues::mentionsNumber(1, wordsOf("uno de mayo")));
  EXPECT_TRUE(AssistantCues::mentionsNumber(2024, wordsOf("gastos 2024")));
  EXPECT_TRUE(AssistantCues::mentionsNumber(0, wordsOf("000")));
  EXPECT_FALSE(AssistantCues::mentionsNumber(13, wordsOf("trece euros")));
  EXPECT_FALSE(AssistantCues::mentionsNumber(1, wordsOf("")));
  // A digit string beyond int64 stands for no number at all.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  EXPECT_TRUE(AssistantCues::mentionsNumber(kMax, wordsOf("9223372036854775807")));
  EXPECT_FALSE(AssistantCues::mentionsNumber(kMax, wordsOf("9223372036854775808")));
}

TEST(NameCues, GenericPhrase) {
  struct Case {
    const char* text;
    bool generic;
  };
  const std::vector<Case> cases = {
      {"tienda", true},
      {"la tienda mas cara", true},
      {"La Tienda MÁS cara", true},  // folded here
      {"tiendas", true},             // through the form "tienda"
      {"categories", true},          // through the form "categorie"
      {"kg", true},
      {"my most expensive product", true},
      {"Mercadona", false},
      {"tienda Mercadona", false},
      {"mas caro", false},  // qualifiers alone
      {"", false},
      {"¿?", false},
      {"dos veces", false},  // "dos" is neither generic nor a qualifier
      {"las grandes tiendas", true},
      {"los grande", false},  // qualifiers match exactly: no plural forms of "los"
  };
  for (const auto& c : cases)
    EXPECT_EQ(AssistantCues::isGenericPhrase(c.text), c.generic) << c.text;
}

TEST(NameCues, Excluded) {
  struct Case {
    const char* name;
    const char* question;
    bool excluded;
  };
  const std::vector<Case> cases = {
      {"Mercadona", "gastos sin contar mercadona", true},
      {"Mercadona", "todo menos la compra de mercadona", false},
      {"Mercadona", "all but the mercadona ones", true},
      {"Mercadona", "menos de 50 en mercadona", false},  // "menos" is outside the window
      {"Mercadona", "but mercadona", true},              // "but" last in the window
      {"Mercadona", "menos el super mercadona", false},  // "super" is not an article
      {"alquiler", "todo menos el alquiler", true},
      {"alquiler", "ni alquiler ni luz", true},
      {"alquiler", "alquiler sin luz", false},  // empty window
      {"Restaurantes", "sin restaurante", true},
      {"Restaurante", "without restaurantes", true},
      // Only the first mention counts.
      {"luz", "luz de casa y sin luz", false},
      {"luz", "gastos de luz", false},
      {"", "sin nada", false},
      {"Gasolina", "sin contar", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AssistantCues::isExcluded(c.name, wordsOf(c.question)), c.excluded)
        << c.name << " / " << c.question;
}

}  // namespace
}  // namespace name_cues_test
}  // namespace coffer
