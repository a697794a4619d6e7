#include "services/receipts/receipt_pages.h"

#include <chrono>
#include <exception>
#include <optional>
#include <string>

#include "core/receipts/receipt_page_reading.h"
#include "core/receipts/receipt_recognition.h"
#include "core/support/error.h"
#include "platform/pdf_page_images.h"
#include "platform/system_log.h"

namespace coffer::ReceiptPages {

namespace {

// Runs a later step of the reading; its failure leaves what was read before.
// Our errors' texts are fixed phrases without user data; others may quote
// the receipt and are not logged.
template <class Step>
bool tried(const char* what, Step step) {
  try {
    step();
    return true;
  } catch (const Error& e) {
    SystemLog::write(SystemLog::Level::error, "receipts",
                     std::string(what) + " failed, first reading kept: " + e.what());
  } catch (const std::exception&) {
    SystemLog::write(SystemLog::Level::error, "receipts",
                     std::string(what) + " failed, first reading kept: unexpected failure");
  }
  return false;
}

// The recognizer's runs stop at the deadline while it lives. The deadline
// falls a fifth of the bound early: gathering what a stopped run of a large
// page read takes seconds of its own.
class DeadlineScope {
 public:
  DeadlineScope(ReceiptTextRecognizer& recognizer, std::chrono::milliseconds bound)
      : recognizer_(recognizer), deadline_(std::chrono::steady_clock::now() + bound - bound / 5) {
    recognizer_.stopAt(deadline_);
  }
  ~DeadlineScope() { recognizer_.stopAt(std::nullopt); }
  DeadlineScope(const DeadlineScope&) = delete;
  DeadlineScope& operator=(const DeadlineScope&) = delete;

  bool passed() const { return std::chrono::steady_clock::now() >= deadline_; }

 private:
  ReceiptTextRecognizer& recognizer_;
  std::chrono::steady_clock::time_point deadline_;
};

// The recognizer reads strokes as printed again when it ends.
class StrokesScope {
 public:
  explicit StrokesScope(ReceiptTextRecognizer& recognizer) : recognizer_(recognizer) {}
  ~StrokesScope() { recognizer_.thickenStrokes(false); }
  StrokesScope(const StrokesScope&) = delete;
  StrokesScope& operator=(const StrokesScope&) = delete;

 private:
  ReceiptTextRecognizer& recognizer_;
};

}  // namespace

Reading readPicture(ReceiptTextRecognizer& recognizer, std::span<const std::uint8_t> picture,
                    const CurrencyCode& currency, std::chrono::milliseconds bound) {
  using Alternatives = ReceiptTextRecognizer::Alternatives;
  const DeadlineScope time(recognizer, bound);
  const StrokesScope strokes(recognizer);
  Reading reading;
  // A receipt is taller than wide: a picture lying across may be turned a
  // quarter. Its rows tell at little cost: running across, it is read as a
  // tall one is; running up and down, it is read first at the quarter whose
  // first lines read surer, which stands when it adds up. Only when its rows
  // do not tell is the orientation detection asked, which costs as much as
  // a reading, and the quarter it guesses read first.
  std::optional<ReceiptPageReading::TurnGuess> guess;
  std::optional<std::vector<RecognizedTextLine>> atGuess;
  bool detectionAsked = false;
  if (recognizer.liesAcross(picture)) {
    std::optional<double> rows;
    tried("page rows", [&] { rows = recognizer.rowsAcross(picture); });
    ReceiptPageReading::RowsRun run = ReceiptPageReading::rowsRun(rows);
    std::optional<int> quarter;
    if (run == ReceiptPageReading::RowsRun::upAndDown) {
      detectionAsked = true;
      // The marks beside its rows turned a quarter, else its first lines.
      std::optional<ReceiptPageReading::RowMarks> marks;
      tried("page marks", [&] { marks = recognizer.rowMarks(picture, 1); });
      const ReceiptPageReading::MarksShow shown = ReceiptPageReading::marksShow(marks);
      if (shown != ReceiptPageReading::MarksShow::unclear) {
        quarter = shown == ReceiptPageReading::MarksShow::upright ? 1 : 3;
        guess = ReceiptPageReading::TurnGuess{*quarter, 0};
      }
    }
    if (run == ReceiptPageReading::RowsRun::upAndDown && !quarter) {
      std::vector<RecognizedTextLine> atOne;
      if (tried("first lines reading", [&] { atOne = recognizer.readFirstLines(picture, 1); })) {
        std::optional<std::vector<RecognizedTextLine>> atThree;
        if (!ReceiptPageReading::firstLinesReadSurely(atOne) && !time.passed()) {
          std::vector<RecognizedTextLine> lines;
          if (tried("first lines reading", [&] { lines = recognizer.readFirstLines(picture, 3); }))
            atThree = std::move(lines);
        }
        quarter = ReceiptPageReading::quarterByFirstLines(1, atOne, atThree);
        // A guess of no weight: the turn stands by its reading alone.
        guess = ReceiptPageReading::TurnGuess{*quarter, 0};
      } else {
        run = ReceiptPageReading::RowsRun::unclear;
      }
    }
    if (run == ReceiptPageReading::RowsRun::unclear) {
      detectionAsked = true;
      ReceiptPageReading::TurnGuess across;
      if (tried("page orientation", [&] { across = recognizer.detectTurn(picture); })) {
        guess = across;
        // Only a quarter has another quarter.
        if (ReceiptPageReading::otherQuarter(across.quarters)) quarter = across.quarters;
      }
    }
    std::vector<RecognizedTextLine> turned;
    if (quarter && !time.passed() && tried("turned page reading", [&] {
          turned = recognizer.recognize(picture, *quarter, Alternatives::none);
        }))
      atGuess = std::move(turned);
  }
  // A page whose rows' marks show it head down is read so first, which
  // stands when it adds up.
  if (!detectionAsked && !time.passed()) {
    std::optional<ReceiptPageReading::RowMarks> marks;
    tried("page marks", [&] { marks = recognizer.rowMarks(picture, 0); });
    if (ReceiptPageReading::marksShow(marks) == ReceiptPageReading::MarksShow::headDown) {
      detectionAsked = true;
      guess = ReceiptPageReading::TurnGuess{2, 0};
      std::vector<RecognizedTextLine> turned;
      if (tried("turned page reading",
                [&] { turned = recognizer.recognize(picture, 2, Alternatives::none); }))
        atGuess = std::move(turned);
    }
  }
  if (atGuess && ReceiptPageReading::quality(*atGuess, currency).addsUp) {
    reading.lines = std::move(*atGuess);
    reading.quarterTurns = guess->quarters;
  } else {
    reading.lines = recognizer.recognize(picture, 0, Alternatives::none);
  }

  const ReceiptPageReading::Quality upright = ReceiptPageReading::quality(reading.lines, currency);
  // A page that shows its total stands as it lies, unless it reads as
  // noise and its first lines read well head down; only one that lies
  // across has had its turn asked about already.
  bool mayBeTurned = atGuess || ReceiptPageReading::mayBeTurned(upright);
  if (!mayBeTurned && !detectionAsked && reading.quarterTurns == 0 &&
      ReceiptPageReading::mayStandOnItsHead(upright) && !time.passed()) {
    std::vector<RecognizedTextLine> firstLines;
    mayBeTurned =
        tried("first lines reading", [&] { firstLines = recognizer.readFirstLines(picture, 2); }) &&
        ReceiptPageReading::readsHeadDown(upright, firstLines);
  }
  if (reading.quarterTurns == 0 && !upright.addsUp && !time.passed() && mayBeTurned) {
    // A page standing on its head is read so before the detection is asked,
    // which costs as much as a reading; it stands when it adds up.
    std::optional<std::vector<RecognizedTextLine>> headDown;
    if (!detectionAsked) {
      std::vector<RecognizedTextLine> turned;
      if (tried("turned page reading",
                [&] { turned = recognizer.recognize(picture, 2, Alternatives::none); }))
        headDown = std::move(turned);
    }
    if (headDown && ReceiptPageReading::quality(*headDown, currency).addsUp) {
      reading.lines = std::move(*headDown);
      reading.quarterTurns = 2;
    } else {
      if (!detectionAsked && !time.passed())
        tried("page orientation", [&] { guess = recognizer.detectTurn(picture); });
      ReceiptPageReading::Quality best = upright;
      if (guess)
        if (const std::optional<int> turn = ReceiptPageReading::turnToTry(upright, *guess)) {
          std::vector<RecognizedTextLine> turned;
          bool turnedRead = false;
          if (atGuess) {
            turned = std::move(*atGuess);
            turnedRead = true;
          } else if (*turn == 2 && headDown) {
            turned = std::move(*headDown);
            headDown.reset();
            turnedRead = true;
          } else {
            turnedRead = !time.passed() && tried("turned page reading", [&] {
              turned = recognizer.recognize(picture, *turn, Alternatives::none);
            });
          }
          const ReceiptPageReading::Quality turnedQuality =
              ReceiptPageReading::quality(turned, currency);
          if (turnedRead && ReceiptPageReading::prefersTurned(upright, turnedQuality, *guess)) {
            reading.lines = std::move(turned);
            reading.quarterTurns = *turn;
            best = turnedQuality;
          }
          // A wrong guess of a quarter: the other quarter stands only when it
          // reads better than both.
          const std::optional<int> other = ReceiptPageReading::otherQuarter(*turn);
          if (other && !(turnedRead && turnedQuality.addsUp) && !time.passed()) {
            std::vector<RecognizedTextLine> otherLines;
            if (tried("turned page reading", [&] {
                  otherLines = recognizer.recognize(picture, *other, Alternatives::none);
                })) {
              const ReceiptPageReading::Quality otherQuality =
                  ReceiptPageReading::quality(otherLines, currency);
              if (best < otherQuality) {
                reading.lines = std::move(otherLines);
                reading.quarterTurns = *other;
                best = otherQuality;
              }
            }
          }
        }
      // The head-down reading that no guess asked for stands only when it
      // reads better than the rest.
      if (headDown && best < ReceiptPageReading::quality(*headDown, currency)) {
        reading.lines = std::move(*headDown);
        reading.quarterTurns = 2;
      }
    }
  }

  // A page that reads as noise may be print of separate dots: it is read
  // with its strokes thickened, which stands when it reads better, and the
  // later readings then see it thickened too.
  const ReceiptPageReading::Quality asPrinted =
      ReceiptPageReading::quality(reading.lines, currency);
  if (ReceiptPageReading::mayBeDotted(reading.lines, asPrinted) && !time.passed()) {
    std::vector<RecognizedTextLine> thick;
    recognizer.thickenStrokes(true);
    if (tried("thickened page reading",
              [&] {
                thick = recognizer.recognize(picture, reading.quarterTurns, Alternatives::none);
              }) &&
        !time.passed() && asPrinted < ReceiptPageReading::quality(thick, currency))
      reading.lines = std::move(thick);
    else
      recognizer.thickenStrokes(false);
  }

  // Other readings of a page that adds up could not change what it proposes;
  // one that does not is read again with them.
  // A reading stopped short keeps what the earlier one read.
  if (!ReceiptPageReading::quality(reading.lines, currency).addsUp && !time.passed()) {
    std::vector<RecognizedTextLine> withAlternatives;
    if (tried("page reading with alternatives",
              [&] {
                withAlternatives =
                    recognizer.recognize(picture, reading.quarterTurns, Alternatives::dictionary);
              }) &&
        !time.passed())
      reading.lines = std::move(withAlternatives);
  }

  const std::vector<TextBox> regions =
      time.passed() ? std::vector<TextBox>{} : ReceiptRereading::regions(reading.lines, currency);
  std::vector<RecognizedTextLine> reread;
  if (!regions.empty() && tried("page reread", [&] {
        reread = recognizer.reread(picture, regions, reading.quarterTurns);
      }))
    reading.lines = ReceiptPageReading::withReread(reading.lines, reread, currency);
  // One row still without its price may show the missing amount's digits.
  reading.lines = ReceiptPageReading::withMissingPrice(reading.lines, currency);

  reading.proposal = ReceiptScanner::propose(reading.lines, currency);
  if (time.passed()) {
    reading.stoppedInTime = true;
    SystemLog::write(SystemLog::Level::info, "receipts", "page reading stopped at its time bound");
    if (reading.proposal.merchant) reading.proposal.uncertain.insert(ReceiptField::merchant);
    if (reading.proposal.date) reading.proposal.uncertain.insert(ReceiptField::date);
    if (reading.proposal.total) reading.proposal.uncertain.insert(ReceiptField::total);
  }
  return reading;
}

DocumentReading readPdf(ReceiptTextRecognizer& recognizer, std::span<const std::uint8_t> pdf,
                        const CurrencyCode& currency, std::chrono::milliseconds bound) {
  const PdfPageImages drawn = pdfPages(pdf, pdfPageImagesMax);
  DocumentReading document;
  document.pageCount = drawn.pageCount;
  std::vector<ReceiptProposal> proposals;
  for (std::size_t i = 0; i < drawn.images.size(); ++i) {
    const std::vector<RecognizedTextLine>* text =
        i < drawn.texts.size() && !drawn.texts[i].empty() ? &drawn.texts[i] : nullptr;
    const auto fromText = [&] {
      return Reading{*text, ReceiptScanner::propose(*text, currency), 0, false};
    };
    std::optional<ReceiptPageReading::Quality> textQuality;
    if (text) textQuality = ReceiptPageReading::quality(*text, currency);
    if (textQuality && textQuality->addsUp) {
      document.pages.push_back(fromText());
    } else {
      Reading recognized = readPicture(recognizer, drawn.images[i], currency, bound);
      if (textQuality && !(*textQuality < ReceiptPageReading::quality(recognized.lines, currency)))
        recognized = fromText();
      document.pages.push_back(std::move(recognized));
    }
    proposals.push_back(document.pages.back().proposal);
  }
  document.proposal = ReceiptScanner::combine(proposals);
  if (!document.readWhole()) {
    SystemLog::write(SystemLog::Level::info, "receipts", "long document read in part");
    if (document.proposal.total) document.proposal.uncertain.insert(ReceiptField::total);
  }
  return document;
}

}  // namespace coffer::ReceiptPages
