/*
 * Paints a symbol centred on a filled disc, either as a fixed-size widget or straight into a
 * caller's painter. Both routes end in the static paint, which takes its sizes from metrics and
 * its two colours from colors, so a painted row and a widget of the same density look alike. The
 * widget stores only its inputs and looks up the appearance at each paint, so no resolved colour
 * can go stale.
 */
#include "app/kit/category_icon_circle.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"

namespace coffer::kit {

CategoryIconCircle::CategoryIconCircle(std::string symbolName, QColor tint, bool tinted,
                                       Density density, QWidget* parent)
    : QWidget(parent),
      symbolName_(std::move(symbolName)),
      tint_(tint),
      tinted_(tinted),
      density_(density) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
  const int side = static_cast<int>(metrics(density).side);
  setFixedSize(side, side);
}

CategoryIconCircle::Metrics CategoryIconCircle::metrics(Density density) noexcept {
  return density == Density::comfortable ? Metrics{44, 18} : Metrics{26, 12};
}

CategoryIconCircle::Colors CategoryIconCircle::colors(const QColor& tint, bool tinted,
                                                      const KitAppearance& appearance) {
  if (!tinted) {
    return {tokenColor(ColorToken::surface2, appearance),
            tokenColor(ColorToken::inkSecondary, appearance)};
  }
  QColor disc = tint;
  // The 18 % multiplies the tint's own alpha: a tint at 0.5 gives a disc at 0.09.
  disc.setAlphaF(static_cast<float>(tint.alphaF() * 0.18));
  return {disc, tint};
}

void CategoryIconCircle::paint(QPainter& painter, const QRectF& rect, std::string_view symbolName,
                               const QColor& tint, bool tinted, Density density,
                               const KitAppearance& appearance) {
  const Metrics m = metrics(density);
  const Colors c = colors(tint, tinted, appearance);
  // The disc keeps its size whatever the rect: at 44 points in a rect 30 high it reaches 7 points
  // past the top and bottom.
  const QRectF disc(rect.center().x() - m.side / 2, rect.center().y() - m.side / 2, m.side, m.side);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(c.disc);
  painter.drawEllipse(disc);
  // The caller's pen, brush and hints are back in place before the symbol is drawn.
  painter.restore();
  const QRectF symbol(disc.center().x() - m.symbolSize / 2, disc.center().y() - m.symbolSize / 2,
                      m.symbolSize, m.symbolSize);
  SymbolCatalog::paint(painter, symbolName, symbol, c.symbol);
}

void CategoryIconCircle::setDensity(Density density) {
  density_ = density;
  const int side = static_cast<int>(metrics(density).side);
  setFixedSize(side, side);
  update();
}

QSize CategoryIconCircle::sizeHint() const {
  const int side = static_cast<int>(metrics(density_).side);
  return {side, side};
}

void CategoryIconCircle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, rect(), symbolName_, tint_, tinted_, density_, appearanceFor(this));
}

}  // namespace coffer::kit
