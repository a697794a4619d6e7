#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/unicode_text.h"

namespace coffer {
namespace search_words_test {
namespace {

using Words = std::vector<std::string>;

TEST(SearchWords, FoldBlankAndSplit) {
  struct Case {
    const char* input;
    Words words;
    const char* normalized;
  };
  const std::vector<Case> cases = {
      {"Añadir Categoría", {"anadir", "categoria"}, "anadir categoria"},
      {"Mercadona S.A.", {"mercadona", "s", "a"}, "mercadona s a"},
      {"12,50 €", {"12", "50"}, "12 50"},
      {"McDonald's", {"mcdonald", "s"}, "mcdonald s"},
      {"  --  ", {}, ""},
      {"", {}, ""},
      {"AHORRO_2024", {"ahorro", "2024"}, "ahorro 2024"},
      {"2x1 por 3.99", {"2x1", "por", "3", "99"}, "2x1 por 3 99"},
      {"50% off-peak +tax", {"50", "off", "peak", "tax"}, "50 off peak tax"},
      {"CAFÉ Café cafe", {"cafe", "cafe", "cafe"}, "cafe cafe cafe"},
      {"Ñandú Çà STRASSE Straße",
       {"nandu", "ca", "strasse", "strasse"},
       "nandu ca strasse strasse"},
      // Width is not folded: full-width letters fold to full-width lower case.
      {"ＡＢＣ", {"ａｂｃ"}, "ａｂｃ"},
      {"pizza🍕\tbar\n", {"pizza", "bar"}, "pizza bar"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::searchWords(c.input), c.words) << c.input;
    EXPECT_EQ(text::normalizedSearchText(c.input), c.normalized) << c.input;
  }
  EXPECT_NE(text::normalizedSearchText("ＡＢＣ"), "abc");
}

TEST(SearchWords, BlankingKeepsEveryScalar) {
  // Each scalar gives one: letters (with a spacing mark of Devanagari and an
  // enclosing mark), digits and Roman numerals stay; the rest become blanks.
  EXPECT_EQ(text::blankNonAlphanumerics("a-b_c'd é.€%"), "a b c d é   ");
  EXPECT_EQ(text::blankNonAlphanumerics("कि\u20DD Ⅻ ½"), "कि\u20DD Ⅻ ½");
  EXPECT_EQ(text::blankNonAlphanumerics("a\xFF"
                                        "b"),
            "a b");
  // A spacing mark, which folding keeps, stays part of its word.
  EXPECT_EQ(text::searchWords("ok कि"), (Words{"ok", "कि"}));
}

TEST(CanonicalText, EqualityAndHashFollowNfc) {
  const std::string composed = "Caf\u00E9";
  const std::string decomposed = "Cafe\u0301";
  EXPECT_TRUE(text::canonicallyEqual(composed, decomposed));
  EXPECT_EQ(text::canonicalHash(composed), text::canonicalHash(decomposed));
  EXPECT_FALSE(text::canonicallyEqual("Rent", "rent"));
  EXPECT_FALSE(text::canonicallyEqual(composed, "Cafe"));
  EXPECT_EQ(text::characterCount("ab\r\ncd"), 5u);
  EXPECT_EQ(text::characterCount(decomposed), 4u);
}

}  // namespace
}  // namespace search_words_test
}  // namespace coffer
