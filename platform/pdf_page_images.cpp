/*
 * Turns the pages of a PDF held in memory into grey PNG pictures, with the words of each page's
 * text layer grouped into lines. A page is rendered by poppler, copied into a Leptonica picture,
 * measured for the height of its glyphs, rendered once more if that height is far off, and
 * encoded. pdfPageImages keeps just the pictures of that path, while pdfPageImageAt shares its
 * opening and drawing steps but takes the resolution as given and measures nothing.
 */
#include "platform/pdf_page_images.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/support/unicode_text.h"
#include "platform/leptonica_internal.h"

namespace coffer {

namespace {

// The PDF library reports damaged documents on standard error; what it says
// may quote the document, so it is dropped.
void quietPoppler() {
  static std::once_flag once;
  // The error function is one setting for the whole process, so it is set once, even when several
  // threads open documents at the same time.
  std::call_once(
      once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

// Copies the pixels, so the result does not depend on the poppler image. An image that is invalid,
// empty or not 8-bit grey gives a null picture, which callers take as a page that could not be
// drawn.
detail::PixPtr pixOf(const poppler::image& image) {
  if (!image.is_valid() || image.format() != poppler::image::format_gray8 || image.width() <= 0 ||
      image.height() <= 0)
    return {};
  detail::PixPtr pix(pixCreate(image.width(), image.height(), 8));
  if (!pix) return {};
  const char* data = image.const_data();
  for (int y = 0; y < image.height(); ++y) {
    // The two sides count their rows differently: bytes_per_row is in bytes and may include
    // padding, pixGetWpl is in 32-bit words.
    const auto* row = reinterpret_cast<const unsigned char*>(data) +
                      static_cast<std::ptrdiff_t>(y) * image.bytes_per_row();
    l_uint32* line = pixGetData(pix.get()) + static_cast<std::ptrdiff_t>(y) * pixGetWpl(pix.get());
    // Leptonica orders the bytes within each 32-bit word by significance, so a plain memcpy of the
    // row would scramble pixels on a little-endian machine.
    for (int x = 0; x < image.width(); ++x) SET_DATA_BYTE(line, x, row[x]);
  }
  return pix;
}

// The median height of the dark marks, the size of a glyph: on a receipt,
// mostly capitals and digits. The page is split into ink and paper at its
// own levels, as faint or thin print falls apart at a fixed one. Nothing for
// a page with too few marks to tell.
std::optional<double> markHeight(PIX* gray8, int least) {
  PIX* split = nullptr;
  // The tile is as large as the page, so one threshold holds for all of it.
  if (pixOtsuAdaptiveThreshold(gray8, pixGetWidth(gray8), pixGetHeight(gray8), 0, 0, 0.1f, nullptr,
                               &split) != 0 ||
      split == nullptr)
    return std::nullopt;
  const detail::PixPtr binary(split);
  BOXA* found = pixConnCompBB(binary.get(), 8);
  if (found == nullptr) return std::nullopt;
  std::vector<int> heights;
  // On a page 2400 pixels high, a mark 30 high counts when it is 2 to 90 wide; one over 600 high
  // is left out.
  for (l_int32 i = 0; i < boxaGetCount(found); ++i) {
    l_int32 x = 0, y = 0, w = 0, h = 0;
    if (boxaGetBoxGeometry(found, i, &x, &y, &w, &h) != 0) continue;
    // Not specks, rules or pictures.
    if (h >= least && w >= 2 && w <= 3 * h && h <= pixGetHeight(gray8) / 4) heights.push_back(h);
  }
  boxaDestroy(&found);
  if (heights.size() < 8) return std::nullopt;
  // With an even count this is the upper of the two middle heights: of 8, the fifth smallest.
  std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
  return heights[heights.size() / 2];
}

// The glyphs' height where it can be trusted: measured again on the page
// drawn two thirds as large, it must come out about two thirds as high. On
// faint, thin or noisy print the marks break up or run together by size,
// and a redraw following them would go wrong.
std::optional<double> capitalHeight(PIX* gray8) {
  constexpr float reduction = 2.0f / 3.0f;
  const std::optional<double> full = markHeight(gray8, 5);
  if (!full) return std::nullopt;
  const detail::PixPtr reduced(pixScale(gray8, reduction, reduction));
  if (!reduced) return std::nullopt;
  // The least height shrinks with the page: a mark 5 high comes out about 3.3 high, so it still
  // counts here.
  const std::optional<double> part = markHeight(reduced.get(), 3);
  if (!part) return std::nullopt;
  // Marks 30 high should measure 20 on the reduced page. Measuring 18 gives 0.9 and is accepted;
  // 14 gives 0.7 and is refused.
  const double ratio = *part / (*full * reduction);
  if (ratio < 0.8 || ratio > 1.25) return std::nullopt;
  return full;
}

// The document reads from the caller's bytes without copying them, so `pdf` must outlive it.
std::unique_ptr<poppler::document> opened(std::span<const std::uint8_t> pdf) {
  quietPoppler();
  detail::quietLeptonica();
  // The loader takes its length as an int, so a larger size is refused before the cast.
  if (pdf.empty() || pdf.size() > static_cast<std::size_t>(INT_MAX))
    throw PdfError(PdfError::Unreadable{});
  std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
      reinterpret_cast<const char*>(pdf.data()), static_cast<int>(pdf.size())));
  if (!document) throw PdfError(PdfError::Unreadable{});
  if (document->is_locked()) throw PdfError(PdfError::Locked{});
  return document;
}

void drawGray(poppler::page_renderer& renderer) {
  renderer.set_render_hints(poppler::page_renderer::antialiasing |
                            poppler::page_renderer::text_antialiasing);
  // pixOf takes no other format.
  renderer.set_image_format(poppler::image::format_gray8);
}

// A word starting at 306 on a page 612 wide gives 500. The clamp keeps a wild coordinate within
// what the cast can hold.
std::int64_t thousandths(double value, double whole) {
  const double t = std::round(value * 1000.0 / whole);
  return static_cast<std::int64_t>(std::clamp(t, -1e6, 1e6));
}

// The page's words as lines: a word joins the line whose row it shares,
// lines top to bottom, words left to right.
std::vector<RecognizedTextLine> textLines(const poppler::page& page, double width, double height) {
  std::vector<RecognizedWord> words;
  for (const poppler::text_box& box : page.text_list()) {
    if (words.size() == pdfPageWordsMax) break;
    const poppler::byte_array utf8 = box.text().to_utf8();
    std::string text(utf8.begin(), utf8.end());
    // Bytes of a multi-byte UTF-8 character are 0x80 or above, so this removes control characters
    // alone; without the unsigned cast they could compare as negative and go too.
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (text.empty() || !text::isValidUtf8(text)) continue;
    const poppler::rectf r = box.bbox();
    words.push_back({std::move(text),
                     {thousandths(r.x(), width), thousandths(r.y(), height),
                      thousandths(r.width(), width), thousandths(r.height(), height)}});
  }
  // Sorting by centre first lets one pass build the rows, as a word then needs comparing with the
  // last row only.
  std::stable_sort(words.begin(), words.end(),
                   [](const RecognizedWord& a, const RecognizedWord& b) {
                     return a.box.centerY() < b.box.centerY();
                   });
  std::vector<std::vector<RecognizedWord>> rows;
  for (RecognizedWord& word : words) {
    // Compared with the row's first word, not its latest, so that slightly sloping words cannot
    // chain several rows into one.
    if (rows.empty() || !rows.back().front().box.sharesRow(word.box)) rows.emplace_back();
    rows.back().push_back(std::move(word));
  }
  std::vector<RecognizedTextLine> lines;
  for (std::vector<RecognizedWord>& row : rows) {
    std::stable_sort(row.begin(), row.end(), [](const RecognizedWord& a, const RecognizedWord& b) {
      return a.box.left < b.box.left;
    });
    std::string text;
    std::int64_t left = row.front().box.left, top = row.front().box.top;
    std::int64_t right = row.front().box.right(), bottom = row.front().box.bottom();
    for (const RecognizedWord& word : row) {
      if (!text.empty()) text += ' ';
      text += word.text;
      left = std::min(left, word.box.left);
      top = std::min(top, word.box.top);
      right = std::max(right, word.box.right());
      bottom = std::max(bottom, word.box.bottom());
    }
    // The text and the enclosing box are complete by now, so the row's words can be moved away.
    // 1000 is full confidence.
    lines.push_back(RecognizedTextLine::withBox(
        std::move(text), {left, top, right - left, bottom - top}, 1000, std::move(row)));
  }
  return lines;
}

}  // namespace

std::optional<double> pdfPageRedrawDpi(double dpi, double capitalPixels, double width,
                                       double height) {
  // Written as negated comparisons so that NaN is refused as well.
  if (!(capitalPixels > 0) || !(dpi > 0)) return std::nullopt;
  const double ratio = capitalPixels / pdfPageImageCapitalHeight;
  if (ratio >= 0.8 && ratio <= 1.25) return std::nullopt;
  const double longer = std::max(width, height);
  const double bySide = 72.0 * pdfPageImageMostSide / longer;
  const double byPixels = 72.0 * std::sqrt(pdfPageImageMostPixels / (width * height));
  // Height grows with resolution: capitals 15 high at 200 dpi give a ratio of 0.5 and ask for 400.
  // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
  const double wanted =
      std::clamp(dpi / ratio, pdfPageImageLeastRedrawDpi,
                 std::max(pdfPageImageLeastRedrawDpi, std::min(bySide, byPixels)));
  // A change under a twentieth is not worth a second drawing, as when the size limits already hold
  // the resolution down.
  if (std::abs(wanted - dpi) < dpi * 0.05) return std::nullopt;
  return wanted;
}

double pdfPageImageDpi(double width, double height) {
  // 72 points to the inch.
  const double longer = std::max(width, height);
  // A page of 612 × 792 points gets 72 × 2400 / 792, about 218 dpi; one 2000 points long would get
  // 86 and is raised to 200.
  const double wanted = std::max(72.0 * pdfPageImageLongerSide / longer, pdfPageImageLeastDpi);
  const double bySide = 72.0 * pdfPageImageMostSide / longer;
  // A page has width × height × (dpi / 72)² pixels; this is that formula solved for dpi.
  const double byPixels = 72.0 * std::sqrt(pdfPageImageMostPixels / (width * height));
  return std::min({wanted, bySide, byPixels});
}

PdfPageImages pdfPages(std::span<const std::uint8_t> pdf, std::size_t limit) {
  const std::unique_ptr<poppler::document> document = opened(pdf);
  PdfPageImages out;
  out.pageCount = static_cast<std::size_t>(std::max(document->pages(), 0));
  const std::size_t count = std::min({limit, out.pageCount, pdfPageImagesMax});
  std::vector<std::vector<std::uint8_t>>& images = out.images;
  poppler::page_renderer renderer;
  drawGray(renderer);
  for (std::size_t index = 0; index < count; ++index) {
    const std::unique_ptr<poppler::page> page(document->create_page(static_cast<int>(index)));
    if (!page) continue;
    const poppler::rectf bounds = page->page_rect(poppler::media_box);
    const double width = bounds.width(), height = bounds.height();
    // Checked before the resolution and the word positions divide by these sizes.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) continue;
    const double dpi = pdfPageImageDpi(width, height);
    // At most two renderings a page: the second is not measured again, and if it fails the first
    // is kept.
    detail::PixPtr drawn = pixOf(renderer.render_page(page.get(), dpi, dpi));
    if (!drawn) continue;
    // Drawn again where its text came out far from the size read best.
    if (const std::optional<double> capitals = capitalHeight(drawn.get()))
      if (const std::optional<double> better = pdfPageRedrawDpi(dpi, *capitals, width, height))
        if (detail::PixPtr redrawn = pixOf(renderer.render_page(page.get(), *better, *better)))
          drawn = std::move(redrawn);
    std::vector<std::uint8_t> png = detail::encodePng(drawn.get());
    if (png.empty()) continue;
    // Pictures and texts are added together, so equal indexes belong to the same page. A skipped
    // page leaves no gap, so an index need not be the page's number.
    images.push_back(std::move(png));
    out.texts.push_back(textLines(*page, width, height));
  }
  return out;
}

std::optional<double> pdfPageCapitalPixels(std::span<const std::uint8_t> picture) {
  detail::quietLeptonica();
  const detail::PixPtr pix = detail::decodePix(picture);
  if (!pix) return std::nullopt;
  const detail::PixPtr gray = detail::toGray8(pix.get());
  return gray ? capitalHeight(gray.get()) : std::nullopt;
}

std::vector<std::uint8_t> pdfPageImageAt(std::span<const std::uint8_t> pdf, std::size_t index,
                                         double dpi) {
  const std::unique_ptr<poppler::document> document = opened(pdf);
  // Checked after opening, so a damaged document throws whatever the index; the index is then
  // known to fit the int cast below.
  if (!(dpi > 0) || index >= static_cast<std::size_t>(std::max(document->pages(), 0))) return {};
  const std::unique_ptr<poppler::page> page(document->create_page(static_cast<int>(index)));
  if (!page) return {};
  poppler::page_renderer renderer;
  drawGray(renderer);
  const detail::PixPtr drawn = pixOf(renderer.render_page(page.get(), dpi, dpi));
  return drawn ? detail::encodePng(drawn.get()) : std::vector<std::uint8_t>{};
}

std::vector<std::vector<std::uint8_t>> pdfPageImages(std::span<const std::uint8_t> pdf,
                                                     std::size_t limit) {
  return pdfPages(pdf, limit).images;
}

}  // namespace coffer
