/*
 * Renders a widget's picture scaled about its centre and faded, and animates that rendering from
 * an insertion's starting look to rest. materialize installs the effect on the widget and starts
 * an animation whose ticks call setScale and setOpacity. Both setters go through follow, which
 * switches the effect on only away from rest and asks for a redraw, so draw runs with the new
 * values. When the animation finishes, the effect is taken off the widget.
 */
#include "app/kit/scale_effect.h"

#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

#include "app/kit/density_motion.h"

namespace coffer::kit {

ScaleEffect::ScaleEffect(QObject* parent) : QGraphicsEffect(parent) {
  // At rest the widget is drawn directly: an effect left on inside a fading
  // page is no longer drawn once the page's fade ends.
  setEnabled(false);
}

void ScaleEffect::setScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  follow();
}

void ScaleEffect::setOpacity(double opacity) {
  if (opacity == opacity_) return;
  opacity_ = opacity;
  follow();
}

void ScaleEffect::follow() {
  setEnabled(scale_ != 1.0 || opacity_ != 1.0);
  update();
}

void ScaleEffect::draw(QPainter* painter) {
  if (scale_ == 1.0 && opacity_ == 1.0) {
    drawSource(painter);
    return;
  }
  QPoint offset;
  const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset);
  // The picture's size in logical units, not device pixels, keeps the centre right on high-density
  // screens.
  const QRectF box(offset, picture.deviceIndependentSize());
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->setOpacity(painter->opacity() * opacity_);
  // Moving the centre to the origin and back keeps it fixed: at scale 0.5 a box from 0 to 100 is
  // drawn from 25 to 75.
  painter->translate(box.center());
  painter->scale(scale_, scale_);
  painter->translate(-box.center());
  painter->drawPixmap(offset, picture);
  painter->restore();
}

namespace {

Motion::Animation insertionMotion(bool reduceMotion) {
  return Motion::Resolver{reduceMotion}.animation(Motion::Spring::smooth, Motion::Kind::travel);
}

}  // namespace

int materializeMilliseconds(bool reduceMotion) {
  return insertionMotion(reduceMotion).milliseconds();
}

ScaleEffect* materialize(QWidget& widget, bool reduceMotion, int elapsed) {
  const Motion::Materialize insertion = Motion::materializeInsertion(reduceMotion);
  const Motion::Animation motion = insertionMotion(reduceMotion);
  if (elapsed >= motion.milliseconds()) return nullptr;
  auto* effect = new ScaleEffect(&widget);
  effect->setScale(insertion.fromScale);
  effect->setOpacity(insertion.fades ? 0.0 : 1.0);
  // The widget takes ownership and deletes an effect it already had.
  widget.setGraphicsEffect(effect);

  // The animation belongs to the widget: the effect goes when it ends.
  auto* growth = new QVariantAnimation(&widget);
  growth->setDuration(motion.milliseconds());
  growth->setEasingCurve(Motion::easingCurve(motion));
  growth->setStartValue(0.0);
  growth->setEndValue(1.0);
  const double fromScale = effect->scale();
  const double fromOpacity = effect->opacity();
  QObject::connect(growth, &QVariantAnimation::valueChanged, effect,
                   [effect, fromScale, fromOpacity](const QVariant& value) {
                     const double progress = value.toDouble();
                     // Linear in the eased progress: from 0.9, a progress of 0.5 gives 0.95.
                     effect->setScale(fromScale + (1.0 - fromScale) * progress);
                     effect->setOpacity(fromOpacity + (1.0 - fromOpacity) * progress);
                   });
  QObject::connect(growth, &QAbstractAnimation::finished, effect, [&widget, effect] {
    effect->setScale(1.0);
    effect->setOpacity(1.0);
    if (widget.graphicsEffect() == effect) widget.setGraphicsEffect(nullptr);
  });
  growth->start(QAbstractAnimation::DeleteWhenStopped);
  // Must follow start, which rewinds a stopped animation to zero.
  if (elapsed > 0) growth->setCurrentTime(elapsed);
  return effect;
}

}  // namespace coffer::kit
