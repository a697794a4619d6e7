// A plain PDF 1.4 document of styled text lines, written by hand: A4 pages,
// the standard Type 1 fonts Helvetica (F1), Helvetica-Bold (F2) and Courier
// (F3) in WinAnsiEncoding, widths estimated rather than measured, and an
// optional figure set flush right beside a line. Deterministic: the same
// lines give the same bytes.
//
// Objects: 1 catalog, 2 page tree, 3-5 fonts F1-F3, then per page i (from
// 0) its content stream 6 + 2i and the page 7 + 2i.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/hashing.h"

namespace coffer {

struct PlainPDF {
  // Space before (pt), font size (pt), font: title 0/18/F2, heading 10/12/F2,
  // body 0/10/F1, strong 0/10/F2, caption 0/8/F1. Leading is 1.4 × size.
  enum class Style { title, heading, body, strong, caption };

  struct Line {
    // Wrapped at spaces when too long.
    std::string text;
    // A short value (an amount, a date) set flush right on the first line.
    std::optional<std::string> figure;
    Style style = Style::body;

    friend bool operator==(const Line&, const Line&) = default;
  };

  // The bytes of the PDF file. Cannot fail; no lines give one empty page.
  static std::string data(const std::vector<Line>& lines);

  // The text cut at spaces into lines of at most `limit` characters (user-
  // perceived characters) where the words allow: empty pieces between two
  // spaces are kept, a longer word stands alone, an empty text is one empty
  // line. Nothing but the space breaks a line.
  static std::vector<std::string> wrap(std::string_view text, std::size_t limit);

  // A PDF literal string in WinAnsi: ( ) \ escaped, U+00A1-U+00FF as octal
  // escapes, the usual dashes, quotes, bullet, ellipsis and euro sign mapped,
  // no-break and thin spaces as spaces, anything else as "?".
  static std::string pdfString(std::string_view text);
};

inline constexpr std::array<PlainPDF::Style, 5> plainPDFStyleAllCases = {
    PlainPDF::Style::title, PlainPDF::Style::heading, PlainPDF::Style::body,
    PlainPDF::Style::strong, PlainPDF::Style::caption};

// "title", "heading", "body", "strong", "caption".
std::string_view toText(PlainPDF::Style style);
std::optional<PlainPDF::Style> plainPDFStyleFromText(std::string_view text);

}  // namespace coffer

template <>
struct std::hash<coffer::PlainPDF::Line> {
  std::size_t operator()(const coffer::PlainPDF::Line& line) const noexcept {
    return coffer::hashing::of(line.text, line.figure.value_or(""), line.figure.has_value(),
                               static_cast<int>(line.style));
  }
};
