/*
 * Checks the floating bars, the softening of arriving content and the fades at the edges. Colours
 * are worked out from the theme's tokens and compared either with the fill the kit reports or with
 * pixels of a widget rendered into a transparent image. The tests of drawn colours set a theme
 * choice first and then read their tokens through currentLook(), so both sides use one appearance.
 * Top and bottom edges run through the same checks with the expected rows swapped.
 */
#include "app/kit/glass_chrome.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "app/kit/theme.h"
#include "app/tests/support/waiting.h"

namespace glass_chrome_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

QColor atOpacity(QColor color, double opacity) {
  // Scales the alpha the colour already has: a token at 0.5 taken at 0.8 ends at 0.4.
  color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
  return color;
}

QImage drawnImage(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Leaving out the window background keeps unpainted pixels transparent, so their alpha shows
  // what the widget itself drew.
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(GlassChromeTest, TheBarIsTranslucentUnlessTransparencyIsReducedOrContrastIncreased) {
  struct Case {
    KitAppearance look;
    bool reduceTransparency;
    std::optional<double> material;  // the ground's opacity under the surface
    double surface;
  };
  // With opaque tokens the two layers cover 1 - 0.55 × 0.45, about 75 %, in dark and 1 - 0.2 ×
  // 0.3, or 94 %, in light. Reduced transparency or high contrast, alone or together, drops the
  // material and makes the surface solid.
  const Case cases[] = {
      {{ColorScheme::dark}, false, 0.45, 0.55},
      {{ColorScheme::light}, false, 0.8, 0.70},
      {{ColorScheme::dark}, true, std::nullopt, 1.0},
      {{ColorScheme::dark, true}, false, std::nullopt, 1.0},
      {{ColorScheme::light, true}, true, std::nullopt, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.look.isDark() << c.look.highContrast << c.reduceTransparency);
    const ChromeFill fill = floatingChromeFill(c.look, c.reduceTransparency);
    EXPECT_EQ(fill.surface, atOpacity(tokenColor(ColorToken::surface, c.look), c.surface));
    if (c.material) {
      EXPECT_EQ(fill.material, atOpacity(tokenColor(ColorToken::ground, c.look), *c.material));
    } else {
      EXPECT_EQ(fill.material, std::nullopt);
    }
  }
}

TEST(GlassChromeTest, TheRuleLiesBetweenTheBarAndTheContent) {
  ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::light});
  const QColor rule = tokenColor(ColorToken::separator, currentLook().appearance);
  for (VerticalEdge edge : {VerticalEdge::top, VerticalEdge::bottom}) {
    FloatingChrome bar(edge);
    bar.setReduceTransparency(true);  // opaque, so the rule's colour reads as drawn
    bar.resize(200, 44);
    const QImage image = drawnImage(bar);
    // The bar is 44 high, so its rows run from 0 to 43. A top bar has the content below it and its
    // rule in the last row; a bottom bar has it in the first.
    const int ruleRow = edge == VerticalEdge::top ? 43 : 0;
    const int otherEdge = edge == VerticalEdge::top ? 0 : 43;
    const QColor surface = tokenColor(ColorToken::surface, currentLook().appearance);
    QColor expected = surface;  // the rule laid over the opaque surface
    const double a = rule.alphaF();
    // Ordinary source-over blending: a rule of alpha 0.2 and channel 0 over a surface of 1 gives
    // 0.8.
    expected = QColor::fromRgbF(static_cast<float>(rule.redF() * a + surface.redF() * (1 - a)),
                                static_cast<float>(rule.greenF() * a + surface.greenF() * (1 - a)),
                                static_cast<float>(rule.blueF() * a + surface.blueF() * (1 - a)));
    const QColor onRule = image.pixelColor(100, ruleRow);
    EXPECT_NEAR(onRule.red(), expected.red(), 2);
    EXPECT_NEAR(onRule.green(), expected.green(), 2);
    EXPECT_NEAR(onRule.blue(), expected.blue(), 2);
    // Away from the content there is no second rule, only the surface.
    EXPECT_EQ(image.pixelColor(100, otherEdge), surface);
  }
}

TEST(GlassChromeTest, ArrivingContentSharpensWithTheSpringOrTheQuickEase) {
  // The argument says whether motion is reduced: false gives the spring, true the 180 ms ease.
  const Motion::Animation spring = GlassArrival::changeAnimation(false);
  EXPECT_EQ(spring.form, Motion::Animation::Form::spring);
  EXPECT_EQ(spring.response, 0.42);
  EXPECT_EQ(spring.dampingFraction, 1.0);
  EXPECT_EQ(GlassArrival::changeAnimation(true).milliseconds(), 180);

  QWidget content;
  auto* arrival = new GlassArrival(&content, false);
  EXPECT_EQ(arrival->softness(), 8.0);
  EXPECT_LT(arrival->drawnOpacity(), 1.0);
  EXPECT_GT(arrival->drawnOpacity(), 0.0);  // soft, never gone
  arrival->setPresent(true);
  // The comparison is exact, so the animation has to land on its end value and not merely near it.
  EXPECT_TRUE(coffer::testing::spinUntil([&] { return arrival->softness() == 0.0; }));
  EXPECT_EQ(arrival->drawnOpacity(), 1.0);
  arrival->setPresent(false);
  // Leaving runs the same way back to the full softness.
  EXPECT_TRUE(coffer::testing::spinUntil([&] { return arrival->softness() == 8.0; }));
}

TEST(GlassChromeTest, AnEdgeFadeRunsFromTheGroundToClearTowardsTheContent) {
  ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::dark});
  const QColor ground = tokenColor(ColorToken::ground, currentLook().appearance);
  for (VerticalEdge edge : {VerticalEdge::top, VerticalEdge::bottom}) {
    EdgeFade fade(edge);
    fade.resize(300, EdgeFade::kHeight);
    EXPECT_EQ(fade.height(), 24);
    EXPECT_TRUE(fade.testAttribute(Qt::WA_TransparentForMouseEvents));
    const QImage image = drawnImage(fade);
    // The solid end lies at the window's edge, the clear one towards the content: rows 0 and 23
    // for a top fade, the reverse for a bottom one.
    const QColor solid = image.pixelColor(150, edge == VerticalEdge::top ? 0 : 23);
    const QColor clear = image.pixelColor(150, edge == VerticalEdge::top ? 23 : 0);
    // A pixel is sampled at its centre, so a linear run over 24 rows gives about 250 in the first
    // and 5 in the last, not 255 and 0. The limits here and below allow for that.
    EXPECT_GE(solid.alpha(), 240);
    EXPECT_NEAR(solid.red(), ground.red(), 3);
    EXPECT_LE(clear.alpha(), 15);
  }
}

}  // namespace
}  // namespace glass_chrome_test
