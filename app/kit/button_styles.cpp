#include "app/kit/button_styles.h"

#include <QPainter>
#include <QPainterPath>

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

QSize StyledButton::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(text()) + 2 * kHorizontalPadding,
          std::max(kMinimumHeight, metrics.height())};
}

QSize StyledButton::minimumSizeHint() const { return sizeHint(); }

void StyledButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(drawnOpacity());
  const KitAppearance look = appearanceFor(this);
  const ButtonLook colors = buttonLook(style_);
  const QRectF box = rect();
  painter.fillPath(buttonShape(box), tokenColor(colors.fill, look));
  painter.setPen(tokenColor(colors.foreground, look));
  painter.setFont(font());
  painter.drawText(box.adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0),
                   Qt::AlignCenter | Qt::TextSingleLine, text());
}

bool StyledButton::hitButton(const QPoint& pos) const {
  return buttonShape(QRectF(rect())).contains(QPointF(pos));
}

}  // namespace coffer::kit
