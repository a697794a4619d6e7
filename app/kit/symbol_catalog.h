// Pictures for symbol names: every name the screens and the stored data use
// (categories, account types, …) is bundled as an SVG under its own name;
// any other name draws a neutral fallback. A picture is always tinted with
// the colour it is asked for (the SVGs themselves paint black).
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <string_view>

class QPainter;
class QRectF;

namespace coffer::kit {

struct SymbolCatalog {
  // Whether `name` has a picture of its own.
  static bool resolves(std::string_view name);
  // The resource of the picture drawn for `name`: its own or the fallback.
  static QString resourcePath(std::string_view name);
  // The picture at `size` (logical pixels) in `color`, for a device pixel ratio.
  static QPixmap pixmap(std::string_view name, QSize size, const QColor& color,
                        double devicePixelRatio = 1.0);
  static QIcon icon(std::string_view name, QSize size, const QColor& color);
  // Draws the picture fitted into `rect` in `color`.
  static void paint(QPainter& painter, std::string_view name, const QRectF& rect,
                    const QColor& color);
};

}  // namespace coffer::kit
