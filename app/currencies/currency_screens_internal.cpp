#include "app/currencies/currency_screens_internal.h"

#include <QPainter>
#include <QPainterPath>

#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "core/support/interface_texts.h"

namespace coffer::currency_screens {

SymbolMark::SymbolMark(std::string symbol, int side, kit::ColorToken token, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), token_(token) {
  setFixedSize(side, side);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  kit::SymbolCatalog::paint(painter, symbol_, QRectF(rect()),
                            kit::tokenColor(token_, kit::appearanceFor(this)));
}

RowButton::RowButton(QWidget* parent) : kit::PressableArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

void RowButton::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
  painter.fillPath(shape, kit::tokenColor(kit::ColorToken::accentWash, kit::appearanceFor(this)));
}

void RowButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (isEnabled()) click();
    return;
  }
  kit::PressableArea::keyPressEvent(event);
}

QString uiText(const char* key) { return QString::fromStdString(localizedInAppLanguage(key)); }

}  // namespace coffer::currency_screens
