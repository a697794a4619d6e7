// The value axis of money charts and the values charts plot. Ticks are
// chosen on exact decimals (integers counted in units of 10^-decimals, so
// amounts stay in minor units) at steps of 1, 2, 2.5 or 5 times a power of
// ten; only the plotting edge turns them into floating values. While amounts
// are hidden a chart keeps its grid lines and ticks at the same values and
// drops the value labels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"

namespace coffer::kit {

// The decimal value ÷ 10^scale as the nearest double (a negative scale is
// read as 0; beyond the double's range the result is ±0).
double decimalAsDouble(std::int64_t value, std::int64_t scale) noexcept;

// The rate as the floating value a chart plots: rateMinor ÷ 10^scale.
double plottedValue(const FXRate& rate) noexcept;

class ValueAxisScale {
 public:
  // The ticks over `values` (each times 10^-decimals): at most six ticks
  // (five intervals) at the smallest step that covers them, from a multiple
  // of the step at or below the least value to one at or above the greatest.
  // With `includesZero` the range reaches zero. No values, or one value
  // without zero to reach, give a range of one unit (10^decimals).
  static ValueAxisScale automatic(const std::vector<std::int64_t>& values, int decimals,
                                  bool includesZero);
  // A scale over amounts in minor units of `currency`, reaching zero.
  static ValueAxisScale forAmounts(const std::vector<std::int64_t>& minorUnits,
                                   const CurrencyCode& currency);
  // A scale over rates, on the largest of their scales (at most 18), not
  // reaching zero.
  static ValueAxisScale forRates(const std::vector<FXRate>& rates);

  std::int64_t lower() const noexcept { return lower_; }
  std::int64_t upper() const noexcept { return upper_; }
  std::int64_t step() const noexcept { return step_; }
  int decimals() const noexcept { return decimals_; }
  // From lower to upper, ascending.
  const std::vector<std::int64_t>& ticks() const noexcept { return ticks_; }
  // A value of this scale at the plotting edge.
  double plotted(std::int64_t value) const noexcept { return decimalAsDouble(value, decimals_); }
  // A rate's value on this scale's decimals (truncated when it has more).
  std::int64_t rateValue(const FXRate& rate) const noexcept;

  static constexpr int kMaximumIntervals = 5;

 private:
  ValueAxisScale(std::int64_t lower, std::int64_t upper, std::int64_t step, int decimals);

  std::int64_t lower_;
  std::int64_t upper_;
  std::int64_t step_;
  int decimals_;
  std::vector<std::int64_t> ticks_;
};

// What a chart's value axis shows: the chart's own default (trailing edge,
// labelled), marks at the leading edge with their labels, or the same
// leading marks without labels.
enum class ValueAxisMarks { chartDefault, leading, hidden };
enum class MoneyChart { cashFlow, netWorth, forecast };

// The cash-flow and net-worth charts label their leading marks while amounts
// are shown; the forecast keeps the default; every one hides its labels while
// amounts are hidden.
ValueAxisMarks valueAxisMarks(MoneyChart chart, bool hidesAmounts) noexcept;

struct AxisMarkLook {
  bool leadingEdge = true;
  bool gridLines = true;
  bool ticks = true;
  bool labels = true;
  bool operator==(const AxisMarkLook&) const = default;
};
AxisMarkLook axisMarkLook(ValueAxisMarks marks) noexcept;

// The label of an amount tick: the localised amount text (`localeID` an ICU
// locale id).
std::string amountTickLabel(std::int64_t minorUnits, const CurrencyCode& currency,
                            std::string_view localeID);

}  // namespace coffer::kit
