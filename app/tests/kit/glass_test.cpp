/*
 * Checks the glass parts of the kit: card colours and padding, pill buttons in their sizes, states
 * and focus, and the plain ground behind them. Colours and sizes are asked of the widgets where
 * they report them, and otherwise read from a render into a transparent image. Press and focus are
 * driven by simulated mouse and key events, so those tests show their widgets, and the focus tests
 * also wait for an active window. Animated values are waited for, not read at once.
 */
#include "app/kit/glass.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTest>
#include <cmath>

#include "app/kit/disabled_look.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/tests/support/text_runs.h"
#include "app/tests/support/waiting.h"

namespace glass_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

constexpr KitAppearance kDark{ColorScheme::dark};
constexpr KitAppearance kLight{ColorScheme::light};

QColor atOpacity(QColor color, double opacity) {
  // Multiplies into the token's own alpha, so a token that is already translucent gets fainter
  // still.
  color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
  return color;
}

TEST(GlassTest, CardTonesFillAndEdgeByTheScheme) {
  EXPECT_EQ(cardFill(GlassTone::clear, kDark), tokenColor(ColorToken::surface, kDark));
  EXPECT_EQ(cardFill(GlassTone::ink, kLight), tokenColor(ColorToken::surfaceRaised, kLight));
  // The highlight tone ignores the scheme, unlike the other two, whose fills are token colours of
  // the given look.
  EXPECT_EQ(cardFill(GlassTone::highlight, kDark), cardFill(GlassTone::highlight, kLight));
  EXPECT_EQ(cardBorder(GlassTone::clear, kLight), tokenColor(ColorToken::glassEdge, kLight));
  // The ink tone's edge changes its hue with the scheme and not only its strength: gold in dark,
  // the accent in light.
  EXPECT_EQ(cardBorder(GlassTone::ink, kDark),
            atOpacity(tokenColor(ColorToken::gold, kDark), 0.35));
  EXPECT_EQ(cardBorder(GlassTone::ink, kLight),
            atOpacity(tokenColor(ColorToken::accent, kLight), 0.22));
  // No border at all, which is not the same as a transparent one.
  EXPECT_EQ(cardBorder(GlassTone::highlight, kDark), std::nullopt);
}

TEST(GlassTest, APaddedCardIsItsContentPlusPaddingWithTheBorderInside) {
  GlassCard card(GlassTone::clear, 20);
  auto* layout = new QHBoxLayout;
  auto* content = new QWidget;
  content->setFixedSize(100, 40);
  layout->addWidget(content);
  card.setContentLayout(layout);
  card.adjustSize();
  // 100 + 2 × 20 wide and 40 + 2 × 20 high: the border takes its room from the padding and adds
  // nothing to the size.
  EXPECT_EQ(card.size(), QSize(140, 80));

  // Drawn: the border's ink stays inside the card, on its outermost pixels.
  QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // The middle of the top edge and, next, of the left edge: both outermost pixels carry ink, so
  // the border is neither inset nor cut off.
  EXPECT_GT(image.pixelColor(70, 0).alpha(), 0);
  EXPECT_GT(image.pixelColor(0, 40).alpha(), 0);
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);  // the rounded corner
}

TEST(GlassTest, PillsAreThirtyTwoHighAndTwentyFourWiderThanTheirLabel) {
  const std::pair<PillButton::Kind, std::optional<ColorToken>> kinds[] = {
      {PillButton::Kind::ink, std::nullopt},
      {PillButton::Kind::gold, std::nullopt},
      {PillButton::Kind::glass, ColorToken::glassEdge}};
  // Only whether a border is present is compared; the token in the pair does not check its colour.
  for (const auto& [kind, border] : kinds) {
    PillButton pill(QStringLiteral("Save"), kind);
    const QFontMetricsF metrics(TypeRamp::font(TypeRamp::Step::bodyStrong));
    const double label = metrics.horizontalAdvance(QStringLiteral("Save"));
    // The label's width is rounded up before the padding is added, so a label 30.2 wide gives 31 +
    // 24 = 55. Rounding down would cut its last glyph.
    EXPECT_EQ(pill.sizeHint(), QSize(static_cast<int>(std::ceil(label)) + 24, 32));
    EXPECT_EQ(pill.borderColor().has_value(), border.has_value());
  }
  PillButton gold(QStringLiteral("Save"), PillButton::Kind::gold);
  EXPECT_EQ(gold.labelColor(), tokenColor(ColorToken::inkOnGold, currentLook().appearance));
  EXPECT_EQ(gold.fillColor(), tokenColor(ColorToken::gold, currentLook().appearance));
}

TEST(GlassTest, APressedPillShrinksAboutItsCentreUnlessMotionIsReduced) {
  ThemeController theme;
  for (bool reduce : {false, true}) {
    theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = reduce});
    PillButton pill(QStringLiteral("Save"), PillButton::Kind::ink);
    pill.resize(pill.sizeHint());
    pill.show();
    QTest::mousePress(&pill, Qt::LeftButton, {}, pill.rect().center());
    const double pressed = reduce ? 1.0 : 0.97;
    // The scale is animated, so it is waited for; it must arrive at exactly 0.97, or be 1.0 when
    // motion is reduced.
    EXPECT_TRUE(coffer::testing::spinUntil([&] { return pill.drawnScale() == pressed; }));
    QTest::mouseRelease(&pill, Qt::LeftButton, {}, pill.rect().center());
    EXPECT_TRUE(coffer::testing::spinUntil([&] { return pill.drawnScale() == 1.0; }));
  }
  // The last pass asked for reduced motion; this choice leaves that field at its default again.
  theme.setChoice({.appearance = AppAppearance::light});
}

TEST(GlassTest, ThePillsHitAreaIsItsCapsule) {
  PillButton pill(QStringLiteral("Save"), PillButton::Kind::glass);
  pill.resize(100, 32);
  int clicks = 0;
  QObject::connect(&pill, &QAbstractButton::clicked, [&] { ++clicks; });
  // The rounded end has radius 16 and its centre at (16, 16). The point (1, 1) is about 21 away
  // from it, so it is inside the widget's rectangle but outside the capsule.
  QTest::mouseClick(&pill, Qt::LeftButton, {}, QPoint(1, 1));  // outside the rounded end
  QTest::mouseClick(&pill, Qt::LeftButton, {}, QPoint(50, 16));
  EXPECT_EQ(clicks, 1);
}

// Faded as one layer, at 45 % or as far above as its label takes to read.
TEST(GlassTest, ADisabledPillKeepsItsColoursFadedAsOneLayer) {
  PillButton enabled(QStringLiteral("Save"), PillButton::Kind::ink);
  PillButton disabled(QStringLiteral("Save"), PillButton::Kind::ink);
  disabled.setEnabled(false);
  for (PillButton* pill : {&enabled, &disabled}) pill->resize(pill->sizeHint());
  auto sample = [](PillButton& pill) {
    QImage image(pill.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    pill.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Row 2 in the middle column lies on the fill, so the sample is free of the label's ink.
    return image.pixelColor(pill.width() / 2, 2);  // fill above the label
  };
  const QColor full = sample(enabled);
  const QColor faded = sample(disabled);
  EXPECT_EQ(full.alpha(), 255);
  const KitAppearance look = appearanceFor(&disabled);
  // The expected value comes from the same function a faded control uses, given the pill's label
  // and fill; a changed accent therefore moves both sides together.
  const double opacity = disabledOpacity(
      {{tokenColor(ColorToken::onAccent, look), tokenColor(ColorToken::accent, look)}}, look);
  EXPECT_GE(opacity, 0.45);
  EXPECT_LT(opacity, 1.0);
  // At 0.45, for example, the alpha would be about 115 of 255.
  EXPECT_NEAR(faded.alpha(), opacity * 255, 2);
  // The image is not premultiplied, so the colour can be compared apart from the alpha: fading
  // must lower the alpha only, not mix in grey.
  EXPECT_NEAR(faded.red(), full.red(), 2);
  EXPECT_NEAR(faded.blue(), full.blue(), 2);
}

// The ring shows for a focus the keyboard gave, not for a click's, and the
// capsule is drawn inside it with the ground between.
TEST(GlassTest, APillFocusedFromTheKeyboardDrawsItsRingRoundTheCapsule) {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* first = new PillButton(QStringLiteral("Back"), PillButton::Kind::glass);
  auto* second = new PillButton(QStringLiteral("Save"), PillButton::Kind::ink);
  layout->addWidget(first);
  layout->addWidget(second);
  window.show();
  window.activateWindow();
  // Without an active window the pills would get no keyboard focus, and every check below depends
  // on it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Takes one pixel of the middle column at the given height, where ring, gap and capsule lie one
  // above the other.
  const auto sample = [](PillButton& pill, int y) {
    QImage image(pill.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    pill.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.pixelColor(pill.width() / 2, y);
  };
  const QColor accent = tokenColor(ColorToken::accent, appearanceFor(second));

  // A click gives the focus as well, so only the reason for the focus can tell the two cases
  // apart.
  QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
  ASSERT_TRUE(second->hasFocus());
  EXPECT_FALSE(second->showsFocusRing());
  EXPECT_EQ(sample(*second, 3).rgb(), accent.rgb());  // the fill reaches the edge

  // The focus is put on the first pill so that a real Tab press carries it to the second.
  first->setFocus(Qt::TabFocusReason);
  QTest::keyClick(first, Qt::Key_Tab);
  ASSERT_TRUE(second->hasFocus());
  EXPECT_TRUE(second->showsFocusRing());
  EXPECT_FALSE(first->showsFocusRing());
  EXPECT_EQ(sample(*second, 1).rgb(), accent.rgb());  // the ring
  // The same row 3 that held the fill after the click is now empty: the capsule has shrunk to make
  // room for the ring.
  EXPECT_EQ(sample(*second, 3).alpha(), 0);           // the gap
  EXPECT_EQ(sample(*second, 6).rgb(), accent.rgb());  // the capsule inside

  // A click moves the focus back, which clears the second pill's ring without lighting one on the
  // first.
  QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
  EXPECT_FALSE(first->showsFocusRing());
  EXPECT_FALSE(second->showsFocusRing());
}

// The ring round a focused pill leaves the label its whole room: the glyphs
// of each kind's label, in English and Spanish, are drawn whole (a label
// that fits its room is drawn unclipped; one that does not, cut).
TEST(GlassTest, AFocusedPillDrawsItsWholeLabelInsideItsSizeHint) {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  // Holds the focus before the loop, so that the first Tab lands on the first pill under test.
  auto* before = new PillButton(QStringLiteral("x"), PillButton::Kind::glass);
  layout->addWidget(before);
  std::vector<PillButton*> pills;
  // Four kinds by five labels make twenty pills. They join the window in this order, which is also
  // their tab order, so one Tab in each pass below reaches the next.
  for (const PillButton::Kind kind : {PillButton::Kind::ink, PillButton::Kind::gold,
                                      PillButton::Kind::glass, PillButton::Kind::plain}) {
    for (const char* text : {"Done", "Cancel", "Hecho", "Cancelar", "Usar lo que hay en iCloud"}) {
      pills.push_back(new PillButton(QString::fromUtf8(text), kind));
      layout->addWidget(pills.back());
    }
  }
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  before->setFocus(Qt::TabFocusReason);
  for (PillButton* pill : pills) {
    SCOPED_TRACE(pill->text().toStdString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(pill->showsFocusRing());
    // At exactly its size hint the pill has no spare room from the layout that could hide a hint
    // that is too small.
    EXPECT_EQ(pill->size(), pill->sizeHint());
    const QFontMetricsF metrics(pill->font());
    // The label's room is measured while the ring is showing, when the capsule is at its smallest.
    EXPECT_GE(pill->labelRect().width(), metrics.horizontalAdvance(pill->text()));
    // Looks for a run drawn by this very pill with its full text, since other pills carry the same
    // words.
    bool drawn = false;
    for (const coffer::testing::TextRun& run : coffer::testing::drawnTextRuns(window))
      drawn = drawn || (run.widget == pill && run.text == pill->text());
    EXPECT_TRUE(drawn);
    EXPECT_EQ(coffer::testing::cutTexts(window, *pill), std::vector<std::string>{});
  }
}

TEST(GlassTest, TheGroundIsPlainColourThatAssistiveTechnologiesSkip) {
  installKit();
  QWidget window;
  auto* ground = new GlassGround(&window);
  ground->resize(40, 30);
  window.show();
  QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(ground);
  ASSERT_NE(seen, nullptr);
  // The invisible state is what tells assistive tools to pass over the ground, although it is on
  // screen.
  EXPECT_TRUE(seen->state().invisible);
  // It may lie behind or over other widgets without taking their clicks.
  EXPECT_TRUE(ground->testAttribute(Qt::WA_TransparentForMouseEvents));
  QImage image(ground->size(), QImage::Format_ARGB32);
  ground->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(image.pixelColor(20, 15), tokenColor(ColorToken::ground, currentLook().appearance));
}

}  // namespace
}  // namespace glass_test
