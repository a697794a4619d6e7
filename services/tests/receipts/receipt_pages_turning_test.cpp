#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/receipts/receipt_pages.h"
#include "services/tests/support/scripted_receipt_recognizer.h"

namespace coffer {
namespace receipt_pages_turning_test {
namespace {

using namespace scripted_receipts;

TEST(ReceiptPages, TurnsAPageOnlyWhenTheTurnedReadingIsBetter) {
  struct Case {
    const char* name;
    std::vector<RecognizedTextLine> upright;
    std::vector<RecognizedTextLine> turned;
    ReceiptPageReading::TurnGuess guess;
    bool detects;
    std::vector<std::string> reads;
    int quarters;
    // Read head down, when the guess is not a half turn.
    std::vector<RecognizedTextLine> headDown = {};
  };
  const auto poor = page({{"PAN", ""}});
  const std::vector<Case> cases = {
      // A reading that adds up is never thrown away, however sure the guess.
      {"sound upright", complete, garbage, {2, 9.0}, false, {"0"}, 0},
      // A page that shows its total stands: no turn is asked about, and its
      // reading with other readings does not fit after the first.
      {"total shown", lostPrice, garbage, {2, 4.5}, false, {"0"}, 0},
      // Head down and adding up so: the detection is not asked.
      {"head down", garbage, complete, {2, 0.78}, false, {"0", "2"}, 2},
      {"quarter turn", garbage, complete, {3, 1.2}, true, {"0", "2", "3"}, 3},
      // No turn guessed: the page is read once more, head down, in vain.
      {"no guess", garbage, complete, {0, 0}, true, {"0", "2"}, 0},
      // Two poor readings: after the head-down one the detection is asked
      // only as for a page that read nothing, and its guess, however sure,
      // turns the page only to a better reading.
      {"sure guess, both poor", garbage, poor, {2, 8.0}, true, {"0", "2"}, 0},
      {"timid guess, both poor", garbage, poor, {2, 2.0}, true, {"0", "2"}, 0},
      // Head down reads best: it stands without the detection asked.
      {"head down best", garbage, garbage, {1, 1.0}, false, {"0", "2"}, 2, lostPrice},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
    recognizer.readings[0] = c.upright;
    recognizer.readings[c.guess.quarters] = c.guess.quarters == 0 ? c.upright : c.turned;
    if (c.guess.quarters != 2) recognizer.readings[2] = c.headDown;
    recognizer.guess = c.guess;
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(recognizer.detections, c.detects ? 1 : 0) << c.name;
    EXPECT_EQ(recognizer.reads, c.reads) << c.name;
    EXPECT_EQ(reading.quarterTurns, c.quarters) << c.name;
    if (c.quarters == 2 && c.guess.quarters != 2)
      EXPECT_EQ(reading.lines, c.headDown) << c.name;
    else
      EXPECT_EQ(reading.lines, c.quarters == 0 ? c.upright : c.turned) << c.name;
  }
}

// A page that read nothing upright nor head down has the detection asked,
// and the quarter it names read; the other quarter no longer fits after
// the three readings, and a reading stands only when it reads better.
TEST(ReceiptPages, AfterItsHeadDownReadingAPageIsReadAtTheGuessedQuarterOnly) {
  const auto poor = page({{"PAN", ""}});
  struct Case {
    const char* name;
    std::vector<RecognizedTextLine> atGuess, atOther;
    ReceiptPageReading::TurnGuess guess;
    std::vector<std::string> reads;
    int quarters;
  };
  const std::vector<Case> cases = {
      {"one guessed, three right", garbage, complete, {1, 1.2}, {"0", "2", "1"}, 0},
      {"three guessed, one right", poor, complete, {3, 0.9}, {"0", "2", "3"}, 0},
      {"guessed right", complete, garbage, {1, 1.5}, {"0", "2", "1"}, 1},
      {"neither reads", garbage, garbage, {1, 0.8}, {"0", "2", "1"}, 0},
      // However sure the guess, a reading no better does not turn the page.
      {"sure guess, poor reading", poor, garbage, {3, 8.0}, {"0", "2", "3"}, 0},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
    recognizer.readings[0] = garbage;
    recognizer.readings[c.guess.quarters] = c.atGuess;
    recognizer.readings[4 - c.guess.quarters] = c.atOther;
    recognizer.guess = c.guess;
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(recognizer.reads, c.reads) << c.name;
    EXPECT_EQ(reading.quarterTurns, c.quarters) << c.name;
  }
}

// A picture wider than tall, as a receipt turned a quarter lies: the turn
// is guessed first and the guessed quarter read first; the page is read as
// it lies only when that does not add up.
TEST(ReceiptPages, APictureLyingAcrossIsReadAtItsGuessedQuarterFirst) {
  struct Case {
    const char* name;
    std::vector<RecognizedTextLine> upright, atGuess, atOther;
    ReceiptPageReading::TurnGuess guess;
    std::vector<std::string> reads;
    int quarters;
  };
  const std::vector<Case> cases = {
      {"guessed right", garbage, complete, garbage, {1, 1.2}, {"1"}, 1},
      {"guessed wrong", garbage, garbage, complete, {1, 1.2}, {"1", "0", "3"}, 3},
      {"upright after all", complete, garbage, garbage, {3, 0.9}, {"3", "0"}, 0},
      // A receipt photographed across, guessed upright: read as it lies.
      {"no turn guessed", complete, garbage, garbage, {0, 2.0}, {"0"}, 0},
      // A half turn is no reason to lie across: read as usual.
      {"half turn", garbage, complete, garbage, {2, 3.0}, {"0", "2"}, 2},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
    recognizer.across = true;
    recognizer.readings[0] = c.upright;
    if (c.guess.quarters != 0) recognizer.readings[c.guess.quarters] = c.atGuess;
    if (c.guess.quarters % 2 == 1) recognizer.readings[4 - c.guess.quarters] = c.atOther;
    recognizer.guess = c.guess;
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(recognizer.detections, 1) << c.name;
    EXPECT_EQ(recognizer.reads, c.reads) << c.name;
    EXPECT_EQ(reading.quarterTurns, c.quarters) << c.name;
  }

  // A failing detection: the page is read as usual, without asking again.
  ScriptedRecognizer failing;
  failing.across = true;
  failing.detectionFails = true;
  failing.readings[0] = complete;
  EXPECT_EQ(ReceiptPages::readPicture(failing, picture, CurrencyCode::eur()).lines, complete);
  EXPECT_EQ(failing.detections, 1);
  EXPECT_EQ(failing.reads, (std::vector<std::string>{"0"}));
}

// The rows of a picture lying across tell its turn without the detection:
// rows across read it as it lies, rows up and down at the quarter whose
// first lines read surer; rows that do not tell ask the detection.
TEST(ReceiptPages, APictureLyingAcrossIsTurnedByItsRowsBeforeTheDetection) {
  const auto sure = unsure(page({{shop, ""}, {"CALLE MAYOR 12", ""}}), 950);
  const auto noise = unsure(page({{"00'Zl lV1O1", ""}, {"NVd", ""}}), 150);
  using Marks = std::optional<ReceiptPageReading::RowMarks>;
  struct Case {
    const char* name;
    std::optional<double> rows;
    std::vector<RecognizedTextLine> firstAtOne, firstAtThree;
    int rightQuarter;
    std::vector<int> firstReads;
    std::vector<std::string> reads;
    int detections;
    // The marks at one quarter.
    Marks marksAtOne = std::nullopt;
    bool across = true;
  };
  const std::vector<Case> cases = {
      {"short upright receipt", 3.0, {}, {}, 0, {}, {"0"}, 0},
      {"turned a quarter", 0.4, sure, noise, 1, {1}, {"1"}, 0},
      {"turned three quarters", 0.4, noise, sure, 3, {1, 3}, {"3"}, 0},
      // First lines that mislead: the page is read as it lies, then at the
      // quarter the detection names.
      {"first lines mislead", 0.4, noise, noise, 3, {1, 3}, {"1", "0", "3"}, 1},
      {"rows do not tell", 1.0, sure, noise, 3, {}, {"3"}, 1},
      // Marks that tell leave the first lines unread; unclear ones do not.
      {"marks upright at a quarter", 0.4, noise, noise, 1, {}, {"1"}, 0, Marks{{20, 1}}},
      {"marks head down at a quarter", 0.4, sure, noise, 3, {}, {"3"}, 0, Marks{{1, 20}}},
      {"marks unclear", 0.4, noise, sure, 3, {1, 3}, {"3"}, 0, Marks{{3, 2}}},
      // A tall picture holding a receipt lying sideways is turned by its
      // marks alone: a tall page's rows may seem to run up and down for its
      // paper's edges, and first lines read turned cost it dear.
      {"tall, marks show it turned", 0.4, noise, noise, 1, {}, {"1"}, 0, Marks{{20, 1}}, false},
      {"tall, rows up and down for its edges",
       0.4,
       sure,
       noise,
       0,
       {},
       {"0"},
       0,
       std::nullopt,
       false},
      {"tall, rows unclear, marks show it turned",
       1.0,
       {},
       {},
       1,
       {},
       {"1"},
       0,
       Marks{{20, 1}},
       false},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
    recognizer.across = c.across;
    recognizer.rows = c.rows;
    if (c.marksAtOne) recognizer.marks[1] = *c.marksAtOne;
    recognizer.firstLines[1] = c.firstAtOne;
    recognizer.firstLines[3] = c.firstAtThree;
    recognizer.readings[0] = c.rightQuarter == 0 ? complete : garbage;
    recognizer.readings[1] = c.rightQuarter == 1 ? complete : garbage;
    recognizer.readings[3] = c.rightQuarter == 3 ? complete : garbage;
    recognizer.guess = {3, 1.5};
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(recognizer.firstReads, c.firstReads) << c.name;
    EXPECT_EQ(recognizer.reads, c.reads) << c.name;
    EXPECT_EQ(recognizer.detections, c.detections) << c.name;
    EXPECT_EQ(reading.quarterTurns, c.rightQuarter) << c.name;
    EXPECT_EQ(reading.lines, complete) << c.name;
  }
}

// A receipt turned a quarter reads as noise or nothing at a quarter its
// rows, marks, first lines or detection chose wrongly, in a picture of any
// shape: the detection's quarter and then the other quarter are read, and
// the one that reads stands. A page upright or lying straight in the
// picture alike; a slanted one leaves its marks unclear.
TEST(ReceiptPages, APageTurnedAQuarterIsReadAtItsQuarterWhateverThePicturesShape) {
  const auto sure = unsure(page({{shop, ""}, {"CALLE MAYOR 12", ""}}), 950);
  const auto noise = unsure(page({{"00'Zl lV1O1", ""}, {"NVd", ""}}), 150);
  using Marks = std::optional<ReceiptPageReading::RowMarks>;
  struct Case {
    const char* name;
    bool across;
    std::optional<double> rows;
    Marks marksAtOne;
    // First lines that lean to quarter 1, else to 3.
    bool firstLeanToOne;
    ReceiptPageReading::TurnGuess guess;
    int rightQuarter;
  };
  const std::vector<Case> cases = {
      {"wide, slanted, detection names it upright", true, 1.0, std::nullopt, false, {0, 2.0}, 3},
      {"wide, slanted, detection names it head down", true, 1.0, std::nullopt, true, {2, 2.0}, 1},
      {"wide, first lines mislead, detection unsure", true, 0.4, std::nullopt, true, {0, 0.6}, 3},
      {"wide, first lines mislead, detection wrong", true, 0.4, std::nullopt, true, {1, 1.4}, 3},
      {"wide, marks unclear, detection names the quarter",
       true,
       0.4,
       Marks{{3, 2}},
       true,
       {3, 1.5},
       3},
      {"wide, rows seem across", true, 1.5, std::nullopt, false, {1, 1.1}, 1},
      {"tall, detection names it upright", false, 1.0, std::nullopt, false, {0, 2.0}, 3},
      {"square, detection names it head down", false, 1.0, std::nullopt, true, {2, 1.0}, 1},
  };
  for (const Case& c : cases) {
    for (const bool noisy : {false, true}) {
      const auto wrong = noisy ? noise : garbage;
      ScriptedRecognizer recognizer;
      recognizer.across = c.across;
      recognizer.rows = c.rows;
      if (c.marksAtOne) recognizer.marks[1] = *c.marksAtOne;
      recognizer.firstLines[1] = c.firstLeanToOne ? sure : noise;
      recognizer.firstLines[3] = c.firstLeanToOne ? noise : sure;
      for (const int quarter : {0, 1, 2, 3})
        recognizer.readings[quarter] = quarter == c.rightQuarter ? complete : wrong;
      recognizer.guess = c.guess;
      const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
      EXPECT_EQ(reading.quarterTurns, c.rightQuarter) << c.name << (noisy ? ", noise" : "");
      EXPECT_EQ(reading.lines, complete) << c.name << (noisy ? ", noise" : "");
      EXPECT_LE(recognizer.reads.size(), 4u) << c.name << (noisy ? ", noise" : "");
    }
  }
}

// An upright page that reads well, or shows its total, in a picture of any
// shape whose detection is unsure and whose first lines lean to a quarter,
// is read as it lies alone.
TEST(ReceiptPages, AnUprightPageThatReadsWellIsNotReadAtAQuarter) {
  const auto sure = unsure(page({{shop, ""}, {"CALLE MAYOR 12", ""}}), 950);
  for (const bool across : {true, false})
    for (const auto& upright : {complete, lostPrice}) {
      ScriptedRecognizer recognizer;
      recognizer.across = across;
      recognizer.rows = 1.0;
      recognizer.firstLines[1] = sure;
      recognizer.readings[0] = upright;
      recognizer.readings[1] = complete;
      recognizer.guess = {0, 2.0};
      const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
      EXPECT_EQ(reading.quarterTurns, 0) << across;
      EXPECT_EQ(reading.lines.front().text, upright.front().text) << across;
      for (const int quarter : {1, 3})
        EXPECT_EQ(std::count(recognizer.firstReads.begin(), recognizer.firstReads.end(), quarter),
                  0)
            << across;
      EXPECT_EQ(std::count(recognizer.reads.begin(), recognizer.reads.end(), "1"), 0) << across;
    }
}

// Marks beside the rows that show a page head down have it read so first;
// a turned reading that does not add up stands only when it reads better.

}  // namespace
}  // namespace receipt_pages_turning_test
}  // namespace coffer
