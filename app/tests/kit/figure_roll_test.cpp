/*
 * Checks the rolling of a money figure twice: as a pure function of two texts and a progress, and
 * as an animation on a real label, with motion and with it reduced.
 */
#include "app/kit/figure_roll.h"

#include <gtest/gtest.h>

#include <QGraphicsEffect>
#include <QSet>

#include "app/kit/kit_label.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace figure_roll_test {
namespace {

TEST(FigureRollTest, DigitsRunForwardFromTheOldFigureToExactlyTheNewOne) {
  struct Case {
    QString from, to;
    double progress;
    QString shown;
  };
  // Each digit runs upwards by its own distance and the part step is dropped. Halfway from 120 to
  // 135 the tens have gone 0.5 of 1 step and stay 2, the units 2.5 of 5 and show 2: 122. From 9 to
  // 8 is 9 steps, so halfway is 4 on from 9, which wraps to 3.
  const Case cases[] = {
      {"€120.00", "€135.00", 0.0, "€120.00"},
      {"€120.00", "€135.00", 0.5, "€122.00"},
      {"€120.00", "€135.00", 1.0, "€135.00"},
      // A smaller figure still rolls forward: 9 runs up through 0 to 8.
      {"€9.00", "€8.00", 0.5, "€3.00"},
      {"€9.00", "€8.00", 1.0, "€8.00"},
      // Aligned from the right; what is not a digit is the new one's.
      {"€99.00", "€100.00", 0.0, "€099.00"},
      // Digits out of hiding run up from 0.
      {"••••", "€12.00", 0.5, "€01.00"},
      {"€12.00", "••••", 0.3, "••••"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::rolledFigure(c.from, c.to, c.progress), c.shown)
        << c.from.toStdString() << " → " << c.to.toStdString() << " at " << c.progress;
  }
}

TEST(FigureRollTest, WithMotionTheLabelRollsToTheNewTextAndReducedItShowsItAtOnce) {
  kit::KitLabel rolled("€135.00", kit::TypeRamp::Step::amountLarge, kit::ColorToken::ink);
  // The label already holds the new text; the call is given the old one to start from, and its
  // last argument reduces motion.
  kit::rollFigure(rolled, "€120.00", false);
  EXPECT_EQ(rolled.text(), QStringLiteral("€120.00"));
  QSet<QString> seen;
  ASSERT_TRUE(testing::spinUntil([&] {
    seen.insert(rolled.text());
    return rolled.text() == QStringLiteral("€135.00");
  }));
  // The set keeps distinct texts, so two of them mean that something besides the final figure was
  // on show.
  EXPECT_GE(seen.size(), 2);

  kit::KitLabel faded("€135.00", kit::TypeRamp::Step::amountLarge, kit::ColorToken::ink);
  kit::rollFigure(faded, "€120.00", true);
  EXPECT_EQ(faded.text(), QStringLiteral("€135.00"));
  EXPECT_NE(faded.graphicsEffect(), nullptr);
  // The fade is a temporary graphics effect, which has to be gone once it ends.
  ASSERT_TRUE(testing::spinUntil([&] { return faded.graphicsEffect() == nullptr; }));
  EXPECT_EQ(faded.text(), QStringLiteral("€135.00"));
}

}  // namespace
}  // namespace figure_roll_test
}  // namespace coffer
