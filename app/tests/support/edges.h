// Where things stand in a window once laid out: a widget's edges in the
// coordinates of one of its ancestors, and the columns a text's ink takes
// there, found by drawing the widget with and without the text.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/tests/support/drawn_text.h"

namespace coffer::testing {

struct Edges {
  int left = 0;
  int right = 0;  // the first column past the widget
  bool operator==(const Edges&) const = default;
};

// `widget`'s left and right edges in `within`'s coordinates.
inline Edges edgesIn(const QWidget& widget, const QWidget& within) {
  const QPoint topLeft = widget.mapTo(&within, QPoint(0, 0));
  return {topLeft.x(), topLeft.x() + widget.width()};
}

// `widget` drawn alone at its size now.
inline QImage drawnAlone(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// The columns, in `within`'s coordinates, where `widget` drawn alone
// changes when `show(true)` puts its text in and `show(false)` takes it
// out; the text is left shown. Both drawings keep the place laid out for
// the shown text, and drawing the widget alone keeps out what the change
// makes other widgets draw.
inline std::optional<InkColumns> inkIn(QWidget& widget, const QWidget& within,
                                       const std::function<void(bool)>& show) {
  show(true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  show(false);
  const QImage bare = drawnAlone(widget);
  show(true);
  std::optional<InkColumns> ink = differingColumns(bare, drawnAlone(widget));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  if (!ink) return ink;
  const int offset = edgesIn(widget, within).left;
  return InkColumns{ink->first + offset, ink->last + offset};
}

}  // namespace coffer::testing
