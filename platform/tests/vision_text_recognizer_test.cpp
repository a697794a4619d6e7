#include "platform/vision_text_recognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "platform/image_decoder.h"
#include "platform/pdf_page_images.h"
#include "platform/system_log.h"
#include "platform/tests/test_pages.h"
#include "platform/text_recognition_internal.h"

namespace coffer {
namespace {

using Band = VisionTextRecognizer::Band;
using Strip = VisionTextRecognizer::Strip;
using testing::PdfText;

// ---- Strips, merging and the choice between readings -----------------------

TEST(VisionTextRecognizer, StripsOfTallPages) {
  EXPECT_EQ(VisionTextRecognizer::bands(1000, 2000),
            (std::vector<Band>{VisionTextRecognizer::Whole{}}));
  EXPECT_EQ(VisionTextRecognizer::bands(0, 2000),
            (std::vector<Band>{VisionTextRecognizer::Whole{}}));
  EXPECT_EQ(VisionTextRecognizer::bands(1000, 5000), (std::vector<Band>{
                                                         Strip{0, 1500, 0, 1313, 5000},
                                                         Strip{1125, 1500, 1312, 2438, 5000},
                                                         Strip{2250, 1500, 2437, 3563, 5000},
                                                         Strip{3375, 1500, 3562, 4688, 5000},
                                                         Strip{3500, 1500, 4687, 5000, 5000},
                                                     }));
}

TEST(VisionTextRecognizer, MergesStripsKeepingTheLineFarthestFromACut) {
  const Strip first{0, 1500, 0, 1313, 5000};
  const Strip second{1125, 1500, 1312, 2438, 5000};
  // «7,50» lies at 1200...1240 px (240...248 thousandths): 260 px from the
  // first strip's cut at 1500, 95 px from the second's at 1125.
  auto fromFirst = RecognizedTextLine::withBox("7,50", {800, 240, 100, 8});
  auto fromSecond = RecognizedTextLine::withBox("7.50", {801, 241, 100, 8});
  auto neighbour = RecognizedTextLine::withBox("PAN", {100, 241, 300, 8});
  const auto k1 = detail::distanceKey(fromFirst, first);
  const auto k2 = detail::distanceKey(fromSecond, second);
  EXPECT_EQ(k1, 1500 - 1220);
  EXPECT_EQ(k2, 1225 - 1125);
  const auto merged = VisionTextRecognizer::mergeStrips(
      {{fromSecond, k2}, {neighbour, detail::distanceKey(neighbour, second)}, {fromFirst, k1}});
  EXPECT_EQ(merged, (std::vector<RecognizedTextLine>{fromFirst, neighbour}));
  // A strip without cuts keeps everything first.
  EXPECT_EQ(detail::distanceKey(fromFirst, Strip{0, 5000, 0, 5000, 5000}), INT64_MAX);
}

TEST(VisionTextRecognizer, StripsWinOnlyWithClearlyMoreFigures) {
  const auto figures = [](int count) {
    std::vector<RecognizedTextLine> lines;
    for (int i = 0; i < count; ++i)
      lines.push_back(
          RecognizedTextLine::withBox("ART " + std::to_string(i) + " 1,25", {0, i, 10, 1}));
    return lines;
  };
  EXPECT_TRUE(detail::chooseReading(figures(10), figures(12)).inStrips);
  EXPECT_FALSE(detail::chooseReading(figures(10), figures(11)).inStrips);
  EXPECT_FALSE(detail::chooseReading(figures(0), figures(0)).inStrips);
  EXPECT_EQ(detail::chooseReading(figures(10), figures(11)).lines, figures(10));

  const struct {
    const char* text;
    std::size_t count;
  } texts[] = {{"1,25 3.99", 2}, {"12,505", 0}, {"0,5", 0}, {"TOTAL 123,45EUR", 1}, {"1,2,34", 1}};
  for (const auto& t : texts)
    EXPECT_EQ(VisionTextRecognizer::figureCount({RecognizedTextLine::withBox(t.text, {})}), t.count)
        << t.text;
}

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
  EXPECT_EQ(line.confidence, 500);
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
}

TEST(VisionTextRecognizer, MapsStripsAndRegionsOntoThePage) {
  // The second strip of a 1000 × 5000 page: rows 1125...2625.
  const Band strip = Strip{1125, 1500, 1312, 2438, 5000};
  // The strip's top edge is page row 1125 (225 thousandths); its bottom 525.
  EXPECT_EQ(detail::pageThousandths(detail::mapThroughBand(detail::NormPoint{0.5, 1.0}, strip)),
            (PagePoint{500, 225}));
  EXPECT_EQ(detail::pageThousandths(detail::mapThroughBand(detail::NormPoint{0.5, 0.0}, strip)),
            (PagePoint{500, 525}));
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

// A page of shop lines, drawn from a PDF and scaled so that text is about 30
// pixels high.
std::vector<std::uint8_t> shopPage() {
  std::vector<PdfText> texts;
  for (std::size_t i = 0; i < shopLines.size(); ++i)
    texts.push_back({20, 30.0 + 22.0 * static_cast<double>(i), 14, shopLines[i]});
  const auto pages = pdfPageImages(testing::bytesOf(testing::makePdf({{300, 210, texts}})), 1);
  if (pages.size() != 1) return {};
  const auto pix = testing::decodedPng(pages[0]);
  const detail::PixPtr small(pixScale(pix.get(), 0.35f, 0.35f));
  return testing::encoded(small.get(), IFF_PNG);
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
  const auto lines = recognizer.recognize(page, 0);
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
  const auto turnedLines = recognizer.recognize(turnedPicture, 3);
  const RecognizedTextLine* turnedTotal = lineWith(turnedLines, "TOTAL 14,70");
  ASSERT_NE(turnedTotal, nullptr) << allText(turnedLines);
  EXPECT_NEAR(turnedTotal->box.top, total->box.top, 15);
  EXPECT_NEAR(turnedTotal->box.left, total->box.left, 15);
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
    recognizer.recognize(testing::bytesOf(text), 0);
    ADD_FAILURE() << "read";
  } catch (const ImageError& e) {
    EXPECT_TRUE(e.is<ImageError::NotAnImage>());
  }
  EXPECT_EQ(VisionTextRecognizer::engineLanguages(VisionTextRecognizer::defaultLanguages()),
            "spa+eng");
  try {
    VisionTextRecognizer({"fr-FR"}).recognize(testing::bytesOf(text), 0);
    ADD_FAILURE() << "read";
  } catch (const RecognitionError& e) {
    EXPECT_EQ(e, RecognitionError(RecognitionError::UnsupportedLanguage{"fr-FR"}));
  }
}

// A till receipt: a narrow page more than twice as tall as wide.
std::vector<std::uint8_t> tillReceipt() {
  const std::vector<std::string> rows = {
      "FRUTERIA LA HUERTA",   "NIF B12345678",        "12/03/2025 18:42",
      "MANZANAS        2,35", "PLATANOS        1,89", "NARANJAS        3,10",
      "PERAS           2,05", "UVAS            4,40", "FRESAS          3,99",
      "LIMONES         0,95", "KIWIS           2,60", "SUBTOTAL       21,33",
      "TOTAL          21,33", "EFECTIVO       25,00", "CAMBIO          3,67",
  };
  std::vector<PdfText> texts;
  for (std::size_t i = 0; i < rows.size(); ++i)
    texts.push_back({12, 40.0 + 30.0 * static_cast<double>(i), 11, rows[i], true});
  const auto pages = pdfPageImages(testing::bytesOf(testing::makePdf({{180, 520, texts}})), 1);
  if (pages.size() != 1) return {};
  const auto pix = testing::decodedPng(pages[0]);
  const detail::PixPtr small(pixScale(pix.get(), 0.6f, 0.6f));
  return testing::encoded(small.get(), IFF_PNG);
}

TEST(VisionTextRecognizer, ReadsATillReceiptInStripsOrWhole) {
  const auto receipt = tillReceipt();
  ASSERT_FALSE(receipt.empty());
  std::vector<std::string> logged;
  SystemLog::setSink([&](SystemLog::Level, std::string_view category, std::string_view message) {
    if (category == "receipts") logged.emplace_back(message);
  });
  VisionTextRecognizer recognizer;
  const auto lines = recognizer.recognize(receipt, 0);
  SystemLog::setSink({});
  const std::string text = allText(lines);
  EXPECT_NE(text.find("TOTAL"), std::string::npos) << text;
  EXPECT_GE(VisionTextRecognizer::figureCount(lines), 11u) << text;
  // Every price is read once, not once per strip.
  for (const char* price : {"2,35", "4,40", "0,95"})
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const auto& l) { return l.text.find(price) != std::string::npos; }),
              1)
        << price << " in\n"
        << text;
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_TRUE(logged[0] == "long page read in strips" || logged[0] == "long page read whole")
      << logged[0];
}

std::vector<std::string> textsOf(const detail::EngineReading& reading) {
  std::vector<std::string> texts;
  for (const auto& line : reading.plain) texts.push_back(line.text);
  for (const auto& line : reading.corrected)
    for (const auto& candidate : line.candidates) texts.push_back("~" + candidate);
  return texts;
}

TEST(VisionTextRecognizer, WorkersReadEachPictureAsTheCallerWould) {
  const auto receipt = testing::decodedPng(tillReceipt());
  ASSERT_TRUE(receipt);
  const detail::PixPtr gray = detail::toGray8(receipt.get());
  ASSERT_TRUE(gray);
  const std::string engine = "spa+eng";
  const l_int32 width = pixGetWidth(gray.get());
  const l_int32 height = pixGetHeight(gray.get());
  // More pictures than workers, each a different band of the receipt.
  std::vector<detail::PixPtr> bands;
  for (l_int32 i = 0; i < 6; ++i) {
    BOX* box = boxCreate(0, i * height / 6, width, height / 3);
    bands.emplace_back(pixClipRectangle(gray.get(), box, nullptr));
    boxDestroy(&box);
    ASSERT_TRUE(bands.back());
  }
  std::vector<std::future<detail::EngineReading>> readings;
  for (const auto& band : bands)
    readings.push_back(
        detail::readWithEnginesElsewhere(detail::PixPtr(pixCopy(nullptr, band.get())), engine));
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const auto here = textsOf(detail::readWithEngines(bands[i].get(), engine));
    EXPECT_FALSE(here.empty()) << i;
    EXPECT_EQ(textsOf(readings[i].get()), here) << i;
  }

  // A failing reading fails its own future and leaves the workers working.
  auto failing = detail::readWithEnginesElsewhere(detail::PixPtr(pixCopy(nullptr, bands[0].get())),
                                                  "no-such-language");
  EXPECT_THROW(failing.get(), RecognitionError);
  EXPECT_EQ(textsOf(detail::readWithEnginesElsewhere(
                        detail::PixPtr(pixCopy(nullptr, bands[0].get())), engine)
                        .get()),
            textsOf(detail::readWithEngines(bands[0].get(), engine)));
}

}  // namespace
}  // namespace coffer
