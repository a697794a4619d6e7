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

#include "platform/leptonica_internal.h"

namespace coffer {

namespace {

// The PDF library reports damaged documents on standard error; what it says
// may quote the document, so it is dropped.
void quietPoppler() {
  static std::once_flag once;
  std::call_once(
      once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

std::vector<std::uint8_t> pngOf(const poppler::image& image) {
  if (!image.is_valid() || image.format() != poppler::image::format_gray8 || image.width() <= 0 ||
      image.height() <= 0)
    return {};
  const detail::PixPtr pix(pixCreate(image.width(), image.height(), 8));
  if (!pix) return {};
  const char* data = image.const_data();
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(data) +
                      static_cast<std::ptrdiff_t>(y) * image.bytes_per_row();
    l_uint32* line = pixGetData(pix.get()) + static_cast<std::ptrdiff_t>(y) * pixGetWpl(pix.get());
    for (int x = 0; x < image.width(); ++x) SET_DATA_BYTE(line, x, row[x]);
  }
  return detail::encodePng(pix.get());
}

}  // namespace

double pdfPageImageDpi(double width, double height) {
  // 72 points to the inch.
  const double longer = std::max(width, height);
  const double wanted = std::max(72.0 * pdfPageImageLongerSide / longer, pdfPageImageLeastDpi);
  const double bySide = 72.0 * pdfPageImageMostSide / longer;
  const double byPixels = 72.0 * std::sqrt(pdfPageImageMostPixels / (width * height));
  return std::min({wanted, bySide, byPixels});
}

PdfPageImages pdfPages(std::span<const std::uint8_t> pdf, std::size_t limit) {
  quietPoppler();
  detail::quietLeptonica();
  if (pdf.empty() || pdf.size() > static_cast<std::size_t>(INT_MAX))
    throw PdfError(PdfError::Unreadable{});
  const std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
      reinterpret_cast<const char*>(pdf.data()), static_cast<int>(pdf.size())));
  if (!document) throw PdfError(PdfError::Unreadable{});
  if (document->is_locked()) throw PdfError(PdfError::Locked{});

  PdfPageImages out;
  out.pageCount = static_cast<std::size_t>(std::max(document->pages(), 0));
  const std::size_t count = std::min({limit, out.pageCount, pdfPageImagesMax});
  std::vector<std::vector<std::uint8_t>>& images = out.images;
  poppler::page_renderer renderer;
  renderer.set_render_hints(poppler::page_renderer::antialiasing |
                            poppler::page_renderer::text_antialiasing);
  renderer.set_image_format(poppler::image::format_gray8);
  for (std::size_t index = 0; index < count; ++index) {
    const std::unique_ptr<poppler::page> page(document->create_page(static_cast<int>(index)));
    if (!page) continue;
    const poppler::rectf bounds = page->page_rect(poppler::media_box);
    const double width = bounds.width(), height = bounds.height();
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) continue;
    const double dpi = pdfPageImageDpi(width, height);
    std::vector<std::uint8_t> png = pngOf(renderer.render_page(page.get(), dpi, dpi));
    if (!png.empty()) images.push_back(std::move(png));
  }
  return out;
}

std::vector<std::vector<std::uint8_t>> pdfPageImages(std::span<const std::uint8_t> pdf,
                                                     std::size_t limit) {
  return pdfPages(pdf, limit).images;
}

}  // namespace coffer
