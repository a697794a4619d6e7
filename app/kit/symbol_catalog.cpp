/*
 * Turns a symbol name and a colour into a picture drawn from the bundled SVGs. Names pass through
 * resourcePath, so an unknown one ends up as the fallback picture rather than as an error.
 * Repeated drawing goes through paint, which keeps its results in the application-wide
 * QPixmapCache; pixmap and icon render afresh on each call.
 */
#include "app/kit/symbol_catalog.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>

namespace coffer::kit {

namespace {

QString ownPath(std::string_view name) {
  return QStringLiteral(":/kit/symbols/") +
         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
         QStringLiteral(".svg");
}

// Slashes, capitals and underscores are refused, so a name cannot lead out of the symbols folder,
// and "_fallback" does not count as a symbol of its own.
bool isPlainName(std::string_view name) {
  if (name.empty() || name.front() == '_') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool SymbolCatalog::resolves(std::string_view name) {
  return isPlainName(name) && QFile::exists(ownPath(name));
}

QString SymbolCatalog::resourcePath(std::string_view name) {
  return resolves(name) ? ownPath(name) : QStringLiteral(":/kit/symbols/_fallback.svg");
}

void SymbolCatalog::paint(QPainter& painter, std::string_view name, const QRectF& rect,
                          const QColor& color) {
  // Rounded up and at least 1, so an empty rectangle still gives a valid image. Widths of 21.2 and
  // 21.6 both become 22 and share a cache entry; drawPixmap then scales it into the exact
  // rectangle.
  const QSize pixels(std::max(1, static_cast<int>(std::ceil(rect.width()))),
                     std::max(1, static_cast<int>(std::ceil(rect.height()))));
  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  // Lists paint the same few pictures on every row: each is drawn from its
  // SVG once per size, colour and pixel ratio.
  const QString key = QStringLiteral("kit-symbol:%1:%2x%3:%4:%5")
                          .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))
                          .arg(pixels.width())
                          .arg(pixels.height())
                          .arg(color.rgba(), 0, 16)
                          .arg(ratio);
  QPixmap picture;
  if (!QPixmapCache::find(key, &picture)) {
    picture = pixmap(name, pixels, color, ratio);
    QPixmapCache::insert(key, picture);
  }
  painter.drawPixmap(rect, picture, QRectF());
}

QPixmap SymbolCatalog::pixmap(std::string_view name, QSize size, const QColor& color,
                              double devicePixelRatio) {
  const QSize device(std::max(1, static_cast<int>(std::lround(size.width() * devicePixelRatio))),
                     std::max(1, static_cast<int>(std::lround(size.height() * devicePixelRatio))));
  QImage image(device, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QSvgRenderer renderer(resourcePath(name));
  {
    // This painter must end before the image is moved into the pixmap, hence the inner block.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fit the picture's own box into the square, centred.
    const QSizeF box = renderer.defaultSize().isEmpty() ? QSizeF(16, 16) : renderer.defaultSize();
    // The smaller ratio keeps the proportions: a 24 by 12 box in 48 by 48 pixels gets a scale of
    // 2, is drawn 48 by 24 and starts 12 pixels down.
    const double scale = std::min(device.width() / box.width(), device.height() / box.height());
    const QSizeF drawn = box * scale;
    renderer.render(&painter, QRectF(QPointF((device.width() - drawn.width()) / 2,
                                             (device.height() - drawn.height()) / 2),
                                     drawn));
    // SourceIn keeps the alpha already drawn and takes the colour from the fill, so the shape is
    // tinted and the clear background stays clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
  }
  QPixmap pixmap = QPixmap::fromImage(std::move(image));
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

QIcon SymbolCatalog::icon(std::string_view name, QSize size, const QColor& color) {
  QIcon icon;
  icon.addPixmap(pixmap(name, size, color, 1.0));
  icon.addPixmap(pixmap(name, size, color, 2.0));
  return icon;
}

}  // namespace coffer::kit
