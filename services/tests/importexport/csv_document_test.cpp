/*
 * Checks how delimited text becomes a table: guessing the delimiter, splitting records, then
 * building headers and rows. Tables of text and expected result drive the two parser steps
 * directly, while the document tests go through read, which combines them. Refusals arrive as
 * thrown ImportError values, which a helper catches so that a test can look at their kind.
 */
#include "services/importexport/csv_document.h"

#include <gtest/gtest.h>

#include <string>

namespace coffer {
namespace csv_document_test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Turns the exception into a return value. If read succeeds, ADD_FAILURE marks the test failed but
// lets it go on, so a value must still be returned; it is a kind that no caller here expects.
ImportError readError(std::string_view text) {
  try {
    CSVDocument::read(text);
  } catch (const ImportError& e) {
    return e;
  }
  ADD_FAILURE() << "read without error";
  return ImportError(ImportError::UnreadableEncoding{});
}

// The most frequent candidate outside quotes on the first non-blank line wins: "a|b|c|d,e,f" has
// three bars against two commas. A tie, as in "a,b;c,d;e", and a line with no candidate both fall
// back to the comma.
TEST(CSVParser, GuessesTheDelimiterFromTheFirstNonBlankLine) {
  const std::pair<const char*, char32_t> cases[] = {
      {"Date;Payee;Amount\n1,2,3,4,5\n", U';'},
      {"Date,\"Payee;Name\",Amount\n", U','},
      {"a,b;c,d;e\n", U','},
      {"no candidates here\n", U','},
      {"a|b|c|d,e,f\n", U'|'},
      {"a\tb\tc\n", U'\t'},
      {"\n\r\nDate;Payee\n", U';'},
      {" \t\r\n  \nDate;Payee\n", U';'},  // blank lines before the header
      {"\"a\"\"b,c\";d\n", U';'},         // a doubled quote flips twice: the comma is inside
      {"", U','},
      // A comma joined by a combining mark is no delimiter.
      {"a,\u0301b,\u0301c;d\n", U';'},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(CSVParser::guessDelimiter(text), expected) << text;
  }
}

// A quote toggles quoting even in the middle of a field, so ab"c,d"e is the one field abc,de. An
// empty line between others is a record with one empty field, but a line break at the very end
// adds no record.
TEST(CSVParser, SplitsRecordsWithQuotes) {
  const std::pair<const char*, Rows> cases[] = {
      {"ab\"c,d\"e,f", {{"abc,de", "f"}}},
      {"a,\"b\"\"c\",d", {{"a", "b\"c", "d"}}},
      {"a,\"line\r\nbreak\",b\r\nc,d\r\n", {{"a", "line\r\nbreak", "b"}, {"c", "d"}}},
      {"a\n\nb", {{"a"}, {""}, {"b"}}},
      {"a\r\n", {{"a"}}},
      {"a\r\rb", {{"a"}, {""}, {"b"}}},
      {"a\u2028b\u0085c\u2029d\x0B"
       "e\x0C"
       "f",
       {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}}},
      {"a,\"unterminated, b", {{"a", "unterminated, b"}}},
      {"\"ends with quote\"", {{"ends with quote"}}},
      {"a,", {{"a", ""}}},
      {",", {{"", ""}}},
      {"", {}},
      // A quote that a combining mark follows is an ordinary character.
      {"\"\u0301a,b", {{"\"\u0301a", "b"}}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(CSVParser::records(text, U','), expected) << text;
  }
  // The euro sign takes three bytes in UTF-8, so the delimiter has to be matched as a character
  // and not as a byte.
  EXPECT_EQ(CSVParser::records("a€b€c", U'€'), (Rows{{"a", "b", "c"}}));
}

// Blanks around a header go, but the line feed inside the quotes of Concepto stays. Short rows are
// padded to the header's three fields and longer ones keep their extra cell. A line of blanks is
// dropped, while a lone ";" is a row of empty cells.
TEST(CSVDocument, ReadsHeadersAndPaddedRows) {
  auto document = CSVDocument::read(
      "\xEF\xBB\xBF Fecha ;\t\"Concepto\n\";Importe\r\n"
      "05/01/2024;Café;-12,50\r\n"
      "  \r\n"
      "06/01/2024;Bar\r\n"
      "07/01/2024;Uno;1,00;extra\r\n"
      ";\r\n");
  EXPECT_EQ(document.delimiter, U';');
  EXPECT_EQ(document.headers, (std::vector<std::string>{"Fecha", "Concepto\n", "Importe"}));
  EXPECT_EQ(document.rows, (Rows{{"05/01/2024", "Café", "-12,50"},
                                 {"06/01/2024", "Bar", ""},
                                 {"07/01/2024", "Uno", "1,00", "extra"},
                                 {"", "", ""}}));
}

TEST(CSVDocument, BlankLinesBeforeTheHeaderAreSkipped) {
  auto document = CSVDocument::read("\n \r\n\t\nDate;Payee;Amount\n2024-01-05;A;1\n");
  EXPECT_EQ(document.delimiter, U';');
  EXPECT_EQ(document.headers, (std::vector<std::string>{"Date", "Payee", "Amount"}));
  EXPECT_EQ(document.rows, (Rows{{"2024-01-05", "A", "1"}}));
}

TEST(CSVDocument, GivenDelimiterWins) {
  auto document = CSVDocument::read("a;b,c\n1;2,3\n", U',');
  EXPECT_EQ(document.headers, (std::vector<std::string>{"a;b", "c"}));
}

TEST(CSVDocument, RefusesBlankTextsAndNonTables) {
  EXPECT_TRUE(readError(" \r\n\t\n").is<ImportError::EmptyFile>());
  EXPECT_TRUE(readError("\xEF\xBB\xBF").is<ImportError::EmptyFile>());
  EXPECT_TRUE(readError("%PDF-1.4\n1 0 obj").is<ImportError::NotAStatement>());
  // The length 7 is given because the string would otherwise end at the NUL.
  EXPECT_TRUE(readError(std::string("a,b\n\0,c", 7)).is<ImportError::NotAStatement>());

  // The NUL is the 4097th character (4096 before it): outside the window,
  // even with CR LF pairs and combining marks that make bytes outnumber
  // characters.
  std::string text = "a,b\r\n";  // 4 characters
  while (text.size() < 4000) text += "e\u0301,";
  // Each repeated group is 4 bytes but 2 characters. The loop stops at 4001 bytes, so this gives 4
  // + 3996 / 4 * 2 = 2002 characters, and 2094 letters x fill up to 4096.
  std::size_t characters = 4 + (text.size() - 5) / 4 * 2;
  while (characters < 4096) {
    text += 'x';
    ++characters;
  }
  auto late = text + std::string(1, '\0');
  EXPECT_EQ(CSVDocument::read(late).headers, (std::vector<std::string>{"a", "b"}));
  // One character less makes the NUL the 4096th, the last position inside the window.
  text.pop_back();
  EXPECT_TRUE(readError(text + std::string(1, '\0')).is<ImportError::NotAStatement>());
}

}  // namespace
}  // namespace csv_document_test
}  // namespace coffer
