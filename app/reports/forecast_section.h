// "The months ahead" of the Reports screen: the balance of the accounts the
// user spends from at the end of each of the next 3, 6 or 12 months, as a
// chart of two lines (the known movements dashed, with the usual income and
// spending solid), the lowest month, one row per month with its movements
// and the notes of what the forecast counts and leaves out. Loaded by its
// ForecastTask on the app model's revision and the horizon; a failed load
// leaves the header with an inline note under it.
#pragma once

#include <unicode/locid.h>

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/reports/month_chart.h"
#include "app/support/coalesced_call.h"
#include "core/reports/forecast.h"

class QLineSeries;
class QValueAxis;
class QVBoxLayout;

namespace coffer {

class CofferStore;
class ForecastTask;

namespace kit {
class AmountText;
class ChoiceMenu;
class KitLabel;
}  // namespace kit

// The two lines of the forecast over its months, with a rule at zero; no
// draw-in growth. Hovering or the arrow keys select a month, whose read-out
// shows both lines.
class ForecastChart final : public MonthChart {
  Q_OBJECT

 public:
  static constexpr int kDrawInIndex = 4;
  static constexpr int kDesiredTicks = 4;
  static constexpr double kLineWidth = 1.5;

  explicit ForecastChart(std::vector<ForecastMonth> months,
                         kit::Density density = kit::kDefaultDensity, QWidget* parent = nullptr);

  const std::vector<ForecastMonth>& months() const noexcept { return months_; }
  // The known points then the usual points, each in month order.
  std::vector<MarkAccessibility> markAccessibility() const override;

  QLineSeries* knownLine() const noexcept { return known_; }
  QLineSeries* usualLine() const noexcept { return usual_; }

 protected:
  void plot(double progress) override;
  std::vector<std::int64_t> axisValues() const override;
  CurrencyCode axisCurrency() const override;
  std::vector<QAbstractSeries*> plottedSeries() const override;
  ScrubReadout::Content readoutAt(int category) const override;
  QString emptyText() const override;

 private:
  std::vector<ForecastMonth> months_;
  QLineSeries* known_;
  QLineSeries* usual_;
  QLineSeries* zero_;
  QValueAxis* monthAxis_;
};

class ForecastSection final : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::int64_t kHorizons[] = {3, 6, 12};

  explicit ForecastSection(CofferStore& store, kit::Density density = kit::kDefaultDensity,
                           QWidget* parent = nullptr);
  ~ForecastSection() override;

  // The full name of a month in the interface locale.
  static QString monthName(const YearMonth& month);
  // The movement parts of a month joined by " · "; empty without any.
  static QString breakdown(const ForecastMonth& month, const icu::Locale& locale);
  // The notes under the rows, in order.
  static std::vector<QString> notes(const Forecast& forecast, bool hidesAmounts,
                                    const icu::Locale& locale);
  // "Below zero in …:" or "Lowest in …:" for the lowest month.
  static QString lowestText(const ForecastMonth& lowest);

  ForecastTask& task() const noexcept { return *task_; }
  kit::ChoiceMenu* horizonMenu() const noexcept { return horizon_; }
  // Null while the header stands alone.
  ForecastChart* chart() const noexcept { return chart_; }
  kit::KitLabel* lowestLabel() const noexcept { return lowest_; }
  kit::AmountText* lowestAmount() const noexcept { return lowestAmount_; }
  const std::vector<QWidget*>& rows() const noexcept { return rows_; }
  const std::vector<kit::KitLabel*>& noteLabels() const noexcept { return notes_; }
  // Shown after a failed load; null otherwise.
  kit::KitLabel* failureNote() const noexcept { return failure_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();

  CofferStore& store_;
  kit::Density density_;
  ForecastTask* task_;
  kit::ChoiceMenu* horizon_;
  QWidget* body_;
  QVBoxLayout* bodyLayout_;
  ForecastChart* chart_ = nullptr;
  kit::KitLabel* lowest_ = nullptr;
  kit::AmountText* lowestAmount_ = nullptr;
  std::vector<QWidget*> rows_;
  std::vector<kit::KitLabel*> notes_;
  kit::KitLabel* failure_ = nullptr;
  bool builtHidden_ = false;
  CoalescedCall rebuildCall_{this, [this] { rebuild(); }};
};

}  // namespace coffer
