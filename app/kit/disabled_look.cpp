/*
 * Works out how far a disabled control may fade and carries out the fade, through an effect on a
 * widget with its children or through a painter for a widget that draws itself. The contrast
 * search lays ink on fill first and fades the result as one layer; the drawing has to do the same,
 * or the computed contrast would not hold.
 */
#include "app/kit/disabled_look.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "app/kit/density_motion.h"
#include "app/kit/kit_label.h"

namespace coffer::kit {

namespace {

// 3 to 1, with room for the rounding of a layer drawn in 8-bit colour.
constexpr double kDisabledTextContrast = 3.1;

// Undoes the sRGB encoding, as luminance is a weighted sum of linear light.
double linearChannel(double value) {
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminanceOf(const QColor& color) {
  return 0.2126 * linearChannel(color.redF()) + 0.7152 * linearChannel(color.greenF()) +
         0.0722 * linearChannel(color.blueF());
}

double contrastOf(const QColor& a, const QColor& b) {
  // The braces select the overload of `minmax` that returns values; with two plain temporaries it
  // would return dangling references.
  const auto [dark, light] = std::minmax({luminanceOf(a), luminanceOf(b)});
  return (light + 0.05) / (dark + 0.05);
}

// `top` laid over the opaque `under` at `opacity` times its own alpha.
QColor over(const QColor& top, const QColor& under, double opacity) {
  const double a = top.alphaF() * opacity;
  return QColor::fromRgbF(static_cast<float>(top.redF() * a + under.redF() * (1 - a)),
                          static_cast<float>(top.greenF() * a + under.greenF() * (1 - a)),
                          static_cast<float>(top.blueF() * a + under.blueF() * (1 - a)));
}

// True when there are no labels, so such a control fades the full way.
bool readsAt(double opacity, const std::vector<FadedLabel>& labels,
             const std::vector<QColor>& grounds) {
  for (const QColor& ground : grounds) {
    for (const FadedLabel& label : labels) {
      // The layer's own colours, then the layer laid on the ground.
      const QColor fill = label.fill ? over(*label.fill, ground, 1.0) : ground;
      const QColor ink = over(label.ink, fill, 1.0);
      if (contrastOf(over(ink, ground, opacity), over(fill, ground, opacity)) <
          kDisabledTextContrast)
        return false;
    }
  }
  return true;
}

}  // namespace

double disabledOpacity(const std::vector<FadedLabel>& labels, const KitAppearance& look) {
  const std::vector<QColor> grounds = {tokenColor(ColorToken::ground, look),
                                       tokenColor(ColorToken::surface, look),
                                       tokenColor(ColorToken::surfaceRaised, look)};
  // Rounded, since truncating a product just under 45 would start the search at 44.
  for (int percent = static_cast<int>(std::lround(Motion::kDisabledOpacity * 100)); percent < 100;
       ++percent) {
    if (readsAt(percent / 100.0, labels, grounds)) return percent / 100.0;
  }
  // No fading at all when even 99 percent is too faint.
  return 1.0;
}

std::vector<FadedLabel> kitLabelsIn(const QWidget& widget) {
  std::vector<FadedLabel> labels;
  for (const KitLabel* label : widget.findChildren<KitLabel*>()) {
    if (!label->text().isEmpty()) labels.push_back({label->textColor(), std::nullopt});
  }
  return labels;
}

void fadeAsOneLayer(QWidget& widget, double opacity) {
  // A widget holds one graphics effect, so one of another kind is replaced when fading.
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
  if (effect == nullptr) {
    if (opacity >= 1.0) return;
    effect = new QGraphicsOpacityEffect(&widget);
    widget.setGraphicsEffect(effect);
  }
  effect->setOpacity(opacity);
  effect->setEnabled(opacity < 1.0);
}

FadedPainter::FadedPainter(QWidget* widget, double opacity)
    : widgetPainter_(widget), opacity_(opacity) {
  if (opacity >= 1.0) return;
  const qreal ratio = widget->devicePixelRatioF();
  // Sized in device pixels: 100 by 30 at a ratio of 1.5 makes a 150 by 45 image, while drawing
  // keeps to widget coordinates.
  layer_.emplace((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  layer_->setDevicePixelRatio(ratio);
  layer_->fill(Qt::transparent);
  layerPainter_.emplace(&*layer_);
  layerPainter_->setFont(widget->font());
}

FadedPainter::~FadedPainter() {
  if (!layer_) return;
  // The layer reaches the widget only here, so the object must go out of scope within the paint
  // event.
  layerPainter_->end();
  widgetPainter_.setOpacity(opacity_);
  widgetPainter_.drawImage(QPoint(), *layer_);
}

}  // namespace coffer::kit
