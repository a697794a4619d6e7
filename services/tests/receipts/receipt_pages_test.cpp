#include "services/receipts/receipt_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/receipts/receipt_score.h"
#include "platform/pdf_page_images.h"
#include "platform/system_log.h"
#include "platform/tests/test_pdf.h"
#include "platform/vision_text_recognizer.h"

namespace coffer {
namespace receipt_pages_test {
namespace {

// Gives fixed readings per turn and remembers what it was asked.
class ScriptedRecognizer final : public ReceiptTextRecognizer {
 public:
  std::map<int, std::vector<RecognizedTextLine>> readings;
  ReceiptPageReading::TurnGuess guess;
  bool detectionFails = false;
  std::vector<RecognizedTextLine> rereadLines;
  bool rereadFails = false;
  // "2" for a reading at two quarter turns, "2+" with alternatives.
  std::vector<std::string> reads;
  int detections = 0;
  std::optional<std::vector<TextBox>> askedRegions;
  int rereadTurns = -1;

  // Readings with the strokes thickened; "2t" is such a reading.
  std::map<int, std::vector<RecognizedTextLine>> thickReadings;
  bool thickened = false;

  bool across = false;
  // How the rows run; the first lines read at each turn, and the turns read.
  std::optional<double> rows;
  std::map<int, std::vector<RecognizedTextLine>> firstLines;
  std::vector<int> firstReads;
  // The marks beside the rows at each turn.
  std::map<int, ReceiptPageReading::RowMarks> marks;
  // How long the first whole reading takes, as an engine would. The
  // recognizer's clock moves by it and by a microsecond for each engine
  // call, whatever the machine's load.
  std::chrono::milliseconds firstReadingTime{0};
  std::chrono::steady_clock::time_point clock{};
  void call() { clock += std::chrono::microseconds(1); }
  // What reading stops at, and what it stopped at when the rows were reread.
  Deadline deadline;
  Deadline rereadDeadline;

  void stopAt(Deadline at) override { deadline = at; }
  std::chrono::steady_clock::time_point now() const override { return clock; }
  void thickenStrokes(bool thicken) override { thickened = thicken; }
  bool liesAcross(std::span<const std::uint8_t>) override { return across; }
  std::optional<double> rowsAcross(std::span<const std::uint8_t>) override { return rows; }
  std::optional<ReceiptPageReading::RowMarks> rowMarks(std::span<const std::uint8_t>,
                                                       int quarterTurns) override {
    if (!marks.contains(quarterTurns)) return std::nullopt;
    return marks[quarterTurns];
  }
  std::vector<RecognizedTextLine> readFirstLines(std::span<const std::uint8_t>,
                                                 int quarterTurns) override {
    call();
    firstReads.push_back(quarterTurns);
    return firstLines[quarterTurns];
  }
  std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t>, int quarterTurns,
                                            Alternatives alternatives) override {
    call();
    if (reads.empty()) clock += firstReadingTime;
    reads.push_back(std::to_string(quarterTurns) + (thickened ? "t" : "") +
                    (alternatives == Alternatives::dictionary ? "+" : ""));
    return thickened ? thickReadings[quarterTurns] : readings[quarterTurns];
  }
  std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t>,
                                         const std::vector<TextBox>& regions,
                                         int quarterTurns) override {
    call();
    askedRegions = regions;
    rereadTurns = quarterTurns;
    rereadDeadline = deadline;
    if (rereadFails) throw std::runtime_error("LECHE 2,50 at Calle Mayor");
    return rereadLines;
  }
  ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t>) override {
    call();
    ++detections;
    if (detectionFails) throw std::runtime_error("SUPERMERCADO SOL");
    return guess;
  }
};

// Rows 40 apart from the top, 20 high; prices in a column ending at 900.
std::vector<RecognizedTextLine> page(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::vector<RecognizedTextLine> lines;
  std::int64_t top = 50;
  for (const auto& [text, price] : rows) {
    lines.push_back(RecognizedTextLine::withBox(text, {100, top, 300, 20}));
    if (!price.empty()) lines.push_back(RecognizedTextLine::withBox(price, {830, top, 70, 20}));
    top += 40;
  }
  return lines;
}

const std::string shop = "SUPERMERCADO SOL";
const std::vector<RecognizedTextLine> complete = page(
    {{shop, ""}, {"PAN", "10,00"}, {"LECHE", "2,50"}, {"SUBTOTAL", "12,50"}, {"TOTAL", "12,50"}});
// PAN is read with its price, LECHE lost its price; the total says 12,50.
const std::vector<RecognizedTextLine> lostPrice =
    page({{shop, ""}, {"PAN", "10,00"}, {"LECHE", ""}, {"SUBTOTAL", "12,50"}, {"TOTAL", "12,50"}});
// What an upside-down page reads as.
const std::vector<RecognizedTextLine> garbage = page({{"00'Zl lV1O1", ""}, {"NVd", ""}});
const RecognizedTextLine lechePrice = RecognizedTextLine::withBox("2,50", {832, 131, 66, 20});
const std::vector<std::uint8_t> picture = {1, 2, 3};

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
      // A page that shows its total stands: no turn is asked about.
      {"total shown", lostPrice, garbage, {2, 4.5}, false, {"0", "0+"}, 0},
      // Head down and adding up so: the detection is not asked.
      {"head down", garbage, complete, {2, 0.78}, false, {"0", "2"}, 2},
      {"quarter turn", garbage, complete, {3, 1.2}, true, {"0", "2", "3"}, 3},
      // No turn guessed: the page is read once more, head down, in vain.
      {"no guess", garbage, complete, {0, 0}, true, {"0", "2", "0+"}, 0},
      // Two poor readings: a sure guess turns, a timid one does not.
      {"sure guess, both poor", garbage, poor, {2, 8.0}, true, {"0", "2", "2+"}, 2},
      {"timid guess, both poor", garbage, poor, {2, 2.0}, true, {"0", "2", "0+"}, 0},
      // Head down reads best though the guess was a quarter.
      {"head down best",
       garbage,
       garbage,
       {1, 1.0},
       true,
       {"0", "2", "1", "3", "2+"},
       2,
       lostPrice},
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

// A quarter turn guessed the wrong way round: the other quarter is read
// when the guessed one does not add up, and stands only when it reads best.
TEST(ReceiptPages, ReadsTheOtherQuarterWhenTheGuessedOneDoesNotAddUp) {
  const auto poor = page({{"PAN", ""}});
  struct Case {
    const char* name;
    std::vector<RecognizedTextLine> atGuess, atOther;
    ReceiptPageReading::TurnGuess guess;
    std::vector<std::string> reads;
    int quarters;
  };
  const std::vector<Case> cases = {
      {"one guessed, three right", garbage, complete, {1, 1.2}, {"0", "2", "1", "3"}, 3},
      {"three guessed, one right", poor, complete, {3, 0.9}, {"0", "2", "3", "1"}, 1},
      {"guessed right", complete, garbage, {1, 1.5}, {"0", "2", "1"}, 1},
      {"neither reads", garbage, garbage, {1, 0.8}, {"0", "2", "1", "3", "0+"}, 0},
      // A sure guess turned a poor page; the other quarter is no better.
      {"sure guess kept", poor, garbage, {3, 8.0}, {"0", "2", "3", "1", "3+"}, 3},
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

// Lines read as unsure as dot-matrix print leaves the engine.
std::vector<RecognizedTextLine> unsure(std::vector<RecognizedTextLine> lines,
                                       std::int64_t confidence);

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
      // First lines that mislead: the other quarter is read as well.
      {"first lines mislead", 0.4, noise, noise, 3, {1, 3}, {"1", "0", "3"}, 0},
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

// Marks beside the rows that show a page head down have it read so first;
// a turned reading that does not add up stands only when it reads better.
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
      {"both short, head down better", garbage, lostPrice, {"2", "0", "2+"}, 2},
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

// A page head down may read as noise that shows a "total": its first lines
// read head down tell, and it is read so.
TEST(ReceiptPages, APageReadAsNoiseIsReadHeadDownWhenItsFirstLinesReadSo) {
  const auto noiseWithTotal =
      unsure(page({{"00'Zl lV1O1", ""}, {"NVd", ""}, {"TOTAL", "12,03"}}), 200);
  const auto sure = unsure(page({{shop, ""}, {"CALLE MAYOR 12", ""}}), 950);
  struct Case {
    const char* name;
    std::vector<RecognizedTextLine> upright, firstHeadDown;
    std::vector<int> firstReads;
    int quarters;
  };
  const std::vector<Case> cases = {
      {"head down", noiseWithTotal, sure, {2}, 2},
      // Nor turned a quarter: the first lines at both quarters tell nothing.
      {"not head down either", noiseWithTotal, unsure(sure, 250), {2, 1, 3}, 0},
      // Read surely, a page with its total is not asked about.
      {"sure page", unsure(lostPrice, 950), sure, {}, 0},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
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

std::vector<RecognizedTextLine> unsure(std::vector<RecognizedTextLine> lines,
                                       std::int64_t confidence) {
  for (RecognizedTextLine& line : lines) line.confidence = confidence;
  return lines;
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
      {"turned three quarters", unsure(sure, 250), sure, noise, complete, {"0", "2", "3"}, 3},
      {"turned one quarter", sure, unsure(sure, 250), complete, noise, {"0", "2", "1"}, 1},
      {"the first lines mislead",
       unsure(sure, 250),
       sure,
       complete,
       noise,
       {"0", "2", "3", "1"},
       1},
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
      {"dotted print", noise, complete, {0, 0}, {"0", "2", "0t"}, true},
      // The rows are reread on the thickened page as well.
      {"dotted print, a price lost",
       noise,
       unsure(lostPrice, 700),
       {0, 0},
       {"0", "2", "0t", "0t+"},
       true},
      {"thickening no better", noise, unsure(garbage, 100), {0, 0}, {"0", "2", "0t", "0+"}, false},
      // A turned page (read as worse noise upright) is thickened at its turn.
      {"turned dotted print", noise, complete, {2, 1.5}, {"0", "2", "2t"}, true},
      // Read surely, a page is never thickened, nor one that adds up.
      {"sure but short", unsure(lostPrice, 950), complete, {0, 0}, {"0", "0+"}, false},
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

// The later steps fit in a few times the first reading's time. A slow page
// read as noise has no time for both the head-down and the thickened
// reading: its first lines read head down choose, and the rows are reread
// until that time ends; the detection is asked about a page still read as
// noise, with room for the thickened reading after it.
TEST(ReceiptPages, LaterStepsRunWithinTheFirstReadingsBudget) {
  using std::chrono::milliseconds;
  const auto noise = unsure(page({{"MFRCAD0 0FI", ""}, {"AGUA HnERAL", ""}}), 200);
  const auto sure = unsure(page({{shop, ""}, {"CALLE MAYOR 12", ""}}), 950);
  struct Case {
    const char* name;
    milliseconds firstReading;
    std::vector<RecognizedTextLine> firstLinesHeadDown, headDown;
    std::vector<int> firstReads;
    std::vector<std::string> reads;
    int quarters;
    int detections;
  };
  const std::vector<Case> cases = {
      {"time for all", milliseconds(0), {}, noise, {1, 3}, {"0", "2", "0t", "0t+"}, 0, 1},
      {"slow, dotted", milliseconds(200), {}, noise, {2, 1, 3}, {"0", "0t"}, 0, 1},
      {"slow, head down", milliseconds(200), sure, complete, {2}, {"0", "2"}, 2, 0},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
    recognizer.firstReadingTime = c.firstReading;
    recognizer.readings[0] = noise;
    recognizer.readings[2] = c.headDown;
    recognizer.firstLines[2] = c.firstLinesHeadDown;
    recognizer.thickReadings[0] = unsure(lostPrice, 700);
    const auto start = recognizer.now();
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(recognizer.firstReads, c.firstReads) << c.name;
    EXPECT_EQ(recognizer.reads, c.reads) << c.name;
    EXPECT_EQ(recognizer.detections, c.detections) << c.name;
    EXPECT_EQ(reading.quarterTurns, c.quarters) << c.name;
    EXPECT_FALSE(recognizer.deadline.has_value()) << c.name;
    if (c.quarters != 0) continue;
    ASSERT_TRUE(recognizer.rereadDeadline.has_value()) << c.name;
    // The reread stops where the budget ends, long before the page's bound.
    EXPECT_LE(*recognizer.rereadDeadline - start,
              ReceiptPageReading::laterStepsAllowance *
                  std::max<milliseconds>(c.firstReading, ReceiptPageReading::leastFirstReading) * 2)
        << c.name;
  }
}

TEST(ReceiptPages, RereadsOnlyWhenThePageFallsShort) {
  ScriptedRecognizer sound;
  sound.readings[0] = complete;
  const auto read = ReceiptPages::readPicture(sound, picture, CurrencyCode::eur());
  EXPECT_EQ(read.lines, complete);
  EXPECT_FALSE(sound.askedRegions.has_value());
  ASSERT_TRUE(read.proposal.total.has_value());
  EXPECT_EQ(read.proposal.total->minorUnits, 1250);

  ScriptedRecognizer nothingChosen;
  nothingChosen.readings[0] = lostPrice;
  nothingChosen.rereadLines = {RecognizedTextLine::withBox("LECHE", {790, 130, 100, 20})};
  EXPECT_EQ(ReceiptPages::readPicture(nothingChosen, picture, CurrencyCode::eur()).lines,
            lostPrice);
  EXPECT_EQ(nothingChosen.askedRegions, (std::vector<TextBox>{{790, 110, 150, 60}}));

  ScriptedRecognizer adopted;
  adopted.readings[0] = lostPrice;
  adopted.rereadLines = {RecognizedTextLine::withBox("LECHE", {790, 130, 100, 20}), lechePrice};
  auto expected = lostPrice;
  expected.push_back(lechePrice);
  const auto reading = ReceiptPages::readPicture(adopted, picture, CurrencyCode::eur());
  EXPECT_EQ(reading.lines, expected);
  EXPECT_EQ(reading.proposal.linesTotal(CurrencyCode::eur()).minorUnits, 1250);

  // A turned page is reread turned the same way.
  ScriptedRecognizer turned;
  turned.readings[0] = garbage;
  turned.readings[2] = lostPrice;
  turned.guess = {2, 1.5};
  EXPECT_EQ(ReceiptPages::readPicture(turned, picture, CurrencyCode::eur()).quarterTurns, 2);
  EXPECT_EQ(turned.rereadTurns, 2);
}

// A price misread as a number without its separator, beside a known
// shortfall: the row is reread, and its digits stand as the price only when
// they make the total; a total the lines do not make stays in doubt.
TEST(ReceiptPages, ARowShowingTheMissingDigitsTakesThemAsItsPrice) {
  struct Case {
    const char* name;
    std::vector<RecognizedTextLine> lines;
    bool addsUp;
  };
  const std::vector<Case> cases = {
      {"digits of the shortfall",
       page({{shop, ""},
             {"PAN", "10,00"},
             {"LECHE 250", ""},
             {"SUBTOTAL", "12,50"},
             {"TOTAL", "12,50"}}),
       true},
      {"other digits",
       page({{shop, ""},
             {"PAN", "10,00"},
             {"LECHE 260", ""},
             {"SUBTOTAL", "12,50"},
             {"TOTAL", "12,50"}}),
       false},
      // Which of two rows lost the price is not known.
      {"two rows without price",
       page({{shop, ""},
             {"PAN", "7,50"},
             {"LECHE 250", ""},
             {"HUEVOS", ""},
             {"SUBTOTAL", "12,50"},
             {"TOTAL", "12,50"}}),
       false},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
    recognizer.readings[0] = c.lines;
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_TRUE(recognizer.askedRegions.has_value()) << c.name;
    ASSERT_EQ(reading.proposal.total, Money(1250, CurrencyCode::eur())) << c.name;
    EXPECT_EQ(reading.proposal.linesTotal(CurrencyCode::eur()).minorUnits == 1250, c.addsUp)
        << c.name;
    EXPECT_EQ(reading.proposal.uncertain.contains(ReceiptField::total), !c.addsUp) << c.name;
    EXPECT_EQ(reading.lines.size(), c.lines.size() + (c.addsUp ? 1 : 0)) << c.name;
  }
}

TEST(ReceiptPages, APageOutOfTimeStopsWithWhatItReadAndDoubtsIt) {
  // No time at all: the first reading stands, nothing else is asked for,
  // and each field proposed is in doubt.
  for (const auto* lines : {&complete, &lostPrice}) {
    ScriptedRecognizer recognizer;
    recognizer.readings[0] = *lines;
    recognizer.guess = {1, 15};
    recognizer.rereadLines = {lechePrice};
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur(),
                                                   std::chrono::milliseconds(0));
    EXPECT_TRUE(reading.stoppedInTime);
    EXPECT_EQ(recognizer.reads, std::vector<std::string>{"0"});
    EXPECT_EQ(recognizer.detections, 0);
    EXPECT_FALSE(recognizer.askedRegions.has_value());
    EXPECT_EQ(reading.lines, *lines);
    ASSERT_TRUE(reading.proposal.merchant.has_value());
    ASSERT_TRUE(reading.proposal.total.has_value());
    EXPECT_EQ(reading.proposal.total->minorUnits, 1250);
    EXPECT_TRUE(reading.proposal.uncertain.contains(ReceiptField::merchant));
    EXPECT_TRUE(reading.proposal.uncertain.contains(ReceiptField::total));
  }
  // With time enough the same page is read on and not doubted for it.
  ScriptedRecognizer recognizer;
  recognizer.readings[0] = complete;
  const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
  EXPECT_FALSE(reading.stoppedInTime);
  EXPECT_FALSE(reading.proposal.uncertain.contains(ReceiptField::total));
}

TEST(ReceiptPages, AFailingLaterStepKeepsTheFirstReading) {
  std::vector<std::string> logged;
  SystemLog::setSink([&](SystemLog::Level, std::string_view category, std::string_view message) {
    logged.push_back(std::string(category) + ": " + std::string(message));
  });
  ScriptedRecognizer failing;
  failing.readings[0] = lostPrice;
  failing.across = true;
  failing.rereadFails = true;
  failing.detectionFails = true;
  const auto reading = ReceiptPages::readPicture(failing, picture, CurrencyCode::eur());
  SystemLog::setSink({});
  EXPECT_TRUE(failing.askedRegions.has_value());
  EXPECT_EQ(reading.lines, lostPrice);
  EXPECT_EQ(reading.quarterTurns, 0);
  // Logged without the error's own text, which may quote the receipt.
  EXPECT_EQ(logged, (std::vector<std::string>{
                        "receipts: page orientation failed, first reading kept: unexpected failure",
                        "receipts: page reread failed, first reading kept: unexpected failure"}));
}

TEST(ReceiptPages, ADocumentReadInPartSaysSoAndDoubtsItsTotal) {
  const auto document = [](int pages) {
    std::vector<testing::PdfTestPage> drawn;
    for (int i = 0; i < pages; ++i) drawn.push_back({200, 300, {{10, 100, 20, "PAGE"}}});
    return testing::makePdf(drawn);
  };
  ScriptedRecognizer recognizer;
  recognizer.readings[0] = complete;

  const std::string longOne = document(12);
  const auto part =
      ReceiptPages::readPdf(recognizer, testing::bytesOf(longOne), CurrencyCode::eur());
  EXPECT_EQ(part.pageCount, 12u);
  EXPECT_EQ(part.pages.size(), pdfPageImagesMax);
  EXPECT_FALSE(part.readWhole());
  EXPECT_TRUE(part.proposal.total.has_value());
  EXPECT_TRUE(part.proposal.uncertain.contains(ReceiptField::total));

  const std::string shortOne = document(2);
  const auto whole =
      ReceiptPages::readPdf(recognizer, testing::bytesOf(shortOne), CurrencyCode::eur());
  EXPECT_EQ(whole.pages.size(), 2u);
  EXPECT_TRUE(whole.readWhole());
  EXPECT_FALSE(whole.proposal.uncertain.contains(ReceiptField::total));

  const std::string notAPdf = "not a document";
  EXPECT_THROW(ReceiptPages::readPdf(recognizer, testing::bytesOf(notAPdf), CurrencyCode::eur()),
               PdfError);
}

TEST(ReceiptPages, APdfPageIsReadFromItsOwnTextWhenThatReadsBetter) {
  const auto ticket = [](const std::string& total) {
    return testing::makePdf({{300,
                              400,
                              {{20, 40, 12, "SUPERMERCADO SOL"},
                               {20, 80, 12, "PAN"},
                               {240, 80, 12, "10,00"},
                               {20, 120, 12, "LECHE"},
                               {240, 120, 12, "2,50"},
                               {20, 160, 12, "TOTAL"},
                               {240, 160, 12, total}}}});
  };
  // The text adds up: the picture is not even recognised.
  ScriptedRecognizer unused;
  unused.readings[0] = garbage;
  const std::string digital = ticket("12,50");
  const auto read = ReceiptPages::readPdf(unused, testing::bytesOf(digital), CurrencyCode::eur());
  EXPECT_TRUE(unused.reads.empty());
  ASSERT_EQ(read.pages.size(), 1u);
  EXPECT_EQ(read.proposal.total, Money(1250, CurrencyCode::eur()));
  EXPECT_EQ(read.proposal.linesTotal(CurrencyCode::eur()).minorUnits, 1250);

  // Text that does not add up: the recognised reading wins when it does.
  ScriptedRecognizer recognizer;
  recognizer.readings[0] = complete;
  const std::string odd = ticket("99,99");
  const auto recognized =
      ReceiptPages::readPdf(recognizer, testing::bytesOf(odd), CurrencyCode::eur());
  EXPECT_EQ(recognizer.reads.front(), "0");
  EXPECT_EQ(recognized.pages.at(0).lines, complete);
  // ...and the text stands when the recognised reading is worse.
  ScriptedRecognizer poor;
  poor.readings[0] = garbage;
  const auto fromText = ReceiptPages::readPdf(poor, testing::bytesOf(odd), CurrencyCode::eur());
  EXPECT_EQ(fromText.proposal.total, Money(9999, CurrencyCode::eur()));
}

// ---- Pictures of the receipt corpus, read by the engine --------------------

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
}  // namespace receipt_pages_test
}  // namespace coffer
