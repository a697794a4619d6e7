#include "app/kit/pressable.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayout>

#include "app/kit/density_motion.h"
#include "app/kit/theme.h"

namespace coffer::kit {

PressableArea::PressableArea(QWidget* parent)
    : QAbstractButton(parent), effect_(new QGraphicsOpacityEffect(this)) {
  setOpacity(1.0);
  setGraphicsEffect(effect_);
  fade_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&fade_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setOpacity(value.toDouble()); });
  connect(this, &QAbstractButton::pressed, this,
          [this] { animateTo(Motion::kPressableDimmedOpacity, Motion::kPressInMilliseconds); });
  connect(this, &QAbstractButton::released, this,
          [this] { animateTo(1.0, Motion::kPressOutMilliseconds); });
}

void PressableArea::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  const QEvent::Type type = event->type();
  if (type != QEvent::EnabledChange && type != QEvent::StyleChange && type != QEvent::PaletteChange)
    return;
  fade_.stop();
  setOpacity(restingOpacity());
}

void PressableArea::showEvent(QShowEvent* event) {
  QAbstractButton::showEvent(event);
  // Its labels may have come in since it was turned off.
  if (!isEnabled() && fade_.state() != QAbstractAnimation::Running) setOpacity(restingOpacity());
}

std::vector<FadedLabel> PressableArea::shownLabels() const { return kitLabelsIn(*this); }

double PressableArea::restingOpacity() const {
  return isEnabled() ? 1.0 : disabledOpacity(shownLabels(), appearanceFor(this));
}

// At full opacity the effect is off: an effect that draws a row inside a
// scrolled page of a faded layer puts the row in the wrong place on X11.
void PressableArea::setOpacity(double opacity) {
  effect_->setOpacity(opacity);
  effect_->setEnabled(opacity < 1.0);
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
