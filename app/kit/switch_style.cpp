/*
 * Builds a switch row and a check box row on QAbstractButton, which keeps the checked state and
 * handles keys and clicks; the code here adds geometry, hit areas and painting. In the switch a
 * change of state ends in follow(), which sends travel_ towards 0 or 1. Its ticks write progress_,
 * and the knob's place, the track's colour, its edge and the on mark all come from that one
 * number. The check box has no animation and paints straight from isChecked(). Both mirror their
 * geometry in right-to-left layouts and fade as a whole when disabled.
 */
#include "app/kit/switch_style.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "app/kit/design_tokens.h"
#include "app/kit/disabled_look.h"
#include "app/kit/glass.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

namespace coffer::kit {

namespace {

// Room kept around the pointer's part for the keyboard focus ring.
constexpr int kFocusMargin = 3;

// Mixes each channel on a straight line, alpha included: a red of 0.2 going to 0.6 is 0.3 at t =
// 0.25.
QColor mixedColor(const QColor& from, const QColor& to, double t) {
  const auto mix = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
  return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                          mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

void drawFocusRing(QPainter& painter, const QPainterPath& around, const KitAppearance& look) {
  QPen pen(tokenColor(ColorToken::accent, look), 2);
  painter.save();
  painter.setPen(pen);
  // drawPath() would fill the shape with the current brush and cover the control drawn before it.
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(around);
  painter.restore();
}

void drawLabel(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
               const KitAppearance& look) {
  painter.setPen(tokenColor(ColorToken::ink, look));
  painter.setFont(font);
  // AlignLeading follows the layout direction. Without Qt::TextShowMnemonic an ampersand is drawn
  // as it stands.
  painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text);
}

}  // namespace

double toggleOpacity(bool enabled, const KitAppearance& look) {
  return enabled ? 1.0 : disabledOpacity({{tokenColor(ColorToken::ink, look), {}}}, look);
}

TallyfernSwitch::TallyfernSwitch(const QString& label, QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setFont(TypeRamp::font(TypeRamp::Step::body));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setLabel(label);
  connect(&travel_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    progress_ = value.toDouble();
    update();
  });
  // A spring's curve stops within a thousandth of its end: land on it.
  connect(&travel_, &QVariantAnimation::finished, this, [this] {
    progress_ = travel_.endValue().toDouble();
    update();
  });
}

void TallyfernSwitch::setLabel(const QString& label) {
  // Kept apart from QAbstractButton's text(), which would turn an ampersand into a shortcut; that
  // is why the accessible name is set by hand.
  label_ = label;
  setAccessibleName(label);
  updateGeometry();
  update();
}

std::optional<Motion::Animation> TallyfernSwitch::changeAnimation(bool reduceMotion) {
  if (reduceMotion) return std::nullopt;
  return Motion::Animation::spring(0.15, 1.0);
}

void TallyfernSwitch::checkStateSet() {
  QAbstractButton::checkStateSet();
  follow(isChecked());
}

void TallyfernSwitch::nextCheckState() {
  // After the handlers of toggled(): a flip they took back leaves the knob.
  const QPointer<TallyfernSwitch> alive(this);
  // The base flips the value and emits toggled() before it returns, and a handler may delete the
  // switch, hence the guard. If a handler flipped the value back, follow() finds the knob already
  // at its end and returns.
  QAbstractButton::nextCheckState();
  if (alive) follow(isChecked());
}

void TallyfernSwitch::follow(bool on) {
  const double target = on ? 1.0 : 0.0;
  // Already there, or on its way.
  const bool moving = travel_.state() == QAbstractAnimation::Running;
  // In motion the goal counts, at rest the position does. A knob halfway to 1 that is told 1 again
  // goes on undisturbed; told 0, it turns back from 0.5.
  if (moving ? travel_.endValue().toDouble() == target : progress_ == target) return;
  travel_.stop();
  const auto animation = changeAnimation(currentLook().reduceMotion);
  // A switch set while not visible lands at once, so it first appears at rest.
  if (!animation || !isVisible()) {
    progress_ = target;
    update();
    return;
  }
  travel_.setStartValue(progress_);
  travel_.setEndValue(target);
  travel_.setDuration(animation->milliseconds());
  travel_.setEasingCurve(easingCurve(*animation));
  travel_.start();
}

QRectF TallyfernSwitch::trackRect() const {
  // Only the track keeps room for its focus ring; the label starts at the
  // row's own edge, where the labels of the other rows start.
  const QRectF box = QRectF(rect()).adjusted(kFocusMargin, 0, -kFocusMargin, 0);
  // In a left-to-right row 200 wide the box ends at 197 and the track runs from 159 to 197.
  const double x = isRightToLeft() ? box.left() : box.right() - kTrackWidth;
  return {x, box.center().y() - kTrackHeight / 2, kTrackWidth, kTrackHeight};
}

QRectF TallyfernSwitch::knobRect() const {
  const QRectF track = trackRect();
  // The knob keeps 2 points from the track on each side, which leaves 38 - 18 - 4 = 16 to travel;
  // halfway, its left edge is 10 points into the track.
  const double travel = track.width() - kKnobDiameter - 4;
  // Right to left, the trailing end is the left one, so the way is run backwards and on still lies
  // at the trailing end.
  const double along = isRightToLeft() ? 1.0 - progress_ : progress_;
  return {track.left() + 2 + travel * along, track.top() + 2, kKnobDiameter, kKnobDiameter};
}

QSize TallyfernSwitch::sizeHint() const {
  const QFontMetrics metrics(font());
  // Has to add up like the label box in paintEvent(). A label 100 wide gives 100 + 12 + 8 + 12 +
  // 38 + 3 = 173; the track then starts at 132, and 32 less leaves the label its 100.
  const int width = metrics.horizontalAdvance(label_) + kSpacing + kMinimumGap + kSpacing +
                    static_cast<int>(kTrackWidth) + kFocusMargin;
  const int height = std::max(static_cast<int>(kTrackHeight) + 2 * kFocusMargin, metrics.height());
  return {width, height};
}

QSize TallyfernSwitch::minimumSizeHint() const { return sizeHint(); }

bool TallyfernSwitch::hitButton(const QPoint& pos) const {
  // Tests the capsule, not its rectangle, so the cut corners and the label do not flip the switch.
  return capsuleShape(trackRect()).contains(QPointF(pos));
}

void TallyfernSwitch::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::StyleChange) update();
}

void TallyfernSwitch::paintEvent(QPaintEvent*) {
  const KitAppearance look = appearanceFor(this);
  FadedPainter faded(this, toggleOpacity(isEnabled(), look));
  QPainter& painter = faded.painter();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF track = trackRect();

  QRectF labelBox = QRectF(rect());
  // Takes the same 32 points off as sizeHint() adds, on whichever side the track is.
  if (isRightToLeft()) {
    labelBox.setLeft(track.right() + kSpacing + kMinimumGap + kSpacing);
  } else {
    labelBox.setRight(track.left() - kSpacing - kMinimumGap - kSpacing);
  }
  drawLabel(painter, labelBox, label_, font(), look);

  painter.fillPath(capsuleShape(track),
                   mixedColor(tokenColor(ColorToken::surface4, look),
                              tokenColor(ColorToken::accent, look), progress_));
  // The off track's boundary, fading out as the accent fills it.
  if (progress_ < 1.0) {
    QColor edge = tokenColor(ColorToken::controlEdge, look);
    edge.setAlphaF(static_cast<float>(1.0 - progress_));
    strokeInside(painter, capsuleShape, track, edge);
  }
  const QRectF knob = knobRect();
  QPainterPath circle;
  circle.addEllipse(knob);
  painter.fillPath(circle, tokenColor(ColorToken::surface, look));
  // The on mark comes in as the knob reaches the on end, and goes as it leaves.
  if (progress_ > 0.0) {
    // A bar 10 wide and 2 high, its lower edge 2 points above the knob's bottom: one 2 in the sum
    // is that gap, the other the bar's height.
    const QRectF bar(knob.center().x() - 5, knob.bottom() - 2 - 2, 10, 2);
    QColor mark = tokenColor(ColorToken::accentInverse, look);
    // Scales the token's own alpha, so the mark is at half its strength halfway.
    mark.setAlphaF(static_cast<float>(mark.alphaF() * progress_));
    painter.fillPath(capsuleShape(bar), mark);
  }
  // The path lies 2 points outside the track and the pen is 2 wide, so the ring covers 1 to 3
  // points beyond it and just fits kFocusMargin. A wider ring needs a wider margin.
  if (hasFocus()) drawFocusRing(painter, capsuleShape(track.adjusted(-2, -2, 2, 2)), look);
}

TallyfernCheckbox::TallyfernCheckbox(const QString& label, QWidget* parent)
    : QAbstractButton(parent) {
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setFont(TypeRamp::font(TypeRamp::Step::body));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setLabel(label);
}

void TallyfernCheckbox::setLabel(const QString& label) {
  label_ = label;
  setAccessibleName(label);
  updateGeometry();
  update();
}

QRectF TallyfernCheckbox::boxRect() const {
  // In a right-to-left row 100 wide the box runs from 81 to 97, the mirror of 3 to 19.
  const double x = isRightToLeft() ? width() - kFocusMargin - kBoxSide : kFocusMargin;
  return {x, height() / 2.0 - kBoxSide / 2, kBoxSide, kBoxSide};
}

QSize TallyfernCheckbox::sizeHint() const {
  const QFontMetrics metrics(font());
  // Comes to 30 points plus the label: margin 3, box 16, spacing 8 and a closing margin of 3. The
  // label starts at 27, as paintEvent() places it.
  const int width = kFocusMargin + static_cast<int>(kBoxSide) + kSpacing +
                    metrics.horizontalAdvance(label_) + kFocusMargin;
  return {width, std::max(static_cast<int>(kBoxSide) + 2 * kFocusMargin, metrics.height())};
}

QSize TallyfernCheckbox::minimumSizeHint() const { return sizeHint(); }

bool TallyfernCheckbox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void TallyfernCheckbox::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::StyleChange) update();
}

void TallyfernCheckbox::paintEvent(QPaintEvent*) {
  const KitAppearance look = appearanceFor(this);
  FadedPainter faded(this, toggleOpacity(isEnabled(), look));
  QPainter& painter = faded.painter();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = boxRect();
  // Kept as a function because fill, edge and focus ring need the same rounding around different
  // rectangles.
  const auto roundedBox = [](const QRectF& r) {
    QPainterPath path;
    path.addRoundedRect(r, kBoxRadius, kBoxRadius);
    return path;
  };
  if (isChecked()) {
    painter.fillPath(roundedBox(box), tokenColor(ColorToken::accent, look));
    // The check mark is a 9-point bold symbol: its picture's thin strokes
    // need a 12-point box to read as bold.
    const QRectF mark(box.center().x() - 6, box.center().y() - 6, 12, 12);
    SymbolCatalog::paint(painter, "checkmark", mark, tokenColor(ColorToken::accentInverse, look));
  } else {
    painter.fillPath(roundedBox(box), tokenColor(ColorToken::surface, look));
    strokeInside(painter, roundedBox, box, tokenColor(ColorToken::controlEdge, look));
  }
  QRectF labelBox = QRectF(rect());
  if (isRightToLeft()) {
    labelBox.setRight(box.left() - kSpacing);
  } else {
    labelBox.setLeft(box.right() + kSpacing);
  }
  drawLabel(painter, labelBox, label_, font(), look);
  // Widened by 2 as on the switch, so the ring stays within kFocusMargin of the box.
  if (hasFocus()) drawFocusRing(painter, roundedBox(box.adjusted(-2, -2, 2, 2)), look);
}

}  // namespace coffer::kit
