// A band of columns (or a part of one) cut from a page picture, as a
// picture of its own, and a grey picture written as PNG.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image_decoder.h"

namespace coffer {

// Columns [left, right) of the picture as ImageDecoder::decode gives it
// (upright, grey, its pixels), clamped to the picture, as PNG bytes,
// shrunk to `scale` of its pixels each way (smoothed). Throws ImageError for
// bytes that do not decode; empty when nothing is left or the scale is not
// above 0 and at most 1.
std::vector<std::uint8_t> pictureColumns(std::span<const std::uint8_t> picture, std::int64_t left,
                                         std::int64_t right, double scale = 1.0);

// The same of rows [top, bottom) of those columns, clamped likewise.
std::vector<std::uint8_t> picturePart(std::span<const std::uint8_t> picture, std::int64_t left,
                                      std::int64_t right, std::int64_t top, std::int64_t bottom,
                                      double scale = 1.0);

// PNG bytes of the grey picture; empty when it has no pixels or its sides
// and pixels disagree.
std::vector<std::uint8_t> grayPng(const GrayImage& image);

}  // namespace coffer
