/*
 * Draws a change as a symbol followed by its text, both in one colour. deltaLook chooses symbol
 * and colour from the three flags at each painting, while the accessible name is rewritten when
 * the pill is made or its neutral state changes. Size and drawing both start from the widget's
 * font, which setDensity replaces.
 */
#include "app/kit/delta_pill.h"

#include <QPainter>
#include <cmath>

#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "core/support/interface_texts.h"

namespace coffer::kit {

namespace {

QFont deltaFont(Density density) {
  QFont font = TypeRamp::font(TypeRamp::Step::caption, density);
  font.setWeight(QFont::DemiBold);
  return font;
}

}  // namespace

// Neutral overrides both other flags. Direction picks the symbol and favour the colour
// independently: a fall in spending can be a down arrow in the positive colour.
DeltaLook deltaLook(bool isUp, bool isFavorable, bool isNeutral) noexcept {
  if (isNeutral) return {"minus", ColorToken::inkSecondary};
  return {isUp ? "arrow.up.right" : "arrow.down.right",
          isFavorable ? ColorToken::positive : ColorToken::negative};
}

// The phrase is translated whole, with the text put in afterwards, so a language can place it
// where it needs.
std::string deltaAccessibleLabel(std::string_view text, bool isUp) {
  return localizedInAppLanguage(isUp ? "{text} higher" : "{text} lower",
                                {{"text", std::string(text)}});
}

DeltaPill::DeltaPill(const QString& text, bool isUp, bool isFavorable, QWidget* parent)
    : QWidget(parent), text_(text), isUp_(isUp), isFavorable_(isFavorable) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFont(deltaFont(density_));
  setAccessibleName(QString::fromStdString(deltaAccessibleLabel(text.toStdString(), isUp)));
}

// No new layout is needed: the dash takes the same square as the arrow. Passing false brings the
// direction back into the name.
void DeltaPill::setNeutral(bool neutral) {
  isNeutral_ = neutral;
  setAccessibleName(
      neutral ? text_ : QString::fromStdString(deltaAccessibleLabel(text_.toStdString(), isUp_)));
  update();
}

void DeltaPill::setDensity(Density density) {
  density_ = density;
  setFont(deltaFont(density));
  updateGeometry();
  update();
}

QSize DeltaPill::sizeHint() const {
  const QFontMetricsF metrics(font());
  const double symbol = std::ceil(metrics.height() * 0.8);
  return {static_cast<int>(std::ceil(symbol + kSpacing + metrics.horizontalAdvance(text_))),
          static_cast<int>(std::ceil(metrics.height()))};
}

QSize DeltaPill::minimumSizeHint() const { return sizeHint(); }

void DeltaPill::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const DeltaLook look = deltaLook(isUp_, isFavorable_, isNeutral_);
  const QColor color = tokenColor(look.color, appearanceFor(this));
  const QFontMetricsF metrics(font());
  // Must stay the same formula as in sizeHint, or the text no longer fits the space left for it.
  const double symbol = std::ceil(metrics.height() * 0.8);
  SymbolCatalog::paint(painter, look.symbol, QRectF(0, (height() - symbol) / 2, symbol, symbol),
                       color);
  painter.setPen(color);
  painter.setFont(font());
  painter.drawText(QRectF(symbol + kSpacing, 0, width() - symbol - kSpacing, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

}  // namespace coffer::kit
