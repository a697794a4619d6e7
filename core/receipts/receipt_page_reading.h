// How a receipt page is read: whether the picture is read turned as well,
// which of two readings of it stands, and what a second reading of the rows
// that lost their price adds. The recognizer only reads; these decide.
//
// Every function is pure and never throws.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/money/currency_code.h"
#include "core/receipts/recognized_text.h"

namespace coffer::ReceiptPageReading {

// What the orientation detection proposes: the clockwise quarter turns
// (0...3) that bring the picture upright and how sure it is, on the
// engine's own scale (about 1 is a guess, 10 is sure).
struct TurnGuess {
  int quarters = 0;
  double confidence = 0;

  friend bool operator==(const TurnGuess&, const TurnGuess&) = default;
};

// How well a reading reads as a receipt; a better reading compares greater.
struct Quality {
  // A total that the item lines add up to, in lines read surer on average
  // than chanceConfidence where they carry a confidence.
  bool addsUp = false;
  bool hasTotal = false;
  // Item lines, a total and a date found, weighed together.
  std::int64_t found = 0;
  // The lines' mean confidence, thousandths.
  std::int64_t confidence = 0;

  friend auto operator<=>(const Quality&, const Quality&) = default;
};

// Lines read this unsure on average add up only by chance: a few figures
// of a page read at the wrong quarter may meet.
inline constexpr std::int64_t chanceConfidence = 300;

Quality quality(const std::vector<RecognizedTextLine>& lines, const CurrencyCode& currency);

// A guess this sure turns a page whose upright reading has no total, even
// when the turned reading is no better.
inline constexpr double sureTurnConfidence = 6.0;

// Whether a page read as it lies may stand turned: its reading does not add
// up and found no total. A turned page reads as noise; one that shows its
// total stands upright, whatever else it lost.
bool mayBeTurned(const Quality& asItLies);

// The turn to read as well: the guessed one, when the upright reading does
// not add up; nothing for a page read well upright or no turn guessed.
std::optional<int> turnToTry(const Quality& upright, const TurnGuess& guess);

// The quarter read next when the guessed quarter turn did not add up
// either: the other quarter (a guess of one quarter is often three, and the
// other way round); nothing after a half turn or none.
std::optional<int> otherQuarter(int triedQuarters);

// Lines read this unsure, on average, make a page that reads as noise.
inline constexpr std::int64_t noiseConfidence = 600;

// Whether a reading reads as noise (a page read at the wrong quarter, or
// print the engine cannot make out as it is): it does not add up, and its
// lines that carry a confidence are unsure on average.
bool readsAsNoise(const std::vector<RecognizedTextLine>& lines, const Quality& quality);

// Whether a reading found nothing: no total, and no line it could weigh (a
// page read at the wrong quarter may give nothing at all).
bool readsNothing(const std::vector<RecognizedTextLine>& lines, const Quality& quality);

// Whether a reading may be of print the engine cannot make out as it is
// (the dots of a dot-matrix till): it reads as noise.
bool mayBeDotted(const std::vector<RecognizedTextLine>& lines, const Quality& quality);

// How often the ink of a picture repeats a short way off: of its dark
// pixels (`ink`), how many have a dark pixel k pixels to their right
// (`across[k]`) and k pixels below them (`down[k]`), k from 1 to
// inkRepeatsReach (index 0 unused).
inline constexpr std::size_t inkRepeatsReach = 12;

struct InkRepeats {
  std::int64_t ink = 0;
  std::array<std::int64_t, inkRepeatsReach + 1> across{};
  std::array<std::int64_t, inkRepeatsReach + 1> down{};

  friend bool operator==(const InkRepeats&, const InkRepeats&) = default;
};

// Fewer dark pixels than this tell nothing of how the print is made.
inline constexpr std::int64_t dotsInkEnough = 1000;

// The pitch (2 to 6 pixels) of print made of separate dots on a regular
// grid, as a dot-matrix head strikes it: across and down alike, the ink
// repeats more often at that distance than a pixel nearer or farther, and
// more at twice it than a pixel nearer, each by a thirty-second of the
// ink. Solid strokes repeat less the farther off; nothing for them.
std::optional<int> dotPitch(const std::optional<InkRepeats>& repeats);

// How a picture's text rows run, by the evidence of its strokes (how much
// stronger rows across it stand out than rows up and down it): across, as
// on a page upright or head down; up and down, as on a page turned a
// quarter; or neither clearly, when only the orientation detection tells.
enum class RowsRun { across, upAndDown, unclear };

// Evidence this strong one way over the other tells how the rows run.
inline constexpr double rowsClearly = 1.3;

RowsRun rowsRun(std::optional<double> acrossOverUpAndDown);

// The small marks (points, commas) beside the text rows of a picture as
// it is turned: how many sit low in their row, as the separators of
// amounts do on a page the right way up, and how many sit high.
struct RowMarks {
  std::int64_t low = 0;
  std::int64_t high = 0;

  friend bool operator==(const RowMarks&, const RowMarks&) = default;
};

enum class MarksShow { upright, headDown, unclear };

// At least this many marks, four in five of them (by their balance) one
// way, tell which way up the page stands.
inline constexpr std::int64_t marksEnough = 8;

MarksShow marksShow(const std::optional<RowMarks>& marks);

// As marksShow, with nine in ten of them (by their balance) one way: marks
// that tell a page's way up against rows that seem to run otherwise.
MarksShow marksShowSurely(const std::optional<RowMarks>& marks);

// The quarter (0...3) a page stands upright at by the marks beside its rows
// as it lies (`asItLies`) and turned a quarter clockwise (`turned`), given
// how its rows run: across, the marks as it lies, else the turned ones
// when they show it surely; up and down, the turned ones; unclear, the
// ones that show it, or of two that do the one more one-sided (neither on a
// tie). Nothing when the marks do not show it.
std::optional<int> quarterByMarks(RowsRun run, const std::optional<RowMarks>& asItLies,
                                  const std::optional<RowMarks>& turned);

// At least this many marks beside the rows turned a quarter, three in five
// of them one way, lean a page to a quarter.
inline constexpr std::int64_t marksLeanEnough = 4;

// The quarter (1 or 3) the marks beside the rows of a page turned a quarter
// clockwise lean to: 1 where more sit low, 3 where more sit high; nothing
// when they are too few or balanced.
std::optional<int> quarterMarksLeanTo(const std::optional<RowMarks>& turned);

// The quarters read, in turn, for a page that reads as noise at `current`:
// the quarter the orientation detection names and the other quarter, when
// it is sure (sureTurnConfidence) or the marks lean nowhere; else the
// quarter the marks lean to and the other one. `current` is left out.
std::vector<int> quartersToTry(int current, const std::optional<TurnGuess>& named,
                               std::optional<int> lean);

// The lines' mean confidence (thousandths); nothing when none carries one.
std::optional<std::int64_t> meanConfidence(const std::vector<RecognizedTextLine>& lines);

// First lines read this sure on average show the page the right way up.
inline constexpr std::int64_t firstLinesSure = 800;

// Whether the first lines read at a turn are read surely enough to take
// the turn without reading them at the other one.
bool firstLinesReadSurely(const std::vector<RecognizedTextLine>& firstLines);

// The quarter a page whose rows run up and down is read at: of the first
// lines read at `first` and, when those were not read surely, at the other
// quarter, the ones read surer (the first on a tie or when the other was not
// read).
int quarterByFirstLines(int first, const std::vector<RecognizedTextLine>& atFirst,
                        const std::optional<std::vector<RecognizedTextLine>>& atOther);

// Whether a page that shows a total but reads as noise should have its
// first lines read head down: its reading does not add up and its lines are
// unsure on average.
bool mayStandOnItsHead(const Quality& asItLies);

// How much surer head-down first lines must read than the page as it lies.
inline constexpr std::int64_t headDownMargin = 200;

// Whether the first lines read head down show a page standing on its head:
// at least two of them, read surer by the margin than the page as it lies.
bool readsHeadDown(const Quality& asItLies, const std::vector<RecognizedTextLine>& headDown);

// Whether first lines read at another turn show the page stands so: at
// least two of them, read surer by the margin than the page as it lies.
bool firstLinesReadBetter(const Quality& asItLies,
                          const std::vector<RecognizedTextLine>& firstLines);

// Whether the turned reading replaces the upright one: it reads better, or
// the guess is sure, the upright reading found no total and the turned one
// is no worse.
bool prefersTurned(const Quality& upright, const Quality& turned, const TurnGuess& guess);

// The page's lines followed by the reread lines that bring the lines' sum
// closer to the printed total (none otherwise); the first reading's lines
// are never changed.
std::vector<RecognizedTextLine> withReread(const std::vector<RecognizedTextLine>& lines,
                                           const std::vector<RecognizedTextLine>& reread,
                                           const CurrencyCode& currency);

// One row left without its price where the lines fall short of the total:
// when that row shows the missing amount's digits without their separator
// («LECHE 320» short of 3,20), the lines followed by that price standing in
// the row, and only when the lines then make the total; otherwise the
// lines as they are.
std::vector<RecognizedTextLine> withMissingPrice(const std::vector<RecognizedTextLine>& lines,
                                                 const CurrencyCode& currency);

// The work of a page's reading is counted, not timed, so that a page reads
// the same on any machine at any load: each step at its nominal cost, in
// hundredths of a whole reading of the page.
using Work = std::int64_t;

// The later steps of a page's reading (turned, thickened, with alternatives,
// reread) run while the work counted since the page's start, theirs
// included, stays within this many: a page that does not read well at once
// costs a few readings at most.
inline constexpr Work laterStepsAllowance = 250;
// A page that reads as noise at the quarter it was read at may spend this
// much: the orientation detection (or the first lines at both quarters)
// and the two quarters it leaves, and its strokes thickened, before it is
// given up.
inline constexpr Work noiseStepsAllowance = 550;

struct StepCost {
  // A whole reading of the page at any quarter, the first one included, or
  // as printed with other strokes.
  static constexpr Work wholeReading = 100;
  // Thickened strokes read faster than the dots they join.
  static constexpr Work thickenedReading = 70;
  // The orientation detection.
  static constexpr Work detection = 80;
  // The first lines of the page.
  static constexpr Work firstLines = 30;
  // The engine with dictionary over the whole page.
  static constexpr Work dictionaryReading = 150;
  // How the rows run, or the marks beside them, at one turn (the page
  // prepared at that turn included).
  static constexpr Work pageAnalysis = 3;
  // The least left for a reread of rows.
  static constexpr Work reread = 20;
  // One row reread, cut out and enlarged, by both engines.
  static constexpr Work rereadRow = 50;
};

// Whether a step costing `cost` fits after the work `counted` within the
// allowance.
bool stepFits(Work counted, Work cost, Work allowance = laterStepsAllowance);

// How many of `rows` rows to reread, in their order, fit after the work
// `counted` within laterStepsAllowance: none when not even the least reread
// fits, else at least one.
std::size_t rowsToReread(Work counted, std::size_t rows);

}  // namespace coffer::ReceiptPageReading
