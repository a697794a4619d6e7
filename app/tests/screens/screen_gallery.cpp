/*
 * Paints the dimming under a gallery sheet, tells which widgets cover others on purpose, and
 * builds a titled page window around a layout. The scrim lets the mouse through and draws an edge
 * only once it has been given a sheet's rectangle.
 */
#include "screen_gallery.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/kit/glass_chrome.h"
#include "app/kit/page_header.h"
#include "app/kit/theme.h"

namespace coffer::gallery {

GalleryScrim::GalleryScrim(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GalleryScrim::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const kit::KitAppearance look = kit::appearanceFor(this);
  painter.fillRect(rect(), kit::tokenColor(kit::ColorToken::scrim, look));
  if (sheet_.isNull()) return;
  painter.setPen(kit::tokenColor(kit::ColorToken::glassEdge, look));
  // Moves the line half a pixel outwards, so it runs around the sheet: a left edge at 10 is drawn
  // at 9.5.
  painter.drawRect(QRectF(sheet_).adjusted(-0.5, -0.5, 0.5, 0.5));
}

bool isGalleryBackdrop(const QWidget& widget) {
  // Rows passing under a floating bar or into an edge's fade are on their
  // way out of sight.
  return dynamic_cast<const GalleryScrim*>(&widget) != nullptr ||
         widget.property("galleryScrim").toBool() ||
         qobject_cast<const kit::FloatingChrome*>(&widget) != nullptr ||
         qobject_cast<const kit::EdgeFade*>(&widget) != nullptr;
}

std::unique_ptr<QWidget> headedWindow(const QString& title, QLayout* content) {
  auto window = std::make_unique<GroundedWindow>();
  auto* column = new QVBoxLayout(window.get());
  column->setContentsMargins(0, 24, 0, 24);
  column->setSpacing(0);
  column->addWidget(new kit::PageHeader(title));
  auto* body = new QWidget;
  content->setContentsMargins(32, 0, 32, 0);
  // Hands the layout and its widgets to `body`, so the caller must not delete them.
  body->setLayout(content);
  column->addWidget(body, 1);
  return window;
}

}  // namespace coffer::gallery
