// How roomy the layout is, how far surfaces stand off the page and how things
// move. Every animated change names a spring and a kind of motion; one
// resolver turns the pair into an animation, with short eases and damped
// springs in place of travel and overshoot when reduced motion is asked for.
#pragma once

#include <QEasingCurve>
#include <QSizeF>
#include <optional>

namespace coffer::kit {

enum class Density { comfortable, compact };
// What a view sees when nothing sets the density.
inline constexpr Density kDefaultDensity = Density::compact;

enum class Elevation { card };

// The width bounds of a right-aligned figure column.
struct FigureColumnBounds {
  double minimumWidth = 44;
  double maximumWidth = 0;
  double minimumHeight = 44;
};
FigureColumnBounds figureColumnBounds(Density density, double scale = 1.0) noexcept;

namespace Motion {

enum class Kind { travel, settle, touch };
enum class Spring { snappy, smooth, gentle, bouncy, reduced };

// A spring (response in seconds, damping fraction; blend duration 0) or a
// timing curve of a duration and a delay.
struct Animation {
  enum class Form { spring, curve };
  Form form = Form::spring;
  double response = 0;
  double dampingFraction = 1;
  QEasingCurve curve;
  double duration = 0;
  double delay = 0;

  static Animation spring(double response, double damping) {
    return {Form::spring, response, damping, QEasingCurve(), 0, 0};
  }
  static Animation timing(QEasingCurve curve, double duration, double delay = 0) {
    return {Form::curve, 0, 1, curve, duration, delay};
  }
  bool overshoots() const noexcept { return form == Form::spring && dampingFraction < 1.0; }
  // How long the animation runs: a curve's duration; a spring's time to settle
  // within a thousandth of its travel.
  int milliseconds() const;
  // The eased progress at time t in [0, 1] of milliseconds().
  double progressAt(double t) const;
};

// The easing curve and duration with which a Qt animation plays `animation`
// (a spring's curve over its settling time).
QEasingCurve easingCurve(const Animation& animation);

// The spring's response and damping without reduced motion.
double springResponse(Spring spring) noexcept;
double springDamping(Spring spring) noexcept;

// The three shared animations.
const Animation& quickEase();
const Animation& pageDepart();
const Animation& pageArrive();

struct Resolver {
  bool reduceMotion = false;
  Animation animation(Spring spring, Kind kind) const;
};

// The axis a drag is locked to once it has travelled far enough: none while
// both distances stay under 10 points.
namespace Gesture {
enum class Axis { horizontal, vertical };
std::optional<Axis> lockedAxis(double dx, double dy) noexcept;
}  // namespace Gesture

// The transition of an overlay that comes and goes: opacity, and the scale at
// which an insertion starts (1 when there is none).
struct Materialize {
  double fromScale = 1.0;
  bool fades = true;
};
Materialize materializeInsertion(bool reduceMotion) noexcept;

// Press looks: a pressable row dims to 60 %, a pill shrinks to 97 % (not
// with reduced motion); both ease out over 60 ms on press, 150 ms on release.
inline constexpr double kPressableDimmedOpacity = 0.6;
inline constexpr double kPillPressedScale = 0.97;
inline constexpr int kPressInMilliseconds = 60;
inline constexpr int kPressOutMilliseconds = 150;
// Every disabled control is drawn at this opacity with its colours unchanged,
// as one layer, unless its labels need more to read (disabled_look.h).
inline constexpr double kDisabledOpacity = 0.45;

}  // namespace Motion

}  // namespace coffer::kit
