/*
 * Paints two kinds of push button from colour tokens and leaves the press handling to
 * QAbstractButton. Each paint reads the appearance again, derives an opacity from the enabled and
 * pressed states and draws through a FadedPainter. StyledButton uses one rounded shape for both
 * its fill and its hit test.
 */
#include "app/kit/button_styles.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/kit/disabled_look.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

namespace coffer::kit {

namespace {

QPainterPath buttonShape(const QRectF& rect) {
  QPainterPath path;
  path.addRoundedRect(rect, StyledButton::kCornerRadius, StyledButton::kCornerRadius);
  return path;
}

}  // namespace

ButtonLook buttonLook(ButtonStyle style) noexcept {
  if (style == ButtonStyle::primary) return {ColorToken::onAccent, ColorToken::accent};
  return {ColorToken::accent, ColorToken::accentWash};
}

double buttonOpacity(bool enabled, bool pressed) noexcept {
  // Disabled is tested first, so it wins over a press.
  if (!enabled) return 0.5;
  return pressed ? 0.85 : 1.0;
}

StyledButton::StyledButton(const QString& text, ButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), style_(style) {
  setText(text);
  setAccessibleName(text);
  setFont(TypeRamp::font(TypeRamp::Step::bodyStrong));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The pressed look follows the press at once.
  connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
  connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

double StyledButton::drawnOpacity() const {
  const double opacity = buttonOpacity(isEnabled(), isDown());
  if (isEnabled()) return opacity;
  const KitAppearance look = appearanceFor(this);
  const ButtonLook colors = buttonLook(style_);
  // Disabled, the button is never fainter than 0.5 but may be stronger: if disabledOpacity gives
  // 0.62 for these two colours, 0.62 is used, while 0.4 would leave 0.5.
  return std::max(
      opacity, disabledOpacity(
                   {{tokenColor(colors.foreground, look), tokenColor(colors.fill, look)}}, look));
}

QSize StyledButton::sizeHint() const {
  const QFontMetrics metrics(font());
  // The padding is counted on both sides, matching the inset of the text in paintEvent.
  return {metrics.horizontalAdvance(text()) + 2 * kHorizontalPadding,
          std::max(kMinimumHeight, metrics.height())};
}

QSize StyledButton::minimumSizeHint() const { return sizeHint(); }

void StyledButton::paintEvent(QPaintEvent*) {
  const KitAppearance look = appearanceFor(this);
  const ButtonLook colors = buttonLook(style_);
  FadedPainter faded(this, drawnOpacity());
  QPainter& painter = faded.painter();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  painter.fillPath(buttonShape(box), tokenColor(colors.fill, look));
  painter.setPen(tokenColor(colors.foreground, look));
  painter.setFont(font());
  painter.drawText(box.adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0),
                   Qt::AlignCenter | Qt::TextSingleLine, text());
}

bool StyledButton::hitButton(const QPoint& pos) const {
  // A click in a corner outside the rounding doesn't press the button, though it lies within the
  // widget's rectangle.
  return buttonShape(QRectF(rect())).contains(QPointF(pos));
}

DestructiveButton::DestructiveButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent) {
  setText(text);
  setAccessibleName(text);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

QSize DestructiveButton::sizeHint() const {
  const QFontMetrics metrics(TypeRamp::font(TypeRamp::Step::bodyStrong));
  // Leaves 16 points on each side of the centred text. The metrics come from the type ramp and not
  // from font(), so paintEvent must draw with the same step.
  return {metrics.horizontalAdvance(text()) + 32, 32};
}

void DestructiveButton::paintEvent(QPaintEvent*) {
  const KitAppearance look = appearanceFor(this);
  const double opacity = isEnabled() ? (isDown() ? 0.85 : 1.0)
                                     : disabledOpacity({{tokenColor(ColorToken::onAccent, look),
                                                         tokenColor(ColorToken::negative, look)}},
                                                       look);
  FadedPainter faded(this, opacity);
  QPainter& painter = faded.painter();
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a point in from each edge, so at a height of 32 the shape is 31 high and its round ends
  // have a radius of 15.5.
  const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tokenColor(ColorToken::negative, look));
  painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
  // Drawn over the fill in the ink colour, so that the focus shows against the button's own
  // colour.
  if (hasFocus()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(tokenColor(ColorToken::ink, look), 1.5));
    painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
  }
  painter.setFont(TypeRamp::font(TypeRamp::Step::bodyStrong));
  painter.setPen(tokenColor(ColorToken::onAccent, look));
  painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace coffer::kit
