// Reading a receipt page picture into a proposal. The recognizer reads; the
// receipt model decides (core/receipts/receipt_page_reading.h): a picture
// lying across whose text rows run up and down is read first at the quarter
// the marks beside its rows show (amounts' separators sit low), else at the
// one whose first lines read surer; one whose rows run across is read as a
// tall one; only one whose rows do not tell asks the orientation detection
// and is read first at the quarter it guesses. A tall or square picture whose
// rows run up and down (a receipt lying sideways on a larger ground) is read
// first at the quarter its marks turned a quarter show, and read as a tall
// one when they do not show it. A page whose marks show it head down is read
// so first, and one whose rows and marks do not show it upright is read first
// at the quarter its marks turned a quarter show. A turn read first stands
// when it adds up, or, at the quarter the marks show, when it shows a total
// and does not read as noise; otherwise the page is read as it lies; a reading that
// neither adds up nor shows a total, or reads as noise while its first lines
// read well head down, is read head down, which stands when it adds up, and
// else read turned as the orientation detection guesses, and the turned
// reading stands only when it reads better; a guessed quarter that does not
// add up either has the other quarter read too; a reading still noise at the
// quarter chosen (its rows and marks misled or told nothing, a tall picture
// too), unless its marks showed that quarter, has the orientation detection
// asked (on the page prepared, upright) and the quarter it names read, then
// the other quarter while that is noise too, within a larger allowance
// (ReceiptPageReading::noiseStepsAllowance); a reading that reads as noise
// is read again with its strokes thickened (dot-matrix print), which stands
// when it reads better; a reading that still does not add up is read again
// with its lines' other readings (the engine with dictionary alone, the
// page's own reading standing), then the rows that lost their price are read
// again; one row still without its price takes the missing amount when it
// shows that amount's digits; and the scanner proposes. The steps after the
// first whole reading run only while the work counted since the page's
// start, each step at its nominal cost in whole readings
// (ReceiptPageReading::StepCost), fits in a few readings
// (ReceiptPageReading::laterStepsAllowance), so that a page reads the same
// at any load: the turns leave room for the thickened reading of a page that
// may be dotted print (short of it, its first lines read head down choose),
// the reading with other readings runs only with room for the reread after
// it, and the reread reads as many of its rows as that leaves room for.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/money/currency_code.h"
#include "core/receipts/receipt_scanner.h"
#include "core/receipts/receipt_sides.h"
#include "core/receipts/recognized_text.h"
#include "platform/receipt_text_recognizer.h"

namespace coffer::ReceiptPages {

struct Reading {
  std::vector<RecognizedTextLine> lines;
  ReceiptProposal proposal;
  // Clockwise quarter turns the picture was read at.
  int quarterTurns = 0;
  // The page ran into its time bound (an engine that did not return in
  // time): the reading stopped with what it had, and its proposal, read
  // short, doubts each field it gives.
  bool stoppedInTime() const { return proposal.readShort; }
  // The receipts of a picture holding more than one side by side or one
  // above the other (side_by_side.h): nothing was read, and which one is
  // read is asked.
  std::vector<ReceiptSides::Side> sides;
};

// How long a page is read at most: the last guard against an engine that
// does not return, far above what any page of ordinary size costs on a slow
// machine under load. The reading's steps are budgeted in counted work.
inline constexpr std::chrono::milliseconds pageTimeBound{120'000};

// One page picture; one holding several receipts (the recognizer's
// `sides`, on the decode its readings start from) gives their sides and
// nothing read. A first reading that fails throws what the recognizer
// throws; a failing orientation detection, turned reading or reread keeps
// what was read before and is logged. No step starts after four fifths of
// `bound` and a running one is stopped there, which leaves the rest of it
// for gathering what was read.
Reading readPicture(ReceiptTextRecognizer& recognizer, std::span<const std::uint8_t> picture,
                    const CurrencyCode& currency, std::chrono::milliseconds bound = pageTimeBound);

// One receipt's page, read as readPicture reads it, without asking whether
// it holds several (one side already cut from such a picture).
Reading readReceipt(ReceiptTextRecognizer& recognizer, std::span<const std::uint8_t> picture,
                    const CurrencyCode& currency, std::chrono::milliseconds bound = pageTimeBound);

struct DocumentReading {
  // The pages read, in order.
  std::vector<Reading> pages;
  // The pages' proposals combined.
  ReceiptProposal proposal;
  // The document's pages: more than were read when it is longer than the
  // pages a document is read to (pdfPageImagesMax) or a page could not be
  // drawn.
  std::size_t pageCount = 0;

  bool readWhole() const { return pages.size() >= pageCount; }
};

// The first pages of a PDF document (pdfPageImagesMax). A page whose own
// text layer adds up is read from it; any other page is read as a picture,
// and its text layer stands instead when it reads at least as well.
// A document not read whole proposes its total as uncertain: the printed
// total may stand on a page not read. Throws PdfError for a document that
// cannot be opened and what readPicture throws. Each page read as a picture
// has its own `bound`.
DocumentReading readPdf(ReceiptTextRecognizer& recognizer, std::span<const std::uint8_t> pdf,
                        const CurrencyCode& currency,
                        std::chrono::milliseconds bound = pageTimeBound);

}  // namespace coffer::ReceiptPages
