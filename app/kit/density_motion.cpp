#include "app/kit/density_motion.h"

#include <QPointF>
#include <algorithm>
#include <cmath>

namespace coffer::kit {

FigureColumnBounds figureColumnBounds(Density density, double scale) noexcept {
  const double width = (density == Density::compact ? 88.0 : 110.0) * scale;
  return {44, width, 44};
}

namespace Motion {

namespace {

QEasingCurve cubicCurve(double x1, double y1, double x2, double y2) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return curve;
}

// A damped harmonic spring from 0 to 1 with the given response (period of
// the undamped oscillation) and damping fraction, at time t in seconds.
double springValue(double response, double damping, double t) {
  const double omega = 2 * M_PI / response;
  if (damping >= 1.0) return 1.0 - (1.0 + omega * t) * std::exp(-omega * t);
  const double decay = damping * omega;
  const double omegaD = omega * std::sqrt(1 - damping * damping);
  return 1.0 -
         std::exp(-decay * t) * (std::cos(omegaD * t) + decay / omegaD * std::sin(omegaD * t));
}

double springSettleSeconds(double response, double damping) {
  // When the distance left falls under a thousandth of the travel: for a
  // critically damped spring (1 + x) exp(-x) = 0.001 at x = omega t, about 9.2334; for an
  // underdamped one its envelope's decay.
  const double omega = 2 * M_PI / response;
  if (damping >= 1.0) return 9.233413476 / omega;
  return std::log(1000.0) / (damping * omega);
}

// A critically damped spring over its settling time has one shape whatever
// its response; the bouncy spring's damping has another.
double criticalSpringCurve(double t) {
  static const Animation shape = Animation::spring(1.0, 1.0);
  return shape.progressAt(t);
}
double bouncySpringCurve(double t) {
  static const Animation shape = Animation::spring(1.0, 0.8);
  return shape.progressAt(t);
}

}  // namespace

QEasingCurve easingCurve(const Animation& animation) {
  if (animation.form == Animation::Form::curve) return animation.curve;
  QEasingCurve curve;
  curve.setCustomType(animation.dampingFraction < 1.0 ? bouncySpringCurve : criticalSpringCurve);
  return curve;
}

int Animation::milliseconds() const {
  const double seconds =
      form == Form::curve ? duration : springSettleSeconds(response, dampingFraction);
  return static_cast<int>(std::lround(seconds * 1000.0));
}

double Animation::progressAt(double t) const {
  t = std::clamp(t, 0.0, 1.0);
  if (form == Form::curve) return curve.valueForProgress(t);
  return springValue(response, dampingFraction, t * milliseconds() / 1000.0);
}

double springResponse(Spring spring) noexcept {
  switch (spring) {
    case Spring::snappy:
      return 0.28;
    case Spring::smooth:
      return 0.42;
    case Spring::gentle:
      return 0.6;
    case Spring::bouncy:
      return 0.35;
    case Spring::reduced:
      return 0.2;
  }
  return 0.2;
}

double springDamping(Spring spring) noexcept { return spring == Spring::bouncy ? 0.8 : 1.0; }

const Animation& quickEase() {
  static const Animation animation = Animation::timing(cubicCurve(0.2, 0, 0, 1), 0.18);
  return animation;
}

const Animation& pageDepart() {
  static const Animation animation = Animation::timing(QEasingCurve(QEasingCurve::InQuad), 0.08);
  return animation;
}

const Animation& pageArrive() {
  static const Animation animation =
      Animation::timing(QEasingCurve(QEasingCurve::OutQuad), 0.2, 0.08);
  return animation;
}

Animation Resolver::animation(Spring spring, Kind kind) const {
  if (!reduceMotion) return Animation::spring(springResponse(spring), springDamping(spring));
  if (spring == Spring::bouncy) return Animation::spring(0.2, 1.0);
  switch (kind) {
    case Kind::travel:
      return quickEase();
    case Kind::settle:
      return Animation::spring(0.2, 1.0);
    case Kind::touch:
      return Animation::spring(springResponse(spring), 1.0);
  }
  return quickEase();
}

namespace Gesture {

std::optional<Axis> lockedAxis(double dx, double dy) noexcept {
  const double x = std::abs(dx);
  const double y = std::abs(dy);
  if (std::max(x, y) < 10.0) return std::nullopt;
  return x > y ? Axis::horizontal : Axis::vertical;
}

}  // namespace Gesture

Materialize materializeInsertion(bool reduceMotion) noexcept {
  return reduceMotion ? Materialize{1.0, true} : Materialize{0.96, true};
}

}  // namespace Motion

}  // namespace coffer::kit
