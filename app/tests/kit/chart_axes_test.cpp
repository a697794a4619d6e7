/*
 * Checks how amounts and rates, held as integers in minor units, become positions, ticks and
 * labels on a chart's vertical axis. The early tests compare plottedValue and the bounds, step and
 * ticks of ValueAxisScale with hand-worked numbers. The last one carries a scale into a real
 * QChart through setValueAxis, three times on the same chart, and follows what each call leaves
 * there. Bounds and ticks stay integers; doubles appear only where a value is plotted.
 */
#include "app/kit/chart_axes.h"

#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <limits>

#include "app/kit/chart_value_axis.h"
#include "core/dates/calendar_date.h"

namespace chart_axes_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

// The rate's value is rateMinor divided by ten to the power of scale: 10856 with scale 4 is
// 1.0856.
FXRate rate(std::int64_t rateMinor, std::int64_t scale) {
  FXRate r(Uuid::random(), CurrencyCode("EUR"), CurrencyCode("USD"), rateMinor, scale,
           CalendarDate{2025, 3, 1});
  r.scale = scale;  // also the negative scales the constructor would clear
  return r;
}

// Compared with EXPECT_EQ, not a tolerance, so rounding twice on the way can fail a case. kMax has
// nineteen digits, more than a double's 53 bits hold: turning it into a double and then dividing
// by a power of ten would round two times.
TEST(ChartAxesTest, RatesPlotAsTheNearestDoubleOfTheirExactDecimal) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::tuple<std::int64_t, std::int64_t, double> cases[] = {
      {108, 2, 1.08},
      {108, 0, 108.0},
      {10856, 4, 1.0856},
      {-25, 1, -2.5},
      {7, 30, 7e-30},                    // beyond the integers' powers of ten
      {kMax, 18, 9.223372036854775807},  // all nineteen digits kept until the end
      {5, -3, 5.0},                      // not a valid scale: read as none
      {1, 400, 0.0},                     // beyond a double's range
  };
  for (const auto& [minor, scale, expected] : cases) {
    SCOPED_TRACE(::testing::Message() << minor << " scale " << scale);
    EXPECT_EQ(plottedValue(rate(minor, scale)), expected);
  }
}

// The expected steps fit one rule: a fifth of the range, rounded up to 1, 2 or 5 times a power of
// ten, with both bounds moved out to multiples of it. For 250 and 730 with zero included, 730 / 5
// = 146 gives a step of 200 and an axis from 0 to 800.
TEST(ChartAxesTest, TicksAreRoundStepsCoveringTheValues) {
  struct Case {
    std::vector<std::int64_t> values;
    // Sets how many minor units make one unit. With 2 decimals a unit is 100, which is the whole
    // axis when there are no values and the height above a lone 5000.
    int decimals;
    // Pulls zero into the range: a lone 5000 then runs from 0 to 5000, and without it from 5000 to
    // 5100.
    bool includesZero;
    std::int64_t lower, upper, step;
  };
  const Case cases[] = {
      {{0, 100000}, 2, true, 0, 100000, 20000},
      {{-35000, 120000}, 2, true, -50000, 150000, 50000},
      {{250, 730}, 2, true, 0, 800, 200},
      {{2100, 9900}, 0, true, 0, 10000, 2000},
      {{10820, 10856}, 4, false, 10820, 10860, 10},
      {{5000}, 2, true, 0, 5000, 1000},
      {{5000}, 2, false, 5000, 5100, 20},  // one value: a unit above it
      {{}, 2, true, 0, 100, 20},
      {{-700, -100}, 2, true, -800, 0, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.values.size() << " values to " << c.upper);
    const ValueAxisScale scale = ValueAxisScale::automatic(c.values, c.decimals, c.includesZero);
    EXPECT_EQ(scale.lower(), c.lower);
    EXPECT_EQ(scale.upper(), c.upper);
    EXPECT_EQ(scale.step(), c.step);
    // An assertion, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(scale.ticks().empty());
    EXPECT_EQ(scale.ticks().front(), c.lower);
    EXPECT_EQ(scale.ticks().back(), c.upper);
    EXPECT_LE(scale.ticks().size(), 6u);
  }
}

// The distance from kMin to kMax does not fit a signed 64-bit integer, and rounding either end
// outwards would leave the type's range. The checks therefore ask for coverage and order, not for
// exact round bounds.
TEST(ChartAxesTest, TheWholeRangeOfAmountsStaysCoveredWithoutOverflow) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (const std::vector<std::int64_t>& values :
       {std::vector<std::int64_t>{kMin, kMax}, {kMax}, {kMin}, {kMax - 1, kMax}}) {
    // Pairs include zero and single values do not, so a lone kMax also meets the case where there
    // is no room for a unit above it.
    const ValueAxisScale scale = ValueAxisScale::automatic(values, 2, values.size() == 2);
    EXPECT_LE(scale.lower(), *std::min_element(values.begin(), values.end()));
    EXPECT_GE(scale.upper(), *std::max_element(values.begin(), values.end()));
    // A tick that wrapped past kMax would turn negative and break the order.
    EXPECT_TRUE(std::is_sorted(scale.ticks().begin(), scale.ticks().end()));
    EXPECT_LE(scale.ticks().size(), 7u);
  }
}

// 108 at scale 2 becomes 10800 at scale 4, beside 10856. The range of 56 gives a step of 20, so
// the axis runs from 10800 to 10860 and its foot plots at 1.08 again.
TEST(ChartAxesTest, RatesOfMixedScalesShareTheFinestOne) {
  const ValueAxisScale scale = ValueAxisScale::forRates({rate(10856, 4), rate(108, 2)});
  EXPECT_EQ(scale.decimals(), 4);
  EXPECT_EQ(scale.lower(), 10800);
  EXPECT_EQ(scale.upper(), 10860);
  EXPECT_EQ(scale.plotted(scale.lower()), 1.08);
  // The yen has no minor unit, so 100000 plots as 100000.0; with two decimals it would plot as
  // 1000.
  const ValueAxisScale amounts = ValueAxisScale::forAmounts({-1500, 98000}, CurrencyCode("JPY"));
  EXPECT_EQ(amounts.decimals(), 0);
  EXPECT_EQ(amounts.plotted(amounts.upper()), 100000.0);
}

TEST(ChartAxesTest, HidingAmountsDropsTheLabelsAndKeepsGridAndTicksInPlace) {
  const std::pair<MoneyChart, ValueAxisMarks> shown[] = {
      {MoneyChart::cashFlow, ValueAxisMarks::leading},
      {MoneyChart::netWorth, ValueAxisMarks::leading},
      {MoneyChart::forecast, ValueAxisMarks::chartDefault}};
  for (const auto& [chart, marks] : shown) {
    EXPECT_EQ(valueAxisMarks(chart, false), marks);
    EXPECT_EQ(valueAxisMarks(chart, true), ValueAxisMarks::hidden);
  }

  QChart chart;
  auto* series = new QLineSeries;
  // The points are in whole units while the scale below takes the same amounts in minor units:
  // 120.5 here is 12050 there.
  series->append(0, 120.5);
  series->append(1, 980.0);
  // The chart takes ownership of the series, so the test never deletes it.
  chart.addSeries(series);
  const ValueAxisScale scale = ValueAxisScale::forAmounts({12050, 98000}, CurrencyCode("EUR"));
  const TickLabel label = [](std::int64_t minor) {
    return QString::fromStdString(amountTickLabel(minor, CurrencyCode("EUR"), "en_US"));
  };
  const KitAppearance look{ColorScheme::light};
  // A category axis stores each label with its end value, so reading the end values in label order
  // gives the positions of the marks.
  const auto marksOf = [](QCategoryAxis* axis) {
    std::vector<double> values;
    for (const QString& category : axis->categoriesLabels())
      values.push_back(axis->endValue(category));
    return values;
  };
  QCategoryAxis* labelled =
      setValueAxis(chart, {series}, scale, ValueAxisMarks::leading, label, look);
  EXPECT_TRUE(labelled->labelsVisible());
  EXPECT_EQ(labelled->alignment(), Qt::AlignLeft);
  EXPECT_EQ(labelled->categoriesLabels().front(), QStringLiteral("€0.00"));
  // Read before the next call, which must leave the chart with one vertical axis; the labelled
  // pointer is not used after it.
  const std::vector<double> before = marksOf(labelled);

  QCategoryAxis* hidden = setValueAxis(chart, {series}, scale, ValueAxisMarks::hidden, label, look);
  EXPECT_EQ(chart.axes(Qt::Vertical).size(), 1);
  EXPECT_FALSE(hidden->labelsVisible());
  EXPECT_TRUE(hidden->isGridLineVisible());
  EXPECT_TRUE(hidden->isLineVisible());
  // The hidden axis keeps the side and marks of the leading one, so the plot need not shift when
  // amounts are hidden.
  EXPECT_EQ(hidden->alignment(), Qt::AlignLeft);
  EXPECT_EQ(marksOf(hidden), before);
  EXPECT_EQ(before, (std::vector<double>{0, 200, 400, 600, 800, 1000}));

  QCategoryAxis* fallback =
      setValueAxis(chart, {series}, scale, ValueAxisMarks::chartDefault, label, look);
  EXPECT_EQ(fallback->alignment(), Qt::AlignRight);
  EXPECT_TRUE(fallback->labelsVisible());
}

}  // namespace
}  // namespace chart_axes_test
