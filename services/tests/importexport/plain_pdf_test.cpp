/*
 * Checks the PDF writer by comparing its bytes and by reading its output back as text. A test
 * turns a list of lines into a PDF string with PlainPDF::data, then compares it whole or uses the
 * helpers at the top to pick out text operations, the page count or the cross-reference table.
 * Wrapping and string encoding are tested directly. Expected coordinates are literals, so a
 * changed margin, font size or line height fails here. One test needs the external qpdf program.
 */
#include "services/importexport/plain_pdf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "services/tests/support/file_oracle.h"

namespace coffer {
namespace plain_pdf_test {
namespace {

using Style = PlainPDF::Style;
using Line = PlainPDF::Line;

// The text operations of the document, one per line, in order.
std::vector<std::string> operations(const std::string& pdf) {
  std::vector<std::string> found;
  std::size_t at = 0;
  while ((at = pdf.find("BT /", at)) != std::string::npos) {
    const std::size_t end = pdf.find(" Tj ET\n", at);
    // The 6 is the length of " Tj ET", so the operation is kept without its newline.
    found.push_back(pdf.substr(at, end + 6 - at));
    at = end;
  }
  return found;
}

int pageCount(const std::string& pdf) {
  std::smatch match;
  EXPECT_TRUE(std::regex_search(pdf, match, std::regex("/Count (\\d+)")));
  return std::stoi(match[1]);
}

// Every cross-reference entry is 20 bytes and points at "n 0 obj"; startxref
// points at "xref".
void expectConsistentCrossReferences(const std::string& pdf) {
  const std::size_t startxref = pdf.rfind("startxref\n");
  // An ASSERT in this helper returns from the helper alone; the test that called it runs on.
  ASSERT_NE(startxref, std::string::npos);
  const std::size_t xref = std::stoul(pdf.substr(startxref + 10));
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
  // Skips "xref\n" and the "0 " that opens the next line, which leaves the entry count. For "0 8"
  // that is 8: the free entry and seven objects.
  const std::size_t countStart = xref + 7;
  const std::size_t objects = std::stoul(pdf.substr(countStart)) - 1;
  std::size_t entry = pdf.find('\n', countStart) + 1;
  EXPECT_EQ(pdf.substr(entry, 20), "0000000000 65535 f \n");
  for (std::size_t n = 1; n <= objects; ++n) {
    entry += 20;
    const std::string text = pdf.substr(entry, 20);
    ASSERT_TRUE(std::regex_match(text, std::regex("\\d{10} 00000 n \n"))) << text;
    const std::string header = std::to_string(n) + " 0 obj\n";
    EXPECT_EQ(pdf.substr(std::stoul(text), header.size()), header) << n;
  }
  EXPECT_EQ(pdf.compare(entry + 20, 8, "trailer\n"), 0);
}

TEST(PlainPDF, NoLinesGiveOneEmptyPage) {
  const std::string pdf = PlainPDF::data({});
  // Objects 1 to 5 are the catalog, the page tree and three fonts; a content stream and its page
  // follow as a pair, here 6 and 7.
  const std::string expectedStart =
      "%PDF-1.4\n%\xC3\xA2\xC3\xA3\xC3\x8F\xC3\x93\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [7 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
      ">>\nendobj\n"
      "4 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding "
      "/WinAnsiEncoding >>\nendobj\n"
      "5 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding "
      ">>\nendobj\n"
      "6 0 obj\n<< /Length 0 >>\nstream\n\nendstream\nendobj\n"
      "7 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 "
      "0 R /F2 4 0 R /F3 5 0 R >> >> /Contents 6 0 R >>\nendobj\n"
      "xref\n0 8\n0000000000 65535 f \n";
  // The cross-reference table, from the object headers of the text above.
  std::string expected = expectedStart;
  for (int n = 1; n <= 7; ++n) {
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n",
                  expectedStart.find(std::to_string(n) + " 0 obj\n"));
    expected += entry;
  }
  // The 29 bytes taken off are "xref\n" (5), "0 8\n" (4) and the free entry (20) at the end of
  // expectedStart, which gives the offset of "xref".
  expected += "trailer\n<< /Size 8 /Root 1 0 R >>\nstartxref\n" +
              std::to_string(expectedStart.size() - 29) + "\n%%EOF\n";
  EXPECT_EQ(pdf, expected);
  expectConsistentCrossReferences(pdf);
}

TEST(PlainPDF, FirstLinePositionsByStyle) {
  struct Case {
    Style style;
    std::string operation;
  };
  // The numbers fit a top edge of 792, 50 below the page height of 842, and a line height of 1.4
  // times the font size. Body: 792 - 14 = 778. Title: 792 - 25.2 = 766.8. A heading has 10 more
  // above it: 792 - 16.8 - 10 = 765.2.
  const Case cases[] = {
      {Style::body, "BT /F1 10.0 Tf 50.0 778.00 Td (x) Tj ET"},
      {Style::title, "BT /F2 18.0 Tf 50.0 766.80 Td (x) Tj ET"},
      {Style::heading, "BT /F2 12.0 Tf 50.0 765.20 Td (x) Tj ET"},
      {Style::strong, "BT /F2 10.0 Tf 50.0 778.00 Td (x) Tj ET"},
      {Style::caption, "BT /F1 8.0 Tf 50.0 780.80 Td (x) Tj ET"},
  };
  for (const auto& c : cases) {
    const auto ops = operations(PlainPDF::data({{"x", std::nullopt, c.style}}));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0], c.operation);
  }
}

TEST(PlainPDF, WrapsAroundTheFigureAndSetsItFlushRight) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "abcd ";  // 5 characters a word with its space
  words.pop_back();
  // Without a figure: 99 characters a line, 20 words.
  auto ops = operations(PlainPDF::data({{words, std::nullopt, Style::body}}));
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].size(), std::string("BT /F1 10.0 Tf 50.0 778.00 Td () Tj ET").size() + 99);
  EXPECT_NE(ops[1].find(" 764.00 Td "), std::string::npos);

  // With an 8-character figure: 87 characters a line, 17 words (84 characters).
  ops = operations(PlainPDF::data({{words, "1,234.56", Style::body}}));
  // Three text lines and the figure, which is written right after the first of them and on its
  // baseline. Its 8 Courier characters are 0.6 * 9 = 5.4 wide, so its left edge is 545 - 43.2 =
  // 501.80.
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops[0].size(), std::string("BT /F1 10.0 Tf 50.0 778.00 Td () Tj ET").size() + 84);
  EXPECT_EQ(ops[1], "BT /F3 9 Tf 501.80 778.00 Td (1,234.56) Tj ET");
  EXPECT_NE(ops[2].find(" 764.00 Td "), std::string::npos);
  EXPECT_EQ(ops[3].find("/F3"), std::string::npos);
}

TEST(PlainPDF, Wrap) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::vector<std::string> lines;
  };
  // A break uses up one space, so "aaaa  b" keeps the other at the end of its first line. A word
  // over the limit gets a line of its own, tabs and newlines are no break points, and the limit
  // counts characters: "ééééé ñ" is 7 characters but 13 bytes.
  const Case cases[] = {
      {"", 10, {""}},
      {"one two three", 7, {"one two", "three"}},
      {"a  b", 10, {"a  b"}},
      {"aaaa  b", 5, {"aaaa ", "b"}},
      {"short " + std::string(30, 'x') + " end", 10, {"short", std::string(30, 'x'), "end"}},
      {"tab\there\nnew", 5, {"tab\there\nnew"}},
      {"ééééé ñ", 7, {"ééééé ñ"}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainPDF::wrap(c.text, c.limit), c.lines) << c.text;
}

TEST(PlainPDF, StringEncoding) {
  struct Case {
    std::string text, literal;
  };
  // Characters beyond ASCII become octal escapes of their WinAnsi code: é is 0xE9, so \351. The
  // minus sign U+2212 is not in that encoding and shares \226 with the en dash. U+0085 must give
  // "?" and not pass as byte 0x85, which is the ellipsis in WinAnsi.
  const Case cases[] = {
      {"(a) \\b", "(\\(a\\) \\\\b)"},
      {"café 20 €", "(caf\\351 20 \\200)"},
      {"¡¿ÿ", "(\\241\\277\\377)"},
      {"a\xC2\xA0"
       "b\xE2\x80\x89"
       "c\xE2\x80\xAF"
       "d",
       "(a b c d)"},
      {"–−—‘’“”•…", "(\\226\\226\\227\\221\\222\\223\\224\\225\\205)"},
      {"中\t\n\x7f\xC2\x85~", "(?????~)"},
      {"bad\xFF", "(bad?)"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainPDF::pdfString(c.text), c.literal) << c.text;
}

TEST(PlainPDF, LinesThatDoNotFitMoveToANewPage) {
  std::vector<Line> lines;
  // 52 body lines of 14 pt fill y from 778 down to 64; a heading needs 26.8 more.
  for (int i = 0; i < 52; ++i) lines.push_back({"row", std::nullopt, Style::body});
  lines.push_back({"Heading", std::nullopt, Style::heading});
  auto pdf = PlainPDF::data(lines);
  auto ops = operations(pdf);
  // 778 - 51 * 14 = 64. The heading would land at 64 - 26.8 = 37.2, so it opens page two and keeps
  // its space above there.
  EXPECT_EQ(ops[51], "BT /F1 10.0 Tf 50.0 64.00 Td (row) Tj ET");
  EXPECT_EQ(ops[52], "BT /F2 12.0 Tf 50.0 765.20 Td (Heading) Tj ET");
  EXPECT_EQ(pageCount(pdf), 2);

  // A line too tall for an empty page stays on it; one without spaces stays whole.
  std::string tall;
  for (int i = 0; i < 80; ++i) tall += (i ? " " : "") + std::string(99, 'w');
  pdf = PlainPDF::data(
      {{tall, std::nullopt, Style::body}, {std::string(300, 'z'), std::nullopt, Style::body}});
  ops = operations(pdf);
  ASSERT_EQ(ops.size(), 81u);
  // Each 99-letter word fills a line, so the 80 lines run down to 778 - 79 * 14 = -328 with no
  // page break inside the paragraph.
  EXPECT_NE(ops[79].find(" -328.00 Td "), std::string::npos) << ops[79];
  EXPECT_EQ(ops[80], "BT /F1 10.0 Tf 50.0 778.00 Td (" + std::string(300, 'z') + ") Tj ET");
  EXPECT_EQ(pageCount(pdf), 2);
}

TEST(PlainPDF, PagesAreListedAndQpdfAcceptsTheFile) {
  std::vector<Line> lines{{"Taxes 2024 (draft) – “summary” ", std::nullopt, Style::title}};
  for (int i = 0; i < 120; ++i) {
    lines.push_back({"Heading " + std::to_string(i), std::nullopt, Style::heading});
    lines.push_back(
        {"Café \\ naïve… • ¥ 中 line " + std::to_string(i), "−1.234,56 €", Style::body});
    lines.push_back({"note", std::nullopt, i % 2 ? Style::caption : Style::strong});
  }
  const std::string pdf = PlainPDF::data(lines);
  const int pages = pageCount(pdf);
  EXPECT_GT(pages, 2);
  // Content streams take the even numbers from 6 on, pages the odd ones from 7. The size is five
  // fixed objects, two per page and the free entry.
  EXPECT_NE(pdf.find("/Kids [7 0 R 9 0 R 11 0 R"), std::string::npos);
  EXPECT_NE(pdf.find("<< /Size " + std::to_string(6 + 2 * pages) + " /Root 1 0 R >>"),
            std::string::npos);
  expectConsistentCrossReferences(pdf);
  const auto qpdf = testing::runOnFile("qpdf --check", pdf, "doc.pdf");
  EXPECT_EQ(qpdf.exitStatus, 0) << qpdf.output;
  EXPECT_NE(qpdf.output.find("No syntax or stream encoding errors found"), std::string::npos)
      << qpdf.output;

  const auto empty = testing::runOnFile("qpdf --check", PlainPDF::data({}), "empty.pdf");
  EXPECT_EQ(empty.exitStatus, 0) << empty.output;
}

TEST(PlainPDF, StylesReadFromTheirText) {
  for (Style style : plainPDFStyleAllCases) EXPECT_EQ(plainPDFStyleFromText(toText(style)), style);
  EXPECT_EQ(plainPDFStyleFromText("Title"), std::nullopt);
}

}  // namespace
}  // namespace plain_pdf_test
}  // namespace coffer
