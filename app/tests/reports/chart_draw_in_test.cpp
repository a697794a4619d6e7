/*
 * Drives the draw-in wrapper that reveals a chart, first through its pure timing and frame
 * functions, then through a live widget on the event loop. A wrapper gets a stagger index, a
 * replay key, a build callback and the chart it wraps. It reveals the chart either by calling the
 * callback with rising progress or, under reduced motion, by fading the chart's opacity. The theme
 * choice is set before each wrapper is built, since the very first frame already depends on it.
 */
#include "app/reports/chart_draw_in.h"

#include <gtest/gtest.h>

#include <QGraphicsEffect>
#include <vector>

#include "app/kit/theme.h"
#include "app/tests/support/waiting.h"

namespace coffer {
namespace chart_draw_in_test {
namespace {

using kit::ThemeController;

TEST(ChartDrawIn, TimingGrowsAfterItsStaggerOrFadesAtOnce) {
  struct Case {
    int index;
    bool reduceMotion;
    int milliseconds;
    double delay;
  };
  // Growing takes 400 ms and waits 0.05 s per index, so index 3 waits 3 × 0.05 = 0.15 s. Reduced
  // motion takes 180 ms, and index 3 starts as early as index 0.
  const Case cases[] = {{0, false, 400, 0},
                        {3, false, 400, 0.15},
                        {1, false, 400, 0.05},
                        {3, true, 180, 0},
                        {0, true, 180, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.index << (c.reduceMotion ? " reduced" : ""));
    const kit::Motion::Animation animation = chartDrawInAnimation(c.index, c.reduceMotion);
    EXPECT_EQ(animation.milliseconds(), c.milliseconds);
    EXPECT_DOUBLE_EQ(animation.delay, c.delay);
    // The curve (0.2, 0), (0, 1) is past half way at a quarter of the time.
    EXPECT_GT(animation.curve.valueForProgress(0.25), 0.5);
  }
  // Growing: progress follows the animation at full opacity; fading: built
  // whole, only the opacity follows it.
  EXPECT_EQ(chartDrawInFrame(false, 0.3), (ChartDrawInFrame{0.3, 1}));
  EXPECT_EQ(chartDrawInFrame(true, 0.3), (ChartDrawInFrame{1, 0.3}));
}

struct Recorded {
  std::vector<double> progress;
};

TEST(ChartDrawIn, GrowsWhenFirstShownAndOnlyANewKeyReplaysIt) {
  ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = false});
  Recorded built;
  auto* chart = new QWidget;
  ChartDrawIn drawIn(
      3, QVariant(7), [&](double p) { built.progress.push_back(p); }, chart);
  ASSERT_FALSE(built.progress.empty());
  EXPECT_EQ(built.progress.back(), 0);  // built flat before it is shown
  EXPECT_FALSE(drawIn.hasDrawn());
  drawIn.resize(300, 160);
  drawIn.show();
  // Already true when show() returns, while progress is still 0: the flag tells that the drawing
  // was started, not that it ended.
  EXPECT_TRUE(drawIn.hasDrawn());
  // Index 3 waits 0.15 s before it grows.
  EXPECT_TRUE(drawIn.isDelayed());
  EXPECT_EQ(drawIn.frame().progress, 0);
  ASSERT_TRUE(testing::spinUntil([&] { return drawIn.frame().progress == 1; }));
  EXPECT_FALSE(drawIn.isAnimating());
  // Progress may repeat a value but must not fall back, or the marks would shrink while growing.
  EXPECT_TRUE(std::is_sorted(built.progress.begin(), built.progress.end()));
  EXPECT_EQ(drawIn.chart()->graphicsEffect(), nullptr);

  // The same key (an equal value) changes nothing; another starts over.
  const std::size_t builds = built.progress.size();
  EXPECT_FALSE(drawIn.setReplayOn(QVariant(7)));
  // An equal key must not even call the build callback again.
  EXPECT_EQ(built.progress.size(), builds);
  EXPECT_EQ(drawIn.frame().progress, 1);
  EXPECT_TRUE(drawIn.setReplayOn(QVariant(8)));
  // On a visible chart the replay falls back to 0 within the call, before any event runs.
  EXPECT_EQ(drawIn.frame().progress, 0);
  EXPECT_TRUE(drawIn.isAnimating());
  EXPECT_TRUE(testing::spinUntil([&] { return drawIn.frame().progress == 1; }));
  theme.setChoice({.appearance = AppAppearance::light});
}

TEST(ChartDrawIn, WithReducedMotionIsBuiltWholeAndFadesIn) {
  ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = true});
  Recorded built;
  auto* chart = new QWidget;
  ChartDrawIn drawIn(
      3, QVariant(1), [&](double p) { built.progress.push_back(p); }, chart);
  EXPECT_EQ(drawIn.frame(), (ChartDrawInFrame{1, 0}));  // laid out whole, invisible
  // The fade is carried by a graphics effect on the chart itself, which is gone again once opacity
  // reaches 1.
  ASSERT_NE(chart->graphicsEffect(), nullptr);
  drawIn.resize(300, 160);
  drawIn.show();
  // No stagger under reduced motion.
  EXPECT_FALSE(drawIn.isDelayed());
  ASSERT_TRUE(testing::spinUntil([&] { return drawIn.frame().opacity == 1; }));
  // Every build is at full progress, so the marks never move while the chart fades.
  for (double p : built.progress) EXPECT_EQ(p, 1);
  EXPECT_EQ(chart->graphicsEffect(), nullptr);
  theme.setChoice({.appearance = AppAppearance::light});
}

TEST(ChartDrawIn, AKeyChangedWhileHiddenDrawsWhenNextShown) {
  ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = false});
  ChartDrawIn drawIn(
      0, QVariant(QStringLiteral("thisMonth")), [](double) {}, new QWidget);
  // The new key is accepted while hidden, but nothing animates until the chart is shown.
  EXPECT_TRUE(drawIn.setReplayOn(QVariant(QStringLiteral("lastMonth"))));
  EXPECT_FALSE(drawIn.hasDrawn());
  EXPECT_FALSE(drawIn.isAnimating());
  drawIn.show();
  EXPECT_TRUE(drawIn.hasDrawn());
  EXPECT_TRUE(testing::spinUntil([&] { return drawIn.frame().progress == 1; }));
  theme.setChoice({.appearance = AppAppearance::light});
}

}  // namespace
}  // namespace chart_draw_in_test
}  // namespace coffer
