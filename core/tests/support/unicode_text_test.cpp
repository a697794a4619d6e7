/*
 * Pins the text helpers on UTF-8 input: trimming, folding, composing, counting and cutting by
 * character, splitting into words, replacing lookalikes and repairing bad bytes. A character here
 * is what a reader sees as one, so a letter with its combining mark or a two-part flag counts
 * once. The larger tests run tables of named cases, and the name is printed when a row fails. The
 * last test ties the validity check to the repair, so the two must agree on every row.
 */
#include "core/support/unicode_text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>
#include <vector>

namespace coffer {
namespace unicode_text_test {
namespace {

TEST(UnicodeText, TrimFoldAndCount) {
  EXPECT_EQ(text::trimmed("\u00A0\t 12,50 \n\u202F"), "12,50");
  EXPECT_EQ(text::trimmed(" \n "), "");
  // folded drops case and accents alike, so it suits searching; caseFolded, tested below, drops
  // case alone.
  EXPECT_EQ(text::folded("Crème BRÛLÉE"), text::folded("creme brulee"));
  EXPECT_EQ(text::folded("Straße"), text::folded("STRASSE"));
  // Three code points but two characters, because the combining acute joins its e.
  EXPECT_EQ(text::characterCount("e\u0301a"), 2u);
  EXPECT_EQ(text::characterCount("\U0001F1EA\U0001F1F8"), 1u);  // one flag
  EXPECT_EQ(text::nfc("e\u0301"), "\u00E9");
  EXPECT_EQ(text::caseFolded("Straße ÉTÉ"), text::caseFolded("STRASSE été"));
  // The accents survive case folding, so these two must stay different.
  EXPECT_NE(text::caseFolded("Été"), text::caseFolded("ete"));
  // Lower-casing keeps accents and "ß", and lowers beyond ASCII.
  EXPECT_EQ(text::lowerCased("ACME Straße"), "acme straße");
  EXPECT_EQ(text::lowerCased("CAFÉ ÑANDÚ"), "café ñandú");
  EXPECT_EQ(text::lowerCased("İ"), "i\u0307");
}

// Each ASCII character is trimmed exactly where Unicode calls it white space,
// alone and beside other white space.
TEST(UnicodeText, TrimsAsciiAsUnicodeDoes) {
  for (int c = 0; c < 0x80; ++c) {
    // The count-and-char constructor keeps a NUL as a one-character string. Built from a C string
    // it would be empty, and the check for c = 0 would fail.
    const std::string one(1, static_cast<char>(c));
    const bool space = u_isUWhiteSpace(c);
    EXPECT_EQ(text::trimmed(one).empty(), space) << c;
    // The wide space in front and the no-break space behind must go for every c. When c is itself
    // white space, trimming has to carry on through it to the a; otherwise it stops at c.
    EXPECT_EQ(text::trimmed("\u3000" + one + "a" + one + "\u00A0"), space ? "a" : one + "a" + one)
        << c;
  }
  // C2 is also the lead byte of the no-break space (C2 A0), so a trimmer must look at the whole
  // sequence. The blanks stay because the bad bytes shield them.
  EXPECT_EQ(text::trimmed("\xC2 x \xFF"), "\xC2 x \xFF");  // a bad byte is no space
}

// Texts short enough to be whole and texts that must be cut give the same
// answers; invalid UTF-8 is repaired either way.
TEST(UnicodeText, CharacterPrefix) {
  const std::string flag = "\U0001F1EA\U0001F1F8";  // 8 bytes, one character
  EXPECT_EQ(text::characterPrefix("abc", 3), "abc");
  EXPECT_EQ(text::characterPrefix("abc", 2), "ab");
  EXPECT_EQ(text::characterPrefix("abc", 0), "");
  EXPECT_EQ(text::characterPrefix(flag + "x", 1), flag);
  // The limit counts characters, not bytes: this text has 8 bytes but one character, so a limit of
  // 8 returns it whole.
  EXPECT_EQ(text::characterPrefix(flag, 8), flag);
  EXPECT_EQ(text::characterPrefix("e\u0301e\u0301", 1), "e\u0301");
  EXPECT_EQ(text::characterPrefix("a\x80", 5), "a\uFFFD");
  // The repaired byte takes up one character of the limit, so nothing is left for bc. The literal
  // is broken in two because b and c would otherwise be read as part of the hex escape.
  EXPECT_EQ(text::characterPrefix("a\x80"
                                  "bc",
                                  2),
            "a\uFFFD");
}

TEST(UnicodeText, SplitIntoWords) {
  using Words = std::vector<std::string>;
  const std::size_t all = text::kUnlimitedSplits;
  struct Case {
    const char* name;
    std::string text;
    std::size_t maxSplits;
    bool omitEmpty;
    Words words;
  };
  // With limit 2, "a b  c d" is cut after a and after b, and the rest keeps its leading blank.
  // With limit 1 and empty pieces omitted, the blanks before a use up no split; the cut after a is
  // the one allowed.
  const std::vector<Case> cases = {
      {"punctuation cuts", "COMPRA TARJ. EN ACME", all, true, {"COMPRA", "TARJ", "EN", "ACME"}},
      {"empty pieces kept", "-a--b-", all, false, {"", "a", "", "b", ""}},
      {"empty text omitted", "", all, true, {}},
      {"empty text kept", "", all, false, {""}},
      {"punctuation alone", "..., !", all, true, {}},
      {"limit keeps the rest", "a b  c d", 2, false, {"a", "b", " c d"}},
      {"omitted pieces do not count", "  a  b c", 1, true, {"a", " b c"}},
      {"no split", "a b", 0, true, {"a b"}},
      {"underscore and symbols cut", "a_b+c€d", all, true, {"a", "b", "c", "d"}},
      // A combining mark belongs to its letter; a mark on a blank cuts.
      {"marks stay with letters", "Cafe\u0301 \u0301x", all, true, {"Cafe\u0301", "x"}},
      {"numbers of any kind", "\u00BD \u216B 12", all, true, {"\u00BD", "\u216B", "12"}},
      {"other scripts", "\u0416\u0416-\u4E2D", all, true, {"\u0416\u0416", "\u4E2D"}},
      {"CR LF is one cut", "a\r\nb", all, false, {"a", "b"}},
      {"invalid bytes cut",
       "a\xFF"
       "b",
       all,
       true,
       {"a", "b"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text::splitIntoWords(c.text, c.maxSplits, c.omitEmpty), c.words) << c.name;
}

TEST(UnicodeText, LookalikesAreReplacedOnlyInCyrillicOrBahtText) {
  // A change to the table must change this count too.
  EXPECT_EQ(text::lookalikeTable().size(), 29u);
  // Greek has lookalikes as well, but without Cyrillic or a baht sign the text is returned as it
  // came.
  EXPECT_EQ(text::latinizeLookalikes("Ελληνικά 日本 TOTAL"), "Ελληνικά 日本 TOTAL");
  EXPECT_EQ(text::latinizeLookalikes("\u0422\u041E\u0422\u0410L"), "TOTAL");
  // A lookalike may stand for a digit: the Cyrillic Ze becomes 3.
  EXPECT_EQ(text::latinizeLookalikes("1\u0417,50"), "13,50");
  EXPECT_EQ(text::latinizeLookalikes("\u0E3F12"), "B12");
  // Cyrillic letters outside the table stay; a marked letter is another character.
  EXPECT_EQ(text::latinizeLookalikes("\u0416\u0410"), "\u0416A");
  // The first letter with its acute is one character that the table does not hold, so only the
  // second is replaced.
  EXPECT_EQ(text::latinizeLookalikes("\u0410\u0301\u0410"), "\u0410\u0301A");
}

}  // namespace
}  // namespace unicode_text_test
TEST(UnicodeText, Utf8ValidityAndRepair) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"empty", "", true},
      {"ASCII with a NUL", "a\0b"s, true},
      {"two bytes", "\xC3\xA9", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9D\x84\x9E", true},
      {"last before surrogates", "\xED\x9F\xBF", true},
      {"first after surrogates", "\xEE\x80\x80", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
      {"stray continuation", "a\x80", false},
      {"overlong two bytes", "\xC0\x80", false},
      {"overlong C1", "\xC1\xBF", false},
      {"overlong three bytes", "\xE0\x80\x80", false},
      {"overlong four bytes", "\xF0\x80\x80\x80", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"cut short", "\xE2\x82", false},
      {"lead without continuation", "\xC3!", false},
      {"byte FF", "\xFF", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::isValidUtf8(c.bytes), c.valid) << c.name;
    const std::string repaired = text::validUtf8(c.bytes);
    EXPECT_TRUE(text::isValidUtf8(repaired)) << c.name;
    // Repair returns valid bytes unchanged and must alter invalid ones, so equality with the input
    // has to match the validity flag.
    EXPECT_EQ(repaired == c.bytes, c.valid) << c.name;
  }
  // The sequence cut short after two bytes gives one replacement character, not one per byte, and
  // the valid ! after FF is kept.
  EXPECT_EQ(text::validUtf8("a\xFF!\xE2\x82"), "a\uFFFD!\uFFFD");
}

}  // namespace coffer
