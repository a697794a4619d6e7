/*
 * Checks the numbers behind movement and density: which animation a spring and a kind of motion
 * resolve to, the shape of its curve, the lock of a drag to an axis, and the widths of figure
 * columns. The tests call functions and compare values, with no widget and no state shared between
 * them. Reduced motion is passed in as an argument, so both settings are tried side by side. The
 * curves are checked twice, through progressAt and through the QEasingCurve made from it.
 */
#include "app/kit/density_motion.h"

#include <gtest/gtest.h>

namespace density_motion_test {
namespace {

using namespace coffer::kit;
using Motion::Kind;
using Motion::Spring;

TEST(DensityMotionTest, TheResolverTurnsSpringAndKindIntoAnAnimation) {
  struct Case {
    bool reduce;
    Spring spring;
    Kind kind;
    bool curve;  // the quick ease
    // Response and damping are compared only for springs, so the row that expects the quick ease
    // leaves both at 0.
    double response;
    double damping;
  };
  // With reduced motion, travel and settling give up their own spring: a gentle settle drops from
  // 0.6 to 0.2, and a snappy travel becomes the quick ease. A touch keeps its spring, except the
  // bouncy one, which would overshoot.
  const Case cases[] = {
      {false, Spring::snappy, Kind::travel, false, 0.28, 1.0},
      {false, Spring::smooth, Kind::settle, false, 0.42, 1.0},
      {false, Spring::gentle, Kind::touch, false, 0.6, 1.0},
      {false, Spring::bouncy, Kind::travel, false, 0.35, 0.8},
      {false, Spring::reduced, Kind::travel, false, 0.2, 1.0},
      {true, Spring::snappy, Kind::travel, true, 0, 0},
      {true, Spring::bouncy, Kind::travel, false, 0.2, 1.0},
      {true, Spring::bouncy, Kind::touch, false, 0.2, 1.0},
      {true, Spring::gentle, Kind::settle, false, 0.2, 1.0},
      {true, Spring::gentle, Kind::touch, false, 0.6, 1.0},
      {true, Spring::smooth, Kind::touch, false, 0.42, 1.0},
  };
  for (const Case& c : cases) {
    const Motion::Animation a = Motion::Resolver{c.reduce}.animation(c.spring, c.kind);
    SCOPED_TRACE(::testing::Message() << c.reduce << " " << static_cast<int>(c.spring) << " "
                                      << static_cast<int>(c.kind));
    if (c.curve) {
      // The form is asserted first, because the values after it only mean something for that form.
      ASSERT_EQ(a.form, Motion::Animation::Form::curve);
      EXPECT_EQ(a.milliseconds(), 180);
    } else {
      ASSERT_EQ(a.form, Motion::Animation::Form::spring);
      EXPECT_DOUBLE_EQ(a.response, c.response);
      EXPECT_DOUBLE_EQ(a.dampingFraction, c.damping);
    }
    // Nothing overshoots with reduced motion.
    if (c.reduce) {
      EXPECT_FALSE(a.overshoots());
    }
  }
}

TEST(DensityMotionTest, OnlyTheBouncySpringOvershootsAndItsCurveShowsIt) {
  for (Spring spring : {Spring::snappy, Spring::smooth, Spring::gentle, Spring::reduced}) {
    const Motion::Animation a = Motion::Resolver{false}.animation(spring, Kind::settle);
    EXPECT_FALSE(a.overshoots());
    double peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, a.progressAt(i / 100.0));
    // The small margin allows for floating-point rounding and is far below any visible overshoot.
    EXPECT_LE(peak, 1.0 + 1e-9);
  }
  const Motion::Animation bouncy = Motion::Resolver{false}.animation(Spring::bouncy, Kind::settle);
  EXPECT_TRUE(bouncy.overshoots());
  double peak = 0;
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, bouncy.progressAt(i / 100.0));
  // A spring with damping 0.8 peaks at about 1.015: exp(-0.8π / 0.6) is roughly 0.015. The limit
  // of 1.01 lies under that and above a curve that only just reaches its end.
  EXPECT_GT(peak, 1.01);
  // A spring nears its end without quite arriving, so a finite animation may stop a little off 1.
  EXPECT_NEAR(bouncy.progressAt(1.0), 1.0, 0.002);
}

TEST(DensityMotionTest, TheQuickEaseIsTheGivenCurveAndThePageAnimationsChain) {
  const Motion::Animation& ease = Motion::quickEase();
  // Control points (0.2, 0) and (0, 1): fast out of the start, long settle.
  EXPECT_NEAR(ease.progressAt(0.0), 0.0, 1e-6);
  // On that curve, a quarter of the time falls at a parameter of about 0.57, where progress is
  // about 0.61.
  EXPECT_GT(ease.progressAt(0.25), 0.6);
  EXPECT_NEAR(ease.progressAt(1.0), 1.0, 1e-6);
  EXPECT_EQ(Motion::pageDepart().milliseconds(), 80);
  EXPECT_EQ(Motion::pageArrive().milliseconds(), 200);
  // The arriving page waits out the departing one's 80 ms, so the two do not overlap.
  EXPECT_DOUBLE_EQ(Motion::pageArrive().delay, Motion::pageDepart().duration);
}

TEST(DensityMotionTest, QtAnimationsPlayTheResolvedCurve) {
  for (Spring spring : {Spring::snappy, Spring::gentle, Spring::bouncy}) {
    const Motion::Animation a = Motion::Resolver{false}.animation(spring, Kind::settle);
    const QEasingCurve curve = Motion::easingCurve(a);
    for (double t : {0.05, 0.2, 0.5, 0.8}) {
      // Springs may be approximated to within 0.01, while the quick ease below must match to
      // double precision.
      EXPECT_NEAR(curve.valueForProgress(t), a.progressAt(t), 0.01) << static_cast<int>(spring);
    }
  }
  const QEasingCurve ease = Motion::easingCurve(Motion::quickEase());
  EXPECT_DOUBLE_EQ(ease.valueForProgress(0.3), Motion::quickEase().progressAt(0.3));
}

TEST(DensityMotionTest, DensityDefaultsToCompactAndSizesFigureColumns) {
  EXPECT_EQ(kDefaultDensity, Density::compact);
  const FigureColumnBounds compact = figureColumnBounds(Density::compact);
  EXPECT_EQ(compact.minimumWidth, 44);
  EXPECT_EQ(compact.maximumWidth, 88);
  EXPECT_EQ(compact.minimumHeight, 44);
  EXPECT_EQ(figureColumnBounds(Density::comfortable).maximumWidth, 110);
  // The second argument scales the width: 88 × 1.5 = 132.
  EXPECT_EQ(figureColumnBounds(Density::compact, 1.5).maximumWidth, 132);
}

TEST(DensityMotionTest, ADragLocksToAnAxisOnceItHasTravelledTenPoints) {
  struct Case {
    double dx, dy;
    std::optional<Motion::Gesture::Axis> axis;
  };
  using Axis = Motion::Gesture::Axis;
  // Each direction is measured by itself: 9.9 both ways is about 14 along the diagonal and still
  // locks nothing. After that the larger distance wins whatever its sign, so -12 beats 11, and a
  // tie such as 10 and 10 goes to vertical.
  const Case cases[] = {{9.9, 9.9, std::nullopt},
                        {10, 2, Axis::horizontal},
                        {-12, 11, Axis::horizontal},
                        {10, 10, Axis::vertical},
                        {3, -10, Axis::vertical}};
  for (const Case& c : cases) EXPECT_EQ(Motion::Gesture::lockedAxis(c.dx, c.dy), c.axis);
}

TEST(DensityMotionTest, OverlaysScaleInOnlyWithoutReducedMotion) {
  EXPECT_DOUBLE_EQ(Motion::materializeInsertion(false).fromScale, 0.96);
  // A starting scale of 1 means no growth at all, which leaves the fade as the only sign of the
  // overlay arriving.
  EXPECT_DOUBLE_EQ(Motion::materializeInsertion(true).fromScale, 1.0);
  EXPECT_TRUE(Motion::materializeInsertion(true).fades);
}

}  // namespace
}  // namespace density_motion_test
