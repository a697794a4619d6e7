/*
 * Chooses round tick values for a chart's value axis and turns exact decimals into doubles for
 * plotting. Amounts and rates are first brought to integers on one number of decimals, then
 * automatic widens their range to multiples of a step and the constructor lists the ticks. The
 * arithmetic runs in 128 bits and is cut back to 64 at the end, so values near the integer limits
 * don't overflow on the way. The remaining functions decide which marks an axis shows and write an
 * amount's label.
 */
#include "app/kit/chart_axes.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/money/amount_text.h"
#include "core/money/money.h"

namespace coffer::kit {

namespace {

using Wide = __int128;

constexpr Wide kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr Wide kInt64Max = std::numeric_limits<std::int64_t>::max();

std::int64_t saturated(Wide value) noexcept {
  return static_cast<std::int64_t>(std::clamp(value, kInt64Min, kInt64Max));
}

Wide floorToStep(Wide value, Wide step) noexcept {
  Wide q = value / step;
  // Division truncates toward zero, which is already down for positive values but up for negative
  // ones: -7 on step 5 gives -1, corrected to -2, so -10.
  if (value % step != 0 && value < 0) --q;
  return q * step;
}

Wide ceilToStep(Wide value, Wide step) noexcept {
  Wide q = value / step;
  if (value % step != 0 && value > 0) ++q;
  return q * step;
}

// 1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, …: the steps an axis may take.
Wide nextStep(Wide step) noexcept {
  Wide power = 1;
  while (power * 10 <= step) power *= 10;
  // Ten times the leading part keeps 2.5 an integer: step 25 has power 10 and mantissa 25, so the
  // next step is 50.
  const Wide mantissa = step * 10 / power;  // 10, 20, 25 or 50
  // Below ten there is no 2.5, as steps are whole units: 1, 2, 5, then 10.
  if (power == 1) return step == 1 ? 2 : step == 2 ? 5 : 10;
  switch (static_cast<int>(mantissa)) {
    case 10:
      return power * 2;
    case 20:
      return power * 25 / 10;
    case 25:
      return power * 5;
    default:
      return power * 10;
  }
}

Wide powerOfTen(int exponent) noexcept {
  Wide power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

}  // namespace

double decimalAsDouble(std::int64_t value, std::int64_t scale) noexcept {
  scale = std::max<std::int64_t>(scale, 0);
  // The exact decimal as text, read back to the nearest double: "1.08e0" is
  // written as digits and an exponent so no power of ten is ever rounded.
  char text[64];
  // A 64-bit integer takes at most 20 characters with its sign, so the buffer has room for the
  // mantissa, the "e" and the exponent. 108 on scale 2 becomes "108e-2" and reads back as 1.08.
  auto [end, error] = std::to_chars(text, text + 40, value);
  if (error != std::errc()) return 0.0;
  *end++ = 'e';
  auto [last, exponentError] = std::to_chars(end, text + sizeof text, -scale);
  if (exponentError != std::errc()) return 0.0;
  double result = 0.0;
  const auto [parsed, parseError] = std::from_chars(text, last, result);
  (void)parsed;
  // The exponent is never positive, so out of range here means too small, and the result is a zero
  // with the value's sign.
  if (parseError == std::errc::result_out_of_range) return value < 0 ? -0.0 : 0.0;
  return result;
}

double plottedValue(const FXRate& rate) noexcept {
  return decimalAsDouble(rate.rateMinor, rate.scale);
}

ValueAxisScale::ValueAxisScale(std::int64_t lower, std::int64_t upper, std::int64_t step,
                               int decimals)
    : lower_(lower), upper_(upper), step_(step), decimals_(decimals) {
  // The counter is wide because the last addition may pass the 64-bit maximum. The upper end is
  // added separately, so it is a tick even when clamping left it off the step.
  for (Wide tick = lower_; tick < upper_; tick += step_)
    ticks_.push_back(static_cast<std::int64_t>(tick));
  ticks_.push_back(upper_);
}

ValueAxisScale ValueAxisScale::automatic(const std::vector<std::int64_t>& values, int decimals,
                                         bool includesZero) {
  // 10^18 is the largest power of ten that fits in 64 bits.
  decimals = std::clamp(decimals, 0, 18);
  const Wide unit = powerOfTen(decimals);
  Wide low = 0;
  Wide high = 0;
  if (!values.empty()) {
    const auto [least, greatest] = std::minmax_element(values.begin(), values.end());
    low = *least;
    high = *greatest;
  }
  if (includesZero || values.empty()) {
    low = std::min<Wide>(low, 0);
    high = std::max<Wide>(high, 0);
  }
  if (low == high) {
    // One value: a unit above it (below it when that would not fit).
    if (high + unit <= kInt64Max) {
      high += unit;
    } else {
      low -= unit;
    }
  }
  Wide step = 1;
  // Tests the widened range, not the raw one. Values 120 and 1830 with zero included fail at 250
  // (2000 is more than 1250) and pass at 500, giving ticks 0, 500, 1000, 1500 and 2000. The loop
  // ends because a step larger than both ends leaves at most two intervals.
  while (ceilToStep(high, step) - floorToStep(low, step) > step * kMaximumIntervals) {
    step = nextStep(step);
  }
  // Outer ticks beyond the integers' range stay at its ends.
  return ValueAxisScale(saturated(floorToStep(low, step)), saturated(ceilToStep(high, step)),
                        saturated(step), decimals);
}

ValueAxisScale ValueAxisScale::forAmounts(const std::vector<std::int64_t>& minorUnits,
                                          const CurrencyCode& currency) {
  return automatic(minorUnits, static_cast<int>(currency.minorUnitScale()), true);
}

std::int64_t ValueAxisScale::rateValue(const FXRate& rate) const noexcept {
  const std::int64_t scale = std::max<std::int64_t>(rate.scale, 0);
  if (scale >= decimals_) {
    // 10^38 is the largest power of ten a 128-bit integer holds, and it already divides any 64-bit
    // rate to 0, so a larger drop would change nothing.
    const std::int64_t drop = std::min<std::int64_t>(scale - decimals_, 38);
    return static_cast<std::int64_t>(Wide(rate.rateMinor) / powerOfTen(static_cast<int>(drop)));
  }
  return saturated(Wide(rate.rateMinor) * powerOfTen(static_cast<int>(decimals_ - scale)));
}

ValueAxisScale ValueAxisScale::forRates(const std::vector<FXRate>& rates) {
  std::int64_t decimals = 0;
  for (const FXRate& rate : rates) decimals = std::max(decimals, rate.scale);
  // Built without values just to carry the shared decimals, so rateValue can be used; its range is
  // discarded. Rates 1.08 and 1.0825 on scales 2 and 4 become 10800 and 10825.
  const ValueAxisScale onScale =
      automatic({}, static_cast<int>(std::min<std::int64_t>(decimals, 18)), false);
  std::vector<std::int64_t> values;
  values.reserve(rates.size());
  for (const FXRate& rate : rates) values.push_back(onScale.rateValue(rate));
  return automatic(values, onScale.decimals(), false);
}

ValueAxisMarks valueAxisMarks(MoneyChart chart, bool hidesAmounts) noexcept {
  if (hidesAmounts) return ValueAxisMarks::hidden;
  return chart == MoneyChart::forecast ? ValueAxisMarks::chartDefault : ValueAxisMarks::leading;
}

AxisMarkLook axisMarkLook(ValueAxisMarks marks) noexcept {
  switch (marks) {
    case ValueAxisMarks::chartDefault:
      return {.leadingEdge = false};
    case ValueAxisMarks::leading:
      return {};
    case ValueAxisMarks::hidden:
      return {.labels = false};
  }
  return {};
}

std::string amountTickLabel(std::int64_t minorUnits, const CurrencyCode& currency,
                            std::string_view localeID) {
  return formatted(Money(minorUnits, currency), localeID);
}

}  // namespace coffer::kit
