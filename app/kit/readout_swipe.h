// Swipe left to delete on the calculator's readout, without its window: the
// axis a drag locks onto, the rubber band of the pull, whether a release
// deletes, how the readout springs back, and the delete symbol behind it.
// Distances are in points, translations measured since the press.
#pragma once

#include <optional>

#include "app/kit/density_motion.h"

namespace coffer::kit {

// The pull of the readout for a drag of `x`: to the right it resists from
// the start and never reaches 64 points; to the left it is free for 64
// points and resists beyond.
double resistedReadoutPull(double x) noexcept;

// The delete symbol behind the readout at an offset `drag`: it appears as
// the readout is pulled left and is full at 64 points.
struct ReadoutDeleteHint {
  double opacity = 0;
  double scale = 0.97;
};
ReadoutDeleteHint readoutDeleteHint(double drag) noexcept;

class ReadoutSwipe {
 public:
  // A release deletes when its predicted end lies this far left.
  static constexpr double kDeleteDistance = 32;

  // A move of the drag; before an axis is locked, the readout stays put.
  void change(double dx, double dy);

  struct Release {
    bool deletes = false;
    // The readout springs back to rest (after a horizontal swipe), with
    // this initial velocity relative to the distance it travels back.
    bool springsBack = false;
    double relativeVelocity = 0;
  };
  // The end of the drag, where it was let go and where its momentum would
  // have carried it. The axis and origin are cleared; the offset is left for
  // the spring.
  Release end(double dx, double predictedDx);

  std::optional<Motion::Gesture::Axis> axis() const noexcept { return axis_; }
  double origin() const noexcept { return origin_; }
  double drag() const noexcept { return drag_; }
  // The offset while the readout springs back.
  void setDrag(double drag) noexcept { drag_ = drag; }

 private:
  std::optional<Motion::Gesture::Axis> axis_;
  double origin_ = 0;
  double drag_ = 0;
};

// The spring that brings the readout back: the critically damped spring of
// response 0.28 s (mass 1, stiffness 503.55, damping 44.88), or with reduced
// motion one of 0.2 s without initial velocity.
struct ReadoutSpring {
  double omega = 0;     // radians per second
  double velocity = 0;  // points per second along the offset
  // How long until it is within a hundredth of a point of rest.
  double seconds(double from) const noexcept;
  // The offset at time t of a spring let go at `from`.
  double offsetAt(double from, double t) const noexcept;
};
ReadoutSpring readoutSpring(double from, double relativeVelocity, bool reduceMotion) noexcept;

}  // namespace coffer::kit
