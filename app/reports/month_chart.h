// The frame of the report charts plotted by month (cash flow, net worth):
// a Qt chart whose x axis is categorical, one category per data item in
// data order, with the month axis's ticks and labels drawn under the plot;
// the amount axis on the leading edge, its labels dropped while amounts are
// hidden (the grid lines stay); a fixed height of 200 points comfortable and
// 160 compact (or the whole height given, where the chart fills its place);
// the draw-in around it; and the scrub selection: hovering or dragging over
// the plot selects the month under the pointer (the arrow keys step through
// months, Escape clears), a faint rule marks it, a read-out floats above the
// rule held inside the chart's width (beside the month's marks where above
// them it would cover them), and each newly selected month plays the
// selection feedback. A new replay key replays the draw-in and clears the
// selection. With no amount other than zero there is nothing to measure: no
// plot, axis or ticks are drawn, only the chart's own sentence saying so.
//
// Built by CashFlowChart, NetWorthChart and ForecastChart, which give the
// series, the marks for a progress, the read-out of an item, the marks'
// accessibility and the sentence of a chart with nothing to measure.
#pragma once

#include <QChartView>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/chart_axes.h"
#include "app/kit/density_motion.h"
#include "app/kit/feedback.h"
#include "app/kit/painted_accessibility.h"
#include "app/reports/scrub_readout.h"

class QAbstractSeries;
class QCategoryAxis;

namespace coffer {

class ChartDrawIn;

namespace kit {
class KitLabel;
}

// One mark as assistive technologies read it.
struct MarkAccessibility {
  QString label;
  QString value;
  // The category the mark stands in; -1 for none in particular.
  int category = -1;
  bool operator==(const MarkAccessibility&) const = default;
};

// The feedback of a chart given no sink: plays nothing.
kit::FeedbackSink& silentChartFeedback();

// A mark's accessibility value: "Hidden" while amounts are hidden, else the
// amount's text without a plus sign.
QString markValueText(const Money& money, bool hidesAmounts, const icu::Locale& locale);

// The plot of a month chart: its categories, the selected month, the rule,
// the read-out and the month axis. Its marks are its accessible children,
// the selected month's focused.
class MonthChartView : public QChartView, public kit::PaintedPieces {
  Q_OBJECT

 public:
  explicit MonthChartView(QChart* chart, QWidget* parent = nullptr);

  // The month text of each category, in data order.
  void setCategories(std::vector<QString> categories);
  const std::vector<QString>& categories() const noexcept { return categories_; }
  void setDesiredTickCount(std::optional<int> count) { desiredTicks_ = count; }

  // The category under a point of the view: none off the plot's width or
  // without categories.
  std::optional<int> categoryAt(const QPointF& point) const;
  // The centre of a category along the view's x.
  double categoryCentre(int category) const;
  // The categories ticked at the view's width.
  std::vector<int> ticks() const;
  // The tick label of each category in the locale where the view stands,
  // made once per categories and locale.
  const std::vector<QString>& labels() const;

  const std::optional<QString>& selectedMonth() const noexcept { return selectedMonth_; }
  // Sets the selection as the chart's x selection writes it.
  void setSelectedMonth(std::optional<QString> month);
  // The first category, in data order, whose month is the selected one.
  std::optional<int> selectedCategory() const;

  // The read-out of the selected category; refreshed with the selection.
  void setReadoutSource(std::function<ScrubReadout::Content(int category)> source);
  // Null while nothing is selected.
  ScrubReadout* readout() const noexcept { return readout_; }
  // Builds the read-out again (after the data or the hidden flag changed).
  void refreshReadout();
  // The top of a category's marks along the scene's y, none where it has
  // none: the read-out keeps off it.
  void setMarkTopSource(std::function<std::optional<double>(int category)> source);

  void setMarkSource(std::function<std::vector<MarkAccessibility>()> source);
  std::vector<kit::PaintedPiece> accessiblePieces() const override;

 signals:
  void selectedMonthChanged(const std::optional<QString>& month);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void drawForeground(QPainter* painter, const QRectF& rect) override;

 private:
  QRectF plotRect() const;
  void placeReadout();

  std::vector<QString> categories_;
  mutable std::vector<QString> labels_;
  mutable std::string labelsLocale_;
  mutable double widestLabel_ = 0;
  std::optional<int> desiredTicks_;
  std::optional<QString> selectedMonth_;
  std::function<ScrubReadout::Content(int)> readoutSource_;
  std::function<std::vector<MarkAccessibility>()> markSource_;
  std::function<std::optional<double>(int)> markTopSource_;
  ScrubReadout* readout_ = nullptr;
};

class MonthChart : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kComfortableHeight = 200;
  static constexpr double kCompactHeight = 160;

  // The chart's fixed height in a density.
  static double chartHeight(kit::Density density) noexcept;
  // Whether amounts give a chart anything to measure: one of them is not zero.
  static bool measures(const std::vector<std::int64_t>& amounts) noexcept;

  ~MonthChart() override;

  kit::Density density() const noexcept { return density_; }
  const QVariant& replayOn() const noexcept { return replayOn_; }
  // A new key replays the draw-in and clears the selection; an equal one
  // changes nothing.
  void setReplayOn(const QVariant& replayOn);
  // Lets the chart take any height it is given in place of its own.
  void setFillsHeight(bool fills);

  const std::optional<QString>& selectedMonth() const;
  // As the x selection writes it (the pointer, the keys, a test).
  void setSelectedMonth(std::optional<QString> month);

  bool hidesAmounts() const;
  // Nothing to measure: the sentence stands in place of the plot.
  bool isEmpty() const;
  // The sentence, shown while the chart is empty.
  kit::KitLabel* emptyLabel() const noexcept { return empty_; }
  // The accessibility of each mark, in data order.
  virtual std::vector<MarkAccessibility> markAccessibility() const = 0;

  ChartDrawIn* drawIn() const noexcept { return drawIn_; }
  MonthChartView* view() const noexcept { return view_; }
  QChart* chart() const noexcept { return chart_; }
  // The amount axis; its labels are hidden while amounts are.
  QCategoryAxis* valueAxis() const noexcept { return valueAxis_; }

 protected:
  MonthChart(int index, QVariant replayOn, kit::MoneyChart kind, std::optional<int> desiredTicks,
             kit::Density density, kit::FeedbackSink* feedback, QWidget* parent);

  // Builds the marks for a progress in 0...1.
  virtual void plot(double progress) = 0;
  // The amounts the amount axis covers (minor units) and their currency.
  virtual std::vector<std::int64_t> axisValues() const = 0;
  virtual CurrencyCode axisCurrency() const = 0;
  virtual std::vector<QAbstractSeries*> plottedSeries() const = 0;
  virtual ScrubReadout::Content readoutAt(int category) const = 0;
  // The highest value a category's marks reach (as plotted, drawn whole),
  // none where the read-out need not keep off them.
  virtual std::optional<double> markPeakAt(int category) const;
  // What the chart says while it has nothing to measure.
  virtual QString emptyText() const = 0;

  // Called once at the end of the derived constructor, its series added:
  // wraps the plot in the draw-in and draws the data.
  void finishSetup(std::vector<QString> categories);
  // After the data changed: categories, axis, marks and read-out again.
  void dataChanged(std::vector<QString> categories);
  // The interface locale where the chart stands.
  icu::Locale locale() const;

  bool event(QEvent* event) override;

 private:
  void refreshAxis();
  void refreshEmpty();
  void refreshAccessibility();
  void selectionChanged(const std::optional<QString>& month);

  int index_;
  kit::MoneyChart kind_;
  kit::Density density_;
  QVariant replayOn_;
  kit::FeedbackSink* feedback_;
  QChart* chart_;
  MonthChartView* view_;
  ChartDrawIn* drawIn_ = nullptr;
  kit::KitLabel* empty_ = nullptr;
  QCategoryAxis* valueAxis_ = nullptr;
  std::optional<int> desiredTicks_;
  std::optional<QString> played_;
  bool fillsHeight_ = false;
  bool hidesAmountsShown_ = false;
};

}  // namespace coffer
