/*
 * Tests a switch and a checkbox by operating them and by reading the pixels they draw. Mouse,
 * keyboard, direct calls and accessibility actions change the checked value, and the switch's knob
 * has to end where that value puts it, by a spring or at once. Drawing checks render a control
 * into an image and compare single pixels with theme tokens, at places worked out from the
 * control's own rectangles. The theme choice is set to light before each test, and tests that need
 * another look or reduced motion set it before making the control they check.
 */
#include "app/kit/switch_style.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QSignalBlocker>
#include <QTest>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>

#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/tests/support/contrast.h"
#include "app/tests/support/drawn_text.h"
#include "app/tests/support/edges.h"
#include "app/tests/support/switch_travel.h"
#include "app/tests/support/waiting.h"

namespace switch_style_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

// The window background is left out and the ground is transparent, so each pixel's colour and
// alpha come from the control alone.
QImage drawn(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// Names the light scheme outright, so it matches a drawing only while the theme choice is light,
// as SetUp leaves it.
QColor lightToken(ColorToken token) { return tokenColor(token, {ColorScheme::light}); }

// Equal within the rounding of a premultiplied picture.
bool sameColor(const QColor& drawnColor, const QColor& expected) {
  // Up to 3 steps in each channel are allowed, because dividing a stored colour by its alpha again
  // loses a little.
  const auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
  return close(drawnColor.red(), expected.red()) && close(drawnColor.green(), expected.green()) &&
         close(drawnColor.blue(), expected.blue()) && close(drawnColor.alpha(), expected.alpha());
}

class ToggleTest : public ::testing::Test {
 protected:
  // Runs before each test, so a dark look, high contrast or reduced motion chosen by one does not
  // reach the next.
  void SetUp() override { theme_.setChoice({.appearance = AppAppearance::light}); }
  ThemeController theme_;
};

TEST_F(ToggleTest, OnlyTheSwitchTrackFlipsButTheWholeCheckboxRowDoes) {
  TallyfernSwitch toggle(QStringLiteral("Hide amounts"));
  toggle.resize(320, toggle.sizeHint().height());
  TallyfernCheckbox box(QStringLiteral("Include transfers"));
  box.resize(box.sizeHint());
  toggle.show();
  box.show();

  // The switch is 320 wide with its track at the trailing end, so 12 pixels in from the left is on
  // the label and must not flip it.
  const QPoint labelText(12, toggle.height() / 2);
  QTest::mouseClick(&toggle, Qt::LeftButton, {}, labelText);
  EXPECT_FALSE(toggle.isChecked());
  QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.trackRect().center().toPoint());
  EXPECT_TRUE(toggle.isChecked());
  QTest::mouseClick(&toggle, Qt::LeftButton, {}, toggle.trackRect().center().toPoint());
  EXPECT_FALSE(toggle.isChecked());

  // The box stands at the leading end, so 6 pixels from the trailing edge is well away from it and
  // tests the rest of the row.
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 6, box.height() / 2));
  EXPECT_TRUE(box.isChecked());
  QTest::mouseClick(&box, Qt::LeftButton, {}, box.boxRect().center().toPoint());
  EXPECT_FALSE(box.isChecked());
}

TEST_F(ToggleTest, TabReachesEachControlAndSpaceFlipsIt) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* toggle = new TallyfernSwitch(QStringLiteral("Reminders"));
  auto* box = new TallyfernCheckbox(QStringLiteral("Weekly"));
  auto* off = new TallyfernCheckbox(QStringLiteral("Unavailable"));
  off->setEnabled(false);
  row->addWidget(toggle);
  row->addWidget(box);
  row->addWidget(off);
  window.show();
  // Focus is reported only in an active window, which the Tab checks below depend on.
  QApplication::setActiveWindow(&window);
  toggle->setFocus();
  QTest::keyClick(toggle, Qt::Key_Space);
  EXPECT_TRUE(toggle->isChecked());
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_TRUE(box->hasFocus());
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_TRUE(box->isChecked());
  // A disabled control is passed over and cannot be flipped.
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_FALSE(off->hasFocus());
  QTest::mouseClick(off, Qt::LeftButton, {}, off->boxRect().center().toPoint());
  EXPECT_FALSE(off->isChecked());
}

TEST_F(ToggleTest, TheKnobTravelsToTheTrailingEndAndCarriesTheBarWhenOn) {
  TallyfernSwitch toggle(QStringLiteral("Sync"));
  toggle.resize(240, toggle.sizeHint().height());
  const QRectF track = toggle.trackRect();
  EXPECT_EQ(track.size(), QSizeF(38, 22));
  // With a width of 240 the track runs from 199 to 237. The knob is 18 across with 2 around it,
  // which makes up the track's height of 22.
  EXPECT_EQ(track.right(), 240 - 3);  // the trailing edge, less the focus ring's room
  EXPECT_EQ(toggle.knobRect(), QRectF(track.left() + 2, track.top() + 2, 18, 18));

  // Asks for the knob anew at each call, so the same lambda finds the mark's place, 3 pixels above
  // the knob's bottom, at either end of the travel.
  const auto barPixel = [&] {
    const QRectF knob = toggle.knobRect();
    return QPoint(qFloor(knob.center().x()), qFloor(knob.bottom() - 3));
  };
  // At 231 this pixel is clear of the knob, which ends at 219 while off, so it shows the bare
  // track.
  const QPoint trailingTrack(qFloor(track.right() - 6), qFloor(track.center().y()));
  QImage image = drawn(toggle);
  EXPECT_TRUE(sameColor(image.pixelColor(trailingTrack), lightToken(ColorToken::surface4)));
  // While off the pixel has the knob's own colour, so the mark is absent and not merely faint.
  EXPECT_TRUE(sameColor(image.pixelColor(barPixel()), lightToken(ColorToken::surface)));

  toggle.setChecked(true);  // not on screen: no animation
  // The on end mirrors the off end: 237 - 20 = 217 leaves the same 2 pixels between the knob and
  // the track's end.
  EXPECT_EQ(toggle.knobRect(), QRectF(track.right() - 20, track.top() + 2, 18, 18));
  image = drawn(toggle);
  // The knob has left this end, so 5 pixels in from the left shows the track, now in the accent
  // colour.
  EXPECT_TRUE(
      sameColor(image.pixelColor(QPoint(qFloor(track.left() + 5), qFloor(track.center().y()))),
                lightToken(ColorToken::accent)));
  EXPECT_TRUE(sameColor(image.pixelColor(barPixel()), lightToken(ColorToken::accentInverse)));
}

// The strongest contrast against `surface` along the top edge of a shape
// (the pixels in the column `x` from `top` two rows down), drawn on it.
double edgeContrast(QWidget& widget, int x, double top, const QColor& surface) {
  // Filled with the opaque surface, so a translucent edge is measured as the mixed colour a reader
  // would see.
  QImage image(widget.size(), QImage::Format_ARGB32);
  image.fill(surface);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // A colour against itself has a contrast of 1, the lowest there is, so an edge that does not
  // show returns 1.
  double best = 1;
  // Takes in one row above the edge and two below, since the edge may fall between pixels. The
  // strongest row counts, because a thin boundary need not fill them all.
  for (int y = qFloor(top) - 1; y <= qFloor(top) + 2; ++y)
    best = std::max(best, coffer::testing::contrast(image.pixelColor(x, y), surface));
  return best;
}

// An off switch's track and an empty checkbox show a boundary of 3 to 1
// against the surface they stand on, in every look.
TEST_F(ToggleTest, OffControlsShowABoundaryThatStandsOutFromTheSurface) {
  for (AppAppearance appearance : {AppAppearance::light, AppAppearance::dark})
    for (bool highContrast : {false, true}) {
      theme_.setChoice({.appearance = appearance, .highContrast = highContrast});
      // Read after the choice is set, so the surface belongs to the same look as the controls made
      // below.
      const QColor surface = tokenColor(ColorToken::surface, currentLook().appearance);
      TallyfernSwitch toggle(QStringLiteral("Sync"));
      toggle.resize(200, 28);
      const QRectF track = toggle.trackRect();
      EXPECT_GE(edgeContrast(toggle, qFloor(track.center().x()), track.top(), surface), 3.0)
          << "switch, dark " << (appearance == AppAppearance::dark) << " hc " << highContrast;
      TallyfernCheckbox box(QStringLiteral("Weekly"));
      box.resize(box.sizeHint());
      const QRectF square = box.boxRect();
      EXPECT_GE(edgeContrast(box, qFloor(square.center().x()), square.top(), surface), 3.0)
          << "checkbox, dark " << (appearance == AppAppearance::dark) << " hc " << highContrast;
    }
}

TEST_F(ToggleTest, TheKnobSpringsUnlessMotionIsReducedThenItJumps) {
  // An empty answer stands for no animation at all, which is how reduced motion turns into a jump.
  const auto spring = TallyfernSwitch::changeAnimation(false);
  ASSERT_TRUE(spring.has_value());
  EXPECT_EQ(spring->response, 0.15);
  EXPECT_FALSE(spring->overshoots());
  EXPECT_FALSE(TallyfernSwitch::changeAnimation(true).has_value());

  TallyfernSwitch moving(QStringLiteral("Sync"));
  moving.show();
  moving.setChecked(true);
  // Read before the event loop has run again, so the spring cannot have arrived yet.
  EXPECT_LT(moving.knobProgress(), 1.0);
  EXPECT_FALSE(moving.isAtRest());
  // Setting off, the knob still at the off end carries no on mark yet.
  const QRectF knob = moving.knobRect();
  // The value is already on while the knob is still at the off end. The mark has to go by the
  // knob's place, or it would appear at the wrong end of the track.
  const QImage setting = drawn(moving);
  EXPECT_FALSE(sameColor(setting.pixelColor(qFloor(knob.center().x()), qFloor(knob.bottom() - 3)),
                         lightToken(ColorToken::accentInverse)));
  EXPECT_TRUE(coffer::testing::spinUntil([&] { return moving.knobProgress() == 1.0; }));
  EXPECT_TRUE(moving.isAtRest());

  // Set with its signals blocked (a screen showing a stored value), the
  // knob still goes where the value puts it.
  {
    // Blocking stops toggled() but not checkStateSet(), which setChecked() calls as a plain
    // virtual function. The knob therefore cannot depend on the signal alone.
    const QSignalBlocker quiet(moving);
    moving.setChecked(false);
  }
  EXPECT_TRUE(coffer::testing::spinUntil([&] { return moving.knobProgress() == 0.0; }));
  EXPECT_TRUE(moving.isAtRest());

  // Set before the switch below is made. Its knob must be at 1.0 straight after the call, with no
  // wait.
  theme_.setChoice({.appearance = AppAppearance::light, .reduceMotion = true});
  TallyfernSwitch jumping(QStringLiteral("Sync"));
  jumping.show();
  jumping.setChecked(true);
  EXPECT_EQ(jumping.knobProgress(), 1.0);
}

// Qt skips checkStateSet() while it clicks: a flip by the pointer or the
// keyboard moves the knob all the same, reading on from the first step.
TEST_F(ToggleTest, AFlipByThePointerOrTheKeyboardMovesTheKnobAndARefusalTakesItBack) {
  using coffer::testing::travelsTo;
  TallyfernSwitch toggle(QStringLiteral("Sync"));
  toggle.resize(320, toggle.sizeHint().height());
  toggle.show();
  const QPoint track = toggle.trackRect().center().toPoint();
  QTest::mouseClick(&toggle, Qt::LeftButton, {}, track);
  EXPECT_TRUE(travelsTo(toggle, true));
  toggle.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&toggle, Qt::Key_Space);
  EXPECT_TRUE(travelsTo(toggle, false));

  // A model that refuses at once sets the value back while it is told.
  bool refuses = true;
  bool asked = false;
  // Refuses only the change to on. The signals are blocked while the value is set back, or this
  // handler would run again and overwrite `asked` with false.
  QObject::connect(&toggle, &QAbstractButton::toggled, [&](bool on) {
    asked = on;
    if (!refuses || !on) return;
    const QSignalBlocker quiet(toggle);
    // This runs inside Qt's click, where checkStateSet() is skipped for the nested call as well.
    // That hook therefore does not tell the switch about the reversal.
    toggle.setChecked(false);
  });
  QTest::mouseClick(&toggle, Qt::LeftButton, {}, track);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(toggle.isChecked());
  // Checked with no wait: after a refusal during the click the knob must already be at rest at the
  // off end.
  EXPECT_TRUE(toggle.isAtRest());
  EXPECT_EQ(toggle.knobProgress(), 0.0);

  // One that answers late: on until the refusal lands, then back off.
  refuses = false;
  QTest::mouseClick(&toggle, Qt::LeftButton, {}, track);
  // Waits only until the knob is past the middle, so the refusal below meets it on its way. The
  // value is checked in each round, as it must stay on until then.
  EXPECT_TRUE(coffer::testing::spinUntil([&] {
    EXPECT_TRUE(toggle.isChecked());
    return toggle.knobProgress() > 0.5;
  }));
  {
    const QSignalBlocker quiet(toggle);
    toggle.setChecked(false);
  }
  EXPECT_TRUE(travelsTo(toggle, false));
}

// A screen that shows a stored value sets it with the signals blocked.
TEST_F(ToggleTest, AValueSetWithItsSignalsBlockedMovesTheKnobToo) {
  // Covers a control set before it is shown, which has nothing to animate, and one that is on
  // screen. Each goes on and then off, so both directions are tested.
  for (const bool shown : {false, true}) {
    TallyfernSwitch toggle(QStringLiteral("Sync"));
    if (shown) toggle.show();
    for (const bool on : {true, false}) {
      {
        const QSignalBlocker block(&toggle);
        toggle.setChecked(on);
      }
      const double end = on ? 1.0 : 0.0;
      // Waiting serves both cases: a knob that jumped passes at the first look, one that springs
      // passes when it arrives.
      EXPECT_TRUE(coffer::testing::spinUntil([&] { return toggle.knobProgress() == end; }))
          << "shown " << shown << ", on " << on;
    }
  }
}

// Faded as one layer, at 45 % or as far above as the label takes to read.
TEST_F(ToggleTest, DisabledControlsAreDrawnFadedAsOneLayer) {
  TallyfernSwitch enabled(QStringLiteral("Sync"));
  TallyfernSwitch disabled(QStringLiteral("Sync"));
  disabled.setEnabled(false);
  for (TallyfernSwitch* toggle : {&enabled, &disabled}) toggle->resize(200, 28);
  const QPoint trackPixel(qFloor(enabled.trackRect().right() - 6),
                          qFloor(enabled.trackRect().center().y()));
  // The enabled switch gives the measure, so the expected alpha of the disabled one is this value
  // times the opacity.
  const int full = drawn(enabled).pixelColor(trackPixel).alpha();
  const double opacity = toggleOpacity(false, appearanceFor(&disabled));
  EXPECT_GE(opacity, 0.45);
  EXPECT_LT(opacity, 1.0);
  EXPECT_NEAR(drawn(disabled).pixelColor(trackPixel).alpha(), full * opacity, 2);

  TallyfernCheckbox box(QStringLiteral("Weekly"));
  box.setEnabled(false);
  box.resize(box.sizeHint());
  // The box's centre must come out as one opaque colour faded once. If two layers were each faded
  // to 0.45, they would add up to 1 - 0.55 x 0.55, about 0.70, and the box would look stronger
  // than the rest.
  EXPECT_NEAR(drawn(box).pixelColor(box.boxRect().center().toPoint()).alpha(), 255 * opacity, 2);
}

TEST_F(ToggleTest, AtItsSmallestSizeTheLabelIsDrawnWholeAndClearOfTheTrackOrBox) {
  for (const QString& label :
       {QStringLiteral("Show cents"), QStringLiteral("Mostrar los céntimos en los importes")}) {
    SCOPED_TRACE(label.toStdString());
    TallyfernSwitch toggle(label);
    const QSize smallest = toggle.minimumSizeHint();
    const auto setLabel = [&](const QString& text) { toggle.setLabel(text); };
    const auto ink = coffer::testing::textInk(toggle, smallest, label, setLabel);
    // The same text with 200 pixels more room. A label cut or shortened at the smallest size would
    // leave ink of a different extent.
    const auto roomy = coffer::testing::textInk(toggle, smallest + QSize(200, 0), label, setLabel);
    ASSERT_TRUE(ink && roomy);
    EXPECT_EQ(*ink, *roomy);  // nothing cut at the smallest size
    // The track moves with the width, so the switch is brought to its smallest size before the ink
    // is compared with the track's place.
    toggle.resize(smallest);
    EXPECT_LT(ink->last, toggle.trackRect().left());

    TallyfernCheckbox box(label);
    const QSize hint = box.sizeHint();
    const auto setBoxLabel = [&](const QString& text) { box.setLabel(text); };
    const auto boxInk = coffer::testing::textInk(box, hint, label, setBoxLabel);
    const auto boxRoomy = coffer::testing::textInk(box, hint + QSize(200, 0), label, setBoxLabel);
    ASSERT_TRUE(boxInk && boxRoomy);
    EXPECT_EQ(*boxInk, *boxRoomy);
    box.resize(hint);
    // The checkbox is the other way round: its box leads, so the label's first ink must come after
    // the box's right edge.
    EXPECT_GT(boxInk->first, box.boxRect().right());
  }
}

TEST_F(ToggleTest, ASwitchLabelStartsWhereTheLabelOfAPlainRowAboveItStarts) {
  // Two rows of one column, inset alike: a plain label and a switch.
  QWidget column;
  auto* rows = new QVBoxLayout(&column);
  rows->setContentsMargins(16, 8, 16, 8);
  const QString text = QStringLiteral("Hide amounts");
  auto* plain = new KitLabel(text, TypeRamp::Step::body, ColorToken::ink);
  auto* toggle = new TallyfernSwitch(text);
  rows->addWidget(plain);
  rows->addWidget(toggle);
  column.resize(420, 120);
  column.show();
  // A blank keeps each row's height while its text is out.
  const QString blank = QStringLiteral(" ");
  // Both rows are measured against `column`, so their starting positions can be compared directly,
  // whatever margins each widget has inside.
  const auto plainInk = coffer::testing::inkIn(
      *plain, column, [&](bool shown) { plain->setText(shown ? text : blank); });
  const auto switchInk = coffer::testing::inkIn(
      *toggle, column, [&](bool shown) { toggle->setLabel(shown ? text : blank); });
  ASSERT_TRUE(plainInk && switchInk);
  EXPECT_EQ(switchInk->first, plainInk->first);
  // Equal width as well as an equal start shows that both rows draw the text alike, not merely
  // from the same place.
  EXPECT_EQ(switchInk->width(), plainInk->width());
}

TEST_F(ToggleTest, AssistiveTechnologiesSeeAnOrdinaryToggleWithItsPlainLabel) {
  TallyfernSwitch toggle(QStringLiteral("Food & drink"));
  TallyfernCheckbox box(QStringLiteral("Rent & bills"));
  // The list's type is written out because the two pointers have different types, from which the
  // loop could deduce none.
  for (QAbstractButton* control : std::initializer_list<QAbstractButton*>{&toggle, &box}) {
    control->show();
    EXPECT_TRUE(control->shortcut().isEmpty());  // the ampersand is text, not a mnemonic
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    EXPECT_FALSE(face->state().checked);
    // Operated as a toggle, it flips the value as a click on its track would.
    ASSERT_NE(face->actionInterface(), nullptr);
    // Goes through the accessibility interface alone, with no mouse or key, as a screen reader
    // would.
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(control->isChecked());
    // `face` was fetched before the flip, so its state must be read from the control each time it
    // is asked.
    EXPECT_TRUE(face->state().checked);
  }
  // The name keeps its ampersand, so a reader hears the label as it was given.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&toggle)->text(QAccessible::Name),
            QStringLiteral("Food & drink"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Name),
            QStringLiteral("Rent & bills"));
}

}  // namespace
}  // namespace switch_style_test
