// What the image decoder, the page renderer and the text recognizer share
// of Leptonica: an owning handle for its images and conversions between
// them and plain grey images.
#pragma once

#include <leptonica/allheaders.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/image_decoder.h"

namespace coffer::detail {

struct PixDeleter {
  void operator()(PIX* pix) const noexcept { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

// The upright grey picture, at most ImageDecoder::maxSide on its longer
// side. Throws ImageError.
PixPtr decodePix(std::span<const std::uint8_t> bytes);

// Leptonica writes its messages to standard error; they are silenced once.
void quietLeptonica();

// An 8-bit grey copy of any Leptonica image; nothing when it cannot be made.
PixPtr toGray8(PIX* pix);
// The grey image as an 8-bit Leptonica image, or as its plain form.
PixPtr pixFromGray(const GrayImage& image);
GrayImage grayFromPix(PIX* gray8);
// PNG bytes of a Leptonica image; empty when it cannot be encoded.
std::vector<std::uint8_t> encodePng(PIX* pix);

}  // namespace coffer::detail
