/*
 * Weighs readings of a receipt page against each other and decides which quarter, row or step
 * comes next, without running the recognizer itself. Quality condenses one reading and is compared
 * as a whole; the strokes, marks and first lines of a picture narrow down the quarter; the last
 * functions fill in lost prices and count the work spent. Quarters are clockwise and reduced to
 * 0...3 on entry, so -1 means 3. Missing or negative marks, or a ratio that is not a positive
 * number, give an empty or unclear answer.
 */
#include "core/receipts/receipt_page_reading.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/receipts/receipt_recognition.h"
#include "core/receipts/receipt_scanner.h"

namespace coffer::ReceiptPageReading {

// Four item lines with a total and a date give found = 4 + 3 + 2 = 9. Lines without any confidence
// may still add up, though their confidence is stored as 0. The ordering follows the member order
// of Quality: adding up outranks a total, a total outranks found, and confidence only breaks ties.
Quality quality(const std::vector<RecognizedTextLine>& lines, const CurrencyCode& currency) {
  const ReceiptProposal proposal = ReceiptScanner::propose(lines, currency);
  Quality q;
  const std::optional<std::int64_t> confidence = meanConfidence(lines);
  q.addsUp = proposal.total && !proposal.lines.empty() &&
             proposal.linesTotal(currency).minorUnits == proposal.total->minorUnits &&
             !(confidence && *confidence < chanceConfidence);
  q.hasTotal = proposal.total.has_value();
  q.found = static_cast<std::int64_t>(proposal.lines.size()) + (proposal.total ? 3 : 0) +
            (proposal.date ? 2 : 0);
  q.confidence = confidence.value_or(0);
  return q;
}

bool mayBeTurned(const Quality& asItLies) { return !asItLies.addsUp && !asItLies.hasTotal; }

std::optional<int> turnToTry(const Quality& upright, const TurnGuess& guess) {
  // The remainder keeps the sign of a negative number, hence the added 4: -1 becomes 3.
  const int quarters = ((guess.quarters % 4) + 4) % 4;
  if (quarters == 0 || upright.addsUp) return std::nullopt;
  return quarters;
}

std::optional<int> otherQuarter(int triedQuarters) {
  const int quarters = ((triedQuarters % 4) + 4) % 4;
  if (quarters != 1 && quarters != 3) return std::nullopt;
  return 4 - quarters;
}

// A stored confidence of 0 may mean that no line carried one, so the lines themselves are asked.
// That keeps this apart from readsNothing, which needs every line to be without a confidence.
bool readsAsNoise(const std::vector<RecognizedTextLine>& lines, const Quality& quality) {
  return !quality.addsUp && quality.confidence < noiseConfidence &&
         std::any_of(lines.begin(), lines.end(),
                     [](const RecognizedTextLine& line) { return line.confidence.has_value(); });
}

bool readsNothing(const std::vector<RecognizedTextLine>& lines, const Quality& quality) {
  return !quality.hasTotal &&
         std::none_of(lines.begin(), lines.end(),
                      [](const RecognizedTextLine& line) { return line.confidence.has_value(); });
}

bool mayBeDotted(const std::vector<RecognizedTextLine>& lines, const Quality& quality) {
  return readsAsNoise(lines, quality);
}

namespace {

// The pitch at which `repeats` rise above both neighbours and again at
// twice the pitch, by `margin` each.
std::optional<int> pitchOf(const std::array<std::int64_t, inkRepeatsReach + 1>& repeats,
                           std::int64_t margin) {
  // Starts at 2 because index 0 is unused and the nearer neighbour is read; ends where twice the
  // pitch would pass the array. The smallest fitting pitch wins.
  for (std::size_t pitch = 2; 2 * pitch <= inkRepeatsReach; ++pitch) {
    const auto rises = [&](std::size_t at, std::size_t beside) {
      return repeats[at] - repeats[beside] >= margin;
    };
    if (rises(pitch, pitch - 1) && rises(pitch, pitch + 1) && rises(2 * pitch, 2 * pitch - 1))
      return static_cast<int>(pitch);
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> dotPitch(const std::optional<InkRepeats>& repeats) {
  if (!repeats || repeats->ink < dotsInkEnough) return std::nullopt;
  const auto counted = [&](std::int64_t count) { return count >= 0 && count <= repeats->ink; };
  // A count below zero or above the ink cannot be a share of the dark pixels, so the whole
  // measurement is dropped.
  if (!std::all_of(repeats->across.begin(), repeats->across.end(), counted) ||
      !std::all_of(repeats->down.begin(), repeats->down.end(), counted))
    return std::nullopt;
  // Rounded up: 1000 dark pixels ask for a rise of 32.
  const std::int64_t margin = (repeats->ink + 31) / 32;
  const std::optional<int> across = pitchOf(repeats->across, margin);
  // An empty pitch downward also differs from the one found across, so a pattern repeating in one
  // direction only is refused.
  if (!across || pitchOf(repeats->down, margin) != across) return std::nullopt;
  return across;
}

RowsRun rowsRun(std::optional<double> acrossOverUpAndDown) {
  if (!acrossOverUpAndDown || !std::isfinite(*acrossOverUpAndDown) || !(*acrossOverUpAndDown > 0))
    return RowsRun::unclear;
  if (*acrossOverUpAndDown >= rowsClearly) return RowsRun::across;
  // The same threshold seen from the other side: 0.75 * 1.3 = 0.975 counts as up and down, 0.8 *
  // 1.3 = 1.04 stays unclear.
  if (*acrossOverUpAndDown * rowsClearly <= 1.0) return RowsRun::upAndDown;
  return RowsRun::unclear;
}

// The balance is tested in whole numbers: 8 low and 2 high give 5 * 6 = 30 against 3 * 10 = 30 and
// show upright; 7 and 3 give 20 and stay unclear.
MarksShow marksShow(const std::optional<RowMarks>& marks) {
  if (!marks || marks->low < 0 || marks->high < 0) return MarksShow::unclear;
  const __int128 low = marks->low, high = marks->high;
  if (low + high < marksEnough) return MarksShow::unclear;
  // (low − high) / (low + high) at least 0.6 one way.
  if (5 * (low - high) >= 3 * (low + high)) return MarksShow::upright;
  if (5 * (high - low) >= 3 * (low + high)) return MarksShow::headDown;
  return MarksShow::unclear;
}

// With 9 low and 1 high, 5 * 8 = 40 meets 4 * 10 = 40. At the minimum of eight marks, all must
// agree, since 7 against 1 gives 30 below 32.
MarksShow marksShowSurely(const std::optional<RowMarks>& marks) {
  if (!marks || marks->low < 0 || marks->high < 0) return MarksShow::unclear;
  const __int128 low = marks->low, high = marks->high;
  if (low + high < marksEnough) return MarksShow::unclear;
  // (low − high) / (low + high) at least 0.8 one way.
  if (5 * (low - high) >= 4 * (low + high)) return MarksShow::upright;
  if (5 * (high - low) >= 4 * (low + high)) return MarksShow::headDown;
  return MarksShow::unclear;
}

namespace {

// How one-sided the marks are: |low − high| over their count, compared
// across two sets without division (a over b against c over d).
bool moreOneSided(const RowMarks& a, const RowMarks& b) {
  // Both sets have passed marksShow by now, so their counts are not negative. For 9 and 1 against
  // 16 and 4 the test is 8 * 20 = 160 over 12 * 10 = 120, so the first is more one-sided.
  const __int128 aSpread = a.low > a.high ? a.low - a.high : a.high - a.low;
  const __int128 bSpread = b.low > b.high ? b.low - b.high : b.high - b.low;
  return aSpread * (static_cast<__int128>(b.low) + b.high) >
         bSpread * (static_cast<__int128>(a.low) + a.high);
}

}  // namespace

std::optional<int> quarterByMarks(RowsRun run, const std::optional<RowMarks>& asItLies,
                                  const std::optional<RowMarks>& turned) {
  const MarksShow lying = marksShow(asItLies);
  // Both helpers read anything but upright as head down, so an unclear result must be ruled out
  // before calling them. Head down adds a half turn: 0 becomes 2, and 1 becomes 3.
  const auto atZero = [&] { return std::optional(lying == MarksShow::upright ? 0 : 2); };
  const auto atOne = [](MarksShow shown) {
    return std::optional(shown == MarksShow::upright ? 1 : 3);
  };
  switch (run) {
    case RowsRun::across: {
      if (lying != MarksShow::unclear) return atZero();
      // An answer of 1 or 3 contradicts rows that run across, so the stricter test applies here.
      const MarksShow surely = marksShowSurely(turned);
      if (surely != MarksShow::unclear) return atOne(surely);
      return std::nullopt;
    }
    case RowsRun::upAndDown: {
      const MarksShow shown = marksShow(turned);
      if (shown != MarksShow::unclear) return atOne(shown);
      return std::nullopt;
    }
    case RowsRun::unclear: {
      const MarksShow shown = marksShow(turned);
      if (lying == MarksShow::unclear && shown == MarksShow::unclear) return std::nullopt;
      if (shown == MarksShow::unclear) return atZero();
      if (lying == MarksShow::unclear) return atOne(shown);
      // Both optionals hold marks here, because marksShow calls an empty one unclear.
      if (moreOneSided(*asItLies, *turned)) return atZero();
      if (moreOneSided(*turned, *asItLies)) return atOne(shown);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Three low against two high just suffice: 5 * 1 = 5 meets 5. The minimum count also keeps an
// empty set from passing as 0 >= 0.
std::optional<int> quarterMarksLeanTo(const std::optional<RowMarks>& turned) {
  if (!turned || turned->low < 0 || turned->high < 0) return std::nullopt;
  const __int128 low = turned->low, high = turned->high;
  if (low + high < marksLeanEnough) return std::nullopt;
  // (low − high) / (low + high) at least 0.2 one way.
  if (5 * (low - high) >= low + high) return 1;
  if (5 * (high - low) >= low + high) return 3;
  return std::nullopt;
}

std::vector<int> quartersToTry(int current, const std::optional<TurnGuess>& named,
                               std::optional<int> lean) {
  const auto normal = [](int quarters) { return ((quarters % 4) + 4) % 4; };
  // At current 0 a first choice of 1 gives 1, 3; at current 1 it gives only 3. A half turn has no
  // other quarter and stands alone. With neither a guess nor a lean the list is empty.
  std::optional<int> first;
  if (named && (named->confidence >= sureTurnConfidence || !lean))
    first = normal(named->quarters);
  else if (lean)
    first = normal(*lean);
  std::vector<int> quarters;
  if (!first) return quarters;
  if (*first != normal(current)) quarters.push_back(*first);
  if (const std::optional<int> other = otherQuarter(*first))
    if (*other != normal(current)) quarters.push_back(*other);
  return quarters;
}

// Lines without a confidence are left out rather than counted as 0, and the mean is cut to a whole
// number: 800, 601 and none give 700.
std::optional<std::int64_t> meanConfidence(const std::vector<RecognizedTextLine>& lines) {
  __int128 sum = 0;
  std::int64_t counted = 0;
  for (const RecognizedTextLine& line : lines) {
    if (!line.confidence) continue;
    sum += *line.confidence;
    ++counted;
  }
  if (counted == 0) return std::nullopt;
  return static_cast<std::int64_t>(sum / counted);
}

bool firstLinesReadSurely(const std::vector<RecognizedTextLine>& firstLines) {
  return meanConfidence(firstLines).value_or(0) >= firstLinesSure;
}

int quarterByFirstLines(int first, const std::vector<RecognizedTextLine>& atFirst,
                        const std::optional<std::vector<RecognizedTextLine>>& atOther) {
  const int quarters = ((first % 4) + 4) % 4;
  if (!atOther) return quarters;
  // The fallback of -1 lets lines read at confidence 0 beat lines that carry none.
  const std::int64_t own = meanConfidence(atFirst).value_or(-1);
  const std::int64_t other = meanConfidence(*atOther).value_or(-1);
  return other > own ? (quarters + 2) % 4 : quarters;
}

bool mayStandOnItsHead(const Quality& asItLies) {
  return !asItLies.addsUp && asItLies.confidence < noiseConfidence;
}

bool readsHeadDown(const Quality& asItLies, const std::vector<RecognizedTextLine>& headDown) {
  return firstLinesReadBetter(asItLies, headDown);
}

bool firstLinesReadBetter(const Quality& asItLies,
                          const std::vector<RecognizedTextLine>& firstLines) {
  // Counts lines that carry a confidence, whatever its value; a page at 450 then needs a mean of
  // at least 650.
  const auto counted = std::count_if(firstLines.begin(), firstLines.end(),
                                     [](const RecognizedTextLine& l) { return l.confidence; });
  return counted >= 2 &&
         meanConfidence(firstLines).value_or(0) >= asItLies.confidence + headDownMargin;
}

bool prefersTurned(const Quality& upright, const Quality& turned, const TurnGuess& guess) {
  if (turned > upright) return true;
  // A better turned reading has already returned, so this accepts only an equal one.
  return guess.confidence >= sureTurnConfidence && !upright.hasTotal && !(turned < upright);
}

std::vector<RecognizedTextLine> withReread(const std::vector<RecognizedTextLine>& lines,
                                           const std::vector<RecognizedTextLine>& reread,
                                           const CurrencyCode& currency) {
  std::vector<RecognizedTextLine> out = lines;
  // Adopted indexes point into `reread`; the lines are appended, so positions in the first reading
  // stay valid.
  for (const std::size_t index : ReceiptRereading::adoptedLines(lines, reread, currency))
    if (index < reread.size()) out.push_back(reread[index]);
  return out;
}

namespace {

std::string digitsOf(std::int64_t value) { return std::to_string(value < 0 ? -value : value); }

// The amount as the figure reader reads it: digits with a point before the
// currency's decimals.
std::string printed(std::int64_t minorUnits, const CurrencyCode& currency) {
  const std::int64_t scale = currency.minorUnitScale();
  std::string digits = digitsOf(minorUnits);
  if (scale <= 0) return digits;
  const auto decimals = static_cast<std::size_t>(scale);
  // Pads so that a digit stands before the point: with two decimals, 5 becomes 005 and then 0.05.
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  digits.insert(digits.size() - decimals, ".");
  return digits;
}

bool allDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<RecognizedTextLine> withMissingPrice(const std::vector<RecognizedTextLine>& lines,
                                                 const CurrencyCode& currency) {
  const std::optional<std::int64_t> missing = ReceiptRereading::shortfall(lines, currency);
  // Leaves shortfalls of three digits or more, so a small count such as 12 is not taken for a
  // price.
  if (!missing || *missing < 100) return lines;
  const std::vector<TextBox> regions = ReceiptRereading::regions(lines, currency);
  if (regions.size() != 1) return lines;
  // The region is the row widened by its own height above and below.
  const TextBox& region = regions.front();
  // Takes the middle third of the region: top 300 and height 60 give a row from 320 to 340.
  const std::int64_t rowTop = region.top + region.height / 3;
  const std::int64_t rowBottom = region.top + region.height - region.height / 3;
  const std::string wanted = digitsOf(*missing);
  for (const RecognizedTextLine& line : lines) {
    if (line.box.centerY() < rowTop || line.box.centerY() > rowBottom) continue;
    // The price stands where its digits are, or else in the amount column.
    std::optional<TextBox> at;
    // If several words match, the last one gives the place.
    for (const RecognizedWord& word : line.words)
      if (word.text == wanted) at = word.box;
    if (!at) {
      // Without a matching word box, the line's text is split at spaces; the end of the text
      // closes the last piece, and moving past it ends the loop.
      std::size_t start = 0;
      while (start <= line.text.size()) {
        const std::size_t end = std::min(line.text.find(' ', start), line.text.size());
        if (line.text.substr(start, end - start) == wanted)
          at = TextBox{region.left, rowTop, region.width,
                       std::max<std::int64_t>(rowBottom - rowTop, 1)};
        start = end + 1;
      }
    }
    if (!at || !allDigits(wanted)) continue;
    // Tried on a copy: the price is kept only if the shortfall becomes exactly zero, otherwise the
    // next line in the row is tried.
    std::vector<RecognizedTextLine> out = lines;
    out.push_back(
        RecognizedTextLine::withBox(printed(*missing, currency), *at, line.confidence, {}, {}));
    if (ReceiptRereading::shortfall(out, currency) == std::optional<std::int64_t>(0)) return out;
  }
  return lines;
}

// Subtracts instead of adding, so a large cost cannot overflow the sum. At 150 counted, a cost of
// 100 just fits into 250.
bool stepFits(Work counted, Work cost, Work allowance) {
  return counted >= 0 && cost >= 0 && counted <= allowance && cost <= allowance - counted;
}

// After 100 counted, 150 are left for three rows; after 230, the 20 left still grant one; after
// 231, none. Zero rows return early because clamp needs its lower bound not above its upper one.
std::size_t rowsToReread(Work counted, std::size_t rows) {
  if (rows == 0 || !stepFits(counted, StepCost::reread)) return 0;
  const Work left = laterStepsAllowance - counted;
  const auto fitting = static_cast<std::size_t>(left / StepCost::rereadRow);
  return std::clamp<std::size_t>(fitting, 1, rows);
}

}  // namespace coffer::ReceiptPageReading
