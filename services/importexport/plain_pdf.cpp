/*
 * Lays out styled lines of text on pages and writes them as a complete PDF. PlainPDF::data() has
 * pageContents() turn the lines into one stream of drawing commands per page, using wrap() to
 * break text and pdfString() to encode it. PdfOutput then collects the numbered objects and their
 * byte offsets, from which finish() builds the cross-reference table. Object numbers and font
 * names are fixed by convention between these parts, so the order in which data() appends objects
 * must match the references it writes.
 */
#include "services/importexport/plain_pdf.h"

#include <cstdio>

#include "core/support/closed_set.h"
#include "core/support/unicode_text.h"
#include "services/importexport/code_points_internal.h"

namespace coffer {
namespace {

// Geometry in tenths of a point, so the layout is exact integer arithmetic
// (every leading, 1.4 × a whole size, is a whole number of tenths).
constexpr std::int64_t kPageWidth = 595;
// Unlike the positions below, the page size is in whole points, as it goes unscaled into the
// MediaBox.
constexpr std::int64_t kPageHeight = 842;
constexpr std::int64_t kFigureRight = 5450;
constexpr std::int64_t kTop = 7920;
constexpr std::int64_t kBottom = 500;
// The width between two 50-point margins: 595 - 50 - 50 = 495 points.
constexpr std::int64_t kTextWidth = 4950;
constexpr std::int64_t kFigureCharacter = 54;  // 0.6 × 9 pt
constexpr std::int64_t kFigureGap = 120;

struct StyleMetrics {
  std::int64_t spaceBefore;  // tenths of a point
  std::int64_t fontSize;     // points
  // A resource name that must be among those data() lists for each page: F1 is Helvetica, F2
  // Helvetica-Bold and F3 Courier.
  const char* font;
};

StyleMetrics metrics(PlainPDF::Style style) {
  switch (style) {
    case PlainPDF::Style::title:
      return {0, 18, "F2"};
    case PlainPDF::Style::heading:
      return {100, 12, "F2"};
    case PlainPDF::Style::body:
      return {0, 10, "F1"};
    case PlainPDF::Style::strong:
      return {0, 10, "F2"};
    case PlainPDF::Style::caption:
      return {0, 8, "F1"};
  }
  return {0, 10, "F1"};
}

// Tenths of a point with two decimals ("%.2f" of the value in points).
std::string twoDecimals(std::int64_t tenths) {
  // The sign is written separately because whole-number division would lose it for small values:
  // -5 gives "-0.50", and 7834 gives "783.40".
  const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%lld.%lld0", tenths < 0 ? "-" : "",
                static_cast<long long>(magnitude / 10), static_cast<long long>(magnitude % 10));
  return buffer;
}

std::vector<std::string> pageContents(const std::vector<PlainPDF::Line>& lines) {
  std::vector<std::string> pages;
  std::string page;
  std::int64_t y = kTop;
  for (const auto& line : lines) {
    const StyleMetrics m = metrics(line.style);
    const std::int64_t leading = m.fontSize * 14;
    const std::size_t figureCharacters = line.figure ? text::characterCount(*line.figure) : 0;
    const std::int64_t figureWidth =
        line.figure ? static_cast<std::int64_t>(figureCharacters) * kFigureCharacter + kFigureGap
                    : 0;
    // Reckons a character as half the font size wide, 50 tenths at 10 points. A body line without
    // a figure gets 4950 / 50 = 99 characters; with an 8-character figure, 8 * 54 + 120 = 552 is
    // taken off first and 87 remain.
    std::int64_t perLine = (kTextWidth - figureWidth) / (m.fontSize * 5);
    // Keeps the limit at 10 or more, so a very long figure cannot make it negative before the cast
    // to an unsigned type.
    if (perLine < 11) perLine = 10;
    const auto wrapped = PlainPDF::wrap(line.text, static_cast<std::size_t>(perLine));

    const auto k = static_cast<std::int64_t>(wrapped.size());
    // Tests all rows of the line together, so a break falls before the line and not between its
    // rows. A one-row body line needs 140: at y = 640 it ends exactly on 500 and stays, at 630 it
    // moves on. An empty page is never pushed here, however tall the line.
    if (y - (k * leading + m.spaceBefore) < kBottom && !page.empty()) {
      pages.push_back(std::move(page));
      // A moved-from string has no defined content, so it is cleared before it is filled again.
      page.clear();
      y = kTop;
    }
    y -= m.spaceBefore;
    const std::string sizeText = std::to_string(m.fontSize) + ".0";
    for (std::size_t j = 0; j < wrapped.size(); ++j) {
      // Moves down before drawing, so y is the baseline of the row: the first body row of a page
      // stands at 7920 - 140 = 7780, written "778.00".
      y -= leading;
      page += "BT /";
      page += m.font;
      // Text starts at the 50-point left margin.
      page += ' ' + sizeText + " Tf 50.0 " + twoDecimals(y) + " Td " +
              PlainPDF::pdfString(wrapped[j]) + " Tj ET\n";
      if (j == 0 && line.figure) {
        // Courier gives every character the same width, so the count alone aligns the figure to
        // the right: 8 characters start at 5450 - 432 = 5018, or "501.80". It shares the baseline
        // of the line's first row.
        const std::int64_t x =
            kFigureRight - static_cast<std::int64_t>(figureCharacters) * kFigureCharacter;
        page += "BT /F3 9 Tf " + twoDecimals(x) + ' ' + twoDecimals(y) + " Td " +
                PlainPDF::pdfString(*line.figure) + " Tj ET\n";
      }
    }
  }
  // Also gives one blank page when there are no lines, so the document always has a page.
  if (!page.empty() || pages.empty()) pages.push_back(std::move(page));
  return pages;
}

// Maps a code point to its single byte in the WinAnsiEncoding that data() declares for the fonts.
// The special spaces become a plain one, and whatever has no mapping here, control characters
// included, becomes '?'.
char winAnsi(char32_t p) {
  switch (p) {
    case 0x00A0:
    case 0x2009:
    case 0x202F:
      return ' ';
    case 0x2013:
    case 0x2212:
      return '\226';
    case 0x2014:
      return '\227';
    case 0x2018:
      return '\221';
    case 0x2019:
      return '\222';
    case 0x201C:
      return '\223';
    case 0x201D:
      return '\224';
    case 0x2022:
      return '\225';
    case 0x2026:
      return '\205';
    case 0x20AC:
      return '\200';
    default:
      if (p >= 0x20 && p <= 0x7E) return static_cast<char>(p);
      if (p >= 0xA1 && p <= 0xFF) return static_cast<char>(p);
      return '?';
  }
}

class PdfOutput {
 public:
  PdfOutput() {
    out_ = "%PDF-1.4\n";
    out_ += "%\xC3\xA2\xC3\xA3\xC3\x8F\xC3\x93\n";
  }

  void appendObject(std::string_view body) {
    // The offset is taken before the object is written, and the object's number is its place in
    // this list, starting at 1. Objects must therefore be appended in the order of their numbers.
    offsets_.push_back(out_.size());
    out_ += std::to_string(offsets_.size()) + " 0 obj\n";
    out_ += body;
    out_ += "\nendobj\n";
  }

  std::string finish() && {
    // Taken before the table is added, since startxref has to give the byte where the table
    // begins.
    const std::size_t xref = out_.size();
    // One more than the objects appended, for the free entry 0 that heads the table.
    const std::string size = std::to_string(offsets_.size() + 1);
    out_ += "xref\n0 " + size + "\n0000000000 65535 f \n";
    char entry[32];
    for (std::size_t offset : offsets_) {
      // Each entry must be exactly 20 bytes, because readers find entries by multiplication; the
      // space before the line feed is part of that length.
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
      out_ += entry;
    }
    out_ += "trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
            "\n%%EOF\n";
    return std::move(out_);
  }

 private:
  std::string out_;
  std::vector<std::size_t> offsets_;
};

}  // namespace

std::string_view toText(PlainPDF::Style style) {
  switch (style) {
    case PlainPDF::Style::title:
      return "title";
    case PlainPDF::Style::heading:
      return "heading";
    case PlainPDF::Style::body:
      return "body";
    case PlainPDF::Style::strong:
      return "strong";
    case PlainPDF::Style::caption:
      return "caption";
  }
  return "body";
}

std::optional<PlainPDF::Style> plainPDFStyleFromText(std::string_view text) {
  return caseFromText<PlainPDF::Style>(plainPDFStyleAllCases, text);
}

std::vector<std::string> PlainPDF::wrap(std::string_view text, std::size_t limit) {
  std::vector<std::string> lines;
  std::string current;
  std::size_t currentCharacters = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = text.find(' ', start);
    const std::string_view piece = text.substr(
        start, space == std::string_view::npos ? std::string_view::npos : space - start);
    const std::size_t pieceCharacters = text::characterCount(piece);
    // A word goes in whole even if it is longer than the limit, so such a row can exceed it.
    if (current.empty()) {
      current = piece;
      // With a limit of 10, "alpha beta gamma" gives "alpha beta", since 5 + 1 + 4 just fits, and
      // then "gamma".
      currentCharacters = pieceCharacters;
    } else if (currentCharacters + 1 + pieceCharacters > limit) {
      lines.push_back(std::move(current));
      current = piece;
      currentCharacters = pieceCharacters;
    } else {
      current += ' ';
      current += piece;
      currentCharacters += 1 + pieceCharacters;
    }
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  // Runs for empty text too, so the result always has at least one row.
  lines.push_back(std::move(current));
  return lines;
}

std::string PlainPDF::pdfString(std::string_view text) {
  std::string out = "(";
  detail::forEachCodePoint(text, [&](char32_t p, std::string_view) {
    // These three characters have a meaning inside a PDF string and need a backslash in front.
    if (p == '(' || p == ')' || p == '\\') {
      out += '\\';
      out += static_cast<char>(p);
      return;
    }
    const char byte = winAnsi(p);
    // char may be signed; without the cast, bytes from 0x80 up could compare as negative and print
    // as a longer octal number.
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x80) {
      out += byte;
      return;
    }
    char octal[5];
    // The euro sign, for example, is written as \200, which keeps the page stream plain ASCII.
    std::snprintf(octal, sizeof octal, "\\%03o", value);
    out += octal;
  });
  out += ')';
  return out;
}

std::string PlainPDF::data(const std::vector<Line>& lines) {
  const auto pages = pageContents(lines);
  PdfOutput pdf;
  pdf.appendObject("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) kids += ' ';
    // Objects 1 to 5 are the catalog, the page list and three fonts. Page i then has its content
    // at 6 + 2i and its page object at 7 + 2i, so two pages are listed as "7 0 R 9 0 R". A new
    // object placed before the pages would shift all these numbers.
    kids += std::to_string(7 + 2 * i) + " 0 R";
  }
  pdf.appendObject("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) +
                   " >>");
  for (const char* font : {"Helvetica", "Helvetica-Bold", "Courier"}) {
    pdf.appendObject(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + font +
                     " /Encoding /WinAnsiEncoding >>");
  }
  const std::string mediaBox =
      "[0 0 " + std::to_string(kPageWidth) + " " + std::to_string(kPageHeight) + "]";
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The length counts the bytes of the content alone, without the line feed before "endstream".
    pdf.appendObject("<< /Length " + std::to_string(pages[i].size()) + " >>\nstream\n" + pages[i] +
                     "\nendstream");
    pdf.appendObject("<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox +
                     " /Resources << /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R >> >> /Contents " +
                     std::to_string(6 + 2 * i) + " 0 R >>");
  }
  return std::move(pdf).finish();
}

}  // namespace coffer
