// The value axis of a chart drawn with Qt Charts: its marks at the ticks of
// a `ValueAxisScale`, labelled or not, on the edge the marks name, in the
// kit's colours. Swapping the marks keeps the grid lines and ticks at the
// same values.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/kit/chart_axes.h"
#include "app/kit/design_tokens.h"

class QAbstractSeries;
class QCategoryAxis;
class QChart;

namespace coffer::kit {

using TickLabel = std::function<QString(std::int64_t value)>;

// Replaces the chart's vertical axes by one at the scale's ticks, attached
// to every series given; returns it (owned by the chart).
QCategoryAxis* setValueAxis(QChart& chart, const std::vector<QAbstractSeries*>& series,
                            const ValueAxisScale& scale, ValueAxisMarks marks,
                            const TickLabel& label, const KitAppearance& appearance);

}  // namespace coffer::kit
