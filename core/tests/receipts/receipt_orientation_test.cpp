/*
 * Checks how the direction of a page is judged from its text lines and how the lines are then
 * turned upright. The turn function lets lines with a quad vote, turned maps points and boxes on a
 * page of 1000 by 1000 units, and upright joins the two: it finds the turn and applies it to the
 * lines, with or without a quad. The helpers make lines whose top edge runs a chosen way, so a
 * test states its votes as four counts.
 */
#include "core/receipts/receipt_orientation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace coffer::ReceiptOrientation {
namespace receipt_orientation_test {
namespace {

// A line whose top edge runs from (x0, y0) to (x1, y1).
RecognizedTextLine running(std::string text, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                           std::int64_t y1) {
  const std::int64_t dx = y1 - y0, dy = x0 - x1;  // the edge turned a quarter: towards the bottom
  const TextQuad quad{
      {x0, y0}, {x1, y1}, {x1 + dx / 10, y1 + dy / 10}, {x0 + dx / 10, y0 + dy / 10}};
  // The quad is what gives a line a direction; lines made with withBox have none and cannot vote.
  return RecognizedTextLine::withQuad(std::move(text), quad);
}

std::vector<RecognizedTextLine> votes(int upright, int up, int down, int upsideDown) {
  std::vector<RecognizedTextLine> lines;
  // y grows downwards, so a line running up goes from y 800 to 200. The lines are added in
  // parameter order, which lets a test know what the first line is.
  for (int i = 0; i < upright; ++i) lines.push_back(running("UPRIGHT", 100, 100, 600, 100));
  for (int i = 0; i < up; ++i) lines.push_back(running("RUNS UP", 100, 800, 100, 200));
  for (int i = 0; i < down; ++i) lines.push_back(running("RUNS DOWN", 800, 100, 800, 700));
  for (int i = 0; i < upsideDown; ++i) lines.push_back(running("UPSIDE", 800, 800, 200, 800));
  return lines;
}

TEST(ReceiptOrientation, TheLongLinesVote) {
  EXPECT_EQ(turn({}), Turn::none);
  EXPECT_EQ(turn(votes(0, 3, 0, 0)), Turn::clockwise);
  EXPECT_EQ(turn(votes(0, 0, 3, 0)), Turn::counterClockwise);
  // A turn needs more than twice the upright votes: 3 against 1 passes, 2 against 1 in the next
  // check does not.
  EXPECT_EQ(turn(votes(1, 0, 0, 3)), Turn::half);
  EXPECT_EQ(turn(votes(1, 0, 0, 2)), Turn::none) << "two is not more than twice one";
  EXPECT_EQ(turn(votes(0, 2, 2, 0)), Turn::clockwise) << "a tie goes to the turn listed first";

  // Short lines and lines without a quad do not vote.
  std::vector<RecognizedTextLine> lines = votes(1, 0, 0, 0);
  // Five votes against one would turn the page if these lines counted. The 12,50 edge is as long
  // as that of RUNS UP, so it is the short text that rules it out.
  for (int i = 0; i < 5; ++i) {
    lines.push_back(running("12,50", 100, 800, 100, 200));
    lines.push_back(RecognizedTextLine::withBox("A LONG LINE WITHOUT A QUAD", {0, 0, 10, 900}));
  }
  EXPECT_EQ(turn(lines), Turn::none);
}

TEST(ReceiptOrientation, PointsAndBoxesTurn) {
  // Clockwise maps (x, y) to (1000 - y, x), and counter-clockwise to (y, 1000 - x).
  EXPECT_EQ(turned(PagePoint{0, 1000}, Turn::clockwise), (PagePoint{0, 0}));
  EXPECT_EQ(turned(PagePoint{100, 200}, Turn::counterClockwise), (PagePoint{200, 900}));
  EXPECT_EQ(turned(turned(PagePoint{123, 456}, Turn::half), Turn::half), (PagePoint{123, 456}));

  const TextBox box{100, 200, 300, 50};
  EXPECT_EQ(turned(box, Turn::none), box);
  EXPECT_EQ(turned(box, Turn::half), (TextBox{600, 750, 300, 50}));
  // A turned box needs its corner from the opposite edge: x is 1000 - (200 + 50) = 750, and width
  // and height change places.
  EXPECT_EQ(turned(box, Turn::clockwise), (TextBox{750, 100, 50, 300}));
  EXPECT_EQ(turned(box, Turn::counterClockwise), (TextBox{200, 600, 50, 300}));

  // Coordinates at the ends of the range stop there instead of wrapping.
  constexpr auto low = std::numeric_limits<std::int64_t>::min();
  constexpr auto high = std::numeric_limits<std::int64_t>::max();
  // 1000 minus the lowest int64 does not fit, so the result is held at the highest value.
  EXPECT_EQ(turned(PagePoint{low, low}, Turn::half), (PagePoint{high, high}));
  const TextBox far = turned(TextBox{high, low, high, high}, Turn::clockwise);
  // The far edges overflow here as well, and a size must not come out negative.
  EXPECT_GE(far.width, 0);
  EXPECT_GE(far.height, 0);
}

TEST(ReceiptOrientation, UprightLinesKeepTheirTextCornerNamesAndWords) {
  // Three lines running up decide for clockwise; the line added below has no vote but must be
  // turned with the rest.
  std::vector<RecognizedTextLine> lines = votes(0, 3, 0, 0);
  RecognizedTextLine plain = RecognizedTextLine::withBox(
      "12,50", {100, 200, 20, 80}, 2000, {{"12,50", {100, 200, 20, 80}}}, {"12.50"});
  lines.push_back(plain);

  const auto upright = ReceiptOrientation::upright(lines);
  ASSERT_EQ(upright.size(), lines.size());
  const RecognizedTextLine& first = upright.front();
  EXPECT_EQ(first.text, "RUNS UP");
  ASSERT_TRUE(first.quad);
  // Its own top-left, at the bottom of the photographed page, is top-left now.
  EXPECT_EQ(first.quad->topLeft, turned(PagePoint{100, 800}, Turn::clockwise));
  // (100, 800) becomes (1000 - 800, 100).
  EXPECT_EQ(first.quad->topLeft, (PagePoint{200, 100}));
  EXPECT_LT(first.quad->topLeft.x, first.quad->topRight.x);
  // The box must be derived from the turned quad, or the two would describe different places.
  EXPECT_EQ(first.box, first.quad->boundingBox());

  const RecognizedTextLine& last = upright.back();
  EXPECT_FALSE(last.quad);
  // Here {100, 200, 20, 80} becomes {720, 100, 80, 20}. The word box turns the same way, so it
  // stays inside its line.
  EXPECT_EQ(last.box, turned(plain.box, Turn::clockwise));
  EXPECT_EQ(last.words.at(0).box, turned(plain.words[0].box, Turn::clockwise));
  EXPECT_EQ(last.alternatives, plain.alternatives);
  // The line was made with 2000, and the confidence ends at the top of the scale.
  EXPECT_EQ(last.confidence, 1000);

  const auto already = votes(2, 0, 0, 0);
  // An upright page comes back equal in every line, so a second pass changes nothing.
  EXPECT_EQ(ReceiptOrientation::upright(already), already);
}

}  // namespace
}  // namespace receipt_orientation_test
}  // namespace coffer::ReceiptOrientation
