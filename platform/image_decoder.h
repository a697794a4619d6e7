// Decoding the picture of a page: JPEG, PNG and TIFF through Leptonica,
// HEIC through libheif, all behind one ImageDecoder.
//
// The format is told from the first bytes, never from a name. The size is
// read from the header and checked before any pixel is decoded: a picture of
// more than 100 megapixels is refused. Decoded pictures are upright (a JPEG's
// EXIF orientation is applied; a HEIC picture's own rotation and mirroring
// are applied by its decoder), grey, and at most 8192 pixels on their longer
// side.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/support/error.h"

namespace coffer {

enum class ImageFormat { jpeg, png, tiff, heic };

std::string_view toText(ImageFormat format);

struct ImageErrorCases {
  // The bytes are none of the formats read here.
  struct NotAnImage {
    static constexpr const char* description = "not a JPEG, PNG, TIFF or HEIC picture";
    bool operator==(const NotAnImage&) const = default;
  };
  // More pixels than a page picture may have; nothing was decoded.
  struct TooLarge {
    static constexpr const char* description = "picture too large";
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const TooLarge&) const = default;
  };
  // The header or the picture data cannot be read (cut short, damaged, or a
  // variant of the format that cannot be decoded here).
  struct Damaged {
    static constexpr const char* description = "damaged or unreadable picture";
    ImageFormat format = ImageFormat::jpeg;
    bool operator==(const Damaged&) const = default;
  };
};

class ImageError final : public CaseError<ImageErrorCases::NotAnImage, ImageErrorCases::TooLarge,
                                          ImageErrorCases::Damaged>,
                         public ImageErrorCases {
 public:
  using CaseError::CaseError;
};

struct ImageHeader {
  ImageFormat format = ImageFormat::jpeg;
  // As stored, before any orientation is applied.
  std::int64_t width = 0;
  std::int64_t height = 0;

  friend bool operator==(const ImageHeader&, const ImageHeader&) = default;
};

// Eight bits of grey per pixel, rows top to bottom, no padding.
struct GrayImage {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::vector<std::uint8_t> pixels;

  friend bool operator==(const GrayImage&, const GrayImage&) = default;
};

class ImageDecoder {
 public:
  static constexpr std::int64_t maxPixels = 100'000'000;
  static constexpr std::int64_t maxSide = 8192;

  // The format the first bytes announce.
  static std::optional<ImageFormat> formatOf(std::span<const std::uint8_t> bytes);
  // The header alone. Throws ImageError (NotAnImage, Damaged, TooLarge).
  static ImageHeader readHeader(std::span<const std::uint8_t> bytes);
  // The header's sides as the picture stands by its own orientation (a
  // photo's turn). Throws as readHeader does.
  static ImageHeader uprightHeader(std::span<const std::uint8_t> bytes);
  // The upright picture, scaled down to maxSide when larger. Throws
  // ImageError.
  static GrayImage decode(std::span<const std::uint8_t> bytes);
};

}  // namespace coffer
