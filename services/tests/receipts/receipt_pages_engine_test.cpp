#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/receipts/receipt_score.h"
#include "platform/vision_text_recognizer.h"
#include "services/receipts/receipt_pages.h"

namespace coffer {
namespace receipt_pages_engine_test {
namespace {

// Pictures of the receipt corpus, read by the engine.
struct CorpusReceipt {
  std::vector<std::uint8_t> picture;
  ReceiptTruth truth;
};

CorpusReceipt corpusReceipt(const std::string& name) {
  const std::filesystem::path folder = COFFER_RECEIPT_CORPUS;
  // A photo is kept as a JPEG, a drawn page as a PNG.
  const bool photo = std::filesystem::exists(folder / (name + ".jpg"));
  std::ifstream picture(folder / (name + (photo ? ".jpg" : ".png")), std::ios::binary);
  std::ifstream truth(folder / (name + ".json"));
  CorpusReceipt receipt;
  receipt.picture.assign(std::istreambuf_iterator<char>(picture), {});
  receipt.truth = ReceiptTruth::fromJson(json::Json::parse(truth));
  return receipt;
}

TEST(ReceiptPages, AnUprightPageStaysUprightWhateverTheDetectionSays) {
  // A monospaced page the orientation detection takes for upside down.
  const CorpusReceipt receipt = corpusReceipt("r35-es-blur");
  VisionTextRecognizer recognizer;
  EXPECT_EQ(recognizer.detectTurn(receipt.picture).quarters, 2);
  const CurrencyCode currency(receipt.truth.currency);
  const auto reading = ReceiptPages::readPicture(recognizer, receipt.picture, currency);
  EXPECT_EQ(reading.quarterTurns, 0);
  const ReceiptScore score(reading.proposal, receipt.truth);
  EXPECT_EQ(score.totalRight, true);
  EXPECT_EQ(score.merchantRight, true);
}

// The engine's recognizer, counting its readings.
class CountingRecognizer final : public ReceiptTextRecognizer {
 public:
  VisionTextRecognizer engine;
  int readings = 0;
  int firstLines = 0;
  int detections = 0;

  void stopAt(Deadline deadline) override { engine.stopAt(deadline); }
  void thickenStrokes(bool thicken) override { engine.thickenStrokes(thicken); }
  std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t> image, int quarterTurns,
                                            Alternatives alternatives) override {
    ++readings;
    return engine.recognize(image, quarterTurns, alternatives);
  }
  std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t> image,
                                         const std::vector<TextBox>& regions,
                                         int quarterTurns) override {
    ++readings;
    return engine.reread(image, regions, quarterTurns);
  }
  bool liesAcross(std::span<const std::uint8_t> image) override { return engine.liesAcross(image); }
  std::optional<double> rowsAcross(std::span<const std::uint8_t> image) override {
    return engine.rowsAcross(image);
  }
  std::vector<RecognizedTextLine> readFirstLines(std::span<const std::uint8_t> image,
                                                 int quarterTurns) override {
    ++firstLines;
    return engine.readFirstLines(image, quarterTurns);
  }
  ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t> image) override {
    ++detections;
    return engine.detectTurn(image);
  }
};

TEST(ReceiptPages, APageTurnedAQuarterIsReadTurnedBack) {
  const CorpusReceipt receipt = corpusReceipt("r25-en-quarter-right");
  CountingRecognizer recognizer;
  EXPECT_TRUE(recognizer.liesAcross(receipt.picture));
  const auto reading =
      ReceiptPages::readPicture(recognizer, receipt.picture, CurrencyCode(receipt.truth.currency));
  EXPECT_EQ(reading.quarterTurns, 3);
  EXPECT_EQ(ReceiptScore(reading.proposal, receipt.truth).totalRight, true);
  // Lying across, its rows and first lines tell its turn without the
  // detection: it is read once, turned, and never sideways.
  EXPECT_EQ(recognizer.readings, 1);
  EXPECT_EQ(recognizer.detections, 0);
  EXPECT_GE(recognizer.firstLines, 1);
}

TEST(ReceiptPages, AReceiptTurnedAQuarterInATallOrSquarePictureIsReadTurnedBack) {
  // A phone held upright over a receipt lying sideways on a table.
  const struct {
    const char* name;
    int quarterTurns;
  } cases[] = {{"forms/f00-es-tall90", 3},
               {"forms/f01-en-tall270", 1},
               {"forms/f02-es-square90", 3},
               {"forms/f03-en-square270", 1}};
  for (const auto& c : cases) {
    const CorpusReceipt receipt = corpusReceipt(c.name);
    VisionTextRecognizer recognizer;
    ASSERT_FALSE(recognizer.liesAcross(receipt.picture)) << c.name;
    const auto reading = ReceiptPages::readPicture(recognizer, receipt.picture,
                                                   CurrencyCode(receipt.truth.currency));
    EXPECT_EQ(reading.quarterTurns, c.quarterTurns) << c.name;
    const ReceiptScore score(reading.proposal, receipt.truth);
    EXPECT_EQ(score.totalRight, true) << c.name;
    EXPECT_EQ(score.matched, score.expected) << c.name;
  }
}

// The engine's recognizer, naming each step it takes ("marks 1", "read 0").
class StepsRecognizer final : public ReceiptTextRecognizer {
 public:
  VisionTextRecognizer engine;
  std::vector<std::string> steps;

  void stopAt(Deadline deadline) override { engine.stopAt(deadline); }
  void thickenStrokes(bool thicken) override { engine.thickenStrokes(thicken); }
  std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t> image, int quarterTurns,
                                            Alternatives alternatives) override {
    steps.push_back((alternatives == Alternatives::none ? "read " : "read with others ") +
                    std::to_string(quarterTurns));
    return engine.recognize(image, quarterTurns, alternatives);
  }
  std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t> image,
                                         const std::vector<TextBox>& regions,
                                         int quarterTurns) override {
    steps.push_back("reread " + std::to_string(quarterTurns));
    return engine.reread(image, regions, quarterTurns);
  }
  bool liesAcross(std::span<const std::uint8_t> image) override { return engine.liesAcross(image); }
  std::optional<double> rowsAcross(std::span<const std::uint8_t> image) override {
    steps.push_back("rows");
    return engine.rowsAcross(image);
  }
  std::optional<ReceiptPageReading::RowMarks> rowMarks(std::span<const std::uint8_t> image,
                                                       int quarterTurns) override {
    steps.push_back("marks " + std::to_string(quarterTurns));
    return engine.rowMarks(image, quarterTurns);
  }
  std::vector<RecognizedTextLine> readFirstLines(std::span<const std::uint8_t> image,
                                                 int quarterTurns) override {
    steps.push_back("first lines " + std::to_string(quarterTurns));
    return engine.readFirstLines(image, quarterTurns);
  }
  ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t> image) override {
    steps.push_back("detection");
    return engine.detectTurn(image);
  }
};

TEST(ReceiptPages, AReceiptWhoseMarksShowItsQuarterIsNotReadSidewaysOnceItShowsItsTotal) {
  // Read at the quarter its marks show, this receipt lying sideways in a
  // tall picture shows its total but lacks a line: read as it lies, its
  // rows running up and down, it would read as noise at several times the
  // cost.
  const CorpusReceipt receipt = corpusReceipt("forms/f02-es-tall270");
  StepsRecognizer recognizer;
  const auto reading =
      ReceiptPages::readPicture(recognizer, receipt.picture, CurrencyCode(receipt.truth.currency));
  EXPECT_EQ(reading.quarterTurns, 1);
  EXPECT_EQ(ReceiptScore(reading.proposal, receipt.truth).totalRight, true);
  const std::vector<std::string>& steps = recognizer.steps;
  EXPECT_NE(std::find(steps.begin(), steps.end(), "marks 1"), steps.end());
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "read 1"), 1);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "read 0"), 0);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "detection"), 0);
}

// Each page read whole: every line, its total and that total proposed as
// sure.
void expectReadWhole(const std::vector<std::string>& names) {
  VisionTextRecognizer recognizer;
  for (const std::string& name : names) {
    const CorpusReceipt receipt = corpusReceipt(name);
    ASSERT_FALSE(receipt.picture.empty()) << name;
    const auto reading = ReceiptPages::readPicture(recognizer, receipt.picture,
                                                   CurrencyCode(receipt.truth.currency));
    const ReceiptScore score(reading.proposal, receipt.truth);
    EXPECT_EQ(score.matched, score.expected) << name;
    EXPECT_EQ(score.totalRight, true) << name;
    EXPECT_FALSE(reading.proposal.uncertain.contains(ReceiptField::total)) << name;
  }
}

TEST(ReceiptPages, APhotoOnADarkerTableIsReadInsideItsPaper) {
  // The paper's edge beside the row ends, and a shadow along it, read as
  // strokes ending the rows, the total's among them.
  expectReadWhole({"forms/f03-en-paperedge", "forms/f01-en-darktable"});
}

TEST(ReceiptPages, APhotoOnAPatternedClothIsReadInsideItsPaper) {
  // The cloth's squares and stripes read as rows of letters, and the page
  // as lying sideways.
  expectReadWhole({"forms/f03-en-gingham", "forms/f05-es-gingham", "forms/f03-en-pattern"});
}

TEST(ReceiptPages, ALongReceiptSlantedAFewDegreesIsReadLevelled) {
  // A till roll slanted 3 degrees and another slanted 4 the other way:
  // their rows' profile is weak for their narrow width.
  expectReadWhole({"forms/l03-en-skew3", "forms/l02-es-skew4"});
}

TEST(ReceiptPages, ThePriceColumnIsReadWithItsRows) {
  // The automatic page layout lost every price of this page.
  const CorpusReceipt receipt = corpusReceipt("r01-en-clean");
  VisionTextRecognizer recognizer;
  const auto reading =
      ReceiptPages::readPicture(recognizer, receipt.picture, CurrencyCode(receipt.truth.currency));
  std::string text;
  for (const auto& line : reading.lines) text += line.text + "\n";
  for (const auto& line : receipt.truth.lines) {
    const std::int64_t cents = line.amount < 0 ? -line.amount : line.amount;
    const std::string price = std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
                              std::to_string(cents % 100);
    EXPECT_NE(text.find(line.name), std::string::npos) << line.name << " in\n" << text;
    EXPECT_NE(text.find(price), std::string::npos) << price << " in\n" << text;
  }
  EXPECT_EQ(ReceiptScore(reading.proposal, receipt.truth).totalRight, true);
}

}  // namespace
}  // namespace receipt_pages_engine_test
}  // namespace coffer
