/*
 * Draws and places a modal alert as a card, with a band for its shadow where the platform can show
 * one. One flag, set at construction and again when the parent changes, picks the form: with the
 * band, margins, painting and centring leave room for the shadow; without it the card fills the
 * box and a mask cuts its corners. A box that is a window is centred over its parent's window each
 * time it is shown.
 */
#include "app/kit/alert_box.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegion>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/glass.h"
#include "app/kit/theme.h"

namespace coffer::kit {

namespace {

constexpr int kPaddingSide = 24;
constexpr int kPaddingTop = 24;
constexpr int kPaddingBottom = 20;

// Under X11 a window's clear pixels show only with a compositor, which Qt
// does not tell: there the card is cut to its shape and has no shadow.
bool shadowFits(const QWidget& box) {
  return !box.isWindow() || QGuiApplication::platformName() != QLatin1String("xcb");
}

}  // namespace

void paintRaisedShadow(QPainter& painter, const QRectF& card, double cornerRadius, double radius,
                       double offset, const KitAppearance& appearance) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  QColor shadow = tokenColor(ColorToken::shadow, appearance);
  constexpr int kLayers = 24;
  // Every layer has 1/24 of the shadow's alpha, so the tint builds up where layers overlap near
  // the card and fades towards the rim, which few layers reach.
  shadow.setAlphaF(shadow.alphaF() / kLayers);
  painter.setBrush(shadow);
  const QRectF base = card.translated(0, offset);
  for (int layer = 0; layer < kLayers; ++layer) {
    // Runs from -radius / 2 in layer 0 to radius in layer 23: for a radius of 24, from 12 inside
    // the card's edge to 24 outside it.
    const double grow = -radius / 2 + 1.5 * radius * layer / (kLayers - 1);
    const double corner = std::max(0.0, cornerRadius + grow);
    painter.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), corner, corner);
  }
  painter.restore();
}

AlertBox::AlertBox(QWidget* over) : QDialog(over), column_(new QVBoxLayout(this)) {
  setWindowModality(Qt::WindowModal);
  setWindowFlag(Qt::FramelessWindowHint);
  column_->setSpacing(8);
  fitToWindowing();
}

void AlertBox::keyPressEvent(QKeyEvent* event) {
  // The kit's buttons are no push buttons: the dialog would press none.
  const bool confirms = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on the numeric pad arrives with the keypad modifier, which must not make it count as a
  // modified key.
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (confirms && modifiers == Qt::NoModifier) {
    if (auto* button = qobject_cast<QAbstractButton*>(focusWidget());
        button != nullptr && isAncestorOf(button) && button->isEnabled()) {
      button->click();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

QMargins AlertBox::shadowMargins() const {
  if (!shadowed_) return {};
  // The layers reach 1.5 × half the radius beyond the card, the offset down.
  const int reach = kShadowRadius;
  // With radius 24 and offset 8 the band is 24 at the sides, 16 above and 32 below, since the
  // whole shadow is moved down.
  return {reach, std::max(0, reach - kShadowOffset), reach, reach + kShadowOffset};
}

QRect AlertBox::cardRect() const { return rect().marginsRemoved(shadowMargins()); }

void AlertBox::centreCardOver(const QRect& area) {
  adjustSize();
  const QRect card = cardRect();
  // The card begins at the band's left and top inside the box, so the box starts that much further
  // out: a card meant for (99, 99) puts the box at (75, 83).
  const QPoint topLeft = area.center() - QPoint(card.width() / 2, card.height() / 2) -
                         QPoint(shadowMargins().left(), shadowMargins().top());
  setGeometry(QRect(topLeft, size()));
}

void AlertBox::fitToWindowing() {
  shadowed_ = shadowFits(*this);
  if (isWindow() && shadowed_) setAttribute(Qt::WA_TranslucentBackground);
  const QMargins band = shadowMargins();
  column_->setContentsMargins(band.left() + kPaddingSide, band.top() + kPaddingTop,
                              band.right() + kPaddingSide, band.bottom() + kPaddingBottom);
  if (!shadowed_) clearMask();
}

void AlertBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const KitAppearance look = appearanceFor(this);
  const QRectF card(cardRect());
  if (shadowed_)
    paintRaisedShadow(painter, card, kCardCornerRadius, kShadowRadius, kShadowOffset, look);
  painter.fillPath(cardShape(card), tokenColor(ColorToken::surface, look));
  strokeInside(painter, cardShape, card, tokenColor(ColorToken::hairline, look));
}

void AlertBox::showEvent(QShowEvent* event) {
  // Over the window or sheet it was opened over, as the desktop centres a
  // dialog, but by its card rather than its shadow.
  if (isWindow() && parentWidget() != nullptr) {
    const QWidget* window = parentWidget()->window();
    // This goes before QDialog::showEvent: setGeometry marks the dialog as moved, so the base
    // class does not place it again.
    centreCardOver(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
  }
  QDialog::showEvent(event);
}

void AlertBox::resizeEvent(QResizeEvent* event) {
  if (!shadowed_) setMask(QRegion(cardShape(QRectF(rect())).toFillPolygon().toPolygon()));
  QDialog::resizeEvent(event);
}

void AlertBox::changeEvent(QEvent* event) {
  // A box reparented into another widget may stop being a window, which changes whether a shadow
  // fits and so the margins of the column.
  if (event->type() == QEvent::ParentChange) fitToWindowing();
  QDialog::changeEvent(event);
}

}  // namespace coffer::kit
