/*
 * Builds a vertical category axis from a computed scale and swaps it in for whatever vertical axes
 * the chart had. The marks decide its edge and which parts are visible, while the tick positions
 * come from the scale alone. The series must already belong to the chart, since Qt attaches an
 * axis only within one chart.
 */
#include "app/kit/chart_value_axis.h"

#include <QAbstractSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QPen>

#include "app/kit/type_ramp.h"

namespace coffer::kit {

QCategoryAxis* setValueAxis(QChart& chart, const std::vector<QAbstractSeries*>& series,
                            const ValueAxisScale& scale, ValueAxisMarks marks,
                            const TickLabel& label, const KitAppearance& appearance) {
  for (QAbstractAxis* old : chart.axes(Qt::Vertical)) {
    // removeAxis hands ownership back to the caller, hence the delete.
    chart.removeAxis(old);
    delete old;
  }
  const AxisMarkLook look = axisMarkLook(marks);
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const std::vector<std::int64_t>& ticks = scale.ticks();
  axis->setRange(scale.plotted(scale.lower()), scale.plotted(scale.upper()));
  axis->setStartValue(scale.plotted(scale.lower()));
  // Each boundary after the start carries a label; the start's own label is
  // the first boundary's, placed on the start value.
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    // An empty label function falls back to the raw integer. QCategoryAxis ignores a label it
    // already holds, so the texts must differ from tick to tick.
    QString text = label ? label(ticks[i]) : QString::number(ticks[i]);
    axis->append(text, scale.plotted(ticks[i]));
  }
  axis->setGridLineVisible(look.gridLines);
  // In Qt Charts this switch covers the tick marks along with the axis line.
  axis->setLineVisible(look.ticks);
  axis->setLabelsVisible(look.labels);
  axis->setLabelsFont(TypeRamp::font(TypeRamp::Step::caption));
  axis->setLabelsColor(tokenColor(ColorToken::inkSecondary, appearance));
  axis->setGridLineColor(tokenColor(ColorToken::hairline, appearance));
  axis->setLinePenColor(tokenColor(ColorToken::separator, appearance));
  chart.addAxis(axis, look.leadingEdge ? Qt::AlignLeft : Qt::AlignRight);
  for (QAbstractSeries* s : series) s->attachAxis(axis);
  return axis;
}

}  // namespace coffer::kit
