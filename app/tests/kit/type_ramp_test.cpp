/*
 * Checks how a type step, a density, a scale and the availability of the serif face turn into a
 * font with its size, tracking and line spacing. The first two tests pass the serif flag
 * themselves and so do not depend on the fonts installed. The later ones work with the bundled
 * faces and ask Qt which font it really matched and how wide its digits are.
 */
#include "app/kit/type_ramp.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include "app/kit/interface_fonts.h"

namespace type_ramp_test {
namespace {

using namespace coffer::kit;
using Step = TypeRamp::Step;

TEST(TypeRampTest, SizesTrackingAndLineSpacingFollowTheStepAndDensity) {
  struct Case {
    Step step;
    Density density;
    double scale;
    bool serif;
    double size;
    double tracking;
    double lineSpacing;
  };
  // With the serif a hero grows by 1.14: 44 * 1.14 = 50.16, and its tracking of -0.01 follows the
  // grown size, giving -0.5016. Line spacing is the step's multiple less 1.2 in the cases below 20
  // points and less 1.17 from 20 up, so a 22-point title gets 22 * 0.08 = 1.76.
  const Case cases[] = {
      {Step::title2, Density::compact, 1, false, 17, 0, 17 * (1.25 - 1.2)},
      {Step::title2, Density::comfortable, 1, false, 22, -0.396, 22 * (1.25 - 1.17)},
      {Step::hero, Density::comfortable, 1, true, 50.16, -0.5016, 0},
      {Step::hero, Density::comfortable, 1, false, 44, -0.44, 0},
      // Caption never gets tracking; the band amount never gets line spacing.
      {Step::caption, Density::comfortable, 3, false, 36, 0, 36 * (1.35 - 1.17)},
      {Step::amountBand, Density::compact, 1, true, 52 * 1.14, -0.015 * 52 * 1.14, 0},
      // Body reaching 20 points computes its spacing with 1.17.
      {Step::body, Density::compact, 20.0 / 13.0, false, 20, 0, 20 * (1.4 - 1.17)},
      {Step::body, Density::compact, 1, false, 13, 0, 13 * (1.4 - 1.2)},
      {Step::amountSmall, Density::compact, 1, true, 12, 0, 0},
  };
  for (const Case& c : cases) {
    const TypeRamp::Style style = TypeRamp::style(c.step, c.density, c.scale, c.serif);
    EXPECT_NEAR(style.size, c.size, 1e-9) << static_cast<int>(c.step);
    EXPECT_NEAR(style.tracking, c.tracking, 1e-9) << static_cast<int>(c.step);
    EXPECT_NEAR(style.lineSpacing, c.lineSpacing, 1e-9) << static_cast<int>(c.step);
  }
}

TEST(TypeRampTest, WithoutTheSerifFaceSerifStepsAreBoldInterfaceTextAtTheirNominalSize) {
  const TypeRamp::Style amount = TypeRamp::style(Step::amountHero, Density::compact, 1, false);
  EXPECT_FALSE(amount.serif);
  EXPECT_EQ(amount.font.family(), interfaceFamily());
  EXPECT_EQ(amount.font.weight(), QFont::Bold);
  // The size is the nominal 34, without the 1.14 growth that goes with the serif face.
  EXPECT_EQ(amount.font.pixelSize(), 34);
  const TypeRamp::Style title = TypeRamp::style(Step::title3, Density::compact, 1, true);
  EXPECT_EQ(title.font.weight(), QFont::DemiBold);
}

TEST(TypeRampTest, TheBundledFacesRegisterAndTheRampUsesThem) {
  // Everything below needs the faces, so a failed registration ends the test here.
  ASSERT_TRUE(registerInterfaceFonts());
  ASSERT_TRUE(registerSerifDisplayFace());
  EXPECT_TRUE(QFontDatabase::families().contains(serifDisplayFamily()));
  // A second registration of the same file counts as available.
  EXPECT_TRUE(registerFontFile(QStringLiteral(":/kit/fonts/NotoSerifDisplay-Medium.ttf"),
                               serifDisplayFamily()));
  // The family is already registered at this point, so a missing file must fail on its own
  // account.
  EXPECT_FALSE(registerFontFile(QStringLiteral(":/kit/fonts/Missing.ttf"), serifDisplayFamily()));

  const TypeRamp::Style hero = TypeRamp::style(Step::hero, Density::comfortable);
  EXPECT_TRUE(hero.serif);
  EXPECT_NEAR(hero.size, 50.16, 1e-9);
  // QFontInfo reports the font Qt matched, not the one requested, so a silent fallback to another
  // family would show here.
  EXPECT_EQ(QFontInfo(hero.font).family(), serifDisplayFamily());
  EXPECT_EQ(QFontInfo(hero.font).weight(), QFont::Medium);
  EXPECT_EQ(QFontInfo(TypeRamp::font(Step::body)).family(), interfaceFamily());
}

TEST(TypeRampTest, InterfaceDigitsAreTabularAndSerifDigitsLining) {
  for (Step step : {Step::amountSmall, Step::amountHero}) {
    const QFontMetricsF metrics(TypeRamp::font(step));
    // In proportional figures a 1 is usually narrower than an 8; equal widths mean that amounts
    // line up in columns.
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("1111")),
                     metrics.horizontalAdvance(QStringLiteral("8888")))
        << static_cast<int>(step);
  }
  // Lining figures stand on the baseline at one height: no old-style descender.
  const QFontMetricsF serif(TypeRamp::font(Step::amountHero));
  // An old-style 3 hangs below the baseline while a 0 does not. One pixel allows for the slight
  // overshoot of round shapes.
  EXPECT_NEAR(serif.boundingRect(QStringLiteral("3")).bottom(),
              serif.boundingRect(QStringLiteral("0")).bottom(), 1.0);
}

}  // namespace
}  // namespace type_ramp_test
