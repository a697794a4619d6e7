/*
 * Paints a capsule bar for a known share and an endlessly cycling segment for work of unknown
 * length. Both draw from stored numbers that an animation's ticks update before asking for a
 * repaint, so painting works nothing out about time. The bar takes a new value at once and lets
 * its drawn fraction catch up, while the busy segment cycles between its show and hide events. A
 * factory registered with Qt gives the busy indicator its own accessible interface.
 */
#include "app/kit/progress_bar.h"

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/kit/amount_format.h"
#include "app/kit/density_motion.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/theme.h"
#include "core/support/app_language.h"

namespace coffer::kit {

// The clamp comes before the division, so 12,500 gives 1.0, -350 gives 0.0 and 2,500 gives 0.25.
double progressFillFraction(std::int64_t basisPoints) noexcept {
  return static_cast<double>(std::clamp<std::int64_t>(basisPoints, 0, 10'000)) / 10'000.0;
}

bool progressIsOver(std::int64_t basisPoints) noexcept { return basisPoints > 10'000; }

// Truncation means 10,050 still reads as 100 % although progressIsOver already holds for it.
std::string progressPercentText(std::int64_t basisPoints) {
  return wholePercentText(basisPoints / 100);
}

// The drawn fraction starts at its target, so a new bar shows its value without a move.
ProgressBar::ProgressBar(std::int64_t basisPoints, std::optional<QColor> tint, QWidget* parent)
    : QWidget(parent),
      basisPoints_(basisPoints),
      tint_(tint),
      drawn_(progressFillFraction(basisPoints)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kHeight);
  setAccessibleName(interfaceText("Progress"));
  connect(&move_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    drawn_ = value.toDouble();
    update();
  });
  // A spring's curve ends a hair short of its target; the bar ends on it.
  connect(&move_, &QVariantAnimation::finished, this, [this] {
    drawn_ = progressFillFraction(basisPoints_);
    update();
  });
}

void ProgressBar::setBasisPoints(std::int64_t basisPoints) {
  if (basisPoints == basisPoints_) return;
  basisPoints_ = basisPoints;
  const double target = progressFillFraction(basisPoints);
  // Stopping early does not emit finished, so the handler that jumps to the target stays out of
  // the way and the next move can begin from the fraction on screen.
  move_.stop();
  const Motion::Animation motion = Motion::Resolver{currentLook().reduceMotion}.animation(
      Motion::Spring::smooth, Motion::Kind::settle);
  if (!isVisible() || motion.milliseconds() <= 0) {
    drawn_ = target;
    update();
    return;
  }
  // A change in mid-move carries on from the drawn fraction: a bar passing 0.5 on its way to 0.8
  // that is given 3,000 turns back from 0.5 to 0.3.
  move_.setStartValue(drawn_);
  move_.setEndValue(target);
  move_.setDuration(motion.milliseconds());
  move_.setEasingCurve(easingCurve(motion));
  move_.start();
}

QColor ProgressBar::fillColor() const {
  const KitAppearance look = appearanceFor(this);
  // Tested on the stored value and not on the drawn fraction, so the colour switches at once while
  // the width is still moving.
  if (progressIsOver(basisPoints_)) return tokenColor(ColorToken::negative, look);
  return tint_.value_or(tokenColor(ColorToken::teal, look));
}

QSize ProgressBar::sizeHint() const { return {120, kHeight}; }

void ProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF track = rect();
  painter.fillPath(capsuleShape(track), tokenColor(ColorToken::surface3, appearanceFor(this)));
  const double width = drawn_ * track.width();
  if (width <= 0) return;
  painter.fillPath(capsuleShape(QRectF(track.left(), track.top(), width, track.height())),
                   fillColor());
}

namespace {

// An accessible busy indicator: a progress bar without a value.
class BusyAccessible : public QAccessibleWidget {
 public:
  explicit BusyAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ProgressBar) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.busy = true;
    return state;
  }
};

// Qt offers the class names of an object's hierarchy to its factories; null leaves the object to
// the others. The string must match the class's full name, namespace included, or the busy state
// is silently lost.
QAccessibleInterface* busyAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("coffer::kit::BusyIndicator")) {
    return new BusyAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

BusyIndicator::BusyIndicator(const QString& accessibleName, QWidget* parent) : QWidget(parent) {
  // A static initialiser runs once per process, here when the first indicator is built.
  static const bool installed = [] {
    QAccessible::installFactory(busyAccessibleFactory);
    return true;
  }();
  (void)installed;
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kHeight);
  setMaximumWidth(kMaximumWidth);
  setAccessibleName(accessibleName);
  cycle_.setStartValue(0.0);
  cycle_.setEndValue(1.0);
  cycle_.setDuration(kCycleMilliseconds);
  cycle_.setLoopCount(-1);
  connect(&cycle_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { step(value.toDouble()); });
}

bool BusyIndicator::isRunning() const noexcept {
  return cycle_.state() == QAbstractAnimation::Running;
}

void BusyIndicator::step(double phase) {
  // There and back, easing at each end.
  const double there = phase < 0.5 ? phase * 2 : (1.0 - phase) * 2;
  const double eased = (1.0 - std::cos(there * M_PI)) / 2;
  // Read at each tick, so a change of the setting takes effect within a running cycle. The opacity
  // then swings between 0.4 and 1.
  if (currentLook().reduceMotion) {
    position_ = 0.5;
    opacity_ = 0.4 + 0.6 * eased;
  } else {
    position_ = eased;
    opacity_ = 1.0;
  }
  update();
}

// Only the free width is multiplied by the position, so the segment stays inside the track: at 150
// wide it is 50 wide and its left edge runs from 0 to 100.
QRectF BusyIndicator::segmentRect() const {
  const QRectF track = rect();
  const double width = track.width() / 3;
  return {track.left() + position_ * (track.width() - width), track.top(), width, track.height()};
}

QSize BusyIndicator::sizeHint() const { return {kMaximumWidth, kHeight}; }

// The cycle stops first, so no later tick can overwrite phase 0: the left end, or the middle at
// opacity 0.4 with reduced motion.
void BusyIndicator::holdStill() {
  cycle_.stop();
  step(0);
}

void BusyIndicator::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  cycle_.start();
}

void BusyIndicator::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  cycle_.stop();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const KitAppearance look = appearanceFor(this);
  painter.fillPath(capsuleShape(rect()), tokenColor(ColorToken::surface3, look));
  // Set after the track is filled, so only the segment fades.
  painter.setOpacity(opacity_);
  painter.fillPath(capsuleShape(segmentRect()), tokenColor(ColorToken::teal, look));
}

}  // namespace coffer::kit
