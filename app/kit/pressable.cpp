#include "app/kit/pressable.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayout>

#include "app/kit/density_motion.h"

namespace coffer::kit {

PressableArea::PressableArea(QWidget* parent)
    : QAbstractButton(parent), effect_(new QGraphicsOpacityEffect(this)) {
  effect_->setOpacity(1.0);
  setGraphicsEffect(effect_);
  fade_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&fade_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { effect_->setOpacity(value.toDouble()); });
  connect(this, &QAbstractButton::pressed, this,
          [this] { animateTo(Motion::kPressableDimmedOpacity, Motion::kPressInMilliseconds); });
  connect(this, &QAbstractButton::released, this,
          [this] { animateTo(1.0, Motion::kPressOutMilliseconds); });
}

void PressableArea::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() != QEvent::EnabledChange) return;
  fade_.stop();
  effect_->setOpacity(isEnabled() ? 1.0 : Motion::kDisabledOpacity);
}

double PressableArea::drawnOpacity() const noexcept { return effect_->opacity(); }

QSize PressableArea::sizeHint() const {
  return layout() != nullptr ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

void PressableArea::paintEvent(QPaintEvent*) {}

bool PressableArea::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void PressableArea::animateTo(double opacity, int milliseconds) {
  fade_.stop();
  fade_.setStartValue(effect_->opacity());
  fade_.setEndValue(opacity);
  fade_.setDuration(milliseconds);
  fade_.start();
}

}  // namespace coffer::kit
