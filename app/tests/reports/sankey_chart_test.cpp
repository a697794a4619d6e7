/*
 * Checks the flow diagram at three levels: the geometry that SankeyLayout::of works out from a
 * flow and a size, the label given to a node, and the finished widgets. Flows are built by hand
 * with shares in ten-thousandths, so the expected coordinates can be worked out on paper. The
 * drawing is tested by rendering a chart into a transparent image and asking which pixels hold
 * colour, and the section by its height, legend and replay.
 */
#include "app/reports/sankey_chart.h"

#include <gtest/gtest.h>

#include <QImage>

#include "app/kit/theme.h"
#include "app/reports/chart_draw_in.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace sankey_chart_test {
namespace {

// The tests vary the id, the share and sometimes the colour; name and amount stay the same. The
// layout goes by the share, so equal amounts do not lead to equal heights.
SankeyNode node(std::string id, std::int64_t share, std::optional<std::int64_t> colour = 0) {
  return {std::move(id), "Stored name", colour, Money(100, CurrencyCode::eur()), share};
}

// A side, a dash and a UUID is the form of id under which a node keeps its stored name. A fresh
// UUID for each call keeps the ids within one flow distinct.
std::string category(const char* side) {
  return std::string(side) + "-" + Uuid::random().uuidString();
}

SankeyFlow flowOf(std::vector<SankeyNode> sources, std::vector<SankeyNode> destinations) {
  return {std::move(sources), std::move(destinations), Money(100, CurrencyCode::eur())};
}

TEST(SankeyLayout, SpansLeaveGapsAndSlicesLieEdgeToEdge) {
  const SankeyLayout layout = SankeyLayout::of(
      flowOf({node(category("in"), 6000), node(category("in"), 4000)}, {}), QSizeF(300, 260));
  ASSERT_EQ(layout.sources.size(), 2u);
  EXPECT_DOUBLE_EQ(layout.sources[0].span.top, 0);
  // One gap of 3 leaves 257 of the 260 points: 60% of that is 154.2, the next span starts at 157.2
  // and its 102.8 points end at 260.
  EXPECT_DOUBLE_EQ(layout.sources[0].span.bottom, 154.2);
  EXPECT_DOUBLE_EQ(layout.sources[1].span.top, 157.2);
  EXPECT_DOUBLE_EQ(layout.sources[1].span.bottom, 260);
  // Slices divide the full 260 without gaps, so 60% is 156 and the second starts exactly where the
  // first ends.
  EXPECT_DOUBLE_EQ(layout.sources[0].slice.bottom, 156);
  EXPECT_DOUBLE_EQ(layout.sources[1].slice.top, 156);
  EXPECT_DOUBLE_EQ(layout.sources[1].slice.bottom, 260);
  // No destinations: nothing drawn for that side, the trunk still is.
  EXPECT_TRUE(layout.destinations.empty());
  // The trunk is 10 wide and centred: (300 - 10) / 2 = 145.
  EXPECT_EQ(layout.trunk, QRectF(145, 0, 10, 260));
}

TEST(SankeyLayout, EightNodesShareWhatTheGapsLeaveAndBarsKeepOnePoint) {
  std::vector<SankeyNode> eight;
  // Integer division makes each of the seven equal shares 1428, so they add up to 9996 and not
  // quite 10,000.
  for (int i = 0; i < 8; ++i) eight.push_back(node(category("out"), i == 0 ? 0 : 10'000 / 7));
  SankeyLayout layout = SankeyLayout::of(flowOf({}, eight), QSizeF(300, 200));
  ASSERT_EQ(layout.destinations.size(), 8u);
  // 179 points left by seven gaps of 3.
  EXPECT_NEAR(layout.destinations[1].span.bottom - layout.destinations[1].span.top,
              1428.0 * 179 / 10'000, 1e-9);
  // A share of 0: a bar 1 point tall at its place, and a ribbon of no thickness.
  EXPECT_DOUBLE_EQ(layout.destinations[0].bar.height(), 1);
  // Destination bars stand against the right edge: 300 less the bar's width of 10.
  EXPECT_DOUBLE_EQ(layout.destinations[0].bar.left(), 290);
  EXPECT_NEAR(layout.destinations[0].ribbon.boundingRect().height(), 0, 1e-9);

  // Gaps alone fill the height: one point to share, every bar still 1 point.
  layout = SankeyLayout::of(flowOf({}, eight), QSizeF(300, 20));
  // Seven gaps of 3 need 21 points where there are only 20, so the height to share must not be
  // allowed to go negative.
  for (const SankeyLayout::Node& n : layout.destinations) EXPECT_DOUBLE_EQ(n.bar.height(), 1);

  // No height: no column at all.
  layout = SankeyLayout::of(flowOf(eight, eight), QSizeF(300, 0));
  EXPECT_TRUE(layout.sources.empty());
  EXPECT_TRUE(layout.destinations.empty());
}

TEST(SankeyLayout, ASingleNodeFillsItsColumnAndTheTrunkWithABandOfOneThickness) {
  const SankeyLayout layout =
      SankeyLayout::of(flowOf({node(category("in"), 10'000)}, {}), QSizeF(200, 100));
  const SankeyLayout::Node& only = layout.sources.at(0);
  EXPECT_DOUBLE_EQ(only.span.top, only.slice.top);
  EXPECT_DOUBLE_EQ(only.span.bottom, only.slice.bottom);
  // The trunk starts at (200 - 10) / 2 = 95, so the ribbon that leaves this bar at 10 is 85 wide.
  EXPECT_EQ(only.bar, QRectF(0, 0, 10, 100));
  // From the bar's edge to the trunk's left edge, full height all the way.
  EXPECT_EQ(only.ribbon.boundingRect(), QRectF(10, 0, 85, 100));
  // A point near the bottom edge, halfway along: the bounding box alone would not reveal a ribbon
  // that narrows in the middle.
  EXPECT_TRUE(only.ribbon.contains(QPointF(50, 99)));
}

TEST(SankeyChart, NodesAreLabelledByTheirKind) {
  testing::InterfaceScope english("en_GB", AppLanguage::english);
  // A stored name needs a side followed by a real UUID. Known ids have words of their own, and an
  // id with no dash or no valid UUID falls back to the general label.
  const struct {
    std::string id;
    QString label;
  } cases[] = {
      {category("in"), "Stored name"},       {"in-savings", "Beyond your income"},
      {"out-unspent", "Left over"},          {"out-other", "Everything else"},
      {"in-other", "Everything else"},       {"nodash", "Everything else"},
      {"out-not-a-uuid", "Everything else"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(sankeyNodeLabel(node(c.id, 100)), c.label);
  }
  // Declared after the English scope and so destroyed before it: the two unwind in reverse order.
  testing::InterfaceScope spanish("es_ES", AppLanguage::spanish);
  EXPECT_EQ(sankeyNodeLabel(node("in-savings", 100)), "Más allá de tus ingresos");
}

// The window background is left out of the render flags, so a pixel has alpha only where the chart
// itself drew. The image takes its size from the chart, which must be resized first.
QImage paint(SankeyChart& chart, double draw) {
  chart.setDraw(draw);
  QImage image(chart.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(SankeyChart, TheDrawingIsRevealedFromTheLeft) {
  kit::ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::light});
  SankeyChart chart(flowOf({node(category("in"), 10'000)}, {node(category("out"), 10'000)}),
                    sankeyPaletteColor);
  chart.resize(200, 100);
  const auto painted = [](const QImage& image, int x) { return qAlpha(image.pixel(x, 50)) > 0; };

  const QImage none = paint(chart, 0);
  EXPECT_FALSE(painted(none, 5));
  EXPECT_FALSE(painted(none, 100));

  // Up to the middle of the trunk, nothing beyond.
  const QImage half = paint(chart, 0.5);
  // Half of 200 is 100, the middle of a trunk that runs from 95 to 105: 98 is drawn and 102 is
  // not.
  EXPECT_TRUE(painted(half, 5));
  EXPECT_TRUE(painted(half, 50));
  EXPECT_TRUE(painted(half, 98));
  EXPECT_FALSE(painted(half, 102));
  EXPECT_FALSE(painted(half, 195));

  const QImage all = paint(chart, 1);
  EXPECT_TRUE(painted(all, 195));
  EXPECT_TRUE(painted(all, 150));
}

TEST(SankeySection, HoldsTheDiagramAtItsDensityHeightWithTheLegendOfEveryNode) {
  testing::InterfaceScope english("en_GB", AppLanguage::english);
  const SankeyFlow flow = flowOf({node(category("in"), 10'000)},
                                 {node(category("out"), 7000), node("out-unspent", 3000, {})});
  SankeySection compact(flow, QVariant(1), kit::Density::compact);
  SankeySection comfortable(flow, QVariant(1), kit::Density::comfortable);
  EXPECT_EQ(compact.drawIn()->height(), 200);
  EXPECT_EQ(comfortable.drawIn()->height(), 260);
  EXPECT_EQ(compact.drawIn()->index(), 2);
  // The legend lists sources before destinations, and a node without a colour still gets its
  // entry.
  EXPECT_EQ(compact.legendLabels(), QStringList({"Stored name", "Stored name", "Left over"}));

  // A new period plays the drawing again; the same one does not.
  EXPECT_TRUE(compact.drawIn()->setReplayOn(QVariant(2)));
  // The call before has already stored 2, so the value no longer differs and nothing is replayed.
  EXPECT_FALSE(compact.drawIn()->setReplayOn(QVariant(2)));
}

}  // namespace
}  // namespace sankey_chart_test
}  // namespace coffer
