// Page pictures through the decoder: any bytes give a picture or an
// ImageError, never a crash; the format read from the header is the one the
// first bytes announce; a picture over the pixel limit is refused before it
// is decoded; the upright header has the stored sides, perhaps swapped; a
// decoded picture is whole, upright within the side limit.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "platform/image_decoder.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;

// Decoding is only tried on pictures small enough to keep the run fast.
constexpr std::int64_t kMaxDecodedPixels = 4'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto format = ImageDecoder::formatOf(bytes);
  ImageHeader header;
  try {
    header = ImageDecoder::readHeader(bytes);
  } catch (const ImageError& e) {
    check(format.has_value() || e.is<ImageError::NotAnImage>());
    if (const auto* large = e.get<ImageError::TooLarge>())
      check(large->width > 0 && large->height > 0 &&
            (large->width > ImageDecoder::maxPixels || large->height > ImageDecoder::maxPixels ||
             large->width * large->height > ImageDecoder::maxPixels));
    return 0;
  }
  check(format == header.format);
  check(header.width > 0 && header.height > 0 &&
        header.width * header.height <= ImageDecoder::maxPixels);
  // Standing upright by its own orientation, the picture keeps its sides.
  const ImageHeader upright = ImageDecoder::uprightHeader(bytes);
  check(upright.format == header.format &&
        ((upright.width == header.width && upright.height == header.height) ||
         (upright.width == header.height && upright.height == header.width)));
  if (header.width * header.height > kMaxDecodedPixels) return 0;
  try {
    const GrayImage image = ImageDecoder::decode(bytes);
    check(image.width > 0 && image.height > 0);
    check(image.width <= ImageDecoder::maxSide && image.height <= ImageDecoder::maxSide);
    check(image.pixels.size() == static_cast<std::size_t>(image.width * image.height));
  } catch (const ImageError& e) {
    check(!e.is<ImageError::NotAnImage>());
  }
  return 0;
}
