#include "app/kit/progress_bar.h"

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include <QPainter>
#include <algorithm>

#include "app/kit/density_motion.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/theme.h"
#include "core/support/app_language.h"

namespace coffer::kit {

double progressFillFraction(std::int64_t basisPoints) noexcept {
  return static_cast<double>(std::clamp<std::int64_t>(basisPoints, 0, 10'000)) / 10'000.0;
}

bool progressIsOver(std::int64_t basisPoints) noexcept { return basisPoints > 10'000; }

std::string progressPercentText(std::int64_t basisPoints) {
  const std::int64_t whole = basisPoints / 100;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(interfaceLocale())
                                      .unit(icu::MeasureUnit::getPercent())
                                      .formatInt(whole, status)
                                      .toString(status);
  if (U_FAILURE(status)) return std::to_string(whole) + "%";
  std::string result;
  text.toUTF8String(result);
  return result;
}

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
  move_.stop();
  const Motion::Animation motion = Motion::Resolver{currentLook().reduceMotion}.animation(
      Motion::Spring::smooth, Motion::Kind::settle);
  if (!isVisible() || motion.milliseconds() <= 0) {
    drawn_ = target;
    update();
    return;
  }
  move_.setStartValue(drawn_);
  move_.setEndValue(target);
  move_.setDuration(motion.milliseconds());
  move_.setEasingCurve(easingCurve(motion));
  move_.start();
}

QColor ProgressBar::fillColor() const {
  const KitAppearance look = appearanceFor(this);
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

}  // namespace coffer::kit
