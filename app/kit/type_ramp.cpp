/*
 * Turns a step, a density and a text scale into a font with its tracking and line spacing,
 * starting from one constant table. The effective size comes first, since tracking and spacing
 * derive from it. The overloads without serifAvailable ask the registration of the serif face and
 * pass the answer on.
 */
#include "app/kit/type_ramp.h"

#include <cmath>

#include "app/kit/interface_fonts.h"

namespace coffer::kit::TypeRamp {

namespace {

struct StepRow {
  double comfortable;
  double compact;
  bool serif;
  QFont::Weight weight;
  double trackingFactor;   // times the size, from 20 points on
  double lineHeightRatio;  // 0: no line spacing
};

// Indexed by the value of Step, so the rows must keep the enum's order.
constexpr std::array<StepRow, 14> kSteps{{
    {44, 34, true, QFont::Bold, -0.01, 0},           // hero
    {34, 27, true, QFont::Bold, 0, 0},               // display
    {28, 22, true, QFont::Bold, 0, 0},               // title1
    {22, 17, false, QFont::DemiBold, -0.018, 1.25},  // title2
    {17, 14, false, QFont::DemiBold, 0, 1.28},       // title3
    {15, 13, false, QFont::Normal, 0, 1.4},          // body
    {15, 13, false, QFont::DemiBold, 0, 1.4},        // bodyStrong
    {13, 11, false, QFont::Normal, 0, 1.38},         // callout
    {12, 11, false, QFont::Medium, 0, 1.35},         // caption
    {44, 34, true, QFont::Bold, 0, 0},               // amountHero
    {64, 52, true, QFont::Bold, -0.015, 0},          // amountBand
    {28, 22, true, QFont::Bold, 0, 0},               // amountLarge
    {17, 14, false, QFont::DemiBold, 0, 0},          // amountMedium
    {13, 12, false, QFont::Medium, 0, 0},            // amountSmall
}};

const StepRow& stepRowOf(Step step) { return kSteps[static_cast<std::size_t>(step)]; }

constexpr double kSerifFactor = 1.14;

}  // namespace

bool isSerif(Step step) noexcept { return stepRowOf(step).serif; }

bool isAmount(Step step) noexcept {
  // Relies on the amount steps standing last in the enum, from amountHero on.
  return static_cast<int>(step) >= static_cast<int>(Step::amountHero);
}

double baseSize(Step step, Density density) noexcept {
  const StepRow& row = stepRowOf(step);
  return density == Density::comfortable ? row.comfortable : row.compact;
}

QFont::Weight interfaceWeight(Step step) noexcept { return stepRowOf(step).weight; }

double size(Step step, Density density, double scale, bool serifAvailable) noexcept {
  const double nominal = baseSize(step, density) * scale;
  // Comfortable hero at scale 1 is 44 * 1.14 = 50.16 points in the serif face, and 44 without it.
  return isSerif(step) && serifAvailable ? nominal * kSerifFactor : nominal;
}

Style style(Step step, Density density, double scale, bool serifAvailable) {
  const StepRow& row = stepRowOf(step);
  Style result;
  result.size = size(step, density, scale, serifAvailable);
  result.serif = row.serif && serifAvailable;
  result.font = result.serif ? serifDisplayFont(result.size)
                             : interfaceFont(result.size, row.serif ? QFont::Bold : row.weight);
  // The threshold tests the scaled size, not the table's: compact title2 at 17 points gets no
  // tracking, but at scale 1.2 it reaches 20.4 and gets -0.018 * 20.4, about -0.37 points.
  result.tracking = result.size >= 20 ? row.trackingFactor * result.size : 0;
  if (result.tracking != 0) result.font.setLetterSpacing(QFont::AbsoluteSpacing, result.tracking);
  if (row.lineHeightRatio > 0) {
    const double leading = result.size >= 20 ? 1.17 : 1.2;
    // Only the part of the ratio above the assumed leading becomes extra spacing: comfortable body
    // gives 15 * (1.4 - 1.2) = 3 points.
    result.lineSpacing = std::max(0.0, result.size * (row.lineHeightRatio - leading));
  }
  return result;
}

double size(Step step, Density density, double scale) {
  // The short circuit keeps steps without serif from registering the face.
  return size(step, density, scale, isSerif(step) && registerSerifDisplayFace());
}

Style style(Step step, Density density, double scale) {
  return style(step, density, scale, isSerif(step) && registerSerifDisplayFace());
}

QFont font(Step step, Density density, double scale) { return style(step, density, scale).font; }

}  // namespace coffer::kit::TypeRamp
