#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/receipts/receipt_pages.h"
#include "services/tests/support/scripted_receipt_recognizer.h"

namespace coffer {
namespace receipt_pages_noise_test {
namespace {

using namespace scripted_receipts;

TEST(ReceiptPages, APageWhoseMarksShowItHeadDownIsReadSoFirst) {
  struct Case {
    const char* name;
    std::vector<RecognizedTextLine> upright, headDown;
    std::vector<std::string> reads;
    int quarters;
  };
  const std::vector<Case> cases = {
      {"head down", garbage, complete, {"2"}, 2},
      {"upright after all", complete, garbage, {"2", "0"}, 0},
      {"both short, head down better", garbage, lostPrice, {"2", "0"}, 2},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
    recognizer.marks[0] = {1, 20};
    recognizer.readings[0] = c.upright;
    recognizer.readings[2] = c.headDown;
    recognizer.guess = {1, 9.0};
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(recognizer.reads, c.reads) << c.name;
    EXPECT_EQ(recognizer.detections, 0) << c.name;
    EXPECT_EQ(reading.quarterTurns, c.quarters) << c.name;
  }
}

// A page head down may read as noise that shows a "total": beside the
// thickened reading it may need, its first lines head down do not fit, and
// the detection is asked; one it cannot judge has its first lines read at
// both quarters.
TEST(ReceiptPages, APageReadAsNoiseShowingATotalIsReadWhereTheDetectionSays) {
  const auto noiseWithTotal =
      unsure(page({{"00'Zl lV1O1", ""}, {"NVd", ""}, {"TOTAL", "12,03"}}), 200);
  const auto sure = unsure(page({{shop, ""}, {"CALLE MAYOR 12", ""}}), 950);
  struct Case {
    const char* name;
    std::vector<RecognizedTextLine> upright, firstHeadDown;
    ReceiptPageReading::TurnGuess guess;
    std::vector<int> firstReads;
    int quarters;
  };
  const std::vector<Case> cases = {
      {"head down", noiseWithTotal, sure, {2, 3.0}, {}, 2},
      // Nor turned a quarter: the first lines at both quarters tell nothing.
      {"not head down either", noiseWithTotal, unsure(sure, 250), {0, 0}, {1, 3}, 0},
      // Read surely, a page with its total is not asked about.
      {"sure page", unsure(lostPrice, 950), sure, {2, 3.0}, {}, 0},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
    recognizer.guess = c.guess;
    recognizer.readings[0] = c.upright;
    recognizer.readings[2] = complete;
    recognizer.firstLines[2] = c.firstHeadDown;
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(recognizer.firstReads, c.firstReads) << c.name;
    EXPECT_EQ(reading.quarterTurns, c.quarters) << c.name;
    if (c.quarters == 2) {
      EXPECT_EQ(reading.lines, complete) << c.name;
    }
  }
}

// A page read as noise at the quarter its rows and marks chose, a total
// among the noise, has the orientation detection asked: the quarter it
// names is read, then the other quarter while that is noise too; a page
// whose marks showed the quarter read is not asked about, and one that
// reads well stays at one reading.
TEST(ReceiptPages, APageReadAsNoiseAtItsQuarterIsReadWhereTheDetectionSays) {
  const auto noiseWithTotal =
      unsure(page({{"00'Zl lV1O1", ""}, {"NVd", ""}, {"TOTAL", "12,03"}}), 200);
  const auto sure = unsure(complete, 1000);
  struct Case {
    const char* name;
    std::optional<double> rows;
    std::optional<ReceiptPageReading::RowMarks> marksAtZero;
    ReceiptPageReading::TurnGuess guess;
    int rightQuarter;
    std::vector<std::string> reads;
    int detections;
  };
  const std::vector<Case> cases = {
      {"rows across, the named quarter", 2.0, {}, {3, 4.0}, 3, {"0", "3"}, 1},
      {"rows across, the other quarter", 2.0, {}, {1, 1.5}, 3, {"0", "1", "3"}, 1},
      {"rows unclear, head down", std::nullopt, {}, {2, 3.0}, 2, {"0", "2"}, 1},
      {"upright and sound", 2.0, {}, {1, 9.0}, 0, {"0"}, 0},
      {"marks show it upright", 2.0, ReceiptPageReading::RowMarks{20, 1}, {1, 9.0}, -1, {}, 0},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
    recognizer.rows = c.rows;
    if (c.marksAtZero) recognizer.marks[0] = *c.marksAtZero;
    for (const int quarter : {0, 1, 2, 3})
      recognizer.readings[quarter] = quarter == c.rightQuarter ? sure : noiseWithTotal;
    recognizer.guess = c.guess;
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(recognizer.detections, c.detections) << c.name;
    if (c.rightQuarter < 0) {
      EXPECT_EQ(recognizer.reads.front(), "0") << c.name;
      EXPECT_EQ(reading.quarterTurns, 0) << c.name;
      continue;
    }
    EXPECT_EQ(recognizer.reads, c.reads) << c.name;
    EXPECT_EQ(reading.quarterTurns, c.rightQuarter) << c.name;
    EXPECT_EQ(reading.lines, sure) << c.name;
  }
}

// A page read as noise that the detection cannot judge, with no marks to
// lean on, is read at the quarter whose first lines read surer, then at the
// other one while that is noise too.
TEST(ReceiptPages, APageTheDetectionCannotJudgeIsReadAtTheQuarterItsFirstLinesShow) {
  const auto noise = unsure(page({{"MFRCAD0 0FI", ""}, {"AGUA HnERAL", ""}}), 200);
  const auto sure = unsure(page({{shop, ""}, {"CALLE MAYOR 12", ""}}), 950);
  struct Case {
    const char* name;
    std::vector<RecognizedTextLine> firstAtOne, firstAtThree, atOne, atThree;
    std::vector<std::string> reads;
    int quarters;
  };
  const std::vector<Case> cases = {
      {"turned three quarters", unsure(sure, 250), sure, noise, complete, {"0", "3"}, 3},
      {"turned one quarter", sure, unsure(sure, 250), complete, noise, {"0", "1"}, 1},
      {"the first lines mislead", unsure(sure, 250), sure, complete, noise, {"0", "3", "1"}, 1},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
    recognizer.readings[0] = recognizer.readings[2] = noise;
    recognizer.readings[1] = c.atOne;
    recognizer.readings[3] = c.atThree;
    recognizer.firstLines[1] = c.firstAtOne;
    recognizer.firstLines[3] = c.firstAtThree;
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(recognizer.reads, c.reads) << c.name;
    EXPECT_EQ(recognizer.detections, 1) << c.name;
    EXPECT_EQ(reading.quarterTurns, c.quarters) << c.name;
    EXPECT_EQ(reading.lines, complete) << c.name;
  }
}

TEST(ReceiptPages, APageReadAsNoiseIsReadWithItsStrokesThickened) {
  const auto noise = unsure(page({{"MFRCAD0 0FI", ""}, {"AGUA HnERAL", "16,45"}}), 200);
  struct Case {
    const char* name;
    std::vector<RecognizedTextLine> asPrinted, thick;
    ReceiptPageReading::TurnGuess guess;
    std::vector<std::string> reads;
    bool thickStands;
  };
  const std::vector<Case> cases = {
      {"dotted print", noise, complete, {0, 0}, {"0", "0t"}, true},
      // Beside the thickened reading no head-down reading fits, nor one with
      // other readings.
      {"dotted print, a price lost", noise, unsure(lostPrice, 700), {0, 0}, {"0", "0t"}, true},
      {"thickening no better", noise, unsure(garbage, 100), {0, 0}, {"0", "0t"}, false},
      // A turned page (read as worse noise upright) is thickened at its turn.
      {"turned dotted print", noise, complete, {2, 1.5}, {"0", "2", "2t"}, true},
      // Read surely, a page is never thickened, nor one that adds up.
      {"sure but short", unsure(lostPrice, 950), complete, {0, 0}, {"0"}, false},
      {"adds up", unsure(complete, 300), garbage, {0, 0}, {"0"}, false},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
    recognizer.readings[0] = c.guess.quarters == 0 ? c.asPrinted : unsure(garbage, 100);
    recognizer.readings[2] = c.asPrinted;
    recognizer.thickReadings[0] = recognizer.thickReadings[2] = c.thick;
    recognizer.guess = c.guess;
    recognizer.rereadLines = {lechePrice};
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(recognizer.reads, c.reads) << c.name;
    EXPECT_EQ(reading.lines.front(), (c.thickStands ? c.thick : c.asPrinted).front()) << c.name;
    EXPECT_FALSE(recognizer.thickened) << c.name;
  }
}

// How the ink of a page repeats: dots on a 3-pixel grid, or solid strokes.
ReceiptPageReading::InkRepeats repeatsOf(bool dotted) {
  const std::vector<std::int64_t> dots = {490, 380, 460, 250, 230, 350,
                                          210, 200, 260, 190, 180, 200};
  const std::vector<std::int64_t> solid = {710, 420, 280, 240, 220, 230,
                                           230, 220, 210, 200, 200, 190};
  ReceiptPageReading::InkRepeats repeats;
  repeats.ink = 1000;
  for (std::size_t k = 1; k <= ReceiptPageReading::inkRepeatsReach; ++k)
    repeats.across[k] = repeats.down[k] = (dotted ? dots : solid)[k - 1];
  return repeats;
}

TEST(ReceiptPages, APageWhoseInkShowsDotsIsReadThickenedBeforeItIsTurned) {
  const auto noise = unsure(page({{"MFRCAD0 0FI", ""}, {"AGUA HnERAL", "16,45"}}), 200);
  struct Case {
    const char* name;
    std::optional<ReceiptPageReading::InkRepeats> repeats;
    std::vector<std::string> reads;
    int detections;
  };
  // The same readings; only the ink tells dotted print from a noisy photo.
  const std::vector<Case> cases = {
      {"dots", repeatsOf(true), {"0", "0t"}, 0},
      {"solid strokes", repeatsOf(false), {"0", "1", "3", "0t"}, 1},
      {"ink not measured", std::nullopt, {"0", "1", "3", "0t"}, 1},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
    recognizer.repeats = c.repeats;
    recognizer.readings[0] = recognizer.readings[1] = recognizer.readings[3] = noise;
    recognizer.thickReadings[0] = complete;
    recognizer.guess = {1, 9.0};
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(recognizer.reads, c.reads) << c.name;
    EXPECT_EQ(recognizer.detections, c.detections) << c.name;
    EXPECT_EQ(reading.quarterTurns, 0) << c.name;
    EXPECT_EQ(reading.lines, complete) << c.name;
  }
}

TEST(ReceiptPages, DotsReadThickenedAreTurnedOnlyWhereThatReadsAsNoiseToo) {
  const auto noise = unsure(page({{"MFRCAD0 0FI", ""}, {"AGUA HnERAL", "16,45"}}), 200);
  // Turned a quarter: noise thickened at the quarter it lies at, read at its
  // own quarter thickened.
  {
    ScriptedRecognizer recognizer;
    recognizer.repeats = repeatsOf(true);
    recognizer.readings[0] = recognizer.readings[1] = recognizer.readings[3] = noise;
    recognizer.thickReadings[0] = recognizer.thickReadings[3] = unsure(garbage, 300);
    recognizer.thickReadings[1] = complete;
    recognizer.guess = {1, 9.0};
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    ASSERT_GE(recognizer.reads.size(), 2u);
    EXPECT_EQ(recognizer.reads[1], "0t");
    EXPECT_EQ(reading.quarterTurns, 1);
    EXPECT_EQ(reading.lines, complete);
  }
  // Thickened, it shows its total, unsure, and its rows run across: it is
  // not read turned.
  {
    ScriptedRecognizer recognizer;
    recognizer.repeats = repeatsOf(true);
    recognizer.rows = 2.0;
    recognizer.readings[0] = recognizer.readings[1] = recognizer.readings[3] = noise;
    recognizer.thickReadings[0] = unsure(lostPrice, 500);
    recognizer.thickReadings[1] = recognizer.thickReadings[3] = complete;
    recognizer.guess = {1, 9.0};
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(recognizer.reads.at(1), "0t");
    EXPECT_EQ(recognizer.detections, 0);
    for (const std::string& read : recognizer.reads) EXPECT_EQ(read.front(), '0') << read;
    EXPECT_EQ(reading.quarterTurns, 0);
  }
}

}  // namespace
}  // namespace receipt_pages_noise_test
}  // namespace coffer
