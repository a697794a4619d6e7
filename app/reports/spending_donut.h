// The spending donut of the reports: the period's spending by category as
// a ring of sectors in the given order, each filled with its category's
// palette colour, with no legend. The ring grows out of its centre as it
// draws in (first of the Reports screen's charts). Pointing at the ring
// selects the category under the pointer's angle (the arrow keys step
// through the sectors, Escape clears); the centre then shows that
// category's name and amount as a button that opens the category. A new
// replay key draws the ring again and clears the selection; each newly
// selected category plays the selection feedback.
//
// Placed by the Reports screen in a card: SpendingDonut(slices, preset,
// drillDown).
#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/kit/feedback.h"
#include "app/reports/month_chart.h"
#include "core/ledger/ledger_flow.h"
#include "core/support/uuid.h"

namespace coffer {

class ChartDrawIn;

namespace kit {
class AmountText;
class KitLabel;
class PressableArea;
}  // namespace kit

// The slice an angle value selects: walking the slices in order while
// adding up their amounts (major units), the first whose running sum
// reaches the value; the last one beyond the sum of all; none without an
// offset or without slices.
std::optional<std::size_t> selectedSlice(const std::vector<CategorySpend>& slices,
                                         std::optional<double> offset);

class SpendingDonut : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDrawInIndex = 0;
  static constexpr double kInnerRadius = 0.62;
  static constexpr double kAngularInset = 2;
  static constexpr double kCornerRadius = 4;

  SpendingDonut(std::vector<CategorySpend> slices, QVariant replayOn,
                std::function<void(const Uuid&)> drillDown,
                kit::Density density = kit::kDefaultDensity, kit::FeedbackSink* feedback = nullptr,
                QWidget* parent = nullptr);
  ~SpendingDonut() override;

  const std::vector<CategorySpend>& slices() const noexcept { return slices_; }
  void setSlices(std::vector<CategorySpend> slices);
  const QVariant& replayOn() const noexcept { return replayOn_; }
  // A new key draws the ring again and clears the selection.
  void setReplayOn(const QVariant& replayOn);

  // The angle value under the pointer, in major units along the ring.
  std::optional<double> selectedOffset() const noexcept { return selectedOffset_; }
  void setSelectedOffset(std::optional<double> offset);
  std::optional<CategorySpend> selected() const;
  // The angle value of a point of the ring's widget: from the top,
  // clockwise, as a share of the sum of the slices; none without slices.
  std::optional<double> offsetAt(const QPointF& point) const;

  // Each sector's name and amount (or "Hidden").
  std::vector<MarkAccessibility> sectorAccessibility() const;
  bool hidesAmounts() const;

  ChartDrawIn* drawIn() const noexcept { return drawIn_; }
  QWidget* ring() const noexcept { return ring_; }
  // The centre's button; null while nothing is selected.
  kit::PressableArea* centre() const noexcept { return centre_; }
  double chartHeight() const noexcept;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void refreshCentre();
  void refreshAccessibility();
  void placeCentre();

  std::vector<CategorySpend> slices_;
  QVariant replayOn_;
  std::function<void(const Uuid&)> drillDown_;
  kit::Density density_;
  kit::SelectionFeedbackTrigger<Uuid> feedback_;
  QWidget* ring_;
  ChartDrawIn* drawIn_;
  kit::PressableArea* centre_ = nullptr;
  std::optional<double> selectedOffset_;
};

}  // namespace coffer
