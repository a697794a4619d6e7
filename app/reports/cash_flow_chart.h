// The cash-flow chart of the reports: for each month, in the order given,
// what came in (green) and what went out (blue) as two bars side by side,
// with no net bar and no legend. It draws the months it is given and keeps
// only the selected month; scrubbed, the read-out shows the month's title
// with its income and its spending.
//
// Placed by the Reports screen: CashFlowChart(months, preset) in a card,
// setReplayOn with each new period.
#pragma once

#include <vector>

#include "app/reports/month_chart.h"
#include "core/ledger/ledger_flow.h"

class QBarSeries;
class QBarSet;
class QBarCategoryAxis;

namespace coffer {

class CashFlowChart : public MonthChart {
  Q_OBJECT

 public:
  // Its place on the Reports screen, which staggers its draw-in.
  static constexpr int kDrawInIndex = 1;

  CashFlowChart(std::vector<MonthFlow> months, QVariant replayOn,
                kit::Density density = kit::kDefaultDensity, kit::FeedbackSink* feedback = nullptr,
                QWidget* parent = nullptr);

  const std::vector<MonthFlow>& months() const noexcept { return months_; }
  void setMonths(std::vector<MonthFlow> months);

  // The first month, in data order, whose text is the selected month.
  std::optional<MonthFlow> selectedFlow() const;
  // The month's title, then its income and its spending.
  ScrubReadout::Content readout(const MonthFlow& flow) const;
  // Each bar, month by month, income before spending.
  std::vector<MarkAccessibility> markAccessibility() const override;

  QBarSet* incomeBars() const noexcept { return income_; }
  QBarSet* spentBars() const noexcept { return spent_; }

 protected:
  void plot(double progress) override;
  std::vector<std::int64_t> axisValues() const override;
  CurrencyCode axisCurrency() const override;
  std::vector<QAbstractSeries*> plottedSeries() const override;
  ScrubReadout::Content readoutAt(int category) const override;
  std::optional<double> markPeakAt(int category) const override;
  QString emptyText() const override;

 private:
  // The month texts, the bars' axis given one place per month.
  std::vector<QString> placeMonths();

  std::vector<MonthFlow> months_;
  QBarSeries* series_;
  QBarSet* income_;
  QBarSet* spent_;
  QBarCategoryAxis* monthAxis_;
};

}  // namespace coffer
