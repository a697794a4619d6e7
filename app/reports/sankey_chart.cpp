/*
 * Lays out and paints the money-flow diagram and builds the card around it. Node shares in basis
 * points become vertical spans, once with gaps for the outer columns and once without for the
 * slices of the trunk, and a ribbon joins the two. The chart computes this layout anew at each
 * paint and clips it to the revealed part, which the draw-in widget of the section drives through
 * setDraw(). Chart and legends receive the same colour function, so a node's dot and its bar
 * agree.
 */
#include "app/reports/sankey_chart.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/kit/card.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/reports/chart_draw_in.h"
#include "core/support/uuid.h"

namespace coffer {

namespace {

constexpr int kLegendDot = 7;

// Spans down a column from the top: each its share of what the gaps leave.
std::vector<SankeyLayout::Span> columnSpans(const std::vector<SankeyNode>& nodes, double height,
                                            double gap) {
  std::vector<SankeyLayout::Span> spans;
  // Returning early for an empty list also protects the unsigned `size() - 1` below from wrapping
  // around.
  if (height <= 0 || nodes.empty()) return spans;
  const double gaps = gap * static_cast<double>(nodes.size() - 1);
  // Many nodes in a low chart can need more room for gaps than there is; the floor of 1 keeps
  // extents from turning negative, though the column then runs past the height.
  const double available = std::max(height - gaps, 1.0);
  double top = 0;
  for (const SankeyNode& node : nodes) {
    // With a height of 203, a gap of 3 and shares of 6,000 and 4,000, 200 is available: the spans
    // are 0 to 120 and 123 to 203.
    const double extent = static_cast<double>(node.shareBasisPoints) * available / 10'000.0;
    spans.push_back({top, top + extent});
    top += extent + gap;
  }
  return spans;
}

QRectF barRect(double x, const SankeyLayout::Span& span) {
  // A tiny share still gets a bar one unit high, centred on its span: a span from 50 to 50.2 is
  // drawn from 49.6 to 50.6.
  const double height = std::max(span.bottom - span.top, 1.0);
  const double middle = (span.top + span.bottom) / 2;
  return {x, middle - height / 2, SankeyLayout::kBarWidth, height};
}

// Lays out one side. Both sides share the trunk's edges, and the destinations mirror the sources.
std::vector<SankeyLayout::Node> column(const std::vector<SankeyNode>& nodes, QSizeF size,
                                       bool isSource) {
  const double w = size.width();
  const double h = size.height();
  const std::vector<SankeyLayout::Span> spans = columnSpans(nodes, h, SankeyLayout::kGap);
  // Without gaps, the slices touch each other along the trunk. Both span lists have one entry per
  // node once the empty case below has returned, so one index serves both.
  const std::vector<SankeyLayout::Span> slices = columnSpans(nodes, std::max(h, 1.0), 0);
  std::vector<SankeyLayout::Node> laid;
  if (spans.empty()) return laid;
  const double bar = SankeyLayout::kBarWidth;
  // Left edge of the trunk, by the same formula as in SankeyLayout::of(); changing one alone would
  // detach the ribbons. A width of 310 puts the trunk at 150 to 160.
  const double m = (w - bar) / 2;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const SankeyLayout::Span& span = spans[i];
    const SankeyLayout::Span& slice = slices[i];
    QPainterPath ribbon;
    if (isSource) {
      // Halfway between the bar's inner edge and the trunk, 80 for a width of 310. Both control
      // points use this x and the y of their own end, so the curve leaves and arrives
      // horizontally.
      const double c = (m + bar) / 2;
      ribbon.moveTo(bar, span.top);
      ribbon.cubicTo(c, span.top, c, slice.top, m, slice.top);
      ribbon.lineTo(m, slice.bottom);
      ribbon.cubicTo(c, slice.bottom, c, span.bottom, bar, span.bottom);
    } else {
      // The same midpoint on the right: (150 + 310) / 2 = 230, halfway between 160 and 300.
      const double d = (m + w) / 2;
      ribbon.moveTo(m + bar, slice.top);
      ribbon.cubicTo(d, slice.top, d, span.top, w - bar, span.top);
      ribbon.lineTo(w - bar, span.bottom);
      ribbon.cubicTo(d, span.bottom, d, slice.bottom, m + bar, slice.bottom);
    }
    ribbon.closeSubpath();
    // Aggregate initialisation: the values follow the order of the fields in SankeyLayout::Node.
    laid.push_back({nodes[i].id, nodes[i].colorIndex, span, slice, std::move(ribbon),
                    barRect(isSource ? 0 : w - bar, span)});
  }
  return laid;
}

// A filled circle in a node's colour, for the legend.
class LegendDot : public QWidget {
 public:
  LegendDot(std::optional<std::int64_t> colorIndex, SankeyColor color)
      : colorIndex_(colorIndex), color_(std::move(color)) {
    setFixedSize(kLegendDot, kLegendDot);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Resolved at paint time rather than stored, so a repaint picks up the current appearance.
    painter.setBrush(color_(colorIndex_, kit::appearanceFor(this)));
    painter.drawEllipse(QRectF(rect()));
  }

 private:
  std::optional<std::int64_t> colorIndex_;
  SankeyColor color_;
};

// Builds one side's legend without a parent; the layout it is added to takes it over. Source
// entries start with the dot, destination entries end with it, so the dots line the outer edges.
QWidget* legend(const std::vector<SankeyNode>& nodes, const SankeyColor& color, bool isSource) {
  auto* holder = new QWidget;
  holder->setObjectName(isSource ? "SankeySources" : "SankeyDestinations");
  auto* stack = new QVBoxLayout(holder);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(4);
  for (const SankeyNode& node : nodes) {
    auto* entry = new QHBoxLayout;
    entry->setContentsMargins(0, 0, 0, 0);
    entry->setSpacing(4);
    auto* dot = new LegendDot(node.colorIndex, color);
    auto* label = new kit::KitLabel(sankeyNodeLabel(node), kit::TypeRamp::Step::caption,
                                    kit::ColorToken::inkSecondary);
    label->setObjectName(QString::fromStdString("SankeyLegend-" + node.id));
    if (isSource) {
      entry->addWidget(dot, 0, Qt::AlignVCenter);
      entry->addWidget(label, 0, Qt::AlignVCenter);
      entry->addStretch(1);
    } else {
      entry->addStretch(1);
      entry->addWidget(label, 0, Qt::AlignVCenter);
      entry->addWidget(dot, 0, Qt::AlignVCenter);
    }
    stack->addLayout(entry);
  }
  stack->addStretch(1);
  return holder;
}

}  // namespace

QColor sankeyPaletteColor(std::optional<std::int64_t> colorIndex, const kit::KitAppearance& look) {
  if (!colorIndex) return kit::tokenColor(kit::ColorToken::inkSecondary, look);
  return kit::paletteColor(*colorIndex, look);
}

SankeyNodeKind sankeyNodeKind(const std::string& id) {
  // Only the first dash separates the prefix, since a UUID has dashes of its own that must stay in
  // the suffix. An id ending in "-savings" after a dashless prefix gives savings; an unrecognised
  // suffix counts as other.
  const std::size_t dash = id.find('-');
  const std::string suffix = dash == std::string::npos ? std::string() : id.substr(dash + 1);
  if (Uuid::parse(suffix)) return SankeyNodeKind::category;
  if (suffix == "savings") return SankeyNodeKind::savings;
  if (suffix == "unspent") return SankeyNodeKind::unspent;
  return SankeyNodeKind::other;
}

QString sankeyNodeLabel(const SankeyNode& node) {
  switch (sankeyNodeKind(node.id)) {
    case SankeyNodeKind::category:
      // The only label taken from the data; the other kinds ignore node.name and use interface
      // texts.
      return QString::fromStdString(node.name);
    case SankeyNodeKind::savings:
      return kit::interfaceText("Beyond your income");
    case SankeyNodeKind::unspent:
      return kit::interfaceText("Left over");
    case SankeyNodeKind::other:
      break;
  }
  return kit::interfaceText("Everything else");
}

SankeyLayout SankeyLayout::of(const SankeyFlow& flow, QSizeF size) {
  SankeyLayout layout;
  // Both sides and the trunk must be laid out for the same size, or the slices would miss the
  // trunk. Shares that add up to 10,000 on a side cover its full height.
  layout.sources = column(flow.sources, size, true);
  layout.destinations = column(flow.destinations, size, false);
  layout.trunk = QRectF((size.width() - kBarWidth) / 2, 0, kBarWidth, size.height());
  return layout;
}

SankeyChart::SankeyChart(SankeyFlow flow, SankeyColor color, QWidget* parent)
    : QWidget(parent), flow_(std::move(flow)), color_(std::move(color)) {
  // The legend speaks for the drawing.
  setAccessibleName(QString());
  setFocusPolicy(Qt::NoFocus);
}

void SankeyChart::setFlow(SankeyFlow flow) {
  // An equal flow causes no repaint, and a new one keeps the current draw position.
  if (flow == flow_) return;
  flow_ = std::move(flow);
  update();
}

void SankeyChart::setDraw(double draw) {
  draw_ = std::clamp(draw, 0.0, 1.0);
  update();
}

void SankeyChart::paintEvent(QPaintEvent*) {
  if (draw_ <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The layout uses the full width and only the clip grows, so shapes are uncovered without
  // moving: at a width of 400, a draw of 0.25 shows the leftmost 100.
  painter.setClipRect(QRectF(0, 0, width() * draw_, height()));
  painter.setPen(Qt::NoPen);
  const kit::KitAppearance look = kit::appearanceFor(this);
  const SankeyLayout layout = SankeyLayout::of(flow_, QSizeF(size()));
  const auto colour = [&](const SankeyLayout::Node& node, double opacity) {
    QColor c = color_(node.colorIndex, look);
    // Scales the colour's own alpha instead of replacing it, so a translucent palette colour stays
    // translucent.
    c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
    return c;
  };
  // The ribbons of both sides come before any bar, so that bars and trunk are painted over the
  // ribbon ends.
  for (const auto* side : {&layout.sources, &layout.destinations}) {
    for (const SankeyLayout::Node& node : *side) {
      painter.fillPath(node.ribbon, colour(node, SankeyLayout::kRibbonOpacity));
    }
  }
  for (const auto* side : {&layout.sources, &layout.destinations}) {
    for (const SankeyLayout::Node& node : *side) {
      painter.setBrush(colour(node, 1));
      painter.drawRoundedRect(node.bar, SankeyLayout::kCornerRadius, SankeyLayout::kCornerRadius);
    }
  }
  QColor trunk = kit::tokenColor(kit::ColorToken::inkSecondary, look);
  trunk.setAlphaF(static_cast<float>(trunk.alphaF() * SankeyLayout::kTrunkOpacity));
  painter.setBrush(trunk);
  painter.drawRoundedRect(layout.trunk, SankeyLayout::kCornerRadius, SankeyLayout::kCornerRadius);
}

SankeySection::SankeySection(SankeyFlow flow, QVariant replayOn, kit::Density density,
                             SankeyColor color, QWidget* parent)
    : QWidget(parent), flow_(std::move(flow)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(new kit::SectionLabel(kit::interfaceText("How the money moved")));

  auto* content = new QWidget;
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(12);
  chart_ = new SankeyChart(flow_, color);
  // The callback captures the chart pointer by value, so it does not depend on the section itself.
  drawIn_ = new ChartDrawIn(
      kDrawInIndex, std::move(replayOn), [chart = chart_](double drawn) { chart->setDraw(drawn); },
      chart_);
  drawIn_->setFixedHeight(chartHeight(density));
  drawIn_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  stack->addWidget(drawIn_);

  auto* legends = new QHBoxLayout;
  legends->setContentsMargins(0, 0, 0, 0);
  legends->setSpacing(16);
  // Built once from flow_. Calling setFlow() on chart() changes neither these legends nor
  // legendLabels(), so a new flow for the whole card needs a new section.
  sourceLegend_ = legend(flow_.sources, color, true);
  destinationLegend_ = legend(flow_.destinations, color, false);
  legends->addWidget(sourceLegend_, 0, Qt::AlignTop);
  legends->addStretch(1);
  legends->addWidget(destinationLegend_, 0, Qt::AlignTop);
  stack->addLayout(legends);
  // Beside a taller section the card reaches down with it, the chart on top.
  stack->addStretch(1);
  // The stretch factor gives the card all the height left under the title.
  column->addWidget(new kit::Card(content, density), 1);
}

int SankeySection::chartHeight(kit::Density density) noexcept {
  return density == kit::Density::compact ? 200 : 260;
}

QStringList SankeySection::legendLabels() const {
  QStringList labels;
  for (const auto* side : {&flow_.sources, &flow_.destinations}) {
    for (const SankeyNode& node : *side) labels << sankeyNodeLabel(node);
  }
  return labels;
}

void SankeySection::setReplayOn(const QVariant& replayOn) { drawIn_->setReplayOn(replayOn); }

}  // namespace coffer
