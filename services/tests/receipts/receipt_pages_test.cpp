/*
 * Drives the reading of pictures and PDF documents with a scripted recognizer, which returns set
 * lines for each quarter turn and records what it was asked. The tests check both the result and
 * the path to it: a first reading as the page lies, then turned or thickened readings, and a
 * reread of regions where the lines fall short of the total. They also cover running out of time,
 * later steps that fail, and documents read in part or from their own text. Scripts are set before
 * the reading starts, since the recorded steps are compared afterwards.
 */
#include "services/receipts/receipt_pages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/pdf_page_images.h"
#include "platform/system_log.h"
#include "platform/tests/test_pdf.h"
#include "services/tests/support/scripted_receipt_recognizer.h"

namespace coffer {
namespace receipt_pages_test {
namespace {

using namespace scripted_receipts;

// Both cases start from the same noise at quarter 0 and differ in what is scripted head down. The
// recorded steps show which of the later readings were chosen.
TEST(ReceiptPages, LaterStepsRunWithinTheBudgetOfCountedWork) {
  const auto noise = unsure(page({{"MFRCAD0 0FI", ""}, {"AGUA HnERAL", ""}}), 200);
  const auto sure = unsure(page({{shop, ""}, {"CALLE MAYOR 12", ""}}), 950);
  // The expected first reads are quarter turns in the order they were asked for. In the full reads
  // a trailing "t" marks a reading with thickened strokes, so "0t" is the page as it lies,
  // thickened.
  struct Case {
    const char* name;
    std::vector<RecognizedTextLine> firstLinesHeadDown, headDown;
    std::vector<int> firstReads;
    std::vector<std::string> reads;
    int quarters;
    int detections;
  };
  // Dotted print leaves no room for a head-down reading beside its
  // thickened one: the first lines head down choose, then the detection and
  // the first lines sideways, and the thickened reading; nothing more fits.
  const std::vector<Case> cases = {
      {"dotted", {}, noise, {2, 1, 3}, {"0", "0t"}, 0, 1},
      {"head down", sure, complete, {2}, {"0", "2"}, 2, 0},
  };
  for (const Case& c : cases) {
    ScriptedRecognizer recognizer;
    recognizer.readings[0] = noise;
    recognizer.readings[2] = c.headDown;
    recognizer.firstLines[2] = c.firstLinesHeadDown;
    recognizer.thickReadings[0] = unsure(lostPrice, 700);
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(recognizer.firstReads, c.firstReads) << c.name;
    EXPECT_EQ(recognizer.reads, c.reads) << c.name;
    EXPECT_EQ(recognizer.detections, c.detections) << c.name;
    EXPECT_EQ(reading.quarterTurns, c.quarters) << c.name;
    // No deadline may stay set on the recognizer after the reading, since the same recognizer can
    // go on to read other pages.
    EXPECT_FALSE(recognizer.deadline.has_value()) << c.name;
  }
}

// The budget is counted in work: later steps that take far longer than the
// first reading (a machine that slows down, a sanitizer) read the same.
TEST(ReceiptPages, APageReadsTheSameHoweverSlowItsLaterSteps) {
  // The three cases between them reach the reread, the turned reading and the thickened one, so
  // each kind of later step is tried both slow and fast.
  const auto noise = unsure(page({{"MFRCAD0 0FI", ""}, {"AGUA HnERAL", ""}}), 200);
  struct Case {
    const char* name;
    std::map<int, std::vector<RecognizedTextLine>> readings, thickReadings;
    std::vector<RecognizedTextLine> rereadLines;
    ReceiptPageReading::TurnGuess guess;
  };
  const std::vector<Case> cases = {
      {"lost a price", {{0, lostPrice}}, {}, {lechePrice}, {}},
      {"head down", {{0, garbage}, {2, lostPrice}}, {}, {lechePrice}, {2, 1.5}},
      {"dotted", {{0, noise}}, {{0, unsure(lostPrice, 700)}}, {lechePrice}, {}},
  };
  for (const Case& c : cases) {
    // Plays one case from a fresh recognizer, so no recorded step carries over between the slow
    // and the fast run.
    const auto readWith = [&](std::chrono::milliseconds laterSteps) {
      ScriptedRecognizer recognizer;
      recognizer.readings = c.readings;
      recognizer.thickReadings = c.thickReadings;
      recognizer.rereadLines = c.rereadLines;
      recognizer.guess = c.guess;
      // The first reading takes 200 ms in both runs. A later step of one second is then five times
      // as long, which would cut the slow run short if the budget were measured against the clock.
      recognizer.firstReadingTime = std::chrono::milliseconds(200);
      recognizer.laterStepTime = laterSteps;
      const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
      EXPECT_FALSE(reading.stoppedInTime()) << c.name;
      // The steps taken and the regions asked for are compared along with the result, so two runs
      // that reach the same lines by different paths still fail. The tuple holds copies, as the
      // reading and the recognizer end with this call.
      return std::tuple(reading.lines, reading.proposal, reading.quarterTurns, recognizer.reads,
                        recognizer.askedRegions);
    };
    EXPECT_EQ(readWith(std::chrono::seconds(1)), readWith(std::chrono::milliseconds(0))) << c.name;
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

  // The reread gives back only the name, with no price to fill the gap, so the first reading must
  // stand unchanged.
  ScriptedRecognizer nothingChosen;
  nothingChosen.readings[0] = lostPrice;
  nothingChosen.rereadLines = {RecognizedTextLine::withBox("LECHE", {790, 130, 100, 20})};
  EXPECT_EQ(ReceiptPages::readPicture(nothingChosen, picture, CurrencyCode::eur()).lines,
            lostPrice);
  // One region is asked for, not the whole page. Its coordinates are fixed here, so a change in
  // how the gap is located shows up in this check.
  EXPECT_EQ(nothingChosen.askedRegions, (std::vector<TextBox>{{790, 110, 150, 60}}));

  ScriptedRecognizer adopted;
  adopted.readings[0] = lostPrice;
  adopted.rereadLines = {RecognizedTextLine::withBox("LECHE", {790, 130, 100, 20}), lechePrice};
  // Of the two reread lines only the price is taken, added after the lines of the first reading.
  // The name read again is dropped, or LECHE would stand twice.
  auto expected = lostPrice;
  expected.push_back(lechePrice);
  const auto reading = ReceiptPages::readPicture(adopted, picture, CurrencyCode::eur());
  EXPECT_EQ(reading.lines, expected);
  EXPECT_EQ(reading.proposal.linesTotal(CurrencyCode::eur()).minorUnits, 1250);

  // A turned page is reread turned the same way.
  ScriptedRecognizer turned;
  // Upright the page is garbage and the detection names quarter 2, where a price is missing. The
  // regions found there belong to the turned page, so a reread at quarter 0 would look in the
  // wrong place.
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
  // The first page lacks 12,50 - 10,00 = 2,50, which the digits 250 make exactly. With 260 the
  // lines would come to 12,60, so the digits are refused. In the last page 5,00 is missing over
  // two rows, and 2,50 would not fill it.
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
    // No reread lines are scripted, so a price that is adopted can only come from the digits
    // already in the page's own row.
    recognizer.readings[0] = c.lines;
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_TRUE(recognizer.askedRegions.has_value()) << c.name;
    ASSERT_EQ(reading.proposal.total, Money(1250, CurrencyCode::eur())) << c.name;
    EXPECT_EQ(reading.proposal.linesTotal(CurrencyCode::eur()).minorUnits == 1250, c.addsUp)
        << c.name;
    EXPECT_EQ(reading.proposal.uncertain.contains(ReceiptField::total), !c.addsUp) << c.name;
    // An adopted price arrives as one more line beside the row it was found in; a refused one
    // leaves the number of lines as it was.
    EXPECT_EQ(reading.lines.size(), c.lines.size() + (c.addsUp ? 1 : 0)) << c.name;
  }
}

TEST(ReceiptPages, APageOutOfTimeStopsWithWhatItReadAndDoubtsIt) {
  // No time at all: the first reading stands, nothing else is asked for,
  // and each field proposed is in doubt.
  for (const auto* lines : {&complete, &lostPrice}) {
    // A turn guess and a reread line are scripted though neither may be used: they give the later
    // steps something to find if one ran in spite of the limit. The complete page adds up and is
    // doubted all the same.
    ScriptedRecognizer recognizer;
    recognizer.readings[0] = *lines;
    recognizer.guess = {1, 15};
    recognizer.rereadLines = {lechePrice};
    const auto reading = ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur(),
                                                   std::chrono::milliseconds(0));
    EXPECT_TRUE(reading.stoppedInTime());
    EXPECT_TRUE(reading.proposal.readShort);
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
  EXPECT_FALSE(reading.stoppedInTime());
  EXPECT_FALSE(reading.proposal.readShort);
  EXPECT_FALSE(reading.proposal.uncertain.contains(ReceiptField::total));
}

TEST(ReceiptPages, AFailingLaterStepKeepsTheFirstReading) {
  // The sink is shared by the whole process and writes into this local vector, so it is reset
  // right after the reading, before the vector goes away.
  std::vector<std::string> logged;
  SystemLog::setSink([&](SystemLog::Level, std::string_view category, std::string_view message) {
    logged.push_back(std::string(category) + ": " + std::string(message));
  });
  ScriptedRecognizer failing;
  failing.readings[0] = lostPrice;
  // Lying across gives a reason to ask for the orientation, and the lost price gives one to
  // reread. Both steps fail, and the second must still be tried after the first has failed.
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
  // Each page carries a single word and no amounts, so its own text offers no total and the
  // scripted reading supplies it.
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
  // The count covers all the pages of the document, while the list holds just those that were
  // read, up to the limit. The two differ for 12 pages, which is what marks the document as read
  // in part.
  EXPECT_EQ(part.pageCount, 12u);
  EXPECT_EQ(part.pages.size(), pdfPageImagesMax);
  EXPECT_FALSE(part.readWhole());
  EXPECT_TRUE(part.proposal.total.has_value());
  EXPECT_TRUE(part.proposal.uncertain.contains(ReceiptField::total));

  // The pages read the same as in the long document, so the doubt about its total comes from the
  // pages left out and not from the reading.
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
  // Each name shares its height with its price, 80 for PAN and 120 for LECHE, so they can be
  // joined into rows. The prices come to 12,50, and the total passed in decides whether the text
  // adds up.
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
  // Garbage is scripted so that a needless recognition could not pass for the right result.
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
  // The lines still come to 12,50 against a stated 99,99, so the page's own text falls short and
  // the picture is recognised too.
  const std::string odd = ticket("99,99");
  const auto recognized =
      ReceiptPages::readPdf(recognizer, testing::bytesOf(odd), CurrencyCode::eur());
  EXPECT_EQ(recognizer.reads.front(), "0");
  EXPECT_EQ(recognized.pages.at(0).lines, complete);
  // ...and the text stands when the recognised reading is worse.
  ScriptedRecognizer poor;
  poor.readings[0] = garbage;
  const auto fromText = ReceiptPages::readPdf(poor, testing::bytesOf(odd), CurrencyCode::eur());
  // The total printed in the text is kept as it is, 99,99, although the lines do not make it.
  EXPECT_EQ(fromText.proposal.total, Money(9999, CurrencyCode::eur()));
}

// ---- Pictures of the receipt corpus, read by the engine --------------------

}  // namespace
}  // namespace receipt_pages_test
}  // namespace coffer
