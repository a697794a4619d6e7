// WCAG 2's contrast between two opaque colours.
#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

namespace coffer::testing {

// Each channel is made linear before the weights apply. The weights add up to 1, so black gives 0
// and white 1.
inline double luminance(const QColor& color) {
  const auto channel = [](double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
         0.0722 * channel(color.blueF());
}

// The order of the arguments does not matter: black and white give 1.05 / 0.05 = 21 either way,
// and equal colours give 1.
inline double contrast(const QColor& a, const QColor& b) {
  const auto [dark, light] = std::minmax({luminance(a), luminance(b)});
  return (light + 0.05) / (dark + 0.05);
}

}  // namespace coffer::testing
