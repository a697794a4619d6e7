/*
 * Draws the two accent-coloured pieces the help screens share, a symbol and a focus ring, looking
 * the colour up at each paint.
 */
#include <QPainter>
#include <QPainterPath>

#include "app/help/help_widgets_internal.h"
#include "app/kit/design_tokens.h"
#include "app/kit/interface_text.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"

namespace coffer::help {

// Only a view of the name is kept, so its characters must outlive the widget, as a string
// literal's do.
HelpSymbol::HelpSymbol(std::string_view symbol, int side, QWidget* parent)
    : QWidget(parent), symbol_(symbol) {
  setFixedSize(side, side);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HelpSymbol::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  kit::SymbolCatalog::paint(painter, symbol_, QRectF(rect()),
                            kit::tokenColor(kit::ColorToken::accent, kit::appearanceFor(this)));
}

void paintHelpFocusRing(QPainter& painter, const QRectF& around, double radius,
                        const QWidget* widget) {
  // Pen, brush and render hints are restored afterwards, so the caller can go on painting with its
  // own.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kit::tokenColor(kit::ColorToken::accent, kit::appearanceFor(widget)), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(around, radius, radius);
  painter.restore();
}

}  // namespace coffer::help
