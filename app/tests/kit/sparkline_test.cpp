/*
 * Checks a net worth line from its numbers to its pixels. Money totals become major units, the
 * units become points in a box, and the widget shows, hides, animates and names itself by the
 * points it holds. The geometry is tested without a widget. Motion depends on the theme choice, so
 * the tests about the reveal set it before they make a line.
 */
#include "app/kit/sparkline.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QVBoxLayout>

#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"

namespace sparkline_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

// Takes totals in minor units and gives one point a month from January 2026. The remainder keeps
// the month within 1 to 12, so a thirteenth total falls on January 2026 again and not on the next
// year.
std::vector<NetWorthPoint> sparklinePoints(const std::vector<std::int64_t>& totals,
                                           const CurrencyCode& currency = CurrencyCode::eur()) {
  std::vector<NetWorthPoint> points;
  for (std::size_t i = 0; i < totals.size(); ++i) {
    points.push_back(
        {YearMonth{2026, static_cast<int>(i % 12) + 1}, Money{totals[i], currency}, {}});
  }
  return points;
}

// The same 12'345 is 123.45 in euros with two decimals, 12'345 in yen with none and 12.345 in
// Kuwaiti dinars with three.
TEST(SparklineTest, PlotsMajorUnitsByEachCurrencysScale) {
  EXPECT_EQ(SparklineGeometry::values(sparklinePoints({12'345, -50})),
            (std::vector<double>{123.45, -0.5}));
  EXPECT_EQ(SparklineGeometry::values(sparklinePoints({12'345}, CurrencyCode::jpy())),
            (std::vector<double>{12'345}));
  EXPECT_EQ(SparklineGeometry::values(sparklinePoints({12'345}, CurrencyCode::kwd())),
            (std::vector<double>{12.345}));
}

TEST(SparklineTest, TheRangeOfTheValuesFillsTheHeightAndAFlatLineSitsInTheMiddle) {
  const QRectF box(0, 0, 100, 42);
  // The box is 42 high and the line keeps 1 clear at the top and the bottom, which leaves 40. The
  // value 1'005 is halfway between the lowest and the highest, so it lands at 41 - 20 = 21.
  const auto rising = SparklineGeometry::linePoints({1'000, 1'010, 1'005}, box);
  ASSERT_EQ(rising.size(), 3u);
  EXPECT_DOUBLE_EQ(rising[0].x(), 0);
  EXPECT_DOUBLE_EQ(rising[2].x(), 100);
  EXPECT_DOUBLE_EQ(rising[0].y(), 41);  // the lowest value at the bottom, half a line in
  EXPECT_DOUBLE_EQ(rising[1].y(), 1);   // the highest at the top
  EXPECT_DOUBLE_EQ(rising[2].y(), 21);

  // Equal values have a range of zero, which cannot serve as a divisor. The points must still be
  // real numbers at one height, since a NaN would not equal itself below.
  const auto flat = SparklineGeometry::linePoints({7, 7}, box);
  ASSERT_EQ(flat.size(), 2u);
  EXPECT_DOUBLE_EQ(flat[0].y(), flat[1].y());
  EXPECT_TRUE(SparklineGeometry::linePoints({7}, box).empty());
}

TEST(SparklineTest, FewerThanTwoPointsTakeNoSpaceAndAreNotAnnounced) {
  // None and one are the two counts too small for a line. Each then grows to two points in the
  // same widget, which must appear.
  for (std::size_t count : {0u, 1u}) {
    SCOPED_TRACE(count);
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* above = new QWidget;
    above->setFixedHeight(20);
    auto* line = new Sparkline(sparklinePoints(std::vector<std::int64_t>(count, 5)));
    auto* below = new QWidget;
    below->setFixedHeight(20);
    column->addWidget(above);
    column->addWidget(line);
    column->addWidget(below);
    column->addStretch(1);
    page.resize(300, 200);
    page.show();
    EXPECT_FALSE(line->isVisible());
    // The 20 of the widget above plus one spacing of 10. A line kept visible at no height would
    // add a second spacing and give 40.
    EXPECT_EQ(below->y(), 30);  // one spacing, no gap for the line

    line->setPoints(sparklinePoints({5, 9}));
    // Lays the column out at once, so the positions below are current without running the event
    // loop.
    page.layout()->activate();
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->height(), line->chartHeight());
    EXPECT_EQ(below->y(), 30 + line->height() + 10);
  }
}

TEST(SparklineTest, HeightFollowsTheDensityUnlessGiven) {
  const auto points = sparklinePoints({1, 2});
  EXPECT_GT(Sparkline(points, std::nullopt, std::nullopt, Density::comfortable).chartHeight(),
            Sparkline(points, std::nullopt, std::nullopt, Density::compact).chartHeight());
  for (Density density : {Density::compact, Density::comfortable}) {
    // A height given by the caller wins in both densities.
    EXPECT_EQ(Sparkline(points, std::nullopt, 60.0, density).chartHeight(), 60);
  }
}

TEST(SparklineTest, WipesInOnceAndNotAgainForNewPoints) {
  ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = false});
  Sparkline line(sparklinePoints({1, 4, 2}));
  line.resize(200, 36);
  // Nothing is revealed before the first show, so the wipe starts from an empty line.
  EXPECT_EQ(line.revealed(), 0);
  line.show();
  EXPECT_TRUE(line.isDrawn());
  EXPECT_TRUE(coffer::testing::spinUntil([&] { return line.revealed() == 1; }));
  // A different number of points, then hiding and showing, are the two events that could start the
  // wipe again. The check follows with no wait, so even a restart that would soon finish is
  // caught.
  line.setPoints(sparklinePoints({3, 1, 5, 8}));
  line.hide();
  line.show();
  EXPECT_DOUBLE_EQ(line.revealed(), 1);
  theme.setChoice({.appearance = AppAppearance::light});
}

TEST(SparklineTest, WithReducedMotionTheFirstFrameIsWhole) {
  ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = true});
  Sparkline line(sparklinePoints({1, 4}), QColor(200, 10, 10));
  line.resize(100, 36);
  line.show();
  EXPECT_DOUBLE_EQ(line.revealed(), 1);
  QImage image(line.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Draws without the window background, so pixels the line leaves alone stay transparent and the
  // alpha values below are its own.
  line.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // The line rises from the bottom left to the top right in the tint.
  EXPECT_EQ(image.pixelColor(99, 1).rgb(), QColor(200, 10, 10).rgb());
  EXPECT_GT(image.pixelColor(90, 34).alpha(), 0);  // the faint area under it
  EXPECT_LT(image.pixelColor(90, 34).alpha(), 60);
  theme.setChoice({.appearance = AppAppearance::light});
}

TEST(SparklineTest, IsOneElementNamedAfterTheTrend) {
  // The name is a translated text, so language and region are fixed before it is compared with the
  // English wording.
  const coffer::testing::InterfaceScope english("en_US", AppLanguage::english);
  // Comes before the query, so the interface is asked for with the kit's accessibility in place.
  installKitAccessibility();
  Sparkline line(sparklinePoints({1, 2}));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&line);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name),
            QStringLiteral("Net worth trend over the last twelve months"));
  // No children, so a screen reader meets the trend as a whole and not point by point.
  EXPECT_EQ(accessible->childCount(), 0);
}

}  // namespace
}  // namespace sparkline_test
