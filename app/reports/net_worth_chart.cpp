/*
 * Plots one total per month as a line over a tinted area reaching to zero, on top of the shared
 * month-chart base. The constructor builds the series and a month axis, then ends with
 * finishSetup; setPoints swaps the data and ends with dataChanged. Both size the axis through
 * setMonthRange first and pass on the month texts from categories(). A point's index in points_
 * doubles as its category number: plot uses it as x, and the selection, read-out and peak look
 * points up by it.
 */
#include "app/reports/net_worth_chart.h"

#include <QAreaSeries>
#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <utility>

#include "app/kit/interface_text.h"
#include "app/kit/theme.h"
#include "app/reports/month_axis_label.h"

namespace coffer {

namespace {

constexpr double kNetWorthLineWidth = 2;

}  // namespace

// areaTop_ and zero_ are created as children of area_, so area_ has to stay declared before them
// in the class: members are initialised in declaration order. The parent also frees them, since
// QAreaSeries does not own its bounding lines.
NetWorthChart::NetWorthChart(std::vector<NetWorthPoint> points, QVariant replayOn,
                             kit::Density density, kit::FeedbackSink* feedback, QWidget* parent)
    : MonthChart(kDrawInIndex, std::move(replayOn), kit::MoneyChart::netWorth, kDesiredTicks,
                 density, feedback, parent),
      points_(std::move(points)),
      line_(new QLineSeries),
      area_(new QAreaSeries),
      areaTop_(new QLineSeries(area_)),
      zero_(new QLineSeries(area_)),
      monthAxis_(new QValueAxis) {
  const kit::KitAppearance look = kit::appearanceFor(this);
  const QColor teal = kit::tokenColor(kit::ColorToken::teal, look);
  line_->setName(kit::interfaceText("Net worth"));
  line_->setPen(QPen(teal, kNetWorthLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The area shares the line's points and straight segments, down to zero.
  area_->setUpperSeries(areaTop_);
  area_->setLowerSeries(zero_);
  QColor wash = teal;
  // Scales the token's own alpha instead of replacing it: an opaque teal, 1.0, becomes 0.1.
  wash.setAlphaF(static_cast<float>(teal.alphaF() * kAreaOpacity));
  area_->setBrush(wash);
  area_->setPen(Qt::NoPen);
  // The area goes in first so that the line is drawn over its edge.
  chart()->addSeries(area_);
  chart()->addSeries(line_);
  // The axis just maps point indexes to the width, so nothing of it is shown.
  monthAxis_->setLabelsVisible(false);
  monthAxis_->setGridLineVisible(false);
  monthAxis_->setLineVisible(false);
  // Qt Charts attaches a series to an axis only once both belong to the chart, so this comes
  // before attachAxis.
  chart()->addAxis(monthAxis_, Qt::AlignBottom);
  area_->attachAxis(monthAxis_);
  line_->attachAxis(monthAxis_);
  setMonthRange();
  view()->setAccessibleName(kit::interfaceText("Net worth"));
  finishSetup(categories());
}

void NetWorthChart::setPoints(std::vector<NetWorthPoint> points) {
  // Equal points leave the chart untouched, without a dataChanged.
  if (points == points_) return;
  points_ = std::move(points);
  setMonthRange();
  dataChanged(categories());
}

void NetWorthChart::setMonthRange() {
  // One category per point, each centred in its share of the width.
  const double count = static_cast<double>(std::max<std::size_t>(points_.size(), 1));
  // Three points give -0.5 to 2.5, so x = 0, 1 and 2 each sit mid-slot. Without points the count
  // is held at 1, which keeps the range from collapsing to zero width.
  monthAxis_->setRange(-0.5, count - 0.5);
}

std::vector<QString> NetWorthChart::categories() const {
  std::vector<QString> result;
  result.reserve(points_.size());
  for (const NetWorthPoint& point : points_) {
    result.push_back(QString::fromStdString(point.month.isoString()));
  }
  return result;
}

std::optional<NetWorthPoint> NetWorthChart::selectedPoint() const {
  const std::optional<int> category = view()->selectedCategory();
  if (!category) return std::nullopt;
  return points_[static_cast<std::size_t>(*category)];
}

ScrubReadout::Content NetWorthChart::readout(const NetWorthPoint& point) const {
  const QString month = QString::fromStdString(point.month.isoString());
  return {monthTitleText(month, locale()),
          {{month, std::nullopt, kit::ColorToken::inkSecondary, point.total}}};
}

// The category has to be an index into the current points_.
ScrubReadout::Content NetWorthChart::readoutAt(int category) const {
  return readout(points_[static_cast<std::size_t>(category)]);
}

std::vector<MarkAccessibility> NetWorthChart::markAccessibility() const {
  std::vector<MarkAccessibility> marks;
  const icu::Locale shownIn = locale();
  const bool hidden = hidesAmounts();
  for (const NetWorthPoint& point : points_) {
    marks.push_back({monthTitleText(QString::fromStdString(point.month.isoString()), shownIn),
                     markValueText(point.total, hidden, shownIn)});
  }
  return marks;
}

// Rebuilds all three series for one animation step. The zero line repeats the x values of the line
// so both edges of the area span the same width, and replace swaps the points in one go instead of
// one update per point. Without points the series are emptied.
void NetWorthChart::plot(double progress) {
  QList<QPointF> line;
  QList<QPointF> zero;
  line.reserve(static_cast<qsizetype>(points_.size()));
  zero.reserve(static_cast<qsizetype>(points_.size()));
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const double x = static_cast<double>(i);
    line.push_back({x, plottedAmount(points_[i].total, progress)});
    zero.push_back({x, 0});
  }
  line_->replace(line);
  areaTop_->replace(line);
  zero_->replace(zero);
}

std::vector<std::int64_t> NetWorthChart::axisValues() const {
  std::vector<std::int64_t> values;
  values.reserve(points_.size());
  for (const NetWorthPoint& point : points_) values.push_back(point.total.minorUnits);
  return values;
}

// axisValues passes on bare minor units, so the currency comes from here: that of the first point,
// or euro when there is none.
CurrencyCode NetWorthChart::axisCurrency() const {
  return points_.empty() ? CurrencyCode::eur() : points_.front().total.currency;
}

std::vector<QAbstractSeries*> NetWorthChart::plottedSeries() const { return {area_, line_}; }

QString NetWorthChart::emptyText() const { return kit::interfaceText("No balances to show yet."); }

// With a negative total the filled shape hangs below zero, so its top edge is the zero line and
// the peak is 0, not the total.
std::optional<double> NetWorthChart::markPeakAt(int category) const {
  // The area fills from zero to the line.
  return std::max(0.0, plottedAmount(points_[static_cast<std::size_t>(category)].total));
}

}  // namespace coffer
