/*
 * Paints one thin horizontal bar from three amounts fixed at construction. The paint step scales
 * the spent amount and the optional usual amount through tenThousandths(), then turns the
 * resulting shares into pixels of the current width, so both lie on one scale and a resize needs
 * no stored geometry.
 */
#include "app/overview/usual_bar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/kit/design_tokens.h"
#include "app/kit/theme.h"

namespace coffer {

std::int64_t UsualBar::tenThousandths(std::int64_t value, std::int64_t widest) noexcept {
  if (widest < 1) return 0;
  // The product is formed in 128 bits because 10,000 times an amount above about 922 trillion no
  // longer fits 64 bits. 250 of 1,000 gives 2,500; a negative amount, or 1 of 20,000, ends as 0.
  const __int128 q = static_cast<__int128>(value) * 10'000 / widest;
  if (q < 1) return 0;
  if (q > 10'000) return 10'000;
  return static_cast<std::int64_t>(q);
}

UsualBar::UsualBar(std::int64_t spent, std::optional<std::int64_t> usual, std::int64_t widest,
                   QWidget* parent)
    : QWidget(parent), spent_(spent), usual_(usual), widest_(widest) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(QString());
  setFocusPolicy(Qt::NoFocus);
}

std::optional<std::int64_t> UsualBar::markShare() const noexcept {
  if (!usual_) return std::nullopt;
  return tenThousandths(*usual_, widest_);
}

QSize UsualBar::sizeHint() const { return {120, static_cast<int>(kMarkHeight)}; }
QSize UsualBar::minimumSizeHint() const { return {16, static_cast<int>(kMarkHeight)}; }

void UsualBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = kit::tokenColor(kit::ColorToken::ink, kit::appearanceFor(this));
  QColor track = ink;
  track.setAlphaF(static_cast<float>(ink.alphaF() * kTrackOpacity));
  const double width = this->width();
  const double top = (height() - kBarHeight) / 2;
  const double radius = kBarHeight / 2;
  QPainterPath whole;
  whole.addRoundedRect(QRectF(0, top, width, kBarHeight), radius, radius);
  painter.fillPath(whole, track);
  const double filled = width * static_cast<double>(fillShare()) / 10'000;
  if (filled > 0) {
    QPainterPath fill;
    // The horizontal corner radius is cut to half the filled width: at 120 wide a share of 200
    // fills 2.4, so it is 1.2 instead of 4.
    fill.addRoundedRect(QRectF(0, top, filled, kBarHeight), std::min(radius, filled / 2), radius);
    painter.fillPath(fill, ink);
  }
  if (const std::optional<std::int64_t> mark = markShare()) {
    const double x = width * static_cast<double>(*mark) / 10'000 - kMarkWidth / 2;
    painter.fillRect(QRectF(x, (height() - kMarkHeight) / 2, kMarkWidth, kMarkHeight), ink);
  }
}

}  // namespace coffer
