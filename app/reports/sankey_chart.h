// The money-flow diagram of the reports: income categories on the left,
// spending categories on the right, one trunk in the middle and a ribbon
// from each node to its slice of the trunk. The diagram shows no amounts,
// only shares, so it reads the same while amounts are hidden; the legend
// beneath it carries its meaning for assistive technologies.
//
// Placed by the Reports screen: SankeySection(flow, replayOn, density).
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"
#include "core/reports/sankey_flow.h"

namespace coffer {

class ChartDrawIn;

// The colour of a node's palette index in a look; the slate ink without one.
using SankeyColor =
    std::function<QColor(std::optional<std::int64_t> colorIndex, const kit::KitAppearance& look)>;
QColor sankeyPaletteColor(std::optional<std::int64_t> colorIndex, const kit::KitAppearance& look);

// What a node stands for, read from its id's text after the first "-".
enum class SankeyNodeKind { category, savings, unspent, other };
SankeyNodeKind sankeyNodeKind(const std::string& id);
// The node's name for a category, else the fixed text of its kind.
QString sankeyNodeLabel(const SankeyNode& node);

// Where everything of the diagram stands in a chart of `size`, in points
// from the top left.
struct SankeyLayout {
  static constexpr double kBarWidth = 10;
  static constexpr double kGap = 3;
  static constexpr double kCornerRadius = 2;
  static constexpr double kRibbonOpacity = 0.32;
  static constexpr double kTrunkOpacity = 0.5;

  struct Span {
    double top = 0;
    double bottom = 0;
  };
  struct Node {
    std::string id;
    std::optional<std::int64_t> colorIndex;
    // The node's place in its column and its slice of the trunk.
    Span span;
    Span slice;
    QPainterPath ribbon;
    QRectF bar;
  };

  std::vector<Node> sources;
  std::vector<Node> destinations;
  QRectF trunk;

  static SankeyLayout of(const SankeyFlow& flow, QSizeF size);
};

// The diagram alone, revealed from the left up to `draw` × its width.
class SankeyChart : public QWidget {
  Q_OBJECT

 public:
  SankeyChart(SankeyFlow flow, SankeyColor color, QWidget* parent = nullptr);

  const SankeyFlow& flow() const noexcept { return flow_; }
  void setFlow(SankeyFlow flow);
  double draw() const noexcept { return draw_; }
  void setDraw(double draw);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SankeyFlow flow_;
  SankeyColor color_;
  double draw_ = 1;
};

// The titled card of the diagram and its legend: sources down the leading
// side, destinations down the trailing side.
class SankeySection : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDrawInIndex = 2;

  SankeySection(SankeyFlow flow, QVariant replayOn, kit::Density density = kit::kDefaultDensity,
                SankeyColor color = sankeyPaletteColor, QWidget* parent = nullptr);

  static int chartHeight(kit::Density density) noexcept;

  SankeyChart* chart() const noexcept { return chart_; }
  ChartDrawIn* drawIn() const noexcept { return drawIn_; }
  // The legend's labels, sources first, in order.
  QStringList legendLabels() const;
  // A new period draws the diagram again.
  void setReplayOn(const QVariant& replayOn);

 private:
  SankeyFlow flow_;
  SankeyChart* chart_;
  ChartDrawIn* drawIn_;
  QWidget* sourceLegend_;
  QWidget* destinationLegend_;
};

}  // namespace coffer
