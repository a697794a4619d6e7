#include "services/importexport/statement_text.h"

#include <gtest/gtest.h>

#include <string>

namespace coffer {
namespace statement_text_test {
namespace {

TEST(StatementText, DecodesUtf8ElseWindows1252) {
  EXPECT_EQ(statementtext::decoded("\xEF\xBB\xBF"
                                   "Café €"),
            "Café €");
  // Not UTF-8: windows-1252, so the euro sign and curly quotes survive.
  EXPECT_EQ(statementtext::decoded("Caf\xE9 \x80 \x93x\x94 \xFF"), "Café € “x” ÿ");
  // The unassigned bytes keep their ISO 8859-1 code points.
  EXPECT_EQ(statementtext::decoded("\x81\x8D\x8F\x90\x9D\xE9"),
            "\u0081\u008D\u008F\u0090\u009D\u00E9");
  // A mark before windows-1252 bytes is dropped too, never kept as "ï»¿".
  EXPECT_EQ(statementtext::decoded("\xEF\xBB\xBF\xE9"), "é");
  EXPECT_EQ(statementtext::decoded("\xEF\xBB\xBF!Type:Bank\nD1/2/24\nPCaf\xE9\n"),
            "!Type:Bank\nD1/2/24\nPCafé\n");
  EXPECT_EQ(statementtext::decoded(""), "");
}

TEST(StatementText, LineBreaks) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(statementtext::lines("a\r\nb\rc\n\nd\u0085e\u2028f\u2029g\x0Bh\x0Ci\r\n"),
            (V{"a", "b", "c", "", "d", "e", "f", "g", "h", "i", ""}));
  EXPECT_EQ(statementtext::lines(""), (V{""}));
  EXPECT_EQ(statementtext::lineBreakCount("a\r\n\r\n\n\u2028"), 4u);
  EXPECT_EQ(statementtext::lineBreakLength("\r\n", 0), 2u);
  EXPECT_EQ(statementtext::lineBreakLength("\xE2\x80\xA7", 0), 0u);  // U+2027 is none
}

TEST(StatementText, WholeCharacters) {
  const std::string text =
      "a,\u0301b\u0600,c,";  // a mark after one comma, a prepended sign before another
  EXPECT_FALSE(statementtext::isWholeCharacter(text, 1, 1));
  EXPECT_TRUE(statementtext::joinsPrevious(text, 2));
  EXPECT_FALSE(statementtext::isWholeCharacter(text, text.find(",c"), 1));
  EXPECT_TRUE(statementtext::isWholeCharacter("a,b", 1, 1));
  EXPECT_TRUE(statementtext::isWholeCharacter(text, text.size() - 1, 1));
  EXPECT_FALSE(statementtext::joinsPrevious("\n\u0301", 1));  // never onto a line break
}

}  // namespace
}  // namespace statement_text_test
}  // namespace coffer
