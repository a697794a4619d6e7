/*
 * Pins how receipt text becomes comparable words and how those words are recognised. Lookalike
 * letters turn Latin, folding gives upper-case words without marks, and keywords() adds joined
 * forms on top of them. mentionsTotal() then checks such a set against a word list, so a change in
 * folding or joining also moves the later tests.
 */
#include "core/receipts/receipt_words.h"

#include <gtest/gtest.h>

namespace coffer::ReceiptText {
namespace receipt_words_test {
namespace {

using Words = std::vector<std::string>;

TEST(ReceiptWords, LookalikesAreReplacedOnlyInCyrillicOrBahtText) {
  // Greek capitals look Latin too, yet they stay: this text holds neither Cyrillic nor a baht
  // sign.
  EXPECT_EQ(latinizeLookalikes("Ελληνικά 日本 TOTAL"), "Ελληνικά 日本 TOTAL");
  EXPECT_EQ(latinizeLookalikes("\u0422\u041E\u0422\u0410L"), "TOTAL");
  EXPECT_EQ(latinizeLookalikes("1\u0417,50"), "13,50");
  EXPECT_EQ(latinizeLookalikes("\u0E3F12"), "B12");
  // Cyrillic letters outside the table stay; a marked letter is another character.
  EXPECT_EQ(latinizeLookalikes("\u0416\u0410"), "\u0416A");
  EXPECT_EQ(latinizeLookalikes("\u0410\u0301\u0410"), "\u0410\u0301A");
}

TEST(ReceiptWords, FoldedWordsDropCaseDiacriticsAndPunctuation) {
  EXPECT_EQ(foldedWords("Café, 2 x Crème-Brûlée"), (Words{"CAFE", "2", "X", "CREME", "BRULEE"}));
  EXPECT_EQ(foldedWords("Zwischensumme:"), (Words{"ZWISCHENSUMME"}));
  EXPECT_EQ(foldedWords("Rückgeld"), (Words{"RUCKGELD"}));
  // The currency sign parts words just as the comma does, so one amount gives two words.
  EXPECT_EQ(foldedWords("TOTAL€12,50"), (Words{"TOTAL", "12", "50"}));
  EXPECT_EQ(foldedWords("Straße Σύνολο Međuzbroj"), (Words{"STRASSE", "ΣΥΝΟΛΟ", "MEDUZBROJ"}));
  EXPECT_EQ(foldedWords(" -- "), Words{});
}

TEST(ReceiptWords, KeywordsJoinSpacedLettersAndFindSubtotalVariants) {
  const WordSet spaced = keywords("S U B T O T A L");
  EXPECT_TRUE(spaced.count("SUBTOTAL"));
  const WordSet subTot = keywords("SUB TOT");
  EXPECT_TRUE(subTot.count("SUBTOT"));
  EXPECT_TRUE(subTot.count("SUBTOTAL"));
  // The joined word is added beside its parts; comparing the whole set shows that nothing else
  // slips in.
  EXPECT_EQ(keywords("SUB- TOTAL 12,50"), (WordSet{"SUB", "TOTAL", "12", "50", "SUBTOTAL"}));
  EXPECT_TRUE(keywords("T O T A L").count("TOTAL"));
  // Two lone letters are too short a run to join.
  EXPECT_EQ(keywords("A B"), (WordSet{"A", "B"}));
  EXPECT_FALSE(keywords("Zwischen Summe").count("ZWISCHENSUMME"));
  EXPECT_TRUE(keywords("5UBTOTAL").count("SUBTOTAL"));
  EXPECT_TRUE(keywords("SVBTOTAL 3,00").count("SUBTOTAL"));
  EXPECT_FALSE(keywords("TOTAL 3,00").count("SUBTOTAL"));
}

TEST(ReceiptWords, NearTotalWords) {
  // T0TAI passes although two characters differ from TOTAL, while T0T4L, also two off, fails:
  // which characters differ matters, not just how many.
  for (const char* word : {"T0TAL", "T0TAI", "TOTAI", "GESAMF", "TOTAL", "YHTEENSA"})
    EXPECT_TRUE(isNearTotalWord(word)) << word;
  for (const char* word : {"T0T4L", "5UMME", "TOTALES", "TOT", "TOTAL1X", "COSTS"})
    EXPECT_FALSE(isNearTotalWord(word)) << word;
}

TEST(ReceiptWords, MentionsTotal) {
  for (const char* text : {"TOTAL", "Gesamtbetrag", "Net à payer", "NET TTC", "T0TAL", "YHTEENSÄ",
                           "Σύνολο 12,00", "T O T A L"})
    EXPECT_TRUE(mentionsTotal(keywords(text), totalWords())) << text;
  // NET alone is not enough, though NET TTC above is; SUBTOTAL counts only with the wider list
  // below.
  for (const char* text : {"SUBTOTAL", "NET", "TOTALES", "Bananas 1,20"})
    EXPECT_FALSE(mentionsTotal(keywords(text), totalWords())) << text;
  EXPECT_TRUE(mentionsTotal(keywords("SUBTOTAL"), totalOrSubtotalWords()));
}

// Texts are folded before the lookup, so an entry with an accent or a lower-case letter could
// never match. The sizes here must change together with the lists.
TEST(ReceiptWords, KeywordListsHoldTheirWords) {
  EXPECT_EQ(totalWords().size(), 30u);
  EXPECT_EQ(totalOrSubtotalWords().size(), 34u);
  EXPECT_EQ(notTotalWords().size(), 97u);
  EXPECT_EQ(headerWords().size(), 33u);
  EXPECT_EQ(nonItemWords().size(), 157u);
  EXPECT_EQ(discountWords().size(), 23u);
  EXPECT_EQ(adjustmentWords().size(), 52u);
  EXPECT_EQ(taxWords().size(), 21u);
  EXPECT_EQ(lookalikeTable().size(), 29u);
  // Every listed word is its own folded form.
  for (const WordSet* list : {&totalOrSubtotalWords(), &notTotalWords(), &headerWords(),
                              &nonItemWords(), &discountWords(), &adjustmentWords(), &taxWords()})
    for (const std::string& word : *list) EXPECT_EQ(foldedWords(word), Words{word});
}

}  // namespace
}  // namespace receipt_words_test
}  // namespace coffer::ReceiptText
