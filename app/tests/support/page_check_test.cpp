/*
 * Builds small windows with known faults, runs pageFindings over them and compares the sorted
 * kinds of the findings with the kinds planted. A window is marked WA_DontShowOnScreen, shown, and
 * the event queue is run before the check, so styles and layouts have settled while nothing
 * reaches the display. Page carries a set of faults and its mended twin for the broader tests; the
 * other window tests build one small window per case, so a single rule decides the outcome.
 * Options turn contrast or layout off where that group could add findings the case is not about.
 * elidesAFigure and requiredTextContrast are also tested directly, without a window.
 */
#include "app/tests/support/page_check.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>

#include "app/kit/amount_text.h"
#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/switch_style.h"
#include "app/kit/theme.h"
#include "app/tests/support/waiting.h"
#include "core/money/money.h"

namespace page_check_test {
namespace {

using coffer::testing::FindingKind;
using coffer::testing::PageFinding;

// A switch-like control that draws a round mark in the colour given.
class Mark final : public QAbstractButton {
 public:
  Mark(QColor color, QWidget* parent) : QAbstractButton(parent), color_(color) {
    setCheckable(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color_, 2));
    // The 2 px pen reaches 1 px to either side of the path, so the inset keeps the whole ring
    // inside the widget. At 40 by 40 the path runs from 2 to 38 and the ink from 1 to 39.
    painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
  }

 private:
  QColor color_;
};

// Places a label by hand, with no layout to move it, so a test knows exactly which pixels it
// covers. The size is in pixels, which keeps it independent of the screen's resolution. The window
// owns the label. Call this before the window is shown: a child added to a visible window stays
// hidden until it is shown itself.
QLabel* textIn(QWidget& window, const QString& text, const QString& color, int pixels,
               QRect place) {
  auto* label = new QLabel(text, &window);
  label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px").arg(color).arg(pixels));
  label->setGeometry(place);
  return label;
}

// A small page with one fault of each kind, or the same page mended.
struct Page {
  // Owns the widgets the pointers below refer to; they are its children and die with it, so a test
  // must not delete them or keep them beyond the Page.
  QWidget window;
  QLabel* faint;
  QLabel* clipped;
  QWidget* outside;
  Mark* mark;

  // Both forms hold the same widgets in the same places, and `mended` changes only what makes a
  // fault: the note's colour, the sentence's room, the position of `outside` and the mark's
  // colour. The mended form also gains an elided label.
  explicit Page(bool mended) {
    window.setStyleSheet(QStringLiteral("background: white"));
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(400, 300);
    // #949494 on white is 3.03:1: enough for large text, not for small.
    faint = textIn(window, QStringLiteral("Faint note"), mended ? "#595959" : "#949494", 13,
                   {10, 10, 200, 24});
    // Present in both forms as a control: 32 px counts as large text, so 3.03:1 passes the limit
    // of 3. If size were ignored, the mended page would report it.
    textIn(window, QStringLiteral("Large"), QStringLiteral("#949494"), 32, {10, 40, 200, 44});
    // Disabled, 3 to 1 is enough.
    auto* disabled =
        textIn(window, QStringLiteral("Off"), QStringLiteral("#949494"), 13, {220, 10, 100, 24});
    disabled->setEnabled(false);
    const QString sentence = QStringLiteral("A sentence that needs far more room");
    if (mended) {
      // Has the same 60 px as the clipped label of the faulty form, but ends in an ellipsis. The
      // sentence holds no digit, so this cut is not an elided amount and the mended page must stay
      // without findings.
      auto* elided = new coffer::kit::KitLabel(sentence, coffer::kit::TypeRamp::Step::body,
                                               coffer::kit::ColorToken::ink, &window);
      elided->setElided(true);
      elided->setGeometry(10, 100, 60, 24);
      clipped = textIn(window, sentence, QStringLiteral("#000"), 13, {10, 130, 120, 80});
      // Wrapping, together with the 120 by 80 box, gives the whole sentence room over several
      // lines.
      clipped->setWordWrap(true);
    } else {
      // One unwrapped line in 60 px loses its end with no ellipsis to show it.
      clipped = textIn(window, sentence, QStringLiteral("#000"), 13, {10, 130, 60, 24});
    }
    outside = new QWidget(&window);
    // At x 370 the widget ends at 430, 30 px past the window's width of 400; at 330 it ends at 390
    // and lies inside. Its bottom, at 290, is within the height of 300 either way.
    outside->setGeometry(mended ? 330 : 370, 250, 60, 40);
    // On white, #767676 gives about 4.5:1 and #dddddd only about 1.4:1.
    mark = new Mark(mended ? QColor(0x76, 0x76, 0x76) : QColor(0xdd, 0xdd, 0xdd), &window);
    mark->setGeometry(300, 100, 40, 40);
    window.show();
    QApplication::processEvents();
  }
};

// Sorts by the order in which FindingKind declares its values, so an expected list must be written
// in that order, whatever order the widgets were walked in. Duplicates are kept: a fault reported
// twice fails a comparison that expects it once.
std::vector<FindingKind> kindsOf(const std::vector<PageFinding>& findings) {
  std::vector<FindingKind> kinds;
  for (const PageFinding& finding : findings) kinds.push_back(finding.kind);
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

TEST(PageCheckTest, FindsEachFaultOfAPageAndNothingOnceMended) {
  Page faulty(false);
  const std::vector<PageFinding> found = coffer::testing::pageFindings(faulty.window);
  std::vector<QString> described;
  for (const PageFinding& finding : found) described.push_back(coffer::testing::describe(finding));
  EXPECT_EQ(kindsOf(found), (std::vector{FindingKind::faintText, FindingKind::faintBoundary,
                                         FindingKind::clippedText, FindingKind::outsideWindow}))
      << QStringList(described.begin(), described.end()).join(QLatin1Char('\n')).toStdString();
  // Large and Off have the same colour as the faint note, so the kind alone would not show that
  // the right label was caught; the name does.
  for (const PageFinding& finding : found) {
    if (finding.kind != FindingKind::faintText) continue;
    EXPECT_EQ(finding.widget, QStringLiteral("QLabel \"Faint note\""));
    EXPECT_TRUE(finding.detail.startsWith(QStringLiteral("3.03:1")))
        << finding.detail.toStdString();
  }
  // The widgets are left as they were found.
  EXPECT_EQ(faulty.faint->text(), QStringLiteral("Faint note"));
  EXPECT_EQ(faulty.clipped->geometry(), QRect(10, 130, 60, 24));

  Page mended(true);
  const std::vector<PageFinding> none = coffer::testing::pageFindings(mended.window);
  for (const PageFinding& finding : none)
    ADD_FAILURE() << coffer::testing::describe(finding).toStdString();
}

// The page's four faults split evenly between the two groups. The check for Qt's own controls
// stays on by default in both calls, and the page gives it nothing to report.
TEST(PageCheckTest, AskedOnlyForContrastOrOnlyForLayout) {
  Page faulty(false);
  EXPECT_EQ(
      kindsOf(coffer::testing::pageFindings(faulty.window, {.contrast = true, .layout = false})),
      (std::vector{FindingKind::faintText, FindingKind::faintBoundary}));
  EXPECT_EQ(
      kindsOf(coffer::testing::pageFindings(faulty.window, {.contrast = false, .layout = true})),
      (std::vector{FindingKind::clippedText, FindingKind::outsideWindow}));
}

TEST(PageCheckTest, ASwitchDrawnWhileItsKnobTravelsIsFound) {
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.resize(300, 60);
  auto* toggle = new coffer::kit::TallyfernSwitch(QStringLiteral("Notifications"), &window);
  toggle->setGeometry(10, 10, 280, toggle->sizeHint().height());
  window.show();
  QApplication::processEvents();
  const coffer::testing::PageCheckOptions layout{.contrast = false, .layout = true};
  toggle->setChecked(true);
  // Guards the test itself: if the switch reached its new state at once, the check below would
  // have no moving knob to find.
  ASSERT_FALSE(toggle->isAtRest());
  const std::vector<PageFinding> moving = coffer::testing::pageFindings(window, layout);
  EXPECT_EQ(kindsOf(moving), std::vector{FindingKind::midTravel});
  // Shown in the middle of its change on purpose, it is let be.
  coffer::testing::PageCheckOptions onPurpose = layout;
  // Compares addresses, so only this switch is excused and not others of its class.
  onPurpose.isMidway = [toggle](const QWidget& widget) { return &widget == toggle; };
  EXPECT_TRUE(coffer::testing::pageFindings(window, onPurpose).empty());

  // The same options must now give nothing, which shows that the earlier finding came from the
  // movement and not from the switch's size or place. The assert stops the test if the knob has
  // not come to rest, since the last check would then mislead.
  ASSERT_TRUE(coffer::testing::spinUntil([toggle] { return toggle->isAtRest(); }));
  EXPECT_TRUE(coffer::testing::pageFindings(window, layout).empty());
}

// A scrolled body given less height than its wrapped rows ask squeezes
// them, even where each row's own label would pass.
TEST(PageCheckTest, AScrolledBodySqueezedBelowItsHeightIsFound) {
  for (const bool squeezed : {true, false}) {
    SCOPED_TRACE(squeezed ? "squeezed" : "whole");
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(300, 120);
    auto* area = new QScrollArea(&window);
    area->setGeometry(window.rect());
    // Lets the area set the body's width to that of its view, which is what makes the labels wrap
    // and the body's height depend on its width.
    area->setWidgetResizable(true);
    // Made without a parent; setWidget below hands it to the area, which then deletes it.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    for (int i = 0; i < 6; ++i) {
      auto* line = new QLabel(QStringLiteral("A sentence long enough to wrap onto a second line"));
      line->setWordWrap(true);
      column->addWidget(line);
    }
    // Half the height the rows ask at a width of 260, close to what the 300 px window leaves them.
    // A maximum holds even though the area resizes its body, where a plain resize would be
    // overridden.
    if (squeezed) body->setMaximumHeight(body->heightForWidth(260) / 2);
    area->setWidget(body);
    window.show();
    QApplication::processEvents();
    const std::vector<PageFinding> found =
        coffer::testing::pageFindings(window, {.contrast = false, .layout = true});
    // Looks only for the finding named after the scroll area, as squeezed rows may be reported
    // under their own names too, and those would not prove that the body was measured.
    const bool told = std::any_of(found.begin(), found.end(), [](const PageFinding& finding) {
      return finding.kind == FindingKind::clippedText &&
             finding.widget.startsWith(QStringLiteral("QScrollArea"));
    });
    EXPECT_EQ(told, squeezed);
  }
}

TEST(PageCheckTest, TextUnderABackdropIsNotAskedForContrast) {
  Page faulty(false);
  auto* scrim = new QWidget(&faulty.window);
  // Covers x 0 to 250 and y 0 to 60, so the whole of the faint note, which ends at 210 by 34. The
  // mark starts at 300 by 100, outside the scrim, and must still be reported.
  scrim->setGeometry(0, 0, 250, 60);
  // Needed because the window is already visible when the scrim is added.
  scrim->show();
  const auto findings = coffer::testing::pageFindings(
      faulty.window, {.isBackdrop = [scrim](const QWidget& w) { return &w == scrim; },
                      .contrast = true,
                      .layout = false});
  EXPECT_EQ(kindsOf(findings), std::vector{FindingKind::faintBoundary});
}

// A checkable row that is one button is named by its text and shows its
// state by its mark: the form's tile under the row is no edge of it, a faint
// mark is found and named after its row.
TEST(PageCheckTest, ACheckableRowIsAskedForItsMarkAndNotForItsTile) {
  using coffer::kit::ColorToken;
  // With no mark the row is unchecked and shows its text alone, which must pass too: the tile's
  // faint edge is not held against it.
  const struct {
    std::optional<ColorToken> mark;
    bool faint;
  } cases[] = {{std::nullopt, false},
               {ColorToken::accent, false},
               {ColorToken::inkTertiary, false},
               {ColorToken::surface3, true}};
  for (const auto& c : cases) {
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(400, 120);
    // Puts the kit's own ground, in the window's current appearance, behind the row, so the mark's
    // contrast does not depend on the platform's palette.
    QPalette ground = window.palette();
    ground.setColor(QPalette::Window, coffer::kit::tokenColor(ColorToken::ground,
                                                              coffer::kit::appearanceFor(&window)));
    window.setPalette(ground);
    window.setAutoFillBackground(true);
    auto* row = new coffer::kit::RowButton(&window);
    row->setCheckable(true);
    row->setChecked(c.mark.has_value());
    row->setAccessibleName(QStringLiteral("Groceries"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->addWidget(new coffer::kit::KitLabel(QStringLiteral("Groceries"),
                                              coffer::kit::TypeRamp::Step::body, ColorToken::ink),
                    1);
    if (c.mark) line->addWidget(new coffer::kit::SymbolMark("checkmark", 14, *c.mark));
    coffer::kit::glassRow(row);
    row->setGeometry(10, 10, 380, 44);
    window.show();
    QApplication::processEvents();
    const auto found = coffer::testing::pageFindings(window, {.contrast = true, .layout = false});
    std::vector<QString> described;
    for (const PageFinding& finding : found)
      described.push_back(coffer::testing::describe(finding));
    const std::string seen =
        QStringList(described.begin(), described.end()).join(QLatin1Char('\n')).toStdString();
    if (!c.faint) {
      EXPECT_TRUE(found.empty()) << seen;
      continue;
    }
    // An assert and not an expectation, because front() below must not be called on an empty
    // vector.
    ASSERT_EQ(kindsOf(found), std::vector{FindingKind::faintBoundary}) << seen;
    EXPECT_EQ(found.front().widget.toStdString(), "coffer::kit::RowButton [Groceries] mark");
  }
}

// Content that came into focus through an opacity effect is measured as it
// is drawn once at full opacity, not as the effect last pictured it.
TEST(PageCheckTest, ContentThatFadedInIsMeasuredAsItNowStands) {
  QWidget window;
  window.setStyleSheet(QStringLiteral("background: white"));
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.resize(400, 300);
  auto* card = new QWidget(&window);
  card->setStyleSheet(QStringLiteral("background: #eeeeee"));
  card->setAttribute(Qt::WA_StyledBackground);
  card->setGeometry(100, 150, 250, 100);
  auto* label = new QLabel(QStringLiteral("Arrived"), card);
  label->setStyleSheet(QStringLiteral("color: #333333; font-size: 13px"));
  label->setGeometry(20, 40, 200, 24);
  auto* effect = new QGraphicsOpacityEffect(card);
  // At half opacity over white, the text is drawn near #999999 on a ground near #f6f6f6, about
  // 2.6:1, and would be faint. At full opacity #333333 on #eeeeee gives about 10.9:1. A picture
  // kept from the half-way state would therefore show up as a finding.
  effect->setOpacity(0.5);
  card->setGraphicsEffect(effect);
  window.show();
  QApplication::processEvents();
  (void)window.grab();
  effect->setOpacity(1.0);
  QApplication::processEvents();
  const auto found = coffer::testing::pageFindings(window, {.contrast = true, .layout = false});
  for (const PageFinding& finding : found)
    ADD_FAILURE() << coffer::testing::describe(finding).toStdString();
}

// A figure shrinks to fit down to its size's limit and is clipped past it;
// one that may not shrink is cut with an ellipsis, an elided amount.
TEST(PageCheckTest, AFigureIsCutOnlyPastWhatItMayShrinkTo) {
  using coffer::kit::AmountText;
  const coffer::Money money{98'765'432'109, coffer::CurrencyCode::gbp()};
  const struct {
    AmountText::Size size;
    int width;
    std::vector<FindingKind> found;
  } cases[] = {{AmountText::Size::hero, 600, {}},
               {AmountText::Size::hero, 60, {FindingKind::clippedText}},
               {AmountText::Size::small, 30, {FindingKind::elidedAmount}}};
  for (const auto& c : cases) {
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(640, 200);
    auto* figure = new AmountText(money, c.size, false, false, &window);
    // Takes the height the figure asks for, so that width alone decides whether it fits.
    figure->setGeometry(10, 10, c.width, figure->sizeHint().height());
    window.show();
    QApplication::processEvents();
    const auto found = coffer::testing::pageFindings(window, {.contrast = false, .layout = true});
    EXPECT_EQ(kindsOf(found), c.found) << c.width;
  }
}

// A widget that paints one text itself, as a list's rows or a chart's labels
// do: what the check finds in it is found from the drawing alone.
class Painted final : public QWidget {
 public:
  Painted(QString text, QColor color, int x, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), color_(color), x_(x) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    // The given colour is used whether or not the widget is enabled, so between the two #949494
    // cases only the required ratio changes, not the ink.
    painter.setPen(color_);
    // The y of a QPointF is the baseline: at 20 in a box 30 high, a 13 px font clears top and
    // bottom, so only the right edge can cut the text.
    painter.drawText(QPointF(x_, 20), text_);
  }

 private:
  QString text_;
  QColor color_;
  int x_;
};

TEST(PageCheckTest, FindsFaultsInTextsAWidgetPaintsItself) {
  // Against white, #595959 gives about 7:1, #949494 3.03:1 and #dddddd about 1.4:1, so the last
  // fails even the disabled limit. An ellipsis counts as an elided amount after a digit, not after
  // a letter.
  const struct {
    const char* text;
    const char* color;
    int x;
    bool enabled;
    std::vector<FindingKind> found;
  } cases[] = {
      {"Balance", "#595959", 4, true, {}},
      {"Balance", "#949494", 4, true, {FindingKind::faintText}},
      // Disabled, a text needs 3 to 1 and no more.
      {"Balance", "#949494", 4, false, {}},
      {"Balance", "#dddddd", 4, false, {FindingKind::faintText}},
      {"A sentence far too long for its box", "#000000", 4, true, {FindingKind::cutText}},
      {"Gym 35,0…", "#000000", 4, true, {FindingKind::elidedAmount}},
      {"Groceri…", "#000000", 4, true, {}},
  };
  for (const auto& c : cases) {
    QWidget window;
    window.setStyleSheet(QStringLiteral("background: white"));
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(400, 200);
    auto* painted = new Painted(QString::fromUtf8(c.text), QColor(c.color), c.x, &window);
    painted->setGeometry(20, 20, 120, 30);
    painted->setEnabled(c.enabled);
    window.show();
    QApplication::processEvents();
    // All groups run with the default options, so a case also shows that its text sets off no
    // other rule.
    const auto found = coffer::testing::pageFindings(window);
    std::vector<QString> described;
    for (const PageFinding& finding : found)
      described.push_back(coffer::testing::describe(finding));
    EXPECT_EQ(kindsOf(found), c.found)
        << c.text << " in " << c.color << "\n"
        << QStringList(described.begin(), described.end()).join(QLatin1Char('\n')).toStdString();
  }
}

// A label given a text that ends in its own ellipsis after a figure is not
// cut; the same label too narrow for a figure is.
TEST(PageCheckTest, AnEllipsisOfTheTextItselfIsNoCut) {
  // The wide text would satisfy elidesAFigure, as a digit stands before its ellipsis, yet it fits
  // in 300 px and nothing was cut. The narrow one has no ellipsis of its own, and 70 px makes the
  // label add one among the figures.
  for (const bool narrow : {false, true}) {
    QWidget window;
    window.setStyleSheet(QStringLiteral("background: white"));
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(400, 100);
    auto* label = new coffer::kit::KitLabel(
        narrow ? QStringLiteral("Paid 1234 of 5678") : QStringLiteral("Importing 0 of 40…"),
        coffer::kit::TypeRamp::Step::body, coffer::kit::ColorToken::ink, &window);
    label->setElided(true);
    label->setGeometry(10, 10, narrow ? 70 : 300, 24);
    window.show();
    QApplication::processEvents();
    const auto kinds = kindsOf(coffer::testing::pageFindings(window));
    // Counts one kind only, so other findings do not decide this test.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), FindingKind::elidedAmount), narrow ? 1 : 0)
        << (narrow ? "narrow" : "wide");
  }
}

TEST(PageCheckTest, AFigureCutWithAnEllipsisIsToldFromOtherTexts) {
  // Three full stops count like the single ellipsis character, and a separator between digit and
  // ellipsis is skipped, as in "2100,…". A figure with no ellipsis, or an ellipsis with nothing
  // before it, is not a cut figure.
  const struct {
    const char* text;
    bool figure;
  } cases[] = {
      {"Gimnasio 35,0…", true}, {"Nómina 2100,…", true}, {"Dec 31, 20…", true}, {"€1,234...", true},
      {"Groceri…", false},      {"Sala...", false},      {"35,00", false},      {"…", false}};
  for (const auto& c : cases)
    EXPECT_EQ(coffer::testing::elidesAFigure(QString::fromUtf8(c.text)), c.figure) << c.text;
}

// Qt's own controls in Qt's own look are found; the kit's, and a spin box
// the kit's style draws as a plain field, are not.
TEST(PageCheckTest, FindsQtsOwnControlsOutsideTheKit) {
  const struct {
    const char* name;
    std::function<QWidget*()> make;
    bool own;
  } cases[] = {
      {"push button", [] { return new QPushButton(QStringLiteral("Add")); }, true},
      {"time edit", [] { return new QTimeEdit; }, true},
      {"spin box", [] { return new QSpinBox; }, true},
      {"field-like spin box",
       [] {
         auto* spin = new QSpinBox;
         // The only difference from the spin box case above, so the arrows alone decide the
         // answer.
         spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
         return spin;
       },
       false},
      {"kit pill",
       [] {
         return new coffer::kit::PillButton(QStringLiteral("Add"),
                                            coffer::kit::PillButton::Kind::plain);
       },
       false},
  };
  for (const auto& c : cases) {
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(300, 100);
    QWidget* control = c.make();
    // Hands the control to the window, which then deletes it. This comes before show() so that the
    // control appears with its parent.
    control->setParent(&window);
    control->setGeometry(10, 10, 120, 32);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(coffer::testing::isQtOwnControl(*control), c.own) << c.name;
    // With contrast and layout off, only the search for Qt's own controls is left on. A single
    // finding is expected, so the line edit inside a spin box or time edit must not be reported as
    // well.
    const auto found = coffer::testing::pageFindings(window, {.contrast = false, .layout = false});
    EXPECT_EQ(kindsOf(found),
              c.own ? std::vector{FindingKind::qtWidget} : std::vector<FindingKind>{})
        << c.name;
  }
}

TEST(PageCheckTest, LargeTextNeedsThreeToOne) {
  // The cases sit on both sides of the limits at 96 dots per inch: 18 pt is 24 px, so 23 px falls
  // short, and 14 pt is about 18.7 px, so bold passes at 19 px and not at 18. DemiBold does not
  // count as bold.
  const struct {
    int pixels;
    QFont::Weight weight;
    double needed;
  } cases[] = {{13, QFont::Normal, 4.5},   {23, QFont::Normal, 4.5}, {24, QFont::Normal, 3.0},
               {19, QFont::DemiBold, 4.5}, {19, QFont::Bold, 3.0},   {18, QFont::Bold, 4.5}};
  for (const auto& c : cases) {
    QFont font;
    // A font sized in pixels reports a point size of -1, so the threshold has to be worked out
    // from the pixel size.
    font.setPixelSize(c.pixels);
    font.setWeight(c.weight);
    EXPECT_EQ(coffer::testing::requiredTextContrast(font), c.needed) << c.pixels << " px";
  }
}

}  // namespace
}  // namespace page_check_test
