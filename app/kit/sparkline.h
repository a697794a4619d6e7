// The small net-worth trend under a hero figure: one point per month, a
// 2-point line with a faint area under it (the tint at 10 %, teal without
// one), no axes or labels, scaled to the values' own range so the shape
// fills the height. Fewer than two points draw nothing and take no space.
// The first time it is shown it wipes in from the leading edge (0.4 s); with
// reduced motion it is there at once. New points never replay the wipe.
#pragma once

#include <QColor>
#include <QPointF>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/kit/density_motion.h"
#include "core/ledger/ledger_flow.h"

namespace coffer::kit {

// The plotted values and their place in a rectangle: x evenly from the
// leading to the trailing edge in list order, y over the values' own range
// (a flat series sits in the middle). Line and area share these points:
// straight segments, as the app's other line charts draw.
struct SparklineGeometry {
  // Each total in major units: minor units ÷ 10^scale of its currency.
  static std::vector<double> values(const std::vector<NetWorthPoint>& points);
  static std::vector<QPointF> linePoints(const std::vector<double>& values, const QRectF& rect);
};

class Sparkline : public QWidget {
  Q_OBJECT

 public:
  explicit Sparkline(std::vector<NetWorthPoint> points = {},
                     std::optional<QColor> tint = std::nullopt,
                     std::optional<double> height = std::nullopt, Density density = kDefaultDensity,
                     QWidget* parent = nullptr);

  void setPoints(std::vector<NetWorthPoint> points);
  const std::vector<NetWorthPoint>& points() const noexcept { return points_; }
  void setDensity(Density density);

  // 48 points comfortable, 36 compact, unless a height is given.
  double chartHeight() const noexcept;
  bool draws() const noexcept { return points_.size() >= 2; }
  bool isDrawn() const noexcept { return drawn_; }
  // The share of the width uncovered now: 0 before the wipe, 1 after it and
  // always with reduced motion.
  double revealed() const noexcept;
  QColor lineColor() const;
  // Marks the line as drawn without the wipe (a view put back on screen).
  void showDrawn();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyShape();

  std::vector<NetWorthPoint> points_;
  std::optional<QColor> tint_;
  std::optional<double> height_;
  Density density_;
  bool drawn_ = false;
  bool hiddenWhileEmpty_ = false;
  double reveal_ = 0;
  QVariantAnimation wipe_;
};

}  // namespace coffer::kit
