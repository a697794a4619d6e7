// The net-worth chart of the reports and of the overview's net-worth piece:
// the net worth at the end of each month, in the order given, as a teal line
// over the same shape filled at 10 % between the line and zero (below zero
// when the net worth is), straight segments for both. It reads each point's
// month and total only. Scrubbed, the read-out shows the month's title and
// its total.
//
// Placed by the Reports screen (with its period as the replay key) and by
// the net-worth piece (with the app model's revision).
#pragma once

#include <vector>

#include "app/reports/month_chart.h"
#include "core/ledger/ledger_flow.h"

class QAreaSeries;
class QLineSeries;
class QValueAxis;

namespace coffer {

class NetWorthChart : public MonthChart {
  Q_OBJECT

 public:
  static constexpr int kDrawInIndex = 3;
  static constexpr int kDesiredTicks = 4;
  static constexpr double kAreaOpacity = 0.1;

  NetWorthChart(std::vector<NetWorthPoint> points, QVariant replayOn,
                kit::Density density = kit::kDefaultDensity, kit::FeedbackSink* feedback = nullptr,
                QWidget* parent = nullptr);

  const std::vector<NetWorthPoint>& points() const noexcept { return points_; }
  void setPoints(std::vector<NetWorthPoint> points);

  std::optional<NetWorthPoint> selectedPoint() const;
  // The month's title and one line without a label: the total.
  ScrubReadout::Content readout(const NetWorthPoint& point) const;
  std::vector<MarkAccessibility> markAccessibility() const override;

  QLineSeries* line() const noexcept { return line_; }
  QAreaSeries* area() const noexcept { return area_; }

 protected:
  void plot(double progress) override;
  std::vector<std::int64_t> axisValues() const override;
  CurrencyCode axisCurrency() const override;
  std::vector<QAbstractSeries*> plottedSeries() const override;
  ScrubReadout::Content readoutAt(int category) const override;
  std::optional<double> markPeakAt(int category) const override;
  QString emptyText() const override;

 private:
  std::vector<QString> categories() const;
  void setMonthRange();

  std::vector<NetWorthPoint> points_;
  QLineSeries* line_;
  QAreaSeries* area_;
  QLineSeries* areaTop_;
  QLineSeries* zero_;
  QValueAxis* monthAxis_;
};

}  // namespace coffer
