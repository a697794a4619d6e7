/*
 * Tests the small status controls of the kit: progress bar, busy indicator, delta pill and styled
 * button. Pure functions for fraction, text and look are checked with plain values first, then the
 * widgets are drawn, animated, pressed or asked for their accessible text. Motion depends on the
 * theme's reduced-motion choice, so those tests set it before making the widget and put a plain
 * light look back at the end. Tests that compare texts fix the interface language first.
 */
#include "app/kit/progress_bar.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <algorithm>

#include "app/kit/button_styles.h"
#include "app/kit/delta_pill.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"

namespace progress_bar_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

// 10,000 basis points are the whole. The fill is clamped to 0 and 1 but the text is not, so 25,000
// fills the bar and reads 250%. The percentage is cut towards zero: 1,299 gives 12% and -350 gives
// -3%. At 10,001 the text still says 100% while the bar already counts as over.
TEST(ProgressBarTest, FillsTheClampedShareAndTurnsNegativeOnlyPastTheLimit) {
  const coffer::testing::InterfaceScope english("en_US", AppLanguage::english);
  struct Case {
    std::int64_t basisPoints;
    double fraction;
    bool over;
    const char* percent;
  };
  for (const Case& c : {Case{0, 0, false, "0%"}, Case{99, 0.0099, false, "0%"},
                        Case{1'299, 0.1299, false, "12%"}, Case{5'000, 0.5, false, "50%"},
                        Case{10'000, 1, false, "100%"}, Case{10'001, 1, true, "100%"},
                        Case{25'000, 1, true, "250%"}, Case{-350, 0, false, "-3%"}}) {
    SCOPED_TRACE(c.basisPoints);
    EXPECT_DOUBLE_EQ(progressFillFraction(c.basisPoints), c.fraction);
    EXPECT_EQ(progressIsOver(c.basisPoints), c.over);
    EXPECT_EQ(progressPercentText(c.basisPoints), c.percent);
  }
}

TEST(ProgressBarTest, FillColourIsTheTintOrTealUntilItPassesTheLimit) {
  const KitAppearance look = currentLook().appearance;
  const QColor tint(10, 20, 200);
  EXPECT_EQ(ProgressBar(5'000).fillColor(), tokenColor(ColorToken::teal, look));
  EXPECT_EQ(ProgressBar(10'000, tint).fillColor(), tint);
  // Past the limit the negative colour wins even over a tint the caller chose.
  EXPECT_EQ(ProgressBar(10'001, tint).fillColor(), tokenColor(ColorToken::negative, look));

  // Drawn at half: the fill stops at the middle of a 200-point track.
  ProgressBar bar(5'000, tint);
  bar.resize(200, ProgressBar::kHeight);
  QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Only DrawChildren is passed, so the window background is not painted over the transparent
  // image.
  bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // Half of 200 ends the fill at x 100. The samples at 50 and 150 lie well away from that edge and
  // from the rounded ends, and y 3 is the middle of the height of 6.
  EXPECT_EQ(image.pixelColor(50, 3).rgb(), tint.rgb());
  EXPECT_EQ(image.pixelColor(150, 3).rgb(), tokenColor(ColorToken::surface3, look).rgb());
  EXPECT_EQ(bar.height(), 6);
}

TEST(ProgressBarTest, AChangeOnScreenMovesWithTheSettleMotion) {
  ThemeController theme;
  for (bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = reduce});
    ProgressBar bar(0);
    bar.resize(200, 6);
    // Shown before the change, because the test is about a change the user can see.
    bar.show();
    bar.setBasisPoints(8'000);
    // The expected time comes from the same resolver, so the test follows the motion settings and
    // only fixes which spring and which kind the bar uses.
    const int expected = Motion::Resolver{reduce}
                             .animation(Motion::Spring::smooth, Motion::Kind::settle)
                             .milliseconds();
    EXPECT_EQ(bar.animation().duration(), expected);
    EXPECT_EQ(bar.animation().state(), QAbstractAnimation::Running);
    // An exact comparison, so the animation has to end on the target itself, 8,000 of 10,000, and
    // not just near it.
    EXPECT_TRUE(coffer::testing::spinUntil([&] { return bar.drawnFraction() == 0.8; }));
  }
  theme.setChoice({.appearance = AppAppearance::light});
}

TEST(ProgressBarTest, IsAnnouncedAsProgressWithTheTruePercentage) {
  const coffer::testing::InterfaceScope english("en_US", AppLanguage::english);
  installKitAccessibility();
  ProgressBar bar(-350);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&bar);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Progress"));
  EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("-3%"));
}

// The busy indicator: the kit's track, no wider than 160 points, with a
// segment that glides while shown (and only breathes with reduced motion),
// stopped once hidden; announced as a busy progress bar.
TEST(BusyIndicatorTest, GlidesWhileShownBreathesWithReducedMotionAndStopsWhenHidden) {
  ThemeController theme;
  for (bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = reduce});
    QWidget window;
    auto* busy = new BusyIndicator(QStringLiteral("Loading"), &window);
    window.resize(600, 40);
    busy->resize(busy->sizeHint());
    // The size hint already stops at the maximum, although the window is 600 wide.
    EXPECT_EQ(busy->width(), BusyIndicator::kMaximumWidth);
    EXPECT_EQ(busy->height(), 6);
    // The window is not shown yet, and the indicator must not run while nobody can see it.
    EXPECT_FALSE(busy->isRunning());
    window.show();
    EXPECT_TRUE(busy->isRunning());
    // Each starts at the opposite end of its range, so the first sample replaces it.
    double lowest = 1;
    double highest = 0;
    double faintest = 1;
    ASSERT_TRUE(coffer::testing::spinUntil([&] {
      lowest = std::min(lowest, busy->segmentPosition());
      highest = std::max(highest, busy->segmentPosition());
      faintest = std::min(faintest, busy->segmentOpacity());
      // Each mode waits for its own sign of life: the opacity falling below 0.6, or the segment
      // having covered more than half of its range. The samples taken on the way are checked
      // afterwards.
      return reduce ? faintest < 0.6 : highest - lowest > 0.5;
    }));
    if (reduce) {
      // With reduced motion the segment stays in the middle in every sample, and only its opacity
      // changes.
      EXPECT_DOUBLE_EQ(lowest, 0.5);
      EXPECT_DOUBLE_EQ(highest, 0.5);
    } else {
      // While gliding it never fades, so the two kinds of motion do not mix.
      EXPECT_DOUBLE_EQ(faintest, 1.0);
    }
    EXPECT_DOUBLE_EQ(busy->segmentRect().width(), busy->width() / 3.0);
    window.hide();
    EXPECT_FALSE(busy->isRunning());
  }
  theme.setChoice({.appearance = AppAppearance::light});

  BusyIndicator busy(QStringLiteral("Loading"));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&busy);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);
  EXPECT_TRUE(accessible->state().busy);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Loading"));
}

// The first argument is the direction and the second whether the change is welcome. The two are
// independent: a rise that is unwelcome points up in the negative colour, a welcome fall points
// down in the positive one.
TEST(DeltaPillTest, DirectionPicksTheArrowAndFavourPicksTheColour) {
  EXPECT_EQ(deltaLook(true, false).symbol, "arrow.up.right");
  EXPECT_EQ(deltaLook(true, false).color, ColorToken::negative);
  EXPECT_EQ(deltaLook(false, true).symbol, "arrow.down.right");
  EXPECT_EQ(deltaLook(false, true).color, ColorToken::positive);
}

TEST(DeltaPillTest, TheAccessibleLabelAddsHigherOrLowerInTheInterfaceLanguage) {
  {
    // The inner block ends the English scope before the Spanish one begins, so the two never
    // overlap.
    const coffer::testing::InterfaceScope english("en_US", AppLanguage::english);
    EXPECT_EQ(deltaAccessibleLabel("4%", false), "4% lower");
    installKitAccessibility();
    DeltaPill pill(QStringLiteral("€12"), true, false);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&pill);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("€12 higher"));
    // The pill is read out as one element; its parts are not offered separately, which would
    // repeat the amount.
    EXPECT_EQ(accessible->childCount(), 0);
  }
  const coffer::testing::InterfaceScope spanish("es_ES", AppLanguage::spanish);
  EXPECT_EQ(deltaAccessibleLabel("4 %", true), "4 % más alto");
}

TEST(StyledButtonTest, StylesAndOpacityFollowEnabledAndPressed) {
  // The disabled fade is worked out in the light look; a test before may
  // have left another in force.
  ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::light});
  EXPECT_EQ(buttonLook(ButtonStyle::primary).fill, ColorToken::accent);
  EXPECT_EQ(buttonLook(ButtonStyle::primary).foreground, ColorToken::onAccent);
  EXPECT_EQ(buttonLook(ButtonStyle::secondary).fill, ColorToken::accentWash);
  EXPECT_EQ(buttonLook(ButtonStyle::secondary).foreground, ColorToken::accent);

  StyledButton button(QStringLiteral("Connect"), ButtonStyle::primary);
  button.resize(button.sizeHint());
  button.show();
  EXPECT_GE(button.height(), StyledButton::kMinimumHeight);
  // The width is exactly the text plus 24 points of padding, measured with the button's own font.
  EXPECT_EQ(button.width(),
            QFontMetrics(button.font()).horizontalAdvance(QStringLiteral("Connect")) + 24);
  EXPECT_DOUBLE_EQ(button.drawnOpacity(), 1.0);
  QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
  // Compared right after the press with no waiting, so the styled button changes its opacity at
  // once.
  EXPECT_DOUBLE_EQ(button.drawnOpacity(), 0.85);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());

  int clicks = 0;
  QObject::connect(&button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
  button.setEnabled(false);
  // On a disabled button the press changes nothing: the opacity is 0.5, not the pressed 0.85, and
  // no click is counted.
  QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
  EXPECT_DOUBLE_EQ(button.drawnOpacity(), 0.5);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
  EXPECT_EQ(clicks, 0);
}

TEST(StyledButtonTest, TheRoundedCornersAreOutsideTheHitArea) {
  StyledButton button(QStringLiteral("Connect"), ButtonStyle::secondary);
  button.resize(120, 28);
  int clicks = 0;
  QObject::connect(&button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
  // The point is inside the widget's rectangle but outside its rounded corner, so the click must
  // not count. The second click, at the centre of 120 by 28, must.
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(60, 14));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace progress_bar_test
