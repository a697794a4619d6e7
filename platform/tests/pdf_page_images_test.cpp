#include "platform/pdf_page_images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/leptonica_internal.h"
#include "platform/tests/test_pages.h"

namespace coffer {
namespace pdf_page_images_test {
namespace {

using testing::bytesOf;
using testing::makePdf;
using testing::PdfTestPage;
using testing::PdfText;

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

std::vector<Size> sizesOf(const std::vector<std::vector<std::uint8_t>>& pngs) {
  std::vector<Size> sizes;
  for (const auto& png : pngs) {
    const auto pix = testing::decodedPng(png);
    sizes.push_back(pix ? Size{pixGetWidth(pix.get()), pixGetHeight(pix.get())} : Size{});
  }
  return sizes;
}

TEST(PdfPageImages, DrawsTheFirstPagesAtTheirLongerSide) {
  // Twelve small pages, each numbered by its width.
  std::vector<PdfTestPage> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back({100.0 + i, 200, {{10, 100, 20, "PAGE"}}});
  const std::string pdf = makePdf(twelve);
  const struct {
    std::size_t limit;
    std::size_t expected;
  } limits[] = {{0, 0}, {3, 3}, {8, 8}, {20, 8}};
  EXPECT_EQ(pdfPages(bytesOf(pdf), 3).pageCount, 12u);
  for (const auto& l : limits) {
    const auto images = pdfPageImages(bytesOf(pdf), l.limit);
    ASSERT_EQ(images.size(), l.expected) << l.limit;
    const auto sizes = sizesOf(images);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      EXPECT_EQ(sizes[i].height, 2400) << "page " << i;
      // In page order: 2400 × (100 + i) / 200, within a pixel of rounding.
      EXPECT_NEAR(sizes[i].width, 1200 + 12 * static_cast<int>(i), 1) << "page " << i;
    }
  }

  // A landscape A4 page: 2400 × 1695.96.
  const auto landscape = sizesOf(pdfPageImages(bytesOf(makePdf({{842, 595, {}}})), 3));
  ASSERT_EQ(landscape.size(), 1u);
  EXPECT_EQ(landscape[0].width, 2400);
  EXPECT_NEAR(landscape[0].height, 1696, 1);

  // A page without width keeps its place: three pages asked, two drawn.
  const auto skipped =
      sizesOf(pdfPageImages(bytesOf(makePdf({{100, 200, {}}, {0, 500, {}}, {200, 100, {}}})), 3));
  EXPECT_EQ(skipped, (std::vector<Size>{{1200, 2400}, {2400, 1200}}));

  // No pages at all.
  EXPECT_TRUE(pdfPageImages(bytesOf(makePdf({})), 8).empty());
}

TEST(PdfPageImages, DrawsLongTicketsLargeEnoughToRead) {
  // An 80 mm till roll 650 mm long (227 × 1843 points): at 2400 pixels it
  // would be 94 dpi, text 8 points high about 10 pixels; it is drawn at 200.
  const auto ticket = sizesOf(pdfPageImages(bytesOf(makePdf({{227, 1843, {}}})), 1));
  ASSERT_EQ(ticket.size(), 1u);
  EXPECT_NEAR(ticket[0].height, 1843 * 200 / 72, 1);
  EXPECT_NEAR(ticket[0].width, 227 * 200 / 72, 1);
  // A roll so long that 200 dpi would pass 8192 pixels stops there.
  const auto roll = sizesOf(pdfPageImages(bytesOf(makePdf({{227, 6000, {}}})), 1));
  ASSERT_EQ(roll.size(), 1u);
  EXPECT_NEAR(roll[0].height, 8192, 1);
  // A large poster stops at 40 megapixels.
  EXPECT_NEAR(pdfPageImageDpi(3000, 3000), 72.0 * std::sqrt(40e6) / 3000, 1e-9);
  EXPECT_LE(pdfPageImageDpi(3000, 3000) * 3000 / 72, 6325);
  // A4 is drawn as before, at its longer side of 2400 pixels.
  EXPECT_DOUBLE_EQ(pdfPageImageDpi(595, 842), 72.0 * 2400 / 842);
}

// The height of the picture's first row of pixels darker than `dark`,
// measured apart from the drawing.
int firstTextRowHeight(const std::vector<std::uint8_t>& png, l_uint32 darker = 128) {
  const detail::PixPtr pix = detail::decodePix(png);
  const detail::PixPtr gray = detail::toGray8(pix.get());
  int first = -1;
  for (int y = 0; y < pixGetHeight(gray.get()); ++y) {
    bool dark = false;
    for (int x = 0; x < pixGetWidth(gray.get()) && !dark; ++x) {
      l_uint32 value = 255;
      pixGetPixel(gray.get(), x, y, &value);
      dark = value < darker;
    }
    if (dark && first < 0) first = y;
    if (!dark && first >= 0) return y - first;
  }
  return 0;
}

TEST(PdfPageImages, DrawsTextAtTheHeightItIsReadBest) {
  // Capitals and digits only, so that a row is as high as its capitals.
  const auto rows = [](double size) {
    std::vector<PdfText> texts;
    for (int i = 0; i < 12; ++i)
      texts.push_back({10, 20 + size * 1.6 * i, size, "TOTAL 1250 HELADO " + std::to_string(i)});
    return texts;
  };
  // Large print on a small page: at 2400 pixels its capitals would be about
  // 60 pixels high.
  const auto large = pdfPageImages(bytesOf(makePdf({{300, 400, rows(14)}})), 1);
  ASSERT_EQ(large.size(), 1u);
  EXPECT_NEAR(firstTextRowHeight(large[0]), pdfPageImageCapitalHeight, 5);
  EXPECT_LT(sizesOf(large)[0].height, 2400 * 3 / 4);
  // Small print on a long roll: as large as the longer side allows.
  const auto small = pdfPageImages(bytesOf(makePdf({{227, 1843, rows(5)}})), 1);
  ASSERT_EQ(small.size(), 1u);
  EXPECT_NEAR(sizesOf(small)[0].height, 8192, 1);
  EXPECT_GT(firstTextRowHeight(small[0]), 5 * 0.7 * 200 / 72 + 3);

  // Within a fifth of the height no second drawing; never past the limits.
  EXPECT_EQ(pdfPageRedrawDpi(200, 33, 595, 842), std::nullopt);
  EXPECT_EQ(pdfPageRedrawDpi(200, 0, 595, 842), std::nullopt);
  EXPECT_DOUBLE_EQ(pdfPageRedrawDpi(375, 75, 595, 842).value(), 150);
  EXPECT_DOUBLE_EQ(pdfPageRedrawDpi(200, 10, 227, 6000).value(), 72.0 * 8192 / 6000);
}

TEST(PdfPageImages, DrawsAFaintSmallScanAtTheHeightItIsReadBest) {
  // Capitals 8 points high on a long page scanned at 150 dpi, printed faint
  // (ink at 150 of 255, lighter than an even split): drawn first at 200 dpi,
  // about 16 pixels high.
  std::vector<PdfText> rows;
  for (int i = 0; i < 30; ++i)
    rows.push_back({10, 20 + 14.0 * i, 8, "TOTAL 1250 HELADO " + std::to_string(i)});
  const std::vector<std::uint8_t> crisp =
      pdfPageImageAt(bytesOf(makePdf({{200, 640, rows}})), 0, 150);
  const detail::PixPtr pix = detail::decodePix(crisp);
  ASSERT_TRUE(pix);
  const detail::PixPtr gray = detail::toGray8(pix.get());
  const int w = pixGetWidth(gray.get()), h = pixGetHeight(gray.get());
  std::vector<std::uint8_t> faint;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      l_uint32 value = 255;
      pixGetPixel(gray.get(), x, y, &value);
      faint.push_back(static_cast<std::uint8_t>(150 + value * 105 / 255));
    }
  const std::string scan = testing::makeScannedPdf(faint, w, h, 150);
  const auto drawn = pdfPageImages(bytesOf(scan), 1);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NEAR(firstTextRowHeight(drawn[0], 200), pdfPageImageCapitalHeight, 5);
  EXPECT_NEAR(pdfPageCapitalPixels(drawn[0]).value_or(0), pdfPageImageCapitalHeight, 5);
  // Drawn at the scan's own pixels, the measure follows them.
  EXPECT_NEAR(pdfPageCapitalPixels(pdfPageImageAt(bytesOf(scan), 0, 150)).value_or(0),
              firstTextRowHeight(pdfPageImageAt(bytesOf(scan), 0, 150), 200), 2);
  // Nothing to measure on a blank page; what is not a picture is refused.
  EXPECT_EQ(pdfPageCapitalPixels(pdfPageImageAt(bytesOf(makePdf({{200, 300, {}}})), 0, 150)),
            std::nullopt);
  EXPECT_ANY_THROW(pdfPageCapitalPixels(bytesOf("not a picture")));
  EXPECT_TRUE(pdfPageImageAt(bytesOf(scan), 1, 150).empty());
}

TEST(PdfPageImages, ReadsEachPagesOwnTextAsLines) {
  const std::string pdf = makePdf({{300,
                                    210,
                                    {{20, 40, 12, "SUPERMERCADO SOL"},
                                     {20, 80, 12, "PAN 2,40"},
                                     {200, 80, 12, "LECHE 1,15"},
                                     {20, 160, 12, "TOTAL 3,55"}}},
                                   {300, 210, {}}});
  const PdfPageImages pages = pdfPages(bytesOf(pdf), 8);
  ASSERT_EQ(pages.texts.size(), 2u);
  std::vector<std::string> texts;
  for (const auto& line : pages.texts[0]) {
    texts.push_back(line.text);
    EXPECT_EQ(line.confidence, 1000);
  }
  // Words of one row make one line, left to right; rows top to bottom.
  EXPECT_EQ(texts,
            (std::vector<std::string>{"SUPERMERCADO SOL", "PAN 2,40 LECHE 1,15", "TOTAL 3,55"}));
  const TextBox total = pages.texts[0].back().box;
  EXPECT_NEAR(total.left, 1000 * 20 / 300, 5);
  // Drawn with its baseline 160 points from the top of a 210-point page.
  EXPECT_NEAR(total.bottom(), 1000 * 160 / 210, 30);
  ASSERT_EQ(pages.texts[0].back().words.size(), 2u);
  // A page without text has no lines.
  EXPECT_TRUE(pages.texts[1].empty());
}

TEST(PdfPageImages, RefusesWhatIsNotAReadableDocument) {
  const std::string pdf = makePdf({{100, 200, {{10, 100, 20, "PAGE"}}}});
  const std::string cases[] = {
      "",
      "plain text, not a document",
      "%PDF-1.4\n",
      "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 9 0 R >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n",
      pdf.substr(0, 30),
  };
  for (const std::string& bytes : cases) {
    try {
      const auto images = pdfPageImages(bytesOf(bytes), 8);
      // A document the library mends while opening may only give no pages.
      EXPECT_TRUE(images.empty()) << bytes.substr(0, 20);
    } catch (const PdfError& e) {
      EXPECT_TRUE(e.is<PdfError::Unreadable>()) << e.what();
    }
  }
  EXPECT_THROW(pdfPageImages(bytesOf("not a document"), 8), PdfError);
}

}  // namespace
}  // namespace pdf_page_images_test
}  // namespace coffer
