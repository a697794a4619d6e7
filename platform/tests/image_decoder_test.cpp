/*
 * Checks the decoding of PNG, JPEG, TIFF and HEIC bytes into upright grey pictures, and the
 * cutting of parts out of a picture. The tests draw black blocks on white, encode them in memory,
 * and compare the mean grey of small rectangles with loose limits, since lossy coding and scaling
 * blur edges. Probes therefore keep clear of the block borders. Broken or oversized input is made
 * by hand from bytes, and the exact ImageError is compared. HEIC input is encoded with libheif, so
 * that test is skipped where no HEVC encoder is present.
 */
#include "platform/image_decoder.h"

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/picture_columns.h"
#include "platform/tests/test_pages.h"

namespace coffer {
namespace image_decoder_test {
namespace {

using testing::blocks;
using testing::encoded;

// A JPEG with an EXIF block (big-endian) whose orientation is `value`,
// placed right after the start marker.
std::vector<std::uint8_t> withOrientation(std::vector<std::uint8_t> jpeg, std::uint8_t value) {
  // The length 0x0022 counts itself but not the marker: 2 + 6 for the Exif name, 8 for the TIFF
  // header, 2 for the entry count, 12 for the entry and 4 for the next offset make 34. The
  // orientation is a 16-bit number in a four-byte field, so big-endian order puts it in the first
  // two bytes.
  const std::vector<std::uint8_t> exif = {
      0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0,    0,  // APP1, 34 bytes
      'M',  'M',  0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,           // TIFF header, IFD0 at 8
      0x00, 0x01,                                               // one entry
      0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, value, 0x00, 0x00,  // orientation
      0x00, 0x00, 0x00, 0x00};                                                  // no next IFD
  // The input must begin with the two-byte start marker; the block goes between it and the
  // segments that follow.
  jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
  return jpeg;
}

// Mean grey of a rectangle of the decoded picture.
int meanAt(const GrayImage& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  // The rectangle must lie inside the picture and must not be empty, as nothing is clamped and the
  // sum is divided by w × h. Pixels are stored row by row without padding, so (i, j) is at j ×
  // width + i.
  long sum = 0;
  for (std::int64_t j = y; j < y + h; ++j)
    for (std::int64_t i = x; i < x + w; ++i)
      sum += image.pixels[static_cast<std::size_t>(j * image.width + i)];
  return static_cast<int>(sum / (w * h));
}

// A PNG of only its signature and header chunk (no picture data).
std::vector<std::uint8_t> pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> png = {0x89, 'P',  'N',  'G',  0x0D, 0x0A, 0x1A, 0x0A,
                                   0x00, 0x00, 0x00, 0x0D, 'I',  'H',  'D',  'R'};
  // PNG numbers are big-endian: 10,000 is written as 00 00 27 10.
  for (const std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      png.push_back(static_cast<std::uint8_t>(v >> shift));
  png.insert(png.end(), {8, 0, 0, 0, 0, 0, 0, 0, 0});  // grey, 8 bits; a CRC of zeros
  png.insert(png.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  // The chunks take 45 bytes; zeros after the end chunk fill the rest.
  png.resize(64, 0);
  return png;
}

TEST(ImageDecoder, ReadsEachFormatUpright) {
  // 60 × 40, one black block at the top left.
  const auto pix = blocks(60, 40, {{0, 0, 20, 10}});
  const struct {
    l_int32 leptonicaFormat;
    ImageFormat format;
  } formats[] = {{IFF_PNG, ImageFormat::png},
                 {IFF_JFIF_JPEG, ImageFormat::jpeg},
                 {IFF_TIFF_ZIP, ImageFormat::tiff}};
  for (const auto& f : formats) {
    const auto bytes = encoded(pix.get(), f.leptonicaFormat);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(ImageDecoder::formatOf(bytes), f.format);
    EXPECT_EQ(ImageDecoder::readHeader(bytes), (ImageHeader{f.format, 60, 40}));
    const GrayImage image = ImageDecoder::decode(bytes);
    ASSERT_EQ(image.width, 60);
    ASSERT_EQ(image.height, 40);
    EXPECT_LT(meanAt(image, 2, 2, 14, 6), 40) << toText(f.format);
    EXPECT_GT(meanAt(image, 40, 20, 15, 15), 215) << toText(f.format);
  }
}

TEST(ImageDecoder, AppliesTheJpegOrientation) {
  const auto jpeg = encoded(blocks(60, 40, {{0, 0, 20, 10}}).get(), IFF_JFIF_JPEG);
  // The stored block covers x 0–20 and y 0–10 of 60 × 40. With orientation 6 the sides swap to 40
  // × 60 and the block lands at x 30–40, y 0–20, so the probe at (32, 5) lies wholly inside it.
  // Each probe would hit white if the turn were left out or went the other way.
  const struct {
    std::uint8_t orientation;
    std::int64_t width, height;
    // Where the block must be after turning: x, y of a 6 × 6 probe.
    std::int64_t x, y;
  } cases[] = {
      {1, 60, 40, 5, 2},    // as stored
      {3, 60, 40, 47, 32},  // half a turn: bottom right
      {6, 40, 60, 32, 5},   // a quarter clockwise: top right
      {8, 40, 60, 2, 46},   // a quarter anticlockwise: bottom left
      {2, 60, 40, 47, 2},   // mirrored: top right
      {9, 60, 40, 5, 2},    // not an orientation: as stored
  };
  for (const auto& c : cases) {
    const auto oriented = withOrientation(jpeg, c.orientation);
    const GrayImage image = ImageDecoder::decode(oriented);
    ASSERT_EQ(image.width, c.width) << int(c.orientation);
    ASSERT_EQ(image.height, c.height) << int(c.orientation);
    // The header alone tells the same sides.
    const ImageHeader header = ImageDecoder::uprightHeader(oriented);
    EXPECT_EQ(header.width, c.width) << int(c.orientation);
    EXPECT_EQ(header.height, c.height) << int(c.orientation);
    EXPECT_LT(meanAt(image, c.x, c.y, 6, 6), 60) << int(c.orientation);
  }
}

TEST(ImageDecoder, RefusesWhatIsNotAReadablePicture) {
  const auto png = encoded(blocks(60, 40, {{0, 0, 20, 10}}).get(), IFF_PNG);
  const auto jpeg = encoded(blocks(300, 200, {{0, 0, 100, 50}}).get(), IFF_JFIF_JPEG);
  const std::string text = "Hola, this is not a picture at all.";
  const std::vector<std::uint8_t> heicBrandOnly = {0,   0,   0, 24, 'f', 't', 'y', 'p', 'h', 'e',
                                                   'i', 'c', 0, 0,  0,   0,   'm', 'i', 'f', '1'};
  const std::vector<std::uint8_t> avif = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'a', 'v', 'i', 'f'};
  // Bytes whose format is not recognised give NotAnImage, while a recognised start with broken
  // content gives Damaged with that format. AVIF has the same ftyp box as HEIC, so only its brand
  // sets it apart.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    ImageError expected;
  } cases[] = {
      {"text", {text.begin(), text.end()}, ImageError::NotAnImage{}},
      {"empty", {}, ImageError::NotAnImage{}},
      {"AVIF", avif, ImageError::NotAnImage{}},
      {"JPEG cut in half",
       {jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)},
       ImageError::Damaged{ImageFormat::jpeg}},
      {"JPEG start marker only", {0xFF, 0xD8, 0xFF}, ImageError::Damaged{ImageFormat::jpeg}},
      {"PNG without its end", {png.begin(), png.end() - 20}, ImageError::Damaged{ImageFormat::png}},
      {"HEIC brand without boxes", heicBrandOnly, ImageError::Damaged{ImageFormat::heic}},
      {"20000 × 20000 PNG", pngHeaderOnly(20'000, 20'000), ImageError::TooLarge{20'000, 20'000}},
      {"PNG of no width", pngHeaderOnly(0, 20), ImageError::Damaged{ImageFormat::png}},
  };
  for (const auto& c : cases) {
    try {
      ImageDecoder::decode(c.bytes);
      // Reached only when decode did not throw; the failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << c.name << " decoded";
    } catch (const ImageError& e) {
      EXPECT_EQ(e, c.expected) << c.name << ": " << e.what();
    }
  }
  // 10,000 × 10,000 is exactly the limit: the header is accepted.
  EXPECT_EQ(ImageDecoder::readHeader(pngHeaderOnly(10'000, 10'000)).width, 10'000);
  // One row more is refused from the header alone, since these bytes hold no picture data.
  EXPECT_THROW(ImageDecoder::readHeader(pngHeaderOnly(10'000, 10'001)), ImageError);
}

TEST(ImageDecoder, ScalesALongPictureDown) {
  // The longer side comes down to 8192 and the other follows: 60 × 8192 / 9000 = 54.6, rounded to
  // 55. The black half then ends at x = 4096, between the two probes.
  const auto png = encoded(blocks(9000, 60, {{0, 0, 4500, 60}}).get(), IFF_PNG);
  const GrayImage image = ImageDecoder::decode(png);
  EXPECT_EQ(image.width, 8192);
  EXPECT_EQ(image.height, 55);
  EXPECT_LT(meanAt(image, 100, 10, 50, 30), 40);
  EXPECT_GT(meanAt(image, 6000, 10, 50, 30), 215);
}

// A HEIC picture encoded here (60 × 40 grey, the block at the top left).
std::vector<std::uint8_t> heicPicture() {
  // The picture made is 64 × 64, black where x < 24 and y < 16. If any libheif step fails, the
  // later ones are skipped and the result is empty, which the caller must check.
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  std::vector<std::uint8_t> bytes;
  if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
          heif_error_Ok &&
      heif_image_create(64, 64, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code ==
          heif_error_Ok &&
      heif_image_add_plane(image, heif_channel_interleaved, 64, 64, 8).code == heif_error_Ok) {
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Rows are stepped by the stride libheif reports, which may be more than the 192 bytes of 64
    // RGB pixels.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        for (int c = 0; c < 3; ++c) plane[y * stride + 3 * x + c] = (x < 24 && y < 16) ? 0 : 255;
    heif_encoder_set_lossy_quality(encoder, 90);
    if (heif_context_encode_image(context, image, encoder, nullptr, nullptr).code ==
        heif_error_Ok) {
      heif_writer writer{};
      writer.writer_api_version = 1;
      // A C callback cannot capture, so the output vector travels through the user pointer. It
      // appends, so the data may come in several pieces.
      writer.write = [](heif_context*, const void* data, size_t size, void* user) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(user);
        out->insert(out->end(), static_cast<const std::uint8_t*>(data),
                    static_cast<const std::uint8_t*>(data) + size);
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
      };
      heif_context_write(context, &writer, &bytes);
    }
  }
  // Either pointer is still null if the chain above stopped early.
  if (image != nullptr) heif_image_release(image);
  if (encoder != nullptr) heif_encoder_release(encoder);
  heif_context_free(context);
  return bytes;
}

TEST(PictureColumns, CutsColumnsAndShrinksThemOnlyByAScaleUpToOne) {
  const auto png = encoded(blocks(400, 200, {{0, 0, 100, 200}}).get(), IFF_PNG);
  // Columns 50 to 250 keep half of the 100 black columns, so black ends at x = 50, or at x = 25
  // when halved.
  const GrayImage whole = ImageDecoder::decode(pictureColumns(png, 50, 250));
  EXPECT_EQ(whole.width, 200);
  EXPECT_EQ(whole.height, 200);
  EXPECT_LT(meanAt(whole, 0, 0, 50, 200), 40);
  EXPECT_GT(meanAt(whole, 60, 0, 140, 200), 215);
  const GrayImage shrunk = ImageDecoder::decode(pictureColumns(png, 50, 250, 0.5));
  EXPECT_EQ(shrunk.width, 100);
  EXPECT_EQ(shrunk.height, 100);
  EXPECT_LT(meanAt(shrunk, 0, 0, 20, 100), 40);
  EXPECT_GT(meanAt(shrunk, 30, 0, 70, 100), 215);
  // Not-a-number is tried too because it fails every comparison, so a check written only as "too
  // small or too large" would let it through.
  for (const double scale : {0.0, -0.5, 1.5, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_TRUE(pictureColumns(png, 50, 250, scale).empty()) << scale;
  // Columns wholly past the right edge give an empty result; bytes that are no picture throw
  // instead.
  EXPECT_TRUE(pictureColumns(png, 500, 900).empty());
  EXPECT_THROW(pictureColumns(std::vector<std::uint8_t>{1, 2, 3}, 0, 10), ImageError);
}

TEST(PictureColumns, CutsRowsOfColumnsClampedToThePicture) {
  // Dark in the top left quarter only.
  const auto png = encoded(blocks(400, 200, {{0, 0, 200, 100}}).get(), IFF_PNG);
  // Row 1000 is clamped to 200, which leaves 120 rows. Black rows 80 to 100 become rows 0 to 20 of
  // the cut.
  const GrayImage lower = ImageDecoder::decode(picturePart(png, 0, 400, 80, 1000));
  EXPECT_EQ(lower.width, 400);
  EXPECT_EQ(lower.height, 120);
  EXPECT_LT(meanAt(lower, 0, 0, 200, 20), 40);
  EXPECT_GT(meanAt(lower, 0, 30, 200, 90), 215);
  // Row -50 is clamped to 0 before scaling, so 200 × 100 is halved to 100 × 50 and black ends at x
  // = 50.
  const GrayImage upper = ImageDecoder::decode(picturePart(png, 100, 300, -50, 100, 0.5));
  EXPECT_EQ(upper.width, 100);
  EXPECT_EQ(upper.height, 50);
  EXPECT_LT(meanAt(upper, 0, 0, 40, 50), 40);
  EXPECT_GT(meanAt(upper, 60, 0, 40, 50), 215);
  // An empty range of rows and one wholly below the picture both give no bytes.
  EXPECT_TRUE(picturePart(png, 0, 400, 150, 150).empty());
  EXPECT_TRUE(picturePart(png, 0, 400, 300, 400).empty());
}

TEST(ImageDecoder, ReadsHeic) {
  if (heif_have_encoder_for_format(heif_compression_HEVC) == 0)
    GTEST_SKIP() << "no HEVC encoder to make the picture";
  const auto heic = heicPicture();
  ASSERT_FALSE(heic.empty());
  EXPECT_EQ(ImageDecoder::readHeader(heic), (ImageHeader{ImageFormat::heic, 64, 64}));
  const GrayImage image = ImageDecoder::decode(heic);
  ASSERT_EQ(image.width, 64);
  EXPECT_LT(meanAt(image, 2, 2, 16, 10), 50);
  EXPECT_GT(meanAt(image, 40, 30, 20, 20), 200);
  // Cut short, it is damaged, never a crash.
  const std::vector<std::uint8_t> cut(heic.begin(),
                                      heic.begin() + static_cast<long>(heic.size() / 2));
  EXPECT_THROW(ImageDecoder::decode(cut), ImageError);
}

}  // namespace
}  // namespace image_decoder_test
}  // namespace coffer
