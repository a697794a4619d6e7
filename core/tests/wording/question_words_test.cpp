/*
 * Fixes the base that the other wording code matches against. foldQuestion turns a question into a
 * word list and a text of the same words with a space at either end, and containsPhrase relies on
 * those spaces to match whole words only. The prefix and word-form helpers work on single words,
 * and the last test holds the shared phrase tables to the folded form.
 */
#include "core/wording/question_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace question_words_test {
namespace {

using AssistantCues::Words;

// Capitals and accents go, and punctuation separates words, so "12,50" becomes two words. A
// currency word keeps the place of its sign, before or after the number, even with a space
// between.
TEST(QuestionWords, FoldQuestion) {
  struct Case {
    const char* question;
    std::vector<std::string> words;
    const char* text;
  };
  // With no words left, the text is still the two outer spaces, so it is never an empty string.
  const std::vector<Case> cases = {
      {"¿Cuánto gasté en Mercadona?",
       {"cuanto", "gaste", "en", "mercadona"},
       " cuanto gaste en mercadona "},
      {"Gastos   de  ENERO,2024", {"gastos", "de", "enero", "2024"}, " gastos de enero 2024 "},
      // A currency sign against a number is its currency's word; alone it goes.
      {"12,50 €", {"12", "50", "eur"}, " 12 50 eur "},
      {"€2000 o $ 45", {"eur", "2000", "o", "usd", "45"}, " eur 2000 o usd 45 "},
      {"en € o en £", {"en", "o", "en"}, " en o en "},
      {"", {}, "  "},
      {"¿?¡! ...", {}, "  "},
  };
  for (const auto& c : cases) {
    const Words folded = foldQuestion(c.question);
    EXPECT_EQ(folded.words, c.words) << c.question;
    EXPECT_EQ(folded.text, c.text) << c.question;
  }
  // Compares words and text together: questions that differ only in case, accents or punctuation
  // fold to equal values.
  EXPECT_EQ(foldQuestion("¿Y EN marzo?"), foldQuestion("y en Marzo"));
}

// The text must carry its outer spaces, or a phrase at the start or end would have no boundary to
// match.
TEST(QuestionWords, WholePhraseTest) {
  EXPECT_TRUE(AssistantCues::containsPhrase(" este mes ", "mes"));
  EXPECT_FALSE(AssistantCues::containsPhrase(" meses ", "mes"));
  EXPECT_TRUE(AssistantCues::containsPhrase(" lo mas barato ", "mas barato"));
  EXPECT_FALSE(AssistantCues::containsPhrase(" mas baratos ", "mas barato"));
  EXPECT_FALSE(AssistantCues::containsPhrase(" anos ", "ano"));
  EXPECT_FALSE(AssistantCues::containsPhrase(" mascota ", "mas"));
  EXPECT_TRUE(AssistantCues::containsPhrase(" en que gasto ", "en que"));
  const Words empty = foldQuestion("?");
  EXPECT_FALSE(AssistantCues::containsPhrase(empty.text, "mes"));
  // Folding leaves no percent sign behind, so a phrase made of one cannot be found.
  EXPECT_FALSE(AssistantCues::containsPhrase(foldQuestion("50 %").text, "%"));
}

// One prefix fitting one word is enough, and a word equal to the prefix counts.
TEST(QuestionWords, WordPrefixTest) {
  constexpr std::string_view gast[] = {"gast"};
  constexpr std::string_view car[] = {"xyz", "car"};
  const std::vector<std::string> words = {"cuanto", "gastamos"};
  EXPECT_TRUE(AssistantCues::anyWordStarts(gast, words));
  EXPECT_TRUE(AssistantCues::anyWordStarts(car, std::vector<std::string>{"cartera"}));
  EXPECT_TRUE(AssistantCues::anyWordStarts(car, std::vector<std::string>{"car"}));
  EXPECT_FALSE(AssistantCues::anyWordStarts(car, words));
  // With no prefixes, or with no words, there is nothing to match and the answer is false.
  EXPECT_FALSE(AssistantCues::anyWordStarts({}, words));
  EXPECT_FALSE(AssistantCues::anyWordStarts(gast, std::vector<std::string>{}));
}

// A word yields itself and what remains after dropping a final "s" or "es", as long as three
// characters are left. "Meses" gives "mese" and "mes"; "tres" gives "tre" but not "tr"; "gas"
// stays alone.
TEST(QuestionWords, WordForms) {
  using Forms = std::set<std::string>;
  EXPECT_EQ(AssistantCues::wordForms("tiendas"), (Forms{"tiendas", "tienda"}));
  EXPECT_EQ(AssistantCues::wordForms("meses"), (Forms{"meses", "mese", "mes"}));
  EXPECT_EQ(AssistantCues::wordForms("gas"), (Forms{"gas"}));
  EXPECT_EQ(AssistantCues::wordForms("mes"), (Forms{"mes"}));
  EXPECT_EQ(AssistantCues::wordForms("iva"), (Forms{"iva"}));
  EXPECT_EQ(AssistantCues::wordForms("es"), (Forms{"es"}));
  EXPECT_EQ(AssistantCues::wordForms("tres"), (Forms{"tres", "tre"}));
  // Characters, not bytes: "ñus" has three.
  EXPECT_EQ(AssistantCues::wordForms("\u00F1us"), (Forms{"\u00F1us"}));
  // Two words match when they share a form: "mes" and "meses" meet in "mes".
  EXPECT_TRUE(AssistantCues::sameWordForm("tienda", "tiendas"));
  EXPECT_TRUE(AssistantCues::sameWordForm("mes", "meses"));
  EXPECT_FALSE(AssistantCues::sameWordForm("gas", "ga"));
}

// Row order, row count and some phrase positions are fixed here, so an edit to the tables may need
// a matching change in this test.
TEST(QuestionWords, SharedTables) {
  const auto rows = AssistantCues::dimensionWords();
  // ASSERT guards the indexing below, which reaches rows[4].
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].key, "product");
  EXPECT_EQ(rows[1].key, "payee");
  EXPECT_EQ(rows[1].phrases.size(), 23u);
  EXPECT_EQ(rows[1].phrases.back(), "which petrol station");
  EXPECT_EQ(rows[4].key, "weekday");
  EXPECT_EQ(rows[4].phrases.front(), "dia de la semana");
  // Every stored phrase is already folded and normalised.
  for (const auto& row : rows)
    for (std::string_view phrase : row.phrases)
      EXPECT_EQ(foldQuestion(phrase).text, " " + std::string(phrase) + " ");
  // The overspend phrases are searched for in folded text too, so they must meet the same
  // condition.
  for (std::string_view phrase : AssistantCues::overspendPhrases)
    EXPECT_EQ(foldQuestion(phrase).text, " " + std::string(phrase) + " ");
  // The question folds to " me pase este mes ", and the second phrase of the table must be found
  // in it.
  EXPECT_TRUE(AssistantCues::containsPhrase(foldQuestion("¡Me pasé este mes!").text,
                                            AssistantCues::overspendPhrases[1]));
}

}  // namespace
}  // namespace question_words_test
}  // namespace coffer
