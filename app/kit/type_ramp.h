// The type ramp: fourteen text styles that fix typeface, size, weight,
// tracking, line spacing and figure style per density. The large steps use
// the bundled serif display face (a medium instance with lining figures);
// every other step the bundled interface face, whose digits are tabular.
#pragma once

#include <QFont>
#include <array>

#include "app/kit/density_motion.h"

namespace coffer::kit {

namespace TypeRamp {

enum class Step {
  hero,
  display,
  title1,
  title2,
  title3,
  body,
  bodyStrong,
  callout,
  caption,
  amountHero,
  amountBand,
  amountLarge,
  amountMedium,
  amountSmall,
};
inline constexpr std::array<Step, 14> allSteps = {
    Step::hero,       Step::display,     Step::title1,       Step::title2,     Step::title3,
    Step::body,       Step::bodyStrong,  Step::callout,      Step::caption,    Step::amountHero,
    Step::amountBand, Step::amountLarge, Step::amountMedium, Step::amountSmall};

bool isSerif(Step step) noexcept;
bool isAmount(Step step) noexcept;
// The base size in points before the serif factor and the text scale.
double baseSize(Step step, Density density) noexcept;
// The weight of the interface face (bold for serif steps without the serif face).
QFont::Weight interfaceWeight(Step step) noexcept;

// A ramp style: the font with its effective size, tracking and line spacing
// in points.
struct Style {
  QFont font;
  double size = 0;
  double tracking = 0;
  double lineSpacing = 0;
  bool serif = false;  // drawn in the serif display face
};

// With the serif face available or not; the first forms ask the registration.
double size(Step step, Density density, double scale, bool serifAvailable) noexcept;
Style style(Step step, Density density, double scale, bool serifAvailable);
double size(Step step, Density density = kDefaultDensity, double scale = 1.0);
Style style(Step step, Density density = kDefaultDensity, double scale = 1.0);
QFont font(Step step, Density density = kDefaultDensity, double scale = 1.0);

}  // namespace TypeRamp

}  // namespace coffer::kit
