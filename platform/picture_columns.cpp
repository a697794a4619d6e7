/*
 * Cuts a rectangle out of a page picture, or takes a grey picture, and packs it as PNG through
 * Leptonica. pictureColumns passes its work to picturePart, which decodes, clamps, clips,
 * optionally shrinks and encodes in that order.
 */
#include "platform/picture_columns.h"

#include <algorithm>
#include <limits>

#include "platform/leptonica_internal.h"

namespace coffer {

std::vector<std::uint8_t> pictureColumns(std::span<const std::uint8_t> picture, std::int64_t left,
                                         std::int64_t right, double scale) {
  // The open bottom is clamped to the picture's height later, so the band runs full height.
  return picturePart(picture, left, right, 0, std::numeric_limits<std::int64_t>::max(), scale);
}

std::vector<std::uint8_t> picturePart(std::span<const std::uint8_t> picture, std::int64_t left,
                                      std::int64_t right, std::int64_t top, std::int64_t bottom,
                                      double scale) {
  detail::quietLeptonica();
  // Written as negated tests so that NaN, which fails both comparisons, is refused too.
  if (!(scale > 0) || !(scale <= 1)) return {};
  const detail::PixPtr pix = detail::decodePix(picture);
  const std::int64_t width = pixGetWidth(pix.get());
  const std::int64_t height = pixGetHeight(pix.get());
  left = std::clamp<std::int64_t>(left, 0, width);
  // The lower bound is the already clamped left, so a reversed or outside range turns empty, never
  // negative: at width 100, left 120 and right 150 both become 100. Clamping before the casts
  // keeps the values within l_int32.
  right = std::clamp<std::int64_t>(right, left, width);
  top = std::clamp<std::int64_t>(top, 0, height);
  bottom = std::clamp<std::int64_t>(bottom, top, height);
  if (right == left || bottom == top) return {};
  BOX* box = boxCreate(static_cast<l_int32>(left), static_cast<l_int32>(top),
                       static_cast<l_int32>(right - left), static_cast<l_int32>(bottom - top));
  const detail::PixPtr part(box != nullptr ? pixClipRectangle(pix.get(), box, nullptr) : nullptr);
  boxDestroy(&box);
  if (!part) return {};
  detail::PixPtr scaled;
  if (scale != 1.0) {
    scaled.reset(
        pixScale(part.get(), static_cast<l_float32>(scale), static_cast<l_float32>(scale)));
    if (!scaled || pixGetWidth(scaled.get()) < 1 || pixGetHeight(scaled.get()) < 1) return {};
  }
  PIX* out = scaled ? scaled.get() : part.get();
  // Handed on to be read at once: packed fast rather than small.
  pixSetZlibCompression(out, 1);
  return detail::encodePng(out);
}

std::vector<std::uint8_t> grayPng(const GrayImage& image) {
  detail::quietLeptonica();
  const detail::PixPtr pix = detail::pixFromGray(image);
  return pix ? detail::encodePng(pix.get()) : std::vector<std::uint8_t>{};
}

}  // namespace coffer
