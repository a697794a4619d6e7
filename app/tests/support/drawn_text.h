// What a widget's text looks like once drawn: the columns its ink takes,
// found by drawing the widget with and without the text.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

namespace coffer::testing {

struct InkColumns {
  int first = 0;
  int last = 0;
  int width() const { return last - first + 1; }
  bool operator==(const InkColumns&) const = default;
};

// Drawn once what a change of text asked of the layout is done.
inline QImage drawnAt(QWidget& widget, QSize size) {
  widget.resize(size);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// The columns where `a` and `b` differ in any pixel, or nothing.
inline std::optional<InkColumns> differingColumns(const QImage& a, const QImage& b) {
  std::optional<InkColumns> span;
  for (int x = 0; x < a.width(); ++x) {
    for (int y = 0; y < a.height(); ++y) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (!span) span = InkColumns{x, x};
      span->last = x;
      break;
    }
  }
  return span;
}

// The ink `text` adds to `widget` drawn at `size`; `setText` puts a text in.
inline std::optional<InkColumns> textInk(QWidget& widget, QSize size, const QString& text,
                                         const std::function<void(const QString&)>& setText) {
  setText(QString());
  const QImage bare = drawnAt(widget, size);
  setText(text);
  return differingColumns(bare, drawnAt(widget, size));
}

}  // namespace coffer::testing
