#include "app/kit/readout_swipe.h"

#include <algorithm>
#include <cmath>

namespace coffer::kit {

namespace {

constexpr double kReadoutBand = 64;
constexpr double kReadoutResistance = 0.55;

double bandedPull(double x) noexcept {
  return x * kReadoutBand * kReadoutResistance / (std::abs(x) * kReadoutResistance + kReadoutBand);
}

}  // namespace

double resistedReadoutPull(double x) noexcept {
  if (x >= 0) return bandedPull(x);
  if (x >= -kReadoutBand) return x;
  return bandedPull(x + kReadoutBand) - kReadoutBand;
}

ReadoutDeleteHint readoutDeleteHint(double drag) noexcept {
  if (drag > 0) return {0, 0.97};
  const double shown = std::min(-drag / kReadoutBand, 1.0);
  return {shown, 0.97 + 0.03 * shown};
}

void ReadoutSwipe::change(double dx, double dy) {
  if (!axis_) {
    axis_ = Motion::Gesture::lockedAxis(dx, dy);
    if (axis_) origin_ = dx;
  }
  if (axis_ == Motion::Gesture::Axis::horizontal) drag_ = resistedReadoutPull(dx - origin_);
}

ReadoutSwipe::Release ReadoutSwipe::end(double dx, double predictedDx) {
  const auto axis = axis_;
  const double origin = origin_;
  axis_.reset();
  origin_ = 0;
  if (axis != Motion::Gesture::Axis::horizontal) return {};
  const double travel = predictedDx - origin;
  Release release;
  release.deletes = travel < 0 && -travel > kDeleteDistance;
  release.springsBack = true;
  release.relativeVelocity = (predictedDx - dx) * 4 / std::max(1.0, std::abs(drag_));
  return release;
}

ReadoutSpring readoutSpring(double from, double relativeVelocity, bool reduceMotion) noexcept {
  if (reduceMotion) return {2 * M_PI / 0.2, 0};
  // Stiffness 503.5512449535385 and damping 44.87989505128275 with mass 1:
  // critically damped at omega = sqrt(stiffness).
  const double omega = std::sqrt(503.5512449535385);
  // The velocity is relative to the way back: 1 covers it in a second.
  return {omega, relativeVelocity * -from};
}

double ReadoutSpring::offsetAt(double from, double t) const noexcept {
  // Critically damped: x(t) = (x0 + (v0 + omega x0) t) e^(-omega t).
  return (from + (velocity + omega * from) * t) * std::exp(-omega * t);
}

double ReadoutSpring::seconds(double from) const noexcept {
  double t = 0;
  const double step = 1.0 / 240;
  // The offset crosses rest at most once; after its last extreme it only
  // shrinks towards rest.
  double last = 0;
  for (; t < 2.0; t += step)
    if (std::abs(offsetAt(from, t)) > 0.01) last = t;
  return last + step;
}

}  // namespace coffer::kit
