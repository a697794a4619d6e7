/*
 * Checks the decisions made while a photographed page is read: which reading is better, whether
 * the page lies turned or upside down, and whether another step fits the budget. Quality ranks a
 * reading by whether its amounts add up, and decides if a turn is worth trying at all. The
 * evidence for a turn comes from how the rows run, from marks beside the rows and from the
 * confidence of the first lines. Turns are given as quarters from 0 to 3. Many cases sit right at
 * a limit or hold impossible input such as negative counts, which must give no decision.
 */
#include "core/receipts/receipt_page_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace coffer {
namespace receipt_page_reading_test {
namespace {

using ReceiptPageReading::Quality;

std::vector<RecognizedTextLine> page(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::vector<RecognizedTextLine> lines;
  std::int64_t top = 50;
  for (const auto& [text, price] : rows) {
    // Texts are read at 900 and prices at 700, so a mean shows how many boxes of either kind went
    // into it.
    lines.push_back(RecognizedTextLine::withBox(text, {100, top, 300, 20}, 900));
    if (!price.empty())
      lines.push_back(RecognizedTextLine::withBox(price, {830, top, 70, 20}, 700));
    // Rows are 40 apart and 20 high, so neighbouring rows do not merge.
    top += 40;
  }
  return lines;
}

TEST(ReceiptPageReading, LaterStepsFitWithinAFewReadingsOfCountedWork) {
  using ReceiptPageReading::StepCost;
  using ReceiptPageReading::Work;
  struct Case {
    Work counted, cost;
    bool fits;
  };
  // The budget used here is 250 and includes its end: 100 + 150 fits, 100 + 151 does not. A step
  // that costs nothing still fits at 250 but not at 251.
  const std::vector<Case> cases = {
      {100, 150, true},
      {100, 151, false},
      {230, 20, true},
      {250, 0, true},
      // Spent, or a count that cannot be: nothing more fits.
      {251, 0, false},
      {-1, 10, false},
      {0, -1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReceiptPageReading::stepFits(c.counted, c.cost), c.fits)
        << c.counted << " " << c.cost;
  // A larger allowance can be passed in; the same call with the default one would fail, as 400
  // alone exceeds it.
  EXPECT_TRUE(ReceiptPageReading::stepFits(400, 150, ReceiptPageReading::noiseStepsAllowance));

  // Rows reread: as many as the budget left holds, at least one once the
  // least reread fits, none before.
  const Work fitsFour = ReceiptPageReading::laterStepsAllowance - 4 * StepCost::rereadRow;
  EXPECT_EQ(ReceiptPageReading::rowsToReread(fitsFour, 12), 4u);
  // The number of rows there are caps the answer, even though the budget would hold four.
  EXPECT_EQ(ReceiptPageReading::rowsToReread(fitsFour, 3), 3u);
  EXPECT_EQ(ReceiptPageReading::rowsToReread(0, 0), 0u);
  // Leaves exactly the cost of one reread. One unit more of counted work, as in the last check,
  // brings the answer down to none.
  const Work leastLeft = ReceiptPageReading::laterStepsAllowance - StepCost::reread;
  EXPECT_GE(ReceiptPageReading::rowsToReread(leastLeft, 12), 1u);
  EXPECT_EQ(ReceiptPageReading::rowsToReread(leastLeft + 1, 12), 0u);
}

TEST(ReceiptPageReading, QualityRanksReadingsThatAddUpFirst) {
  const auto eur = CurrencyCode::eur();
  // 10,00 + 2,50 = 12,50, so the items agree with the printed total.
  const Quality complete = ReceiptPageReading::quality(page({{"SOL", ""},
                                                             {"12/03/2024", ""},
                                                             {"PAN", "10,00"},
                                                             {"LECHE", "2,50"},
                                                             {"TOTAL", "12,50"}}),
                                                       eur);
  // LECHE has lost its price, so the items come to 10,00 against 12,50. The total itself is still
  // found, which keeps this reading above the garbage one.
  const Quality lostPrice = ReceiptPageReading::quality(
      page({{"SOL", ""}, {"PAN", "10,00"}, {"LECHE", ""}, {"TOTAL", "12,50"}}), eur);
  const Quality garbage = ReceiptPageReading::quality(page({{"00'Zl lV1O1", ""}}), eur);
  EXPECT_TRUE(complete.addsUp);
  EXPECT_FALSE(lostPrice.addsUp);
  EXPECT_TRUE(lostPrice.hasTotal);
  EXPECT_FALSE(garbage.hasTotal);
  EXPECT_GT(complete, lostPrice);
  EXPECT_GT(lostPrice, garbage);
  // Five texts at 900 and three prices at 700 make 6600 / 8 = 825; the mean is taken over boxes,
  // not rows.
  EXPECT_EQ(complete.confidence, (5 * 900 + 3 * 700) / 8);
  // No lines must give the default quality rather than a division by zero.
  EXPECT_EQ(ReceiptPageReading::quality({}, eur), Quality{});
}

TEST(ReceiptPageReading, TurnsToTryAreQuartersOfAPageThatDoesNotAddUp) {
  // The first two values say whether the page adds up and has a total; the last is its confidence.
  const Quality poor{false, true, 5, 800};
  EXPECT_EQ(ReceiptPageReading::turnToTry(poor, {2, 0.5}), 2);
  // Quarters wrap at four, also from below: 6 becomes 2, and -1 becomes 3.
  EXPECT_EQ(ReceiptPageReading::turnToTry(poor, {6, 0.5}), 2);
  EXPECT_EQ(ReceiptPageReading::turnToTry(poor, {-1, 0.5}), 3);
  // Four quarters are a full turn, so there is nothing to try, however strong the guess.
  EXPECT_EQ(ReceiptPageReading::turnToTry(poor, {4, 9.0}), std::nullopt);
  // A page that adds up is left alone even when the guess for a turn is strong.
  EXPECT_EQ(ReceiptPageReading::turnToTry({true, true, 9, 900}, {2, 20.0}), std::nullopt);
  // Only a page that found no total may stand turned.
  EXPECT_FALSE(ReceiptPageReading::mayBeTurned(poor));
  EXPECT_FALSE(ReceiptPageReading::mayBeTurned({true, true, 9, 900}));
  // No total was found, so the direction is still open.
  EXPECT_TRUE(ReceiptPageReading::mayBeTurned({false, false, 2, 300}));
}

// Lines read at one confidence each.
std::vector<RecognizedTextLine> readAt(const std::vector<std::int64_t>& confidences) {
  // Text and box are the same for all the lines, so results differ by the number of lines and
  // their confidence alone.
  std::vector<RecognizedTextLine> lines;
  for (const std::int64_t c : confidences)
    lines.push_back(RecognizedTextLine::withBox("SOL", {100, 50, 300, 20}, c));
  return lines;
}

TEST(ReceiptPageReading, RowsTellHowAPageLiesOnlyWhenClearlyOneWay) {
  using ReceiptPageReading::RowsRun;
  // The evidence is a ratio, and the limit holds in both directions with its end included:
  // rowsClearly means across and its reciprocal up and down. A missing, zero, negative, NaN or
  // infinite ratio must end as unclear instead of slipping through a comparison.
  const std::vector<std::pair<std::optional<double>, RowsRun>> cases = {
      {2.5, RowsRun::across},           {ReceiptPageReading::rowsClearly, RowsRun::across},
      {0.5, RowsRun::upAndDown},        {1.0 / ReceiptPageReading::rowsClearly, RowsRun::upAndDown},
      {1.0, RowsRun::unclear},          {1.2, RowsRun::unclear},
      {0.8, RowsRun::unclear},          {std::nullopt, RowsRun::unclear},
      {0.0, RowsRun::unclear},          {-3.0, RowsRun::unclear},
      {std::nan(""), RowsRun::unclear}, {HUGE_VAL, RowsRun::unclear},
  };
  for (const auto& [evidence, run] : cases)
    EXPECT_EQ(ReceiptPageReading::rowsRun(evidence), run) << evidence.value_or(-1);
}

// The repeats of `ink` dark pixels (16,000: a margin of 500) at 1 to 12
// pixels, given in thousandths of the ink.
ReceiptPageReading::InkRepeats repeatsOf(const std::vector<std::int64_t>& across,
                                         const std::vector<std::int64_t>& down,
                                         std::int64_t ink = 16000) {
  ReceiptPageReading::InkRepeats repeats;
  repeats.ink = ink;
  // k is a distance in pixels and counts from 1, while the vectors start at 0, hence the k - 1.
  // Distances beyond the given values get 0. With 16000 ink, 490 thousandths become 7840 pixels.
  for (std::size_t k = 1; k <= ReceiptPageReading::inkRepeatsReach; ++k) {
    repeats.across[k] = k <= across.size() ? across[k - 1] * ink / 1000 : 0;
    repeats.down[k] = k <= down.size() ? down[k - 1] * ink / 1000 : 0;
  }
  return repeats;
}

// Even repeats rising at 3 and 6 pixels, across and down, by `rise` pixels.
ReceiptPageReading::InkRepeats risingBy(std::int64_t rise) {
  // A flat 300 thousandths, 4800 pixels at every distance, so nothing rises except what is added
  // below.
  ReceiptPageReading::InkRepeats repeats =
      repeatsOf(std::vector<std::int64_t>(12, 300), std::vector<std::int64_t>(12, 300));
  // Both 3 and 6 are raised because a pitch must show again at twice its distance.
  for (const std::size_t k : {3u, 6u}) {
    repeats.across[k] += rise;
    repeats.down[k] += rise;
  }
  return repeats;
}

TEST(ReceiptPageReading, DotsOnOneGridAcrossAndDownShowTheirPitch) {
  // As measured: dots struck on a 3-pixel grid, and solid print.
  const std::vector<std::int64_t> dots3 = {490, 380, 460, 250, 230, 350,
                                           210, 200, 260, 190, 180, 200};
  // Here 4 and 8 stand out from their neighbours just as 2 and 4 do, yet the pitch expected below
  // is 2, the smallest.
  const std::vector<std::int64_t> dots2 = {0, 500, 0, 450, 0, 400, 0, 350, 0, 300, 0, 250};
  // Falls off with distance. The small step at 6, from 220 to 230, is 160 pixels and stays under
  // the margin of 500.
  const std::vector<std::int64_t> solid = {710, 420, 280, 240, 220, 230,
                                           230, 220, 210, 200, 200, 190};
  // A pitch without its repeat at twice the pitch.
  const std::vector<std::int64_t> once = {490, 380, 460, 250, 240, 230,
                                          210, 200, 190, 190, 180, 170};
  using Repeats = std::optional<ReceiptPageReading::InkRepeats>;
  // The spoiled counts are at 7 and 12, away from the 3 and 6 that show the pitch. They still void
  // the whole measurement, since a repeat can be neither more than the ink nor less than zero.
  ReceiptPageReading::InkRepeats overCounted = repeatsOf(dots3, dots3);
  overCounted.down[7] = overCounted.ink + 1;
  ReceiptPageReading::InkRepeats negative = repeatsOf(dots3, dots3);
  negative.across[12] = -1;
  // Across and down must agree on one pitch, so dots in one direction, or 3 across with 2 down,
  // give none. For the 3-pixel dots, 460 at 3 is 80 thousandths above its higher neighbour, which
  // is 1280 pixels and well over the margin. A rise of exactly 500 counts, 499 does not.
  const std::vector<std::tuple<const char*, Repeats, std::optional<int>>> cases = {
      {"3-pixel dots", repeatsOf(dots3, dots3), 3},
      {"2-pixel dots", repeatsOf(dots2, dots2), 2},
      {"solid print", repeatsOf(solid, solid), std::nullopt},
      {"dots across only", repeatsOf(dots3, solid), std::nullopt},
      {"dots down only", repeatsOf(solid, dots3), std::nullopt},
      {"two grids", repeatsOf(dots3, dots2), std::nullopt},
      {"rising by the margin", risingBy(500), 3},
      {"short of the margin", risingBy(499), std::nullopt},
      {"no repeat at twice the pitch", repeatsOf(once, once), std::nullopt},
      {"too little ink", repeatsOf(dots3, dots3, ReceiptPageReading::dotsInkEnough - 1),
       std::nullopt},
      {"a count beyond the ink", overCounted, std::nullopt},
      {"a count below nothing", negative, std::nullopt},
      {"nothing measured", std::nullopt, std::nullopt},
  };
  for (const auto& [name, repeats, pitch] : cases)
    EXPECT_EQ(ReceiptPageReading::dotPitch(repeats), pitch) << name;
}

TEST(ReceiptPageReading, MarksBesideTheRowsTellWhichWayUpWhenEnoughAgree) {
  using ReceiptPageReading::MarksShow;
  using ReceiptPageReading::RowMarks;
  // Marks mostly low mean upright, mostly high mean head down. 8 of 10 is enough, 7 of 10 is not,
  // and 5 or 7 marks are too few even when they all agree. INT64_MAX checks that the share is
  // worked out without overflow.
  const std::vector<std::pair<std::optional<RowMarks>, MarksShow>> cases = {
      {RowMarks{20, 1}, MarksShow::upright},        {RowMarks{8, 2}, MarksShow::upright},
      {RowMarks{1, 20}, MarksShow::headDown},       {RowMarks{2, 8}, MarksShow::headDown},
      {RowMarks{7, 3}, MarksShow::unclear},         {RowMarks{5, 0}, MarksShow::unclear},
      {RowMarks{0, 7}, MarksShow::unclear},         {RowMarks{}, MarksShow::unclear},
      {RowMarks{-20, 1}, MarksShow::unclear},       {std::nullopt, MarksShow::unclear},
      {RowMarks{INT64_MAX, 0}, MarksShow::upright},
  };
  for (const auto& [marks, shown] : cases)
    EXPECT_EQ(ReceiptPageReading::marksShow(marks), shown)
        << (marks ? marks->low : -1) << "/" << (marks ? marks->high : -1);
}

TEST(ReceiptPageReading, LinesReadAtChanceAddUpByChanceAndLinesUnweighedReadNothing) {
  const auto eur = CurrencyCode::eur();
  auto lines = page({{"PAN", "10,00"}, {"LECHE", "2,50"}, {"TOTAL", "12,50"}});
  // One below the limit: the amounts still match, but a match among lines this weak is not
  // accepted as adding up.
  for (auto& line : lines) line.confidence = ReceiptPageReading::chanceConfidence - 1;
  EXPECT_FALSE(ReceiptPageReading::quality(lines, eur).addsUp);
  EXPECT_TRUE(ReceiptPageReading::quality(lines, eur).hasTotal);
  // The limit itself is enough, and the same lines now add up.
  for (auto& line : lines) line.confidence = ReceiptPageReading::chanceConfidence;
  EXPECT_TRUE(ReceiptPageReading::quality(lines, eur).addsUp);
  EXPECT_FALSE(ReceiptPageReading::readsNothing(lines, ReceiptPageReading::quality(lines, eur)));
  // Lines that carry no confidence read nothing only where they show no total.
  for (auto& line : lines) line.confidence.reset();
  // A missing confidence is not treated as a low one, so the amounts still count.
  EXPECT_TRUE(ReceiptPageReading::quality(lines, eur).addsUp);
  EXPECT_FALSE(ReceiptPageReading::readsNothing(lines, ReceiptPageReading::quality(lines, eur)));
  // With neither a confidence nor a total, nothing speaks for these lines.
  auto noTotal = page({{"SOL", ""}, {"PAN", "10,00"}});
  for (auto& line : noTotal) line.confidence.reset();
  EXPECT_TRUE(ReceiptPageReading::readsNothing(noTotal, ReceiptPageReading::quality(noTotal, eur)));
  EXPECT_TRUE(ReceiptPageReading::readsNothing({}, Quality{}));
}

TEST(ReceiptPageReading, MarksTellTheQuarterByHowTheRowsRun) {
  using ReceiptPageReading::RowMarks;
  using ReceiptPageReading::RowsRun;
  // The marks are counted twice, on the page as it lies and on the page turned a quarter. Upright
  // marks on the turned page mean quarter 1, and head-down ones mean quarter 3.
  struct Case {
    RowsRun run;
    std::optional<RowMarks> asItLies, turned;
    std::optional<int> quarter;
  };
  // For rows across, turned marks of 8/2 would show upright elsewhere but fall short of the
  // stricter 18/2. With unclear rows, 0/20 beats 8/2 and gives 3, while 8/2 against 2/8 is equally
  // one-sided and gives nothing. In the last case the negative count is ignored, so the turned
  // marks decide.
  const std::vector<Case> cases = {
      // Across: the marks as it lies, else turned ones nine in ten one way.
      {RowsRun::across, RowMarks{20, 1}, RowMarks{1, 20}, 0},
      {RowsRun::across, RowMarks{1, 20}, std::nullopt, 2},
      {RowsRun::across, RowMarks{3, 3}, RowMarks{18, 2}, 1},
      {RowsRun::across, std::nullopt, RowMarks{1, 19}, 3},
      {RowsRun::across, RowMarks{3, 3}, RowMarks{8, 2}, std::nullopt},
      // Up and down: the turned marks alone.
      {RowsRun::upAndDown, RowMarks{20, 0}, RowMarks{8, 2}, 1},
      {RowsRun::upAndDown, RowMarks{20, 0}, RowMarks{2, 8}, 3},
      {RowsRun::upAndDown, RowMarks{20, 0}, RowMarks{5, 5}, std::nullopt},
      // Unclear: the one that shows it, of two the more one-sided.
      {RowsRun::unclear, RowMarks{5, 5}, RowMarks{2, 8}, 3},
      {RowsRun::unclear, RowMarks{2, 8}, std::nullopt, 2},
      {RowsRun::unclear, RowMarks{20, 0}, RowMarks{8, 2}, 0},
      {RowsRun::unclear, RowMarks{8, 2}, RowMarks{0, 20}, 3},
      {RowsRun::unclear, RowMarks{8, 2}, RowMarks{2, 8}, std::nullopt},
      {RowsRun::unclear, std::nullopt, std::nullopt, std::nullopt},
      {RowsRun::unclear, RowMarks{-20, 0}, RowMarks{INT64_MAX, 0}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReceiptPageReading::quarterByMarks(c.run, c.asItLies, c.turned), c.quarter)
        << static_cast<int>(c.run) << " " << (c.asItLies ? c.asItLies->low : -1) << "/"
        << (c.asItLies ? c.asItLies->high : -1) << " " << (c.turned ? c.turned->low : -1) << "/"
        << (c.turned ? c.turned->high : -1);
}

TEST(ReceiptPageReading, NoisePagesTryTheNamedOrLeanedQuarterThenTheOther) {
  using ReceiptPageReading::RowMarks;
  using ReceiptPageReading::TurnGuess;
  // A lean asks for less than marksShow does: 3 to 1 is enough here although four marks are too
  // few there. Two marks, or 6 to 5, still say nothing.
  const std::vector<std::pair<std::optional<RowMarks>, std::optional<int>>> leans = {
      {RowMarks{3, 1}, 1},
      {RowMarks{1, 3}, 3},
      {RowMarks{6, 5}, std::nullopt},
      {RowMarks{2, 0}, std::nullopt},
      {RowMarks{-4, 0}, std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& [marks, lean] : leans)
    EXPECT_EQ(ReceiptPageReading::quarterMarksLeanTo(marks), lean)
        << (marks ? marks->low : -1) << "/" << (marks ? marks->high : -1);

  // The limit itself is used in the cases, so they also check that it counts as sure.
  const double sure = ReceiptPageReading::sureTurnConfidence;
  struct Case {
    int current;
    std::optional<TurnGuess> named;
    std::optional<int> lean;
    std::vector<int> quarters;
  };
  // The result is the order of trying. A sure name beats the lean, 1 before 3, but at 0.5 the lean
  // goes first. The quarter the page already has is skipped, and -1 is taken as 3. A sure half
  // turn is tried alone, and a sure full turn leaves nothing to try, as does having no hint at
  // all.
  const std::vector<Case> cases = {
      {0, TurnGuess{1, sure}, 3, {1, 3}},
      {0, TurnGuess{3, 0.5}, std::nullopt, {3, 1}},
      {0, TurnGuess{1, 0.5}, 3, {3, 1}},
      {0, std::nullopt, 1, {1, 3}},
      {1, TurnGuess{1, sure}, std::nullopt, {3}},
      {0, TurnGuess{-1, sure}, std::nullopt, {3, 1}},
      {0, TurnGuess{2, sure}, 1, {2}},
      {0, TurnGuess{4, sure}, 1, {}},
      {0, std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReceiptPageReading::quartersToTry(c.current, c.named, c.lean), c.quarters)
        << c.current << " " << (c.named ? c.named->quarters : -9) << " " << c.lean.value_or(-9);
}

TEST(ReceiptPageReading, FirstLinesChooseTheQuarterAndShowAPageHeadDown) {
  // The means are 875 and about 317, far enough apart to fall on different sides of every limit
  // used below.
  const auto sure = readAt({900, 850});
  const auto unsure = readAt({300, 250, 400});
  EXPECT_TRUE(ReceiptPageReading::firstLinesReadSurely(sure));
  EXPECT_FALSE(ReceiptPageReading::firstLinesReadSurely(unsure));
  EXPECT_FALSE(ReceiptPageReading::firstLinesReadSurely({}));
  // A line without a confidence gives no mean, rather than a mean of zero.
  EXPECT_EQ(ReceiptPageReading::meanConfidence({RecognizedTextLine::withBox("A", {0, 0, 1, 1})}),
            std::nullopt);

  // The other quarter stands only when its first lines read surer.
  EXPECT_EQ(ReceiptPageReading::quarterByFirstLines(1, sure, std::nullopt), 1);
  // The other quarter is the opposite one, so 1 changes to 3 and, in the next check, 3 to 1.
  EXPECT_EQ(ReceiptPageReading::quarterByFirstLines(1, unsure, sure), 3);
  EXPECT_EQ(ReceiptPageReading::quarterByFirstLines(3, unsure, sure), 1);
  EXPECT_EQ(ReceiptPageReading::quarterByFirstLines(1, sure, unsure), 1);
  // Equal means keep the first quarter, and so do two empty readings.
  EXPECT_EQ(ReceiptPageReading::quarterByFirstLines(1, unsure, unsure), 1);
  EXPECT_EQ(ReceiptPageReading::quarterByFirstLines(1, {}, std::vector<RecognizedTextLine>{}), 1);

  // Noise with a total may stand on its head; a sure or sound page may not.
  const Quality noise{false, true, 4, 250};
  // Unlike mayBeTurned, this allows a page that found a total, because its confidence of 250 makes
  // that total doubtful.
  EXPECT_TRUE(ReceiptPageReading::mayStandOnItsHead(noise));
  // The same page read at 900 is believed as it stands.
  EXPECT_FALSE(ReceiptPageReading::mayStandOnItsHead({false, true, 4, 900}));
  EXPECT_FALSE(ReceiptPageReading::mayStandOnItsHead({true, true, 9, 250}));
  // The first lines of the page on its head read at a mean of 875 against 250 for the page as it
  // lies.
  EXPECT_TRUE(ReceiptPageReading::readsHeadDown(noise, sure));
  // One line, or lines barely surer, show nothing.
  EXPECT_FALSE(ReceiptPageReading::readsHeadDown(noise, readAt({950})));
  // A mean of 410 against 250 is higher but still not enough to call the page upside down.
  EXPECT_FALSE(ReceiptPageReading::readsHeadDown(noise, readAt({400, 420})));
  EXPECT_FALSE(ReceiptPageReading::readsHeadDown(noise, {}));
}

}  // namespace
}  // namespace receipt_page_reading_test
}  // namespace coffer
