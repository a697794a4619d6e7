#include "platform/vision_text_recognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/receipts/receipt_page_reading.h"
#include "core/receipts/receipt_scanner.h"
#include "platform/image_decoder.h"
#include "platform/pdf_page_images.h"
#include "platform/system_log.h"
#include "platform/tests/test_pages.h"
#include "platform/text_recognition_internal.h"

namespace coffer {
namespace vision_text_recognizer_test {
namespace {

using Alternatives = ReceiptTextRecognizer::Alternatives;
using Band = VisionTextRecognizer::Band;
using testing::PdfText;

// ---- Lines from the engine's observations ----------------------------------

detail::EngineObservation observation(std::string text, detail::NormRect rect, float confidence) {
  detail::EngineObservation o;
  o.rect = rect;
  o.corners = {detail::NormPoint{rect.x, rect.maxY()}, detail::NormPoint{rect.maxX(), rect.maxY()},
               detail::NormPoint{rect.maxX(), rect.y}, detail::NormPoint{rect.x, rect.y}};
  o.confidence = confidence;
  o.text = std::move(text);
  return o;
}

TEST(VisionTextRecognizer, BuildsLinesWithAlternativesAndConfidence) {
  const detail::NormRect rect{0.1, 0.5, 0.4, 0.1};  // area 0.04
  auto plain = observation("LECHE 1,15", rect, 0.5f);
  plain.words = {{"LECHE", detail::NormRect{0.1, 0.5, 0.25, 0.1}}, {"1,15", std::nullopt}};

  const auto line = detail::lineFromObservation(
      plain, {{{0.1, 0.5, 0.4, 0.1}, {"LECHE 1,15", "LECHE 1.15", "LECHE 1.15", "A", "B", "C"}}},
      VisionTextRecognizer::Whole{});
  EXPECT_EQ(line.text, "LECHE 1,15");
  EXPECT_EQ(line.box, (TextBox{100, 400, 400, 100}));
  EXPECT_EQ(line.confidence, detail::calibratedConfidence(500));
  EXPECT_EQ(line.alternatives, (std::vector<std::string>{"LECHE 1.15", "A", "B", "C"}));
  // The word without a box is left out.
  EXPECT_EQ(line.words, (std::vector<RecognizedWord>{{"LECHE", {100, 400, 250, 100}}}));

  // Exactly half of the rectangle covered: no alternatives; just over: some.
  // (Binary fractions, so that the halves are exact.)
  const auto wide = observation("PAN", {0.25, 0.5, 0.5, 0.125}, 1.0f);
  EXPECT_TRUE(detail::alternativesFor(wide, {{{0.25, 0.5, 0.25, 0.125}, {"X"}}}).empty());
  EXPECT_EQ(detail::alternativesFor(
                wide, {{{0.25, 0.5, 0.25, 0.25}, {"Y"}}, {{0.25, 0.5, 0.375, 0.125}, {"X"}}}),
            (std::vector<std::string>{"X"}));
  // The corrected reading equal to the plain one adds nothing.
  EXPECT_TRUE(detail::alternativesFor(plain, {{rect, {"LECHE 1,15"}}}).empty());

  const struct {
    float confidence;
    std::int64_t expected;
  } confidences[] = {{0.5f, 500}, {1.0f, 1000}, {0.0004f, 0}, {1.7f, 1000}, {-0.2f, 0}};
  for (const auto& c : confidences)
    EXPECT_EQ(detail::confidenceThousandths(c.confidence), c.expected) << c.confidence;

  // Calibrated: the top of the scale is reached, the order is kept.
  EXPECT_EQ(detail::calibratedConfidence(960), 1000);
  EXPECT_EQ(detail::calibratedConfidence(1000), 1000);
  EXPECT_EQ(detail::calibratedConfidence(-5), 0);
  std::int64_t previous = -1;
  for (std::int64_t c = 0; c <= 1000; ++c) {
    EXPECT_GE(detail::calibratedConfidence(c), previous) << c;
    previous = detail::calibratedConfidence(c);
  }
}

TEST(VisionTextRecognizer, MapsRegionsOntoThePage) {
  // A region from x 0.6 to 0.9 and y (bottom-left) 0.2 to 0.3.
  const Band region = VisionTextRecognizer::Region{0.6, 0.2, 0.3, 0.1};
  EXPECT_EQ(detail::pageThousandths(detail::mapThroughBand(detail::NormPoint{0.5, 0.5}, region)),
            (PagePoint{750, 750}));
}

// ---- The engine on generated pages ---------------------------------------

const std::vector<std::string> shopLines = {
    "SUPERMERCADO SOL",  "Calle Mayor 12 Madrid", "PAN INTEGRAL 2,40", "LECHE ENTERA 1,15",
    "TOMATES RAMA 3,20", "ACEITE DE OLIVA 7,95",  "TOTAL 14,70",       "Gracias por su visita",
};

// A page of shop lines, drawn from a PDF, which draws its text about 30
// pixels high.
std::vector<std::uint8_t> shopPage() {
  std::vector<PdfText> texts;
  for (std::size_t i = 0; i < shopLines.size(); ++i)
    texts.push_back({20, 30.0 + 22.0 * static_cast<double>(i), 14, shopLines[i]});
  const auto pages = pdfPageImages(testing::bytesOf(testing::makePdf({{300, 210, texts}})), 1);
  if (pages.size() != 1) return {};
  return pages[0];
}

std::string allText(const std::vector<RecognizedTextLine>& lines) {
  std::string text;
  for (const auto& line : lines) text += line.text + "\n";
  return text;
}

const RecognizedTextLine* lineWith(const std::vector<RecognizedTextLine>& lines,
                                   const std::string& part) {
  for (const auto& line : lines)
    if (line.text.find(part) != std::string::npos) return &line;
  return nullptr;
}

TEST(VisionTextRecognizer, ReadsAGeneratedPageUprightOrTurned) {
  const auto page = shopPage();
  ASSERT_FALSE(page.empty());
  VisionTextRecognizer recognizer;
  const auto lines = recognizer.recognize(page, 0, Alternatives::dictionary);
  const std::string text = allText(lines);
  for (const char* expected : {"SUPERMERCADO", "LECHE ENTERA", "7,95", "TOTAL 14,70"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;

  const RecognizedTextLine* total = lineWith(lines, "TOTAL");
  ASSERT_NE(total, nullptr);
  // Drawn with its baseline at 162 of 210 points, from 20 points on the left.
  EXPECT_NEAR(total->box.bottom(), 1000 * 162 / 210, 25);
  EXPECT_NEAR(total->box.left, 1000 * 20 / 300, 15);
  ASSERT_TRUE(total->quad.has_value());
  EXPECT_EQ(total->box, total->quad->boundingBox());
  ASSERT_TRUE(total->confidence.has_value());
  EXPECT_GT(*total->confidence, 500);
  EXPECT_LE(*total->confidence, 1000);
  ASSERT_EQ(total->words.size(), 2u);
  EXPECT_EQ(total->words[0].text, "TOTAL");
  EXPECT_LT(total->words[0].box.right(), total->words[1].box.left);

  // Turned a quarter clockwise, the page is guessed to need three more
  // quarters and is read in page thousandths of the turned-back page.
  const auto upright = testing::decodedPng(page);
  const detail::PixPtr turnedPix(pixRotateOrth(upright.get(), 1));
  const auto turnedPicture = testing::encoded(turnedPix.get(), IFF_PNG);
  EXPECT_EQ(recognizer.detectTurn(turnedPicture).quarters, 3);
  const auto turnedLines = recognizer.recognize(turnedPicture, 3, Alternatives::none);
  const RecognizedTextLine* turnedTotal = lineWith(turnedLines, "TOTAL 14,70");
  ASSERT_NE(turnedTotal, nullptr) << allText(turnedLines);
  EXPECT_NEAR(turnedTotal->box.top, total->box.top, 15);
  EXPECT_NEAR(turnedTotal->box.left, total->box.left, 15);
}

// The rows' evidence costs no reading; the first lines are the page's top
// rows, read surer at the right turn than at the wrong one.
TEST(VisionTextRecognizer, TellsHowItsRowsRunAndReadsItsFirstLines) {
  const auto page = shopPage();
  const auto upright = testing::decodedPng(page);
  ASSERT_TRUE(upright);
  const detail::PixPtr turnedPix(pixRotateOrth(upright.get(), 1));
  const auto turned = testing::encoded(turnedPix.get(), IFF_PNG);
  const detail::PixPtr grey(pixConvertTo8(upright.get(), 0));
  const detail::PixPtr skewedPix(pixRotate(grey.get(), static_cast<float>(6 * M_PI / 180),
                                           L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
  const detail::PixPtr blank(pixCreate(400, 300, 8));
  pixSetAll(blank.get());
  VisionTextRecognizer recognizer;
  const auto runs = [&](std::span<const std::uint8_t> picture) {
    return ReceiptPageReading::rowsRun(recognizer.rowsAcross(picture));
  };
  EXPECT_EQ(runs(page), ReceiptPageReading::RowsRun::across);
  EXPECT_EQ(runs(testing::encoded(skewedPix.get(), IFF_PNG)), ReceiptPageReading::RowsRun::across);
  EXPECT_EQ(runs(turned), ReceiptPageReading::RowsRun::upAndDown);
  EXPECT_EQ(recognizer.rowsAcross(testing::encoded(blank.get(), IFF_PNG)), std::nullopt);
  const std::vector<std::uint8_t> notAPicture = {1, 2, 3};
  EXPECT_EQ(recognizer.rowsAcross(notAPicture), std::nullopt);
  EXPECT_TRUE(recognizer.readFirstLines(notAPicture, 0).empty());

  EXPECT_EQ(recognizer.rowMarks(notAPicture, 0), std::nullopt);

  const auto first = recognizer.readFirstLines(turned, 3);
  const RecognizedTextLine* name = lineWith(first, "SUPERMERCADO");
  ASSERT_NE(name, nullptr) << allText(first);
  // In thousandths of the whole page, which its top part is.
  EXPECT_NEAR(name->box.top, 1000 * 18 / 210, 30);
  EXPECT_EQ(lineWith(first, "TOTAL"), nullptr) << allText(first);
  EXPECT_TRUE(ReceiptPageReading::firstLinesReadSurely(first)) << allText(first);
  const auto wrongWay = recognizer.readFirstLines(turned, 1);
  EXPECT_LT(ReceiptPageReading::meanConfidence(wrongWay).value_or(0),
            ReceiptPageReading::meanConfidence(first).value_or(0));
}

// The engine without dictionary reads a page as it did before: a page just
// read is read with alternatives by the engine with dictionary alone.
TEST(VisionTextRecognizer, ReadsAlternativesOfThePageJustReadInOneEngineRun) {
  const auto page = shopPage();
  VisionTextRecognizer fresh;
  const auto expected = fresh.recognize(page, 0, Alternatives::dictionary);
  VisionTextRecognizer recognizer;
  recognizer.recognize(page, 0, Alternatives::none);
  auto runs = detail::engineRunCount();
  EXPECT_EQ(recognizer.recognize(page, 0, Alternatives::dictionary), expected);
  EXPECT_EQ(detail::engineRunCount() - runs, 1u);
  // Another turn, thickened strokes or another picture: both engines.
  recognizer.recognize(page, 0, Alternatives::none);
  for (const int turn : {2, 0}) {
    recognizer.thickenStrokes(turn == 0);
    runs = detail::engineRunCount();
    recognizer.recognize(page, turn, Alternatives::dictionary);
    EXPECT_EQ(detail::engineRunCount() - runs, 2u) << turn;
  }
  recognizer.thickenStrokes(false);
  recognizer.recognize(page, 0, Alternatives::none);
  const auto drawn = testing::decodedPng(page);
  ASSERT_TRUE(drawn);
  pixSetPixel(drawn.get(), 0, 0, 0);
  const auto other = testing::encoded(drawn.get(), IFF_PNG);
  runs = detail::engineRunCount();
  recognizer.recognize(other, 0, Alternatives::dictionary);
  EXPECT_EQ(detail::engineRunCount() - runs, 2u);
}

TEST(VisionTextRecognizer, ReadsAPagePhotographedInUnevenLight) {
  // Light falling off from right to left: the paper on the left is darker
  // than the print on the right.
  const auto drawn = testing::decodedPng(shopPage());
  ASSERT_TRUE(drawn);
  const detail::PixPtr page(pixConvertTo8(drawn.get(), 0));
  const int width = pixGetWidth(page.get());
  for (int y = 0; y < pixGetHeight(page.get()); ++y)
    for (int x = 0; x < width; ++x) {
      l_uint32 value = 255;
      pixGetPixel(page.get(), x, y, &value);
      const double light = 80.0 + 175.0 * x / width;
      const double ink = 1.0 - 0.65 * (255.0 - value) / 255.0;
      pixSetPixel(page.get(), x, y, static_cast<l_uint32>(light * ink));
    }
  VisionTextRecognizer recognizer;
  const std::string text =
      allText(recognizer.recognize(testing::encoded(page.get(), IFF_PNG), 0, Alternatives::none));
  for (const char* expected : {"SUPERMERCADO", "LECHE ENTERA", "TOTAL 14,70"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
}

// A picture of `ground` (x, y to a tone) with a white paper from (px, py),
// pw by ph, on it, and on the paper rows of black print, one of them 6
// pixels from the paper's left edge.
struct PaperOnGround {
  detail::PixPtr picture;
  int printPixels = 0;
};

PaperOnGround paperOn(int width, int height, int px, int py, int pw, int ph,
                      const std::function<l_uint32(int, int)>& ground) {
  PaperOnGround out{detail::PixPtr(pixCreate(width, height, 8)), 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool paper = x >= px && x < px + pw && y >= py && y < py + ph;
      pixSetPixel(out.picture.get(), x, y, paper ? 255 : ground(x, y));
    }
  for (int row = 0; row < 12; ++row) {
    const int y = py + 30 + row * 28;
    const int x = px + (row == 5 ? 6 : 30);
    const int w = row % 3 == 0 ? pw / 2 : pw - 60 - (x - px - 30);
    BOX* box = boxCreate(x, y, w, 14);
    pixClearInRect(out.picture.get(), box);
    boxDestroy(&box);
    out.printPixels += w * 14;
  }
  return out;
}

// Pixels of the page darker than paper: the print alone once the ground is
// left out.
int darkPixels(PIX* page) {
  int dark = 0;
  for (int y = 0; y < pixGetHeight(page); ++y)
    for (int x = 0; x < pixGetWidth(page); ++x) {
      l_uint32 value = 255;
      pixGetPixel(page, x, y, &value);
      if (value < 215) ++dark;
    }
  return dark;
}

TEST(VisionTextRecognizer, LeavesAClothOrAGreyTableAroundThePaperOut) {
  struct Case {
    const char* what;
    std::function<l_uint32(int, int)> ground;
    bool cut;
  };
  const std::vector<Case> cases = {
      {"checked cloth", [](int x, int y) { return (x / 26 + y / 26) % 2 ? 90U : 185U; }, true},
      {"fine gingham",
       [](int x, int y) {
         const bool across = (y / 7) % 2 != 0, down = (x / 7) % 2 != 0;
         return across && down ? 80U : across || down ? 135U : 215U;
       },
       true},
      {"coarse stripes", [](int, int y) { return y % 56 < 8     ? 70U
                                                 : (y / 28) % 2 ? 130U
                                                                : 190U; },
       true},
      {"mid-grey table", [](int x, int y) { return 130U + static_cast<l_uint32>((x + y) % 3); },
       true},
      // Too light to read as print: left as it is.
      {"light grey table", [](int, int) { return 185U; }, false},
  };
  for (const Case& c : cases) {
    const PaperOnGround drawn = paperOn(560, 640, 70, 60, 420, 520, c.ground);
    PIX* before = drawn.picture.get();
    const detail::PixPtr page = detail::onPaper(detail::PixPtr(pixClone(before)));
    ASSERT_TRUE(page) << c.what;
    if (!c.cut) {
      EXPECT_EQ(page.get(), before) << c.what;
      continue;
    }
    // The print whole, nothing of the ground, and the paper nearly all kept.
    EXPECT_EQ(darkPixels(page.get()), drawn.printPixels) << c.what;
    EXPECT_GE(pixGetWidth(page.get()), 420) << c.what;
    EXPECT_LE(pixGetWidth(page.get()), 420 + 4 * 8) << c.what;
    EXPECT_GE(pixGetHeight(page.get()), 520) << c.what;
    EXPECT_LE(pixGetHeight(page.get()), 520 + 4 * 8) << c.what;
  }
  // Paper to the picture's edges, print close to them: nothing is cut.
  const PaperOnGround plain = paperOn(420, 520, 0, 0, 420, 520, [](int, int) { return 255U; });
  PIX* before = plain.picture.get();
  EXPECT_EQ(detail::onPaper(detail::PixPtr(pixClone(before))).get(), before);
}

TEST(VisionTextRecognizer, KeepsTheCornersOfAPaperTurnedALittleOnAGreyTable) {
  // The paper's edge runs across the tiles: cut where most of it ends, its
  // corners' print would go.
  constexpr l_uint32 ground = 1;
  for (const double degrees : {4.0, -4.0}) {
    const PaperOnGround upright =
        paperOn(560, 640, 70, 60, 420, 520, [](int, int) { return ground; });
    const detail::PixPtr turned(pixCreate(560, 640, 8));
    const double angle = degrees * 3.14159265358979 / 180;
    int print = 0;
    for (int y = 0; y < 640; ++y)
      for (int x = 0; x < 560; ++x) {
        const double dx = x - 280.0, dy = y - 320.0;
        const int ux =
            static_cast<int>(std::lround(280 + dx * std::cos(angle) + dy * std::sin(angle)));
        const int uy =
            static_cast<int>(std::lround(320 - dx * std::sin(angle) + dy * std::cos(angle)));
        l_uint32 value = ground;
        if (ux >= 0 && ux < 560 && uy >= 0 && uy < 640)
          pixGetPixel(upright.picture.get(), ux, uy, &value);
        if (value == ground) value = 130U + static_cast<l_uint32>((x + y) % 3);
        if (value == 0) ++print;
        pixSetPixel(turned.get(), x, y, value);
      }
    const detail::PixPtr page = detail::onPaper(detail::PixPtr(pixClone(turned.get())));
    ASSERT_TRUE(page);
    int kept = 0;
    for (int y = 0; y < pixGetHeight(page.get()); ++y)
      for (int x = 0; x < pixGetWidth(page.get()); ++x) {
        l_uint32 value = 255;
        pixGetPixel(page.get(), x, y, &value);
        if (value == 0) ++kept;
      }
    EXPECT_EQ(kept, print) << degrees;
  }
}

TEST(VisionTextRecognizer, ReadsSmallPrintEnlarged) {
  // The page photographed from afar: its print a fifth of its drawn size.
  const auto drawn = testing::decodedPng(shopPage());
  ASSERT_TRUE(drawn);
  const detail::PixPtr small(pixScale(drawn.get(), 0.2f, 0.2f));
  VisionTextRecognizer recognizer;
  const std::string text =
      allText(recognizer.recognize(testing::encoded(small.get(), IFF_PNG), 0, Alternatives::none));
  for (const char* expected : {"SUPERMERCADO SOL", "LECHE ENTERA 1,15", "TOMATES RAMA 3,20",
                               "ACEITE DE OLIVA 7,95", "TOTAL 14,70"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
}

TEST(VisionTextRecognizer, RereadsRegionsInPageThousandths) {
  const auto page = shopPage();
  VisionTextRecognizer recognizer;
  // LECHE's row (baseline 96 of 210 points) from the left edge to beyond the
  // right one; a region wholly outside the page.
  const TextBox leche{0, 1000 * 82 / 210, 1500, 1000 * 22 / 210};
  const auto lines = recognizer.reread(page, {leche, {1100, 100, 200, 100}}, 0);
  const RecognizedTextLine* row = lineWith(lines, "1,15");
  ASSERT_NE(row, nullptr) << allText(lines);
  EXPECT_NE(row->text.find("LECHE"), std::string::npos) << row->text;
  EXPECT_EQ(lineWith(lines, "PAN"), nullptr) << allText(lines);
  EXPECT_EQ(lineWith(lines, "TOMATES"), nullptr) << allText(lines);
  EXPECT_NEAR(row->box.left, 1000 * 20 / 300, 15);
  EXPECT_GE(row->box.top, leche.top - 5);
  EXPECT_LE(row->box.bottom(), leche.bottom() + 5);

  EXPECT_TRUE(recognizer.reread(page, {}, 0).empty());
  EXPECT_TRUE(recognizer.reread(page, {{1100, 100, 200, 100}}, 0).empty());
  const std::string text = "not a picture";
  EXPECT_TRUE(recognizer.reread(testing::bytesOf(text), {leche}, 0).empty());
}

TEST(VisionTextRecognizer, RefusesBadPicturesAndLanguages) {
  VisionTextRecognizer recognizer;
  const std::string text = "not a picture";
  try {
    recognizer.recognize(testing::bytesOf(text), 0, Alternatives::none);
    ADD_FAILURE() << "read";
  } catch (const ImageError& e) {
    EXPECT_TRUE(e.is<ImageError::NotAnImage>());
  }
  EXPECT_EQ(VisionTextRecognizer::engineLanguages(VisionTextRecognizer::defaultLanguages()),
            "spa+eng");
  try {
    VisionTextRecognizer({"fr-FR"}).recognize(testing::bytesOf(text), 0, Alternatives::none);
    ADD_FAILURE() << "read";
  } catch (const RecognitionError& e) {
    EXPECT_EQ(e, RecognitionError(RecognitionError::UnsupportedLanguage{"fr-FR"}));
  }
}

// A till receipt: a narrow page more than twice as tall as wide, its rows
// `pitch` points apart, drawn at `scale` of the PDF's pixels.
std::vector<std::uint8_t> tillReceipt(double pitch = 30, float scale = 0.6f) {
  const std::vector<std::string> rows = {
      "FRUTERIA LA HUERTA",   "NIF B12345678",        "12/03/2025 18:42",
      "MANZANAS        2,35", "PLATANOS        1,89", "NARANJAS        3,10",
      "PERAS           2,05", "UVAS            4,40", "FRESAS          3,99",
      "LIMONES         0,95", "KIWIS           2,60", "SUBTOTAL       21,33",
      "TOTAL          21,33", "EFECTIVO       25,00", "CAMBIO          3,67",
  };
  std::vector<PdfText> texts;
  for (std::size_t i = 0; i < rows.size(); ++i)
    texts.push_back({12, 40.0 + pitch * static_cast<double>(i), 11, rows[i], true});
  const auto pages = pdfPageImages(testing::bytesOf(testing::makePdf({{180, 520, texts}})), 1);
  if (pages.size() != 1) return {};
  const auto pix = testing::decodedPng(pages[0]);
  const detail::PixPtr small(pixScale(pix.get(), scale, scale));
  return testing::encoded(small.get(), IFF_PNG);
}

// The amounts' separators sit low in their rows of a page the right way up.
TEST(VisionTextRecognizer, TheMarksBesideItsRowsShowWhichWayUpItStands) {
  std::vector<PdfText> texts;
  // Rows of a till: articles and their amounts, with a point or a comma.
  for (int i = 0; i < 14; ++i)
    texts.push_back({20, 30.0 + 22.0 * i, 14,
                     "ARTICULO " + std::to_string(i) + (i % 2 == 0 ? "   1,2" : "   3.4") +
                         std::to_string(i % 10)});
  const auto pages = pdfPageImages(testing::bytesOf(testing::makePdf({{300, 350, texts}})), 1);
  ASSERT_EQ(pages.size(), 1u);
  const auto drawn = testing::decodedPng(pages[0]);
  ASSERT_TRUE(drawn);
  const detail::PixPtr turnedPix(pixRotateOrth(drawn.get(), 1));
  const auto turned = testing::encoded(turnedPix.get(), IFF_PNG);
  VisionTextRecognizer recognizer;
  using ReceiptPageReading::MarksShow;
  // Each second case is turned from the page kept for the one before.
  const std::vector<std::tuple<std::vector<std::uint8_t>, int, MarksShow>> cases = {
      {pages[0], 0, MarksShow::upright},
      {pages[0], 2, MarksShow::headDown},
      {turned, 3, MarksShow::upright},
      {turned, 1, MarksShow::headDown},
  };
  for (const auto& [picture, quarters, shown] : cases) {
    const auto marks = recognizer.rowMarks(picture, quarters);
    EXPECT_EQ(ReceiptPageReading::marksShow(marks), shown)
        << quarters << ": " << (marks ? marks->low : -1) << " low, " << (marks ? marks->high : -1)
        << " high";
  }
}

TEST(VisionTextRecognizer, ReadsATillReceiptWhole) {
  const auto receipt = tillReceipt();
  ASSERT_FALSE(receipt.empty());
  VisionTextRecognizer recognizer;
  const auto lines = recognizer.recognize(receipt, 0, Alternatives::none);
  const std::string text = allText(lines);
  EXPECT_NE(text.find("TOTAL"), std::string::npos) << text;
  // Read as one block, each row keeps its price, and each price is read once.
  for (const char* row : {"MANZANAS 2,35", "UVAS 4,40", "LIMONES 0,95", "CAMBIO 3,67"})
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const auto& l) { return allText({l}).find(row) == 0; }),
              1)
        << row << " in\n"
        << text;
}

TEST(VisionTextRecognizer, ReadsASkewedReceiptRowByRow) {
  // Rows close together, as a till prints them.
  const auto receipt = testing::decodedPng(tillReceipt(14));
  ASSERT_TRUE(receipt);
  const detail::PixPtr grey(pixConvertTo8(receipt.get(), 0));
  VisionTextRecognizer recognizer;
  for (const double degrees : {2.0, -4.0, 7.0, -10.0}) {
    const int side = 2 * std::max(pixGetWidth(grey.get()), pixGetHeight(grey.get()));
    const detail::PixPtr skewed(pixRotate(grey.get(), static_cast<float>(degrees * M_PI / 180),
                                          L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, side, side));
    const auto lines =
        recognizer.recognize(testing::encoded(skewed.get(), IFF_PNG), 0, Alternatives::none);
    const std::string text = allText(lines);
    // Each item row is a line of its own: its name and its price.
    for (const char* price : {"2,35", "1,89", "3,10", "2,05", "4,40", "3,99", "0,95", "2,60"}) {
      const auto row = std::find_if(lines.begin(), lines.end(), [&](const auto& l) {
        return l.text.find(price) != std::string::npos;
      });
      ASSERT_NE(row, lines.end()) << degrees << "° " << price << " in\n" << text;
      EXPECT_EQ(row->words.size(), 2u) << degrees << "° " << row->text;
    }
    const ReceiptProposal proposal = ReceiptScanner::propose(lines, CurrencyCode::eur());
    ASSERT_TRUE(proposal.total.has_value()) << degrees << "° " << text;
    EXPECT_EQ(proposal.total->minorUnits, 2133) << degrees << "°";
  }
}

// The till receipt turned a quarter clockwise and slanted `degrees` more,
// lying on a grey table in a picture wider than tall, lit from one side.
std::vector<std::uint8_t> slantedOnAWideTable(double degrees) {
  const auto drawn = testing::decodedPng(tillReceipt(30, 0.7f));
  if (!drawn) return {};
  const detail::PixPtr grey(pixConvertTo8(drawn.get(), 0));
  const detail::PixPtr turned(pixRotateOrth(grey.get(), 1));
  const auto radians = static_cast<float>(degrees * M_PI / 180);
  // The paper and where it lies, on a picture as large as the table.
  const detail::PixPtr whole(pixCreate(pixGetWidth(turned.get()), pixGetHeight(turned.get()), 1));
  if (!whole) return {};
  pixSetAll(whole.get());
  const detail::PixPtr framed(pixAddBorderGeneral(turned.get(), 140, 140, 120, 120, 255));
  const detail::PixPtr framedWhole(pixAddBorderGeneral(whole.get(), 140, 140, 120, 120, 0));
  if (!framed || !framedWhole) return {};
  const detail::PixPtr paper(
      pixRotate(framed.get(), radians, L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
  const detail::PixPtr onPaper(
      pixRotate(framedWhole.get(), radians, L_ROTATE_SAMPLING, L_BRING_IN_WHITE, 0, 0));
  if (!paper || !onPaper) return {};
  const int width = pixGetWidth(paper.get()), height = pixGetHeight(paper.get());
  const detail::PixPtr picture(pixCreate(width, height, 8));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      l_uint32 value = 135 + static_cast<l_uint32>((x * 7 + y * 13) % 5), on = 0;
      if (pixGetPixel(onPaper.get(), x, y, &on) == 0 && on != 0)
        pixGetPixel(paper.get(), x, y, &value);
      const double light = 0.8 + 0.2 * x / width;
      pixSetPixel(picture.get(), x, y, static_cast<l_uint32>(value * light));
    }
  return testing::encoded(picture.get(), IFF_PNG);
}

TEST(VisionTextRecognizer, ReadsAQuarterTurnedSlantedPaperOnAWideTableWithItsRows) {
  VisionTextRecognizer recognizer;
  for (const double degrees : {3.0, 4.0, -4.0, -5.0}) {
    const auto picture = slantedOnAWideTable(degrees);
    ASSERT_FALSE(picture.empty());
    const auto lines = recognizer.recognize(picture, 3, Alternatives::none);
    const std::string text = allText(lines);
    // Each row read as printed, and no edge of the paper read as a stroke
    // beside them.
    for (const char* row : {"FRUTERIA LA HUERTA", "NIF B12345678", "12/03/2025 18:42",
                            "MANZANAS 2,35", "PLATANOS 1,89", "NARANJAS 3,10", "PERAS 2,05",
                            "UVAS 4,40", "FRESAS 3,99", "LIMONES 0,95", "KIWIS 2,60",
                            "SUBTOTAL 21,33", "TOTAL 21,33", "EFECTIVO 25,00", "CAMBIO 3,67"})
      EXPECT_TRUE(
          std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.text == row; }))
          << degrees << "° " << row << " in\n"
          << text;
    EXPECT_EQ(text.find('|'), std::string::npos) << degrees << "° " << text;
    const ReceiptProposal proposal = ReceiptScanner::propose(lines, CurrencyCode::eur());
    ASSERT_TRUE(proposal.total.has_value()) << degrees << "° " << text;
    EXPECT_EQ(proposal.total->minorUnits, 2133) << degrees << "°";
  }
}

// The till receipt printed by a dot-matrix head: its ink only where the
// head's pins strike, dots a pixel across with a pixel of paper between.
std::vector<std::uint8_t> dottedReceipt() {
  const auto receipt = testing::decodedPng(tillReceipt());
  if (!receipt) return {};
  const detail::PixPtr grey(pixConvertTo8(receipt.get(), 0));
  for (int y = 0; y < pixGetHeight(grey.get()); ++y)
    for (int x = 0; x < pixGetWidth(grey.get()); ++x)
      if (x % 2 != 0 || y % 2 != 0) pixSetPixel(grey.get(), x, y, 255);
  return testing::encoded(grey.get(), IFF_PNG);
}

TEST(VisionTextRecognizer, ReadsDotMatrixPrintWithItsStrokesThickened) {
  const auto page = dottedReceipt();
  ASSERT_FALSE(page.empty());
  VisionTextRecognizer recognizer;
  const std::string asPrinted = allText(recognizer.recognize(page, 0, Alternatives::none));
  recognizer.thickenStrokes(true);
  const auto lines = recognizer.recognize(page, 0, Alternatives::none);
  const std::string text = allText(lines);
  std::size_t found = 0, foundAsPrinted = 0;
  for (const char* price : {"2,35", "1,89", "3,10", "2,05", "4,40", "3,99", "0,95", "2,60"}) {
    found += text.find(price) != std::string::npos;
    foundAsPrinted += asPrinted.find(price) != std::string::npos;
  }
  EXPECT_GE(found, 7u) << text;
  EXPECT_LT(foundAsPrinted, found) << asPrinted;
  const ReceiptProposal proposal = ReceiptScanner::propose(lines, CurrencyCode::eur());
  ASSERT_TRUE(proposal.total.has_value()) << text;
  EXPECT_EQ(proposal.total->minorUnits, 2133);

  // Rereading sees the strokes thickened too; turned off, the page reads as
  // printed again.
  EXPECT_NE(allText(recognizer.reread(page, {{0, 0, 1000, 1000}}, 0)).find("TOTAL 21,33"),
            std::string::npos);
  recognizer.thickenStrokes(false);
  EXPECT_EQ(allText(recognizer.recognize(page, 0, Alternatives::none)), asPrinted);
}

// The till receipt struck as a dot-matrix head strikes it: a cross of ink
// in each 3-pixel cell its glyphs darken.
std::vector<std::uint8_t> crossDottedReceipt() {
  const auto receipt = testing::decodedPng(tillReceipt());
  if (!receipt) return {};
  const detail::PixPtr grey(pixConvertTo8(receipt.get(), 0));
  const int width = pixGetWidth(grey.get()), height = pixGetHeight(grey.get());
  const detail::PixPtr dots(pixCreate(width, height, 8));
  pixSetAll(dots.get());
  for (int cy = 0; cy + 3 <= height; cy += 3)
    for (int cx = 0; cx + 3 <= width; cx += 3) {
      l_uint32 sum = 0;
      for (int y = cy; y < cy + 3; ++y)
        for (int x = cx; x < cx + 3; ++x) {
          l_uint32 value = 0;
          pixGetPixel(grey.get(), x, y, &value);
          sum += value;
        }
      if (sum / 9 >= 185) continue;
      for (int y = cy; y < cy + 3; ++y)
        for (int x = cx; x < cx + 3; ++x)
          if (x == cx + 1 || y == cy + 1) pixSetPixel(dots.get(), x, y, 30);
    }
  return testing::encoded(dots.get(), IFF_PNG);
}

TEST(VisionTextRecognizer, TellsPrintOfDotsByHowItsInkRepeats) {
  const auto printed = testing::decodedPng(tillReceipt());
  ASSERT_TRUE(printed);
  const detail::PixPtr grey(pixConvertTo8(printed.get(), 0));
  // Solid print photographed: grain and a soft focus, or at low quality.
  const detail::PixPtr grainy(pixAddGaussianNoise(grey.get(), 60));
  const detail::PixPtr soft(grainy ? pixBlockconvGray(grainy.get(), nullptr, 1, 1) : nullptr);
  ASSERT_TRUE(soft);
  const auto crosses = crossDottedReceipt();
  const auto crossesPix = testing::decodedPng(crosses);
  ASSERT_TRUE(crossesPix);
  const detail::PixPtr crossesTurned(pixRotateOrth(crossesPix.get(), 1));
  const detail::PixPtr blank(pixCreate(400, 300, 8));
  pixSetAll(blank.get());
  const struct {
    const char* name;
    std::vector<std::uint8_t> picture;
    int quarterTurns;
    std::optional<int> pitch;
  } cases[] = {
      {"printed", tillReceipt(), 0, std::nullopt},
      {"photographed", testing::encoded(soft.get(), IFF_PNG), 0, std::nullopt},
      {"at low quality", testing::encoded(grainy.get(), IFF_JFIF_JPEG), 0, std::nullopt},
      {"dots a pixel apart", dottedReceipt(), 0, 2},
      {"crosses on 3-pixel cells", crosses, 0, 3},
      {"crosses read a quarter turned", crosses, 1, 3},
      {"crosses lying a quarter turned", testing::encoded(crossesTurned.get(), IFF_PNG), 0, 3},
      {"blank", testing::encoded(blank.get(), IFF_PNG), 0, std::nullopt},
  };
  VisionTextRecognizer recognizer;
  for (const auto& c : cases) {
    ASSERT_FALSE(c.picture.empty()) << c.name;
    const auto repeats = recognizer.inkRepeats(c.picture, c.quarterTurns);
    EXPECT_EQ(ReceiptPageReading::dotPitch(repeats), c.pitch) << c.name;
  }
  EXPECT_EQ(recognizer.inkRepeats(testing::encoded(blank.get(), IFF_PNG), 0), std::nullopt);
  const std::vector<std::uint8_t> notAPicture = {1, 2, 3};
  EXPECT_EQ(recognizer.inkRepeats(notAPicture, 0), std::nullopt);
}

TEST(VisionTextRecognizer, StopsAtItsDeadlineWithWhatItRead) {
  // Twenty till receipts one under another, with noise: hundreds of rows
  // that take the engine far longer than the bound.
  const auto receipt = testing::decodedPng(tillReceipt());
  ASSERT_TRUE(receipt);
  const detail::PixPtr grey(pixConvertTo8(receipt.get(), 0));
  const int width = pixGetWidth(grey.get());
  const int height = pixGetHeight(grey.get());
  constexpr int copies = 20;
  const detail::PixPtr tall(pixCreate(width, height * copies, 8));
  for (int i = 0; i < copies; ++i)
    pixRasterop(tall.get(), 0, i * height, width, height, PIX_SRC, grey.get(), 0, 0);
  const detail::PixPtr noisy(pixAddGaussianNoise(tall.get(), 25));
  const auto page = testing::encoded(noisy.get(), IFF_PNG);

  // A deadline already passed: each run stops at its first word, whatever
  // the machine's speed.
  VisionTextRecognizer recognizer;
  recognizer.stopAt(std::chrono::steady_clock::now());
  for (const auto alternatives : {Alternatives::none, Alternatives::dictionary}) {
    const auto lines = recognizer.recognize(page, 0, alternatives);
    EXPECT_LT(lines.size(), 15u * copies / 4) << allText(lines);
  }
  const auto reread = recognizer.reread(page, {{0, 0, 1000, 1000}}, 0);
  EXPECT_LT(reread.size(), 15u * copies / 4) << allText(reread);

  // Without a deadline a run reads to the end.
  recognizer.stopAt(std::nullopt);
  EXPECT_NE(allText(recognizer.recognize(tillReceipt(), 0, Alternatives::none)).find("CAMBIO"),
            std::string::npos);
}

}  // namespace
}  // namespace vision_text_recognizer_test
}  // namespace coffer
