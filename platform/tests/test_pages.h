// Picture fixtures for the picture, PDF and recognition tests, encoded with
// Leptonica.
#pragma once

#include <leptonica/allheaders.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/leptonica_internal.h"
#include "platform/tests/test_pdf.h"

namespace coffer::testing {

// A picture in a Leptonica format (IFF_PNG, IFF_JFIF_JPEG, IFF_TIFF, …).
inline std::vector<std::uint8_t> encoded(PIX* pix, l_int32 format) {
  l_uint8* data = nullptr;
  std::size_t size = 0;
  if (pixWriteMem(&data, &size, pix, format) != 0 || data == nullptr) return {};
  std::vector<std::uint8_t> bytes(data, data + size);
  lept_free(data);
  return bytes;
}

inline detail::PixPtr decodedPng(std::span<const std::uint8_t> png) {
  return detail::PixPtr(pixReadMemPng(png.data(), png.size()));
}

// A white grey picture with black rectangles (x, y, width, height).
inline detail::PixPtr blocks(int width, int height, const std::vector<std::array<int, 4>>& rects) {
  detail::PixPtr pix(pixCreate(width, height, 8));
  pixSetAll(pix.get());
  for (const auto& r : rects) {
    BOX* box = boxCreate(r[0], r[1], r[2], r[3]);
    pixClearInRect(pix.get(), box);
    boxDestroy(&box);
  }
  return pix;
}

}  // namespace coffer::testing
