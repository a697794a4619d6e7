// The first pages of a PDF document as PNG pictures for the receipt and
// invoice readers. A page is drawn with its longer side at 2400 pixels, or
// at 200 dots per inch where that is more (a long till roll, whose text
// would otherwise come out too small to read), within 8192 pixels on the
// longer side and 40 megapixels. A page whose capitals come out far from
// about 30 pixels high (a small scan enlarged, large print) is drawn again
// at the resolution that gives them that height, within the same limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/receipts/recognized_text.h"
#include "core/support/error.h"

namespace coffer {

struct PdfErrorCases {
  // The bytes are not a PDF document that can be opened.
  struct Unreadable {
    static constexpr const char* description = "not a readable PDF document";
    bool operator==(const Unreadable&) const = default;
  };
  // The document is protected by a password.
  struct Locked {
    static constexpr const char* description = "PDF document is protected by a password";
    bool operator==(const Locked&) const = default;
  };
};

class PdfError final : public CaseError<PdfErrorCases::Unreadable, PdfErrorCases::Locked>,
                       public PdfErrorCases {
 public:
  using CaseError::CaseError;
};

inline constexpr std::size_t pdfPageImagesMax = 8;
inline constexpr double pdfPageImageLongerSide = 2400;
inline constexpr double pdfPageImageLeastDpi = 200;
inline constexpr double pdfPageImageMostSide = 8192;
inline constexpr double pdfPageImageMostPixels = 40e6;
inline constexpr std::size_t pdfPageWordsMax = 20'000;

// The height in pixels that text is read best at.
inline constexpr double pdfPageImageCapitalHeight = 30;
inline constexpr double pdfPageImageLeastRedrawDpi = 50;

// The resolution a page of width × height points is drawn at first.
double pdfPageImageDpi(double width, double height);

// The resolution to draw the page again at when, drawn at `dpi`, its
// capitals measure `capitalPixels`: nothing when they are within a fifth or
// so of pdfPageImageCapitalHeight; never past the limits on size.
std::optional<double> pdfPageRedrawDpi(double dpi, double capitalPixels, double width,
                                       double height);

// The capitals' height in pixels that the redraw follows, measured on a
// drawn page (PNG or any picture the readers take); nothing for a page with
// too few marks to tell. Throws the picture decoder's error on bytes that are
// not a picture.
std::optional<double> pdfPageCapitalPixels(std::span<const std::uint8_t> picture);

// Page `index` of the document drawn at `dpi` as a PNG, as pdfPages would
// draw it at that resolution; empty when the page cannot be drawn. Throws
// PdfError when the document itself cannot be opened.
std::vector<std::uint8_t> pdfPageImageAt(std::span<const std::uint8_t> pdf, std::size_t index,
                                         double dpi);

struct PdfPageImages {
  std::vector<std::vector<std::uint8_t>> images;
  // Per picture, the page's own text layer: its words grouped into lines, in
  // page thousandths, at full confidence; empty for a page without text (a
  // scanned page). At most pdfPageWordsMax words a page are kept.
  std::vector<std::vector<RecognizedTextLine>> texts;
  // The document's pages, drawn or not.
  std::size_t pageCount = 0;
};

// The pictures as below, with the document's page count, so that a reader
// can say it read only part of a long document.
PdfPageImages pdfPages(std::span<const std::uint8_t> pdf, std::size_t limit);

// One PNG per page of the first min(limit, page count, 8) pages that could be
// drawn, in page order; a page that is missing, has no width or height, or
// cannot be drawn or encoded is left out. Throws PdfError when the document
// itself cannot be opened.
std::vector<std::vector<std::uint8_t>> pdfPageImages(std::span<const std::uint8_t> pdf,
                                                     std::size_t limit);

}  // namespace coffer
