/*
 * The marks are built as painter paths and checked by asking whether chosen points lie inside them
 * and where their bounding boxes fall. Sizes are shares of the smaller side of the given
 * rectangle, so the expected numbers can be worked out by hand. The holes depend on the even-odd
 * fill rule, which the path carries with it.
 */
#include "app/kit/marks.h"

#include <gtest/gtest.h>

namespace marks_test {
namespace {

using namespace coffer::kit;
using Cut = TallyfernMark::Cut;

void expectRectNear(const QRectF& actual, const QRectF& expected, double tolerance = 0.01) {
  EXPECT_NEAR(actual.left(), expected.left(), tolerance);
  EXPECT_NEAR(actual.top(), expected.top(), tolerance);
  EXPECT_NEAR(actual.right(), expected.right(), tolerance);
  EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance);
}

// The limit belongs to the fine cut: 39.9 is still bold and 40 is already fine. A cut that is
// given outright wins at any size, as with bold at 64 and fine at 18.
TEST(MarksTest, TheAutomaticCutTurnsFineAtFortyPoints) {
  struct Case {
    std::optional<Cut> cut;
    double side;
    double band, gap;
  };
  const Case cases[] = {{std::nullopt, 39.9, 0.08, 0.06}, {std::nullopt, 40, 0.028, 0.032},
                        {std::nullopt, 18, 0.08, 0.06},   {std::nullopt, 64, 0.028, 0.032},
                        {Cut::bold, 64, 0.08, 0.06},      {Cut::fine, 18, 0.028, 0.032}};
  for (const Case& c : cases) {
    const auto p = TallyfernMark::proportions(c.cut, c.side);
    EXPECT_DOUBLE_EQ(p.band, c.band) << c.side;
    EXPECT_DOUBLE_EQ(p.gap, c.gap) << c.side;
  }
}

TEST(MarksTest, TheMarkIsASplitDiscWithAnOutlinedDomeUnderTheEvenOddRule) {
  // 64 points, fine: R 25.6, band 1.792, gap 2.048, centred at (32, 32).
  const QPainterPath path = TallyfernMark{}.path(QRectF(0, 0, 64, 64));
  EXPECT_EQ(path.fillRule(), Qt::OddEvenFill);
  // The two halves are pushed apart by half the gap each, 1.024, so the box grows by 2.048 in
  // height but not in width, and its top moves from 6.4 to 5.376.
  expectRectNear(path.boundingRect(), QRectF(6.4, 6.4 - 1.024, 51.2, 51.2 + 2.048));
  // This is the dome's flat edge, 30.976. The band is 1.792 thick, so stepping 0.9 inwards from an
  // edge lands about in its middle.
  const double y1 = 32 - 1.024;
  EXPECT_FALSE(path.contains(QPointF(32, 20)));                // the dome's hole
  EXPECT_TRUE(path.contains(QPointF(32, 6.4 - 1.024 + 0.9)));  // its band over the top
  EXPECT_TRUE(path.contains(QPointF(32, y1 - 0.9)));           // its strip along the flat edge
  EXPECT_FALSE(path.contains(QPointF(32, 32)));                // the gap
  EXPECT_TRUE(path.contains(QPointF(32, 45)));                 // the solid lower half
  QPainterPath winding = path;
  // The same outline filled by the winding rule loses the dome's hole, so whoever copies or
  // combines this path has to keep its fill rule.
  winding.setFillRule(Qt::WindingFill);
  EXPECT_TRUE(winding.contains(QPointF(32, 20)));  // both halves solid
}

TEST(MarksTest, MarksAreCentredOnTheSmallerSideAndSymmetric) {
  const QPainterPath wide = TallyfernMark{Cut::bold}.path(QRectF(0, 0, 100, 60));
  // In a 100 by 60 area the mark uses a side of 60 and starts at x = 20, so it must match the one
  // drawn in this square.
  const QPainterPath square = TallyfernMark{Cut::bold}.path(QRectF(20, 0, 60, 60));
  expectRectNear(wide.boundingRect(), square.boundingRect());
  const QRectF box = wide.boundingRect();
  EXPECT_NEAR(box.center().x(), 50, 0.01);
  // The offset of -0.5 falls within the gap, which is 0.06 of 60, or 3.6 high, so mirrored points
  // are compared there as well as in the halves.
  for (double dy : {-20.0, -10.0, -0.5, 5.0, 15.0}) {
    for (double dx : {3.0, 9.0, 17.0, 23.0}) {
      EXPECT_EQ(wide.contains(QPointF(50 - dx, 30 + dy)), wide.contains(QPointF(50 + dx, 30 + dy)));
    }
  }
  // The same cut at another size is the same mark scaled.
  const QPainterPath big = TallyfernMark{Cut::bold}.path(QRectF(0, 0, 120, 120));
  const QPainterPath small = TallyfernMark{Cut::bold}.path(QRectF(0, 0, 60, 60));
  expectRectNear(big.boundingRect(),
                 QRectF(small.boundingRect().topLeft() * 2, small.boundingRect().size() * 2));
  // A rectangle with no width gives an empty path even when it has a height.
  for (const QRectF& empty : {QRectF(), QRectF(0, 0, 0, 30)}) {
    EXPECT_TRUE(TallyfernMark{}.path(empty).isEmpty());
    EXPECT_TRUE(AssistantMark{}.path(empty).isEmpty());
    EXPECT_TRUE(CalculatorGlyph{}.path(empty).isEmpty());
  }
}

TEST(MarksTest, TheAssistantMarkHasBarsLevelWithItsGap) {
  const QPainterPath path = AssistantMark{}.path(QRectF(0, 0, 100, 100));
  EXPECT_TRUE(path.contains(QPointF(8, 50)));    // left bar
  EXPECT_TRUE(path.contains(QPointF(91, 50)));   // right bar
  EXPECT_FALSE(path.contains(QPointF(17, 50)));  // clear of the discs
  EXPECT_FALSE(path.contains(QPointF(50, 50)));  // the gap
  EXPECT_FALSE(path.contains(QPointF(50, 30)));  // the dome's hole
  EXPECT_TRUE(path.contains(QPointF(50, 19)));   // the dome's band
  EXPECT_TRUE(path.contains(QPointF(50, 70)));   // the solid half
  // The box runs from 3 to 97 across and from 17 to 83 down, so the mark is centred on (50, 50)
  // although it is wider than it is high.
  expectRectNear(path.boundingRect(), QRectF(3, 17, 94, 66));
}

TEST(MarksTest, TheCalculatorIsARimWithADisplayAndNineKeys) {
  const QPainterPath path = CalculatorGlyph{}.path(QRectF(0, 0, 100, 100));
  EXPECT_TRUE(path.contains(QPointF(24, 50)));   // rim
  EXPECT_FALSE(path.contains(QPointF(31, 50)));  // inside the rim
  EXPECT_TRUE(path.contains(QPointF(50, 29)));   // display
  EXPECT_FALSE(path.contains(QPointF(50, 40)));  // between display and keys
  // The key centres are 11 apart in both directions, so x = 44.5 in the last check is halfway
  // between the first two keys of the top row.
  for (double y : {51.0, 62.0, 73.0}) {
    for (double x : {39.0, 50.0, 61.0}) EXPECT_TRUE(path.contains(QPointF(x, y))) << x << "," << y;
  }
  EXPECT_FALSE(path.contains(QPointF(44.5, 51)));  // between two keys
}

}  // namespace
}  // namespace marks_test
