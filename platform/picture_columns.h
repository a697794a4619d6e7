// A band of columns cut from a page picture, as a picture of its own, and a
// grey picture written as PNG.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image_decoder.h"

namespace coffer {

// Columns [left, right) of the picture as ImageDecoder::decode gives it
// (upright, grey, its pixels), clamped to the picture, as PNG bytes. Throws
// ImageError for bytes that do not decode; empty when nothing is left.
std::vector<std::uint8_t> pictureColumns(std::span<const std::uint8_t> picture, std::int64_t left,
                                         std::int64_t right);

// PNG bytes of the grey picture; empty when it has no pixels or its sides
// and pixels disagree.
std::vector<std::uint8_t> grayPng(const GrayImage& image);

}  // namespace coffer
