// PDF documents through the page renderer: any bytes give page pictures or a
// PdfError, never a crash; every picture is a PNG whose longer side is at
// most 8192 pixels and that holds at most 40 megapixels, beside its text
// layer in lines of valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/support/unicode_text.h"
#include "fuzz/fuzz_check.h"
#include "platform/image_decoder.h"
#include "platform/pdf_page_images.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;

constexpr std::size_t kMaxInput = 65'536;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  try {
    // One page keeps each run short; the page limit is a plain minimum.
    const PdfPageImages pages = pdfPages(std::span<const std::uint8_t>(data, size), 1);
    const auto& images = pages.images;
    check(images.size() <= 1 && pages.texts.size() == images.size());
    for (const auto& lines : pages.texts) {
      std::size_t words = 0;
      for (const auto& line : lines) {
        check(text::isValidUtf8(line.text) && !line.text.empty());
        words += line.words.size();
      }
      check(words <= pdfPageWordsMax);
    }
    for (const auto& png : images) {
      const ImageHeader header = ImageDecoder::readHeader(png);
      check(header.format == ImageFormat::png);
      check(header.width <= 8193 && header.height <= 8193);
      check(static_cast<double>(header.width) * static_cast<double>(header.height) <= 40.1e6);
    }
  } catch (const PdfError&) {
  }
  return 0;
}
