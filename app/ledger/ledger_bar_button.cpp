/*
 * Draws and sizes a pill button that shows either its title or its symbol. Two flags decide the
 * face and the ink, and painting reads them afresh each time, so a setter stores its flag and asks
 * for a repaint; changing the face also asks the layout for a new size.
 */
#include "app/ledger/ledger_bar_button.h"

#include <QKeyEvent>
#include <QPainter>

#include "app/kit/disabled_look.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"

namespace coffer {

LedgerBarButton::LedgerBarButton(std::string symbol, const QString& title, QWidget* parent)
    : kit::PillButton(title, kit::PillButton::Kind::glass, parent), symbol_(std::move(symbol)) {
  // Focus comes by Tab as well as by click; the ring and the Return key depend on it.
  setFocusPolicy(Qt::StrongFocus);
}

void LedgerBarButton::setIconOnly(bool iconOnly) {
  if (iconOnly_ == iconOnly) return;
  iconOnly_ = iconOnly;
  setToolTip(iconOnly_ ? text() : QString());
  updateGeometry();
  update();
}

void LedgerBarButton::setDestructive(bool destructive) {
  destructive_ = destructive;
  update();
}

QColor LedgerBarButton::inkColor() const {
  if (!destructive_) return labelColor();
  return kit::tokenColor(kit::ColorToken::negative, kit::appearanceFor(this));
}

int LedgerBarButton::titleWidth() const { return kit::PillButton::sizeHint().width(); }

int LedgerBarButton::iconWidth() const { return kit::PillButton::sizeHint().height(); }

QSize LedgerBarButton::sizeHint() const {
  // The qualified call gives the size for the title. The icon face uses its height as width, so a
  // 90 by 28 pill becomes 28 by 28.
  const QSize plain = kit::PillButton::sizeHint();
  return {iconOnly_ ? plain.height() : plain.width(), plain.height()};
}

void LedgerBarButton::paintEvent(QPaintEvent*) {
  kit::FadedPainter faded(this, fadedOpacity(inkColor()));
  QPainter& painter = faded.painter();
  const QRectF box = paintCapsule(painter);
  const QColor ink = inkColor();
  if (iconOnly_) {
    kit::SymbolCatalog::paint(
        painter, symbol_,
        QRectF(box.center().x() - kSymbolSide / 2.0, box.center().y() - kSymbolSide / 2.0,
               kSymbolSide, kSymbolSide),
        ink);
  } else {
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(box.adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextSingleLine, text());
  }
  if (hasFocus()) {
    // A pen 2 wide reaches 1 to either side of its path, so the inset of 1 keeps the ring inside
    // the capsule.
    painter.setPen(QPen(kit::tokenColor(kit::ColorToken::accent, kit::appearanceFor(this)), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(kit::capsuleShape(box.adjusted(1, 1, -1, -1)));
  }
}

void LedgerBarButton::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::NoModifier &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    click();
    return;
  }
  kit::PillButton::keyPressEvent(event);
}

}  // namespace coffer
