#include "services/receipts/receipt_pages.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/receipts/receipt_page_reading.h"
#include "core/receipts/receipt_recognition.h"
#include "core/support/error.h"
#include "platform/pdf_page_images.h"
#include "platform/system_log.h"
#include "services/receipts/side_by_side.h"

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

// The recognizer's runs stop at the deadline while it lives: the last guard
// against an engine that does not return. The deadline falls a fifth of the
// bound early: gathering what a stopped run of a large page read takes
// seconds of its own.
class DeadlineScope {
 public:
  DeadlineScope(ReceiptTextRecognizer& recognizer, std::chrono::milliseconds bound)
      : recognizer_(recognizer), deadline_(recognizer.now() + bound - bound / 5) {
    recognizer_.stopAt(deadline_);
  }
  ~DeadlineScope() { recognizer_.stopAt(std::nullopt); }
  DeadlineScope(const DeadlineScope&) = delete;
  DeadlineScope& operator=(const DeadlineScope&) = delete;

  bool passed() const { return recognizer_.now() >= deadline_; }

 private:
  ReceiptTextRecognizer& recognizer_;
  std::chrono::steady_clock::time_point deadline_;
};

// The work of the page's reading since its start, which the later steps'
// budget is counted in (ReceiptPageReading::StepCost); before the first
// whole reading every step fits.
class PageWork {
 public:
  void add(ReceiptPageReading::Work cost) { counted_ += cost; }
  // The budget counted again from a whole reading just made: a page found
  // turned only after its readings at the wrong quarters has its later
  // steps as one read so at once.
  void countFromWholeReading() { counted_ = ReceiptPageReading::StepCost::wholeReading; }
  void firstReadingDone() { firstReadingDone_ = true; }
  bool fits(ReceiptPageReading::Work cost,
            ReceiptPageReading::Work allowance = ReceiptPageReading::laterStepsAllowance) const {
    return !firstReadingDone_ || ReceiptPageReading::stepFits(counted_, cost, allowance);
  }
  std::size_t rowsToReread(std::size_t rows) const {
    return firstReadingDone_ ? ReceiptPageReading::rowsToReread(counted_, rows) : rows;
  }

 private:
  ReceiptPageReading::Work counted_ = 0;
  bool firstReadingDone_ = false;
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
  if (std::vector<ReceiptSides::Side> sides = recognizer.sides(picture); sides.size() > 1) {
    Reading sideBySide;
    sideBySide.sides = std::move(sides);
    return sideBySide;
  }
  return readReceipt(recognizer, picture, currency, bound);
}

Reading readReceipt(ReceiptTextRecognizer& recognizer, std::span<const std::uint8_t> picture,
                    const CurrencyCode& currency, std::chrono::milliseconds bound) {
  using Alternatives = ReceiptTextRecognizer::Alternatives;
  using Cost = ReceiptPageReading::StepCost;
  PageWork work;
  DeadlineScope time(recognizer, bound);
  const StrokesScope strokes(recognizer);
  // A whole reading of the page as printed, kept by its quarter; the first
  // one opens the budget.
  std::map<int, std::vector<RecognizedTextLine>> readAt;
  const auto readWhole = [&](int quarterTurns) {
    work.add(Cost::wholeReading);
    std::vector<RecognizedTextLine> lines =
        recognizer.recognize(picture, quarterTurns, Alternatives::none);
    work.firstReadingDone();
    readAt[quarterTurns] = lines;
    return lines;
  };
  // Whether a later step fits in the page's budget, short of the last guard.
  const auto fits = [&](ReceiptPageReading::Work cost,
                        ReceiptPageReading::Work allowance =
                            ReceiptPageReading::laterStepsAllowance) {
    return !time.passed() && work.fits(cost, allowance);
  };
  // The first lines at a turn, and the marks beside the rows, counted; the
  // first lines read are kept by their quarter.
  std::map<int, std::vector<RecognizedTextLine>> firstAt;
  const auto firstLinesAt = [&](int quarterTurns, std::vector<RecognizedTextLine>& lines) {
    work.add(Cost::firstLines);
    const bool read = tried("first lines reading",
                            [&] { lines = recognizer.readFirstLines(picture, quarterTurns); });
    if (read) firstAt[quarterTurns] = lines;
    return read;
  };
  const auto marksAt = [&](int quarterTurns) {
    work.add(Cost::pageAnalysis);
    std::optional<ReceiptPageReading::RowMarks> marks;
    tried("page marks", [&] { marks = recognizer.rowMarks(picture, quarterTurns); });
    return marks;
  };
  // What the orientation detection guessed, asked once at most.
  std::optional<ReceiptPageReading::TurnGuess> detected;
  bool detectionRan = false;
  const auto detect = [&] {
    if (!detectionRan) {
      detectionRan = true;
      work.add(Cost::detection);
      tried("page orientation", [&] { detected = recognizer.detectTurn(picture); });
    }
    return detected;
  };
  Reading reading;
  // A receipt is taller than wide: a picture lying across may be turned a
  // quarter. Its rows tell at little cost: running across, it is read as a
  // tall one is; running up and down, it is read first at the quarter whose
  // first lines read surer, which stands when it adds up. Only when its rows
  // do not tell is the orientation detection asked, which costs as much as
  // a reading, and the quarter it guesses read first.
  std::optional<ReceiptPageReading::TurnGuess> guess;
  std::optional<std::vector<RecognizedTextLine>> atGuess;
  // The guess is a quarter the marks beside the rows show turned so.
  bool turnMarked = false;
  bool detectionAsked = false;
  // The quarter the marks beside the rows show the page upright at, where
  // the rows clearly run so too.
  std::optional<int> marked;
  // The marks beside the rows of the page turned a quarter, once asked.
  std::optional<ReceiptPageReading::RowMarks> turnedMarks;
  bool turnedMarksAsked = false;
  // A tall or square picture may hold a receipt lying across on a larger
  // ground: its rows running up and down turn it as well.
  const bool liesAcross = recognizer.liesAcross(picture);
  std::optional<double> rows;
  work.add(Cost::pageAnalysis);
  tried("page rows", [&] { rows = recognizer.rowsAcross(picture); });
  ReceiptPageReading::RowsRun run = ReceiptPageReading::rowsRun(rows);
  if (liesAcross || run == ReceiptPageReading::RowsRun::upAndDown) {
    std::optional<int> quarter;
    if (run == ReceiptPageReading::RowsRun::upAndDown) {
      detectionAsked = true;
      // The marks beside its rows turned a quarter, else its first lines.
      turnedMarksAsked = true;
      turnedMarks = marksAt(1);
      const ReceiptPageReading::MarksShow shown = ReceiptPageReading::marksShow(turnedMarks);
      if (shown != ReceiptPageReading::MarksShow::unclear) {
        quarter = shown == ReceiptPageReading::MarksShow::upright ? 1 : 3;
        guess = ReceiptPageReading::TurnGuess{*quarter, 0};
        turnMarked = true;
      }
    }
    // A tall picture's rows may seem to run up and down for its paper's
    // edges alone, and the first lines of such a page read turned cost far
    // more than its reading: only its marks turn it.
    if (run == ReceiptPageReading::RowsRun::upAndDown && !quarter && !liesAcross)
      detectionAsked = false;
    if (run == ReceiptPageReading::RowsRun::upAndDown && !quarter && liesAcross) {
      std::vector<RecognizedTextLine> atOne;
      if (firstLinesAt(1, atOne)) {
        std::optional<std::vector<RecognizedTextLine>> atThree;
        if (!ReceiptPageReading::firstLinesReadSurely(atOne) && !time.passed()) {
          std::vector<RecognizedTextLine> lines;
          if (firstLinesAt(3, lines)) atThree = std::move(lines);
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
      if (const std::optional<ReceiptPageReading::TurnGuess> across = detect()) {
        guess = across;
        // Only a quarter has another quarter.
        if (ReceiptPageReading::otherQuarter(across->quarters)) quarter = across->quarters;
      }
    }
    std::vector<RecognizedTextLine> turned;
    if (quarter && !time.passed() &&
        tried("turned page reading", [&] { turned = readWhole(*quarter); }))
      atGuess = std::move(turned);
  }
  // A page whose rows' marks show it head down is read so first, which
  // stands when it adds up; so is one they show turned a quarter. The marks
  // beside its rows turned a quarter are looked at too where its rows do
  // not clearly run across or the marks as it lies show nothing: a page
  // turned a quarter on a table may seem to have rows across for the
  // paper's edges, and its marks as it lies then seem to show a way up.
  if (!detectionAsked && !time.passed()) {
    const std::optional<ReceiptPageReading::RowMarks> marks = marksAt(0);
    if (!turnedMarksAsked &&
        (run != ReceiptPageReading::RowsRun::across ||
         ReceiptPageReading::marksShow(marks) == ReceiptPageReading::MarksShow::unclear)) {
      turnedMarksAsked = true;
      turnedMarks = marksAt(1);
    }
    // Rows that seemed to run up and down, whose marks turned a quarter
    // showed nothing, tell no more than rows that run neither way.
    const ReceiptPageReading::RowsRun judged =
        run == ReceiptPageReading::RowsRun::upAndDown ? ReceiptPageReading::RowsRun::unclear : run;
    std::optional<int> turn = ReceiptPageReading::quarterByMarks(judged, marks, turnedMarks);
    if (turn && (*turn == 0 || *turn == 2) && run == ReceiptPageReading::RowsRun::across)
      marked = turn;
    if (turn == 0) turn.reset();
    turnMarked = turn && *turn % 2 == 1;
    if (turn) {
      detectionAsked = true;
      guess = ReceiptPageReading::TurnGuess{*turn, 0};
      std::vector<RecognizedTextLine> turned;
      if (tried("turned page reading", [&] { turned = readWhole(*turn); }))
        atGuess = std::move(turned);
    }
  }
  // A page read at the quarter its marks show, with its total and not as
  // noise, would read as noise as it lies: its turn stands.
  const std::optional<ReceiptPageReading::Quality> guessed =
      atGuess ? std::optional(ReceiptPageReading::quality(*atGuess, currency)) : std::nullopt;
  if (guessed &&
      (guessed->addsUp || (turnMarked && guessed->hasTotal &&
                           guessed->confidence >= ReceiptPageReading::noiseConfidence))) {
    reading.lines = std::move(*atGuess);
    reading.quarterTurns = guess->quarters;
  } else {
    reading.lines = readWhole(0);
  }

  // The page read with its strokes thickened at the quarter chosen, which
  // stands when it reads better than `current`; the later readings see it
  // thickened too when it stands or `keep` asks so. The quarter it was tried
  // at is kept.
  std::optional<int> thickTriedAt;
  bool thickened = false;
  bool thickStood = false;
  const auto readThickened = [&](ReceiptPageReading::Quality& current, bool keep) {
    std::vector<RecognizedTextLine> thick;
    recognizer.thickenStrokes(true);
    work.add(Cost::thickenedReading);
    thickTriedAt = reading.quarterTurns;
    std::optional<ReceiptPageReading::Quality> thickRead;
    if (tried("thickened page reading",
              [&] {
                thick = recognizer.recognize(picture, reading.quarterTurns, Alternatives::none);
              }) &&
        !time.passed())
      thickRead = ReceiptPageReading::quality(thick, currency);
    thickStood = thickRead && current < *thickRead;
    if (thickStood) {
      reading.lines = std::move(thick);
      current = *thickRead;
    }
    thickened = thickStood || keep;
    if (!thickened) recognizer.thickenStrokes(false);
  };
  // A page that reads as noise whose ink shows print of separate dots is
  // read thickened before any turn is tried, and the turns, tried only when
  // it reads as noise thickened too, are read thickened: dots on a grid look
  // so at any quarter, and read as noise as printed at every one.
  {
    ReceiptPageReading::Quality first = ReceiptPageReading::quality(reading.lines, currency);
    // The ink is measured on the page the reading just prepared, within
    // that reading's work.
    if (ReceiptPageReading::mayBeDotted(reading.lines, first) && fits(Cost::thickenedReading)) {
      std::optional<ReceiptPageReading::InkRepeats> repeats;
      tried("page dots", [&] { repeats = recognizer.inkRepeats(picture, reading.quarterTurns); });
      if (ReceiptPageReading::dotPitch(repeats)) readThickened(first, true);
    }
  }

  const ReceiptPageReading::Quality upright = ReceiptPageReading::quality(reading.lines, currency);
  // A page that shows its total stands as it lies, unless it reads as
  // noise and its first lines read well head down; only one that lies
  // across has had its turn asked about already.
  bool mayBeTurned = atGuess || ReceiptPageReading::mayBeTurned(upright);
  // The turns leave room for the thickened reading of a page that may be
  // dotted print, which is likelier to read it.
  const ReceiptPageReading::Work thickRoom =
      !thickened && ReceiptPageReading::mayBeDotted(reading.lines, upright) ? Cost::thickenedReading
                                                                            : 0;
  if (!mayBeTurned && !detectionAsked && reading.quarterTurns == 0 &&
      ReceiptPageReading::mayStandOnItsHead(upright) &&
      fits(Cost::firstLines + Cost::wholeReading + thickRoom)) {
    std::vector<RecognizedTextLine> firstLines;
    mayBeTurned =
        firstLinesAt(2, firstLines) && ReceiptPageReading::readsHeadDown(upright, firstLines);
  }
  if (reading.quarterTurns == 0 && !upright.addsUp && mayBeTurned) {
    // A page standing on its head is read so before the detection is asked,
    // which costs as much as a reading; it stands when it adds up.
    std::optional<std::vector<RecognizedTextLine>> headDown;
    bool readHeadDown = !detectionAsked && fits(Cost::wholeReading + thickRoom);
    // Short of time for both, its first lines read head down choose between
    // the head-down reading and the thickened one.
    if (!detectionAsked && !readHeadDown && thickRoom > 0 &&
        fits(Cost::firstLines + Cost::wholeReading)) {
      std::vector<RecognizedTextLine> firstLines;
      readHeadDown =
          firstLinesAt(2, firstLines) && ReceiptPageReading::readsHeadDown(upright, firstLines);
    }
    if (readHeadDown && fits(Cost::wholeReading)) {
      std::vector<RecognizedTextLine> turned;
      if (tried("turned page reading", [&] { turned = readWhole(2); }))
        headDown = std::move(turned);
    }
    if (headDown && ReceiptPageReading::quality(*headDown, currency).addsUp) {
      reading.lines = std::move(*headDown);
      reading.quarterTurns = 2;
    } else {
      // A guess is worth asking for only when its reading fits too.
      if (!detectionAsked && fits(Cost::detection + Cost::wholeReading + thickRoom))
        if (const std::optional<ReceiptPageReading::TurnGuess> named = detect()) guess = named;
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
            turnedRead = fits(Cost::wholeReading + thickRoom) &&
                         tried("turned page reading", [&] { turned = readWhole(*turn); });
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
          if (other && !(turnedRead && turnedQuality.addsUp) &&
              fits(Cost::wholeReading + thickRoom)) {
            std::vector<RecognizedTextLine> otherLines;
            if (tried("turned page reading", [&] { otherLines = readWhole(*other); })) {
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

  // A reading that is noise at the quarter chosen, or that read nothing, may
  // be of a page turned otherwise (its rows and marks misled, or told
  // nothing): the orientation detection is asked, unless the rows and the
  // marks both showed it read so, and the quarter it names read, then the
  // other quarter while that is noise too; a detection that is unsure gives
  // way to the quarter the marks beside the rows turned a quarter lean to,
  // where the rows do not clearly run across. A reading stands when it
  // reads better. Print of separate dots reads as noise upright as well,
  // and room is left for reading it thickened.
  // How the reading stands, kept as it changes.
  ReceiptPageReading::Quality read = ReceiptPageReading::quality(reading.lines, currency);
  constexpr ReceiptPageReading::Work noiseRoom = ReceiptPageReading::noiseStepsAllowance;
  if (turnMarked && guess && run == ReceiptPageReading::RowsRun::upAndDown)
    marked = guess->quarters;
  const auto noiseOrNothing = [](const std::vector<RecognizedTextLine>& lines,
                                 const ReceiptPageReading::Quality& quality) {
    return ReceiptPageReading::readsAsNoise(lines, quality) ||
           ReceiptPageReading::readsNothing(lines, quality);
  };
  // Dotted print read thickened that shows its total is turned a quarter
  // only where its rows do not run across and its first lines read better
  // at a quarter: the detection and the marks make out its dots no better
  // than the engine did.
  const bool dotsWithTotal = thickStood && read.hasTotal;
  if (noiseOrNothing(reading.lines, read) && marked != reading.quarterTurns &&
      !(dotsWithTotal && run == ReceiptPageReading::RowsRun::across) &&
      fits(Cost::detection + Cost::wholeReading + Cost::thickenedReading, noiseRoom)) {
    const std::optional<ReceiptPageReading::TurnGuess> named =
        dotsWithTotal ? std::nullopt : detect();
    std::optional<int> lean;
    if (!dotsWithTotal && run != ReceiptPageReading::RowsRun::across) {
      if (!turnedMarksAsked) {
        turnedMarksAsked = true;
        turnedMarks = marksAt(1);
      }
      lean = ReceiptPageReading::quarterMarksLeanTo(turnedMarks);
    }
    // The first lines read at either quarter (those read already kept)
    // lean the page to the one read surer, when they read surer by a margin
    // than the page as it lies.
    const auto firstLinesKept = [&](int quarter, std::vector<RecognizedTextLine>& lines) {
      if (const auto kept = firstAt.find(quarter); kept != firstAt.end()) {
        lines = kept->second;
        return true;
      }
      return firstLinesAt(quarter, lines);
    };
    const auto firstLinesLean = [&]() -> std::optional<int> {
      const ReceiptPageReading::Work cost = (firstAt.contains(1) ? 0 : Cost::firstLines) +
                                            (firstAt.contains(3) ? 0 : Cost::firstLines);
      std::vector<RecognizedTextLine> atOne, atThree;
      if (!fits(cost + Cost::wholeReading + Cost::thickenedReading, noiseRoom) ||
          !firstLinesKept(1, atOne) || !firstLinesKept(3, atThree))
        return std::nullopt;
      const int quarter = ReceiptPageReading::quarterByFirstLines(1, atOne, atThree);
      if (!ReceiptPageReading::firstLinesReadBetter(read, quarter == 1 ? atOne : atThree))
        return std::nullopt;
      return quarter;
    };
    // The quarters read in turn until one reads other than as noise; false
    // when none did.
    const auto readAtQuarters = [&](const std::vector<int>& quarters) {
      for (const int quarter : quarters) {
        std::vector<RecognizedTextLine> lines;
        bool readNow = false;
        if (const auto kept = readAt.find(quarter); kept != readAt.end()) {
          lines = kept->second;
        } else if (!fits(Cost::wholeReading + Cost::thickenedReading, noiseRoom) ||
                   !tried("turned page reading", [&] { lines = readWhole(quarter); })) {
          return false;
        } else {
          readNow = true;
        }
        const ReceiptPageReading::Quality turned = ReceiptPageReading::quality(lines, currency);
        const bool stillNoise = noiseOrNothing(lines, turned);
        if (read < turned) {
          reading.lines = std::move(lines);
          reading.quarterTurns = quarter;
          read = turned;
          if (!stillNoise && readNow) work.countFromWholeReading();
        }
        if (!stillNoise) return true;
      }
      return false;
    };
    // A detection that found nothing to judge, with no lean of the marks, or
    // none asked: the first lines tell.
    if (dotsWithTotal || ((!named || !(named->confidence > 0)) && !lean)) lean = firstLinesLean();
    const bool readWell =
        readAtQuarters(ReceiptPageReading::quartersToTry(reading.quarterTurns, named, lean));
    // A detection unsure of a page upright or head down that still reads
    // as noise, whose rows do not clearly run across: the quarters are read
    // where the first lines lean. Print of dots reads as noise whichever
    // way it is read, and its rows tell it upright.
    if (!readWell && !lean && run != ReceiptPageReading::RowsRun::across && named &&
        named->confidence > 0 && !ReceiptPageReading::otherQuarter(named->quarters) &&
        named->confidence < ReceiptPageReading::sureTurnConfidence)
      if (const std::optional<int> leant = firstLinesLean())
        readAtQuarters(
            ReceiptPageReading::quartersToTry(reading.quarterTurns, std::nullopt, leant));
  }

  // Dots read better as printed where they stand: the later readings see
  // them so too.
  if (thickened && !thickStood && reading.quarterTurns == thickTriedAt) {
    thickened = false;
    recognizer.thickenStrokes(false);
  }

  // A page that reads as noise may be print of separate dots its ink did
  // not show: it is read with its strokes thickened, unless it was already
  // at this quarter or reads so.
  if (!thickened && thickTriedAt != reading.quarterTurns &&
      ReceiptPageReading::mayBeDotted(reading.lines, read) &&
      fits(Cost::thickenedReading, noiseRoom))
    readThickened(read, false);

  // Other readings of a page that adds up could not change what it proposes;
  // one that does not is read again with them, the costliest later step,
  // when the reread of its rows fits after it.
  // A reading stopped short keeps what the earlier one read.
  if (!read.addsUp && fits(Cost::dictionaryReading + Cost::reread)) {
    std::vector<RecognizedTextLine> withAlternatives;
    work.add(Cost::dictionaryReading);
    if (tried("page reading with alternatives",
              [&] {
                withAlternatives =
                    recognizer.recognize(picture, reading.quarterTurns, Alternatives::dictionary);
              }) &&
        !time.passed()) {
      reading.lines = std::move(withAlternatives);
      read = ReceiptPageReading::quality(reading.lines, currency);
    }
  }

  // Lines that make their total lost no price: nothing is reread or mended.
  if (!read.addsUp) {
    // As many of the rows are reread, in their order, as the budget holds.
    std::vector<TextBox> regions = fits(Cost::reread)
                                       ? ReceiptRereading::regions(reading.lines, currency)
                                       : std::vector<TextBox>{};
    regions.resize(work.rowsToReread(regions.size()));
    std::vector<RecognizedTextLine> reread;
    if (!regions.empty()) {
      work.add(Cost::rereadRow * static_cast<ReceiptPageReading::Work>(regions.size()));
      if (tried("page reread",
                [&] { reread = recognizer.reread(picture, regions, reading.quarterTurns); }))
        reading.lines = ReceiptPageReading::withReread(reading.lines, reread, currency);
    }
    // One row still without its price may show the missing amount's digits.
    reading.lines = ReceiptPageReading::withMissingPrice(reading.lines, currency);
  }

  reading.proposal = ReceiptScanner::propose(reading.lines, currency);
  if (time.passed()) {
    reading.proposal.readShort = true;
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
    const auto fromText = [&] { return Reading{*text, ReceiptScanner::propose(*text, currency)}; };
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
