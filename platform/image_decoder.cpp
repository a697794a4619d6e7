/*
 * Turns picture bytes into an upright 8-bit grey Pix or GrayImage. readHeader tells the format and
 * checks the size before pixel decoding starts; decodePix then decodes through libheif or
 * Leptonica, converts to grey, shrinks if need be and, for a JPEG, applies the EXIF orientation;
 * decode copies the result out. The helpers at the end convert between the two pixel layouts and
 * write PNG. Decoding reports trouble by throwing ImageError, whereas pixFromGray and encodePng
 * return null or an empty vector.
 */
#include "platform/image_decoder.h"

#include <libexif/exif-data.h>
#include <libheif/heif.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/leptonica_internal.h"

namespace coffer {

namespace {

constexpr std::array<std::uint8_t, 3> jpegMagic = {0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 8> pngMagic = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<std::uint8_t, 4> tiffLittle = {'I', 'I', 42, 0};
constexpr std::array<std::uint8_t, 4> tiffBig = {'M', 'M', 0, 42};
// Major brands of HEVC-coded HEIF files.
constexpr std::array<std::string_view, 6> heicBrands = {"heic", "heix", "hevc",
                                                        "hevx", "mif1", "msf1"};

// The length is tested first, so input shorter than the magic, even empty, gives false without
// reading past its end.
template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& magic) {
  return bytes.size() >= N && std::equal(magic.begin(), magic.end(), bytes.begin());
}

ImageError damaged(ImageFormat format) { return ImageError(ImageError::Damaged{format}); }

// The limit is inclusive: 20000 by 5000 is exactly 100,000,000 and passes, while 10001 by 10000
// throws TooLarge. A side of zero or less counts as damage.
void checkSize(std::int64_t width, std::int64_t height, ImageFormat format) {
  if (width <= 0 || height <= 0) throw damaged(format);
  // Both sides fit in 32 bits, so the product fits in 64.
  if (width > ImageDecoder::maxPixels || height > ImageDecoder::maxPixels ||
      width * height > ImageDecoder::maxPixels)
    throw ImageError(ImageError::TooLarge{width, height});
}

// ---- HEIC ------------------------------------------------------------------

struct HeifContextDeleter {
  void operator()(heif_context* c) const noexcept { heif_context_free(c); }
};
struct HeifHandleDeleter {
  void operator()(heif_image_handle* h) const noexcept { heif_image_handle_release(h); }
};
struct HeifImageDeleter {
  void operator()(heif_image* i) const noexcept { heif_image_release(i); }
};

struct HeifFile {
  std::unique_ptr<heif_context, HeifContextDeleter> context;
  std::unique_ptr<heif_image_handle, HeifHandleDeleter> primary;
};

// The context reads straight from bytes without a copy, so the caller's buffer must outlive the
// returned HeifFile.
HeifFile openHeif(std::span<const std::uint8_t> bytes) {
  HeifFile file;
  file.context.reset(heif_context_alloc());
  if (!file.context) throw damaged(ImageFormat::heic);
  if (heif_context_read_from_memory_without_copy(file.context.get(), bytes.data(), bytes.size(),
                                                 nullptr)
          .code != heif_error_Ok)
    throw damaged(ImageFormat::heic);
  heif_image_handle* handle = nullptr;
  if (heif_context_get_primary_image_handle(file.context.get(), &handle).code != heif_error_Ok ||
      handle == nullptr)
    throw damaged(ImageFormat::heic);
  file.primary.reset(handle);
  return file;
}

detail::PixPtr decodeHeic(std::span<const std::uint8_t> bytes) {
  const HeifFile file = openHeif(bytes);
  // Checked on the handle's sides before heif_decode_image produces the pixels; the decoded plane
  // is checked again below, because the Pix is sized from that.
  checkSize(heif_image_handle_get_width(file.primary.get()),
            heif_image_handle_get_height(file.primary.get()), ImageFormat::heic);
  heif_image* decoded = nullptr;
  // The decoder applies the file's own rotation and mirroring.
  if (heif_decode_image(file.primary.get(), &decoded, heif_colorspace_RGB,
                        heif_chroma_interleaved_RGB, nullptr)
              .code != heif_error_Ok ||
      decoded == nullptr)
    throw damaged(ImageFormat::heic);
  const std::unique_ptr<heif_image, HeifImageDeleter> image(decoded);
  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* plane =
      heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  // stride is the byte length of a row and may exceed 3 * width through padding. A smaller one
  // would send the loop below past the row's end.
  if (plane == nullptr || width <= 0 || height <= 0 || stride < 3 * width)
    throw damaged(ImageFormat::heic);
  checkSize(width, height, ImageFormat::heic);
  detail::PixPtr gray(pixCreate(width, height, 8));
  if (!gray) throw damaged(ImageFormat::heic);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = plane + static_cast<std::ptrdiff_t>(y) * stride;
    // Leptonica counts rows in 32-bit words: a row of 5 grey pixels takes 2 words. The plane's
    // step above is in bytes.
    l_uint32* line =
        pixGetData(gray.get()) + static_cast<std::ptrdiff_t>(y) * pixGetWpl(gray.get());
    for (int x = 0; x < width; ++x) {
      // Rec. 601 luma, as Leptonica's own conversion.
      const unsigned luma =
          (299u * row[3 * x] + 587u * row[3 * x + 1] + 114u * row[3 * x + 2] + 500u) / 1000u;
      // The weights add up to 1000 and the 500 rounds to nearest: pure red 255 gives 76745 / 1000
      // = 76. SET_DATA_BYTE finds the byte's place within its word whatever the machine's byte
      // order.
      SET_DATA_BYTE(line, x, static_cast<l_int32>(std::min(luma, 255u)));
    }
  }
  return gray;
}

// ---- JPEG orientation ----------------------------------------------------

struct ExifDeleter {
  void operator()(ExifData* d) const noexcept { exif_data_unref(d); }
};

// The EXIF orientation of a JPEG (1...8); 1 when there is none or it is not
// one of the eight.
int exifOrientation(std::span<const std::uint8_t> bytes) {
  // libexif takes an unsigned length; the clamp keeps a larger size from wrapping to a small
  // number.
  const std::unique_ptr<ExifData, ExifDeleter> data(exif_data_new_from_data(
      bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 0xFFFFFFFFu))));
  if (!data) return 1;
  ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  // exif_get_short reads two bytes, so the entry must be a SHORT with at least that much data.
  // entry belongs to data and is freed with it.
  if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
      entry->size < 2 || entry->data == nullptr)
    return 1;
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
  return value >= 1 && value <= 8 ? value : 1;
}

// Takes over pix and returns a new picture, or pix itself for orientation 1. pixRotateOrth turns
// clockwise in quarter turns, so 6 needs one and 8 needs three.
detail::PixPtr orient(detail::PixPtr pix, int orientation) {
  const auto rotated = [](PIX* p, int quads) { return detail::PixPtr(pixRotateOrth(p, quads)); };
  detail::PixPtr out;
  switch (orientation) {
    case 2:
      out.reset(pixFlipLR(nullptr, pix.get()));
      break;
    case 3:
      out = rotated(pix.get(), 2);
      break;
    case 4:
      out.reset(pixFlipTB(nullptr, pix.get()));
      break;
    case 5:  // transposed
      out = rotated(pix.get(), 1);
      // Turning and then flipping swaps rows and columns: in a picture 3 high, pixel (2, 0) goes
      // to (2, 2), then to (0, 2). The flip has read the old picture before reset frees it.
      if (out) out.reset(pixFlipLR(nullptr, out.get()));
      break;
    case 6:
      out = rotated(pix.get(), 1);
      break;
    case 7:  // transversed
      out = rotated(pix.get(), 1);
      if (out) out.reset(pixFlipTB(nullptr, out.get()));
      break;
    case 8:
      out = rotated(pix.get(), 3);
      break;
    default:
      return pix;
  }
  if (!out) throw damaged(ImageFormat::jpeg);
  return out;
}

// ---- Leptonica formats ---------------------------------------------------

detail::PixPtr decodeWithLeptonica(std::span<const std::uint8_t> bytes, ImageFormat format,
                                   std::int64_t width, std::int64_t height) {
  detail::PixPtr pix;
  switch (format) {
    case ImageFormat::jpeg: {
      // libjpeg scales by 1/2, 1/4 or 1/8 while decoding: take the largest
      // reduction that keeps the longer side at maxSide or more.
      const std::int64_t longer = std::max(width, height);
      // A longer side of 40000 gives 20000 at 1/2 and 10000 at 1/4, while 1/8 would fall to 5000,
      // so reduction ends at 4. decodePix does the remaining step to maxSide.
      int reduction = 1;
      while (reduction < 8 && longer / (reduction * 2) >= ImageDecoder::maxSide) reduction *= 2;
      l_int32 warnings = 0;
      pix.reset(pixReadMemJpeg(bytes.data(), bytes.size(), 0, reduction, &warnings,
                               L_JPEG_READ_LUMINANCE));
      // Warnings are how libjpeg reports data cut short or damaged.
      if (pix && warnings > 0) pix.reset();
      break;
    }
    case ImageFormat::png:
      pix.reset(pixReadMemPng(bytes.data(), bytes.size()));
      break;
    case ImageFormat::tiff:
      // Of a TIFF with several pages only the first, page 0, is read.
      pix.reset(pixReadMemTiff(bytes.data(), bytes.size(), 0));
      break;
    case ImageFormat::heic:
      break;
  }
  if (!pix) throw damaged(format);
  return pix;
}

}  // namespace

std::string_view toText(ImageFormat format) {
  switch (format) {
    case ImageFormat::jpeg:
      return "jpeg";
    case ImageFormat::png:
      return "png";
    case ImageFormat::tiff:
      return "tiff";
    case ImageFormat::heic:
      return "heic";
  }
  return "jpeg";
}

std::optional<ImageFormat> ImageDecoder::formatOf(std::span<const std::uint8_t> bytes) {
  if (startsWith(bytes, jpegMagic)) return ImageFormat::jpeg;
  if (startsWith(bytes, pngMagic)) return ImageFormat::png;
  if (startsWith(bytes, tiffLittle) || startsWith(bytes, tiffBig)) return ImageFormat::tiff;
  // The file starts with a 4-byte box size, then "ftyp", then the major brand in bytes 8 to 11,
  // hence at least 12 bytes. Brands listed later in the box are not looked at.
  if (bytes.size() >= 12 && std::memcmp(bytes.data() + 4, "ftyp", 4) == 0) {
    const std::string_view brand(reinterpret_cast<const char*>(bytes.data() + 8), 4);
    if (std::find(heicBrands.begin(), heicBrands.end(), brand) != heicBrands.end())
      return ImageFormat::heic;
  }
  return std::nullopt;
}

// A JPEG of 4032 by 3024 with orientation 6 reports 3024 by 4032. Other formats keep the sides
// readHeader gives.
ImageHeader ImageDecoder::uprightHeader(std::span<const std::uint8_t> bytes) {
  ImageHeader header = readHeader(bytes);
  // Orientations 5 to 8 turn the picture a quarter.
  if (header.format == ImageFormat::jpeg && exifOrientation(bytes) >= 5)
    std::swap(header.width, header.height);
  return header;
}

ImageHeader ImageDecoder::readHeader(std::span<const std::uint8_t> bytes) {
  const auto format = formatOf(bytes);
  if (!format) throw ImageError(ImageError::NotAnImage{});
  // Comes before the first Leptonica call here, so that damaged input prints no messages.
  detail::quietLeptonica();
  ImageHeader header{*format, 0, 0};
  if (*format == ImageFormat::heic) {
    const HeifFile file = openHeif(bytes);
    header.width = heif_image_handle_get_width(file.primary.get());
    header.height = heif_image_handle_get_height(file.primary.get());
  } else {
    l_int32 leptonicaFormat = 0, w = 0, h = 0, bps = 0, spp = 0, colormap = 0;
    if (pixReadHeaderMem(bytes.data(), bytes.size(), &leptonicaFormat, &w, &h, &bps, &spp,
                         &colormap) != 0)
      throw damaged(*format);
    header.width = w;
    header.height = h;
  }
  checkSize(header.width, header.height, *format);
  return header;
}

GrayImage ImageDecoder::decode(std::span<const std::uint8_t> bytes) {
  const detail::PixPtr pix = detail::decodePix(bytes);
  return detail::grayFromPix(pix.get());
}

namespace detail {

// The severity is a setting of the whole process, so once is enough.
void quietLeptonica() {
  static std::once_flag once;
  std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

PixPtr decodePix(std::span<const std::uint8_t> bytes) {
  const ImageHeader header = ImageDecoder::readHeader(bytes);
  PixPtr pix = header.format == ImageFormat::heic
                   ? decodeHeic(bytes)
                   : decodeWithLeptonica(bytes, header.format, header.width, header.height);
  pix = toGray8(pix.get());
  if (!pix) throw damaged(header.format);
  const std::int64_t longer =
      std::max<std::int64_t>(pixGetWidth(pix.get()), pixGetHeight(pix.get()));
  if (longer > ImageDecoder::maxSide) {
    // 10000 by 7500 gives 0.8192 and becomes 8192 by 6144. A picture already within maxSide keeps
    // its size.
    const auto scale = static_cast<l_float32>(static_cast<double>(ImageDecoder::maxSide) /
                                              static_cast<double>(longer));
    pix.reset(pixScale(pix.get(), scale, scale));
    if (!pix) throw damaged(header.format);
  }
  // Orientation can come last: a quarter turn only swaps the sides, so the longer one stays within
  // maxSide.
  if (header.format == ImageFormat::jpeg) pix = orient(std::move(pix), exifOrientation(bytes));
  return pix;
}

PixPtr toGray8(PIX* pix) {
  if (pix == nullptr) return nullptr;
  if (pixGetDepth(pix) == 8 && pixGetColormap(pix) == nullptr) return PixPtr(pixCopy(nullptr, pix));
  // Palette pixels are indices, not shades, so the colour map is resolved before the depth
  // conversion. Depending on the map the result may already be 8-bit grey or still need
  // pixConvertTo8.
  PixPtr plain(pixRemoveColormap(pix, REMOVE_CMAP_BASED_ON_SRC));
  if (!plain) return nullptr;
  if (pixGetDepth(plain.get()) == 8) return plain;
  return PixPtr(pixConvertTo8(plain.get(), 0));
}

PixPtr pixFromGray(const GrayImage& image) {
  // The pixel count has to match the sides exactly, as source below simply runs on. A 3 by 2 image
  // needs 6 pixels; 5 give null.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width * image.height))
    return nullptr;
  PixPtr pix(pixCreate(static_cast<l_int32>(image.width), static_cast<l_int32>(image.height), 8));
  if (!pix) return nullptr;
  const std::uint8_t* source = image.pixels.data();
  for (std::int64_t y = 0; y < image.height; ++y) {
    // GrayImage rows have no padding but Pix rows are filled up to whole words, so line is worked
    // out anew for each row.
    l_uint32* line = pixGetData(pix.get()) + y * pixGetWpl(pix.get());
    for (std::int64_t x = 0; x < image.width; ++x)
      SET_DATA_BYTE(line, static_cast<l_int32>(x), *source++);
  }
  return pix;
}

// gray8 must be non-null and 8 bits deep without a colour map, as decodePix returns it: one byte
// is read per pixel.
GrayImage grayFromPix(PIX* gray8) {
  GrayImage image;
  image.width = pixGetWidth(gray8);
  image.height = pixGetHeight(gray8);
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  std::uint8_t* target = image.pixels.data();
  for (std::int64_t y = 0; y < image.height; ++y) {
    const l_uint32* line = pixGetData(gray8) + y * pixGetWpl(gray8);
    for (std::int64_t x = 0; x < image.width; ++x)
      *target++ = static_cast<std::uint8_t>(GET_DATA_BYTE(line, static_cast<l_int32>(x)));
  }
  return image;
}

// An empty vector means failure, a null pix included.
std::vector<std::uint8_t> encodePng(PIX* pix) {
  l_uint8* data = nullptr;
  std::size_t size = 0;
  if (pix == nullptr || pixWriteMemPng(&data, &size, pix, 0.0f) != 0 || data == nullptr) {
    lept_free(data);
    return {};
  }
  std::vector<std::uint8_t> bytes(data, data + size);
  // The buffer was allocated by Leptonica, so it goes back through lept_free once its bytes are
  // copied.
  lept_free(data);
  return bytes;
}

}  // namespace detail

}  // namespace coffer
