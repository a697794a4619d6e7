/*
 * Exercises the cash flow and net worth charts through the frame they share: draw-in, value axis,
 * empty state, selection and read-out. Most tests place a chart in a real window and wait until it
 * is drawn in, because until then the marks stand at a fraction of their values. A selection can
 * come from the pointer, the keys or a direct call, and each ends in the same selected month, from
 * which the read-out is made. The theme choice, the interface language and the feedback recorder
 * are held by the fixture and outlive the charts of each test.
 */
#include "app/reports/month_chart.h"

#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QCoreApplication>
#include <QLineSeries>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/reports/cash_flow_chart.h"
#include "app/reports/chart_draw_in.h"
#include "app/reports/month_axis_label.h"
#include "app/reports/net_worth_chart.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/waiting.h"
#include "core/money/amount_text.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace month_chart_test {
namespace {

using testing_support::RecordingFeedbackSink;

Money euros(std::int64_t cents) { return Money(cents, CurrencyCode::eur()); }

std::vector<MonthFlow> flows() {
  return {{{2026, 1}, euros(250000), euros(180000)},
          {{2026, 2}, euros(240000), euros(310000)},  // spent more than came in
          {{2026, 3}, euros(260000), euros(90000)}};
}

// Gives each total its own month, counting on from April 2025, with no unconvertible currencies.
// Stepping with next() carries longer lists over the turn of the year: the tenth total falls in
// January 2026.
std::vector<NetWorthPoint> points(std::vector<std::int64_t> cents) {
  std::vector<NetWorthPoint> result;
  YearMonth month{2025, 4};
  for (std::int64_t c : cents) {
    result.push_back({month, euros(c), {}});
    month = month.next();
  }
  return result;
}

// A chart in a shown window, drawn in fully.
struct Shown {
  // Adding the chart to the layout makes it a child of the window, so it is destroyed with this
  // object and must not be deleted by the caller. The wait at the end matters to every user of the
  // struct, since marks read earlier would still be scaled down by the progress.
  explicit Shown(MonthChart* chart) : chart(chart) {
    auto* column = new QVBoxLayout(&window);
    column->addWidget(chart);
    window.resize(600, 260);
    window.show();
    EXPECT_TRUE(testing::spinUntil([&] { return chart->drawIn()->frame().progress == 1; }));
  }
  // Moves the pointer over a category's centre, or to a point of the view.
  void hover(int category) {
    // The category's centre is a scene position, while mouse events use the view's pixels, so the
    // point is mapped first. Half the view's height is a spot inside the plot.
    MonthChartView* view = chart->view();
    const QPoint at =
        view->mapFromScene(QPointF(view->categoryCentre(category), view->height() / 2.0));
    hoverAt(at);
  }
  // Moves go to the viewport, which is where a scroll area gets its mouse events. Sending them
  // directly needs no real pointer and takes effect before the call returns.
  void hoverAt(QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, chart->view()->viewport()->mapToGlobal(at),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart->view()->viewport(), &move);
  }
  // Unlike the moves, the leave event is sent to the view itself and not to its viewport.
  void leave() {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(chart->view(), &leave);
  }

  QWidget window;
  MonthChart* chart;
};

class MonthChartTest : public ::testing::Test {
 protected:
  void SetUp() override { theme.setChoice({.appearance = AppAppearance::light}); }
  coffer::testing::InterfaceScope english{"en_US", AppLanguage::english};
  kit::ThemeController theme;
  // Notes each feedback played, but only for charts that were given its address. As a fixture
  // member it outlives the charts that tests create locally.
  RecordingFeedbackSink sink;
};

TEST_F(MonthChartTest, CashFlowDrawsTwoBarsPerMonthAtTheirAmounts) {
  Shown shown(new CashFlowChart(flows(), QVariant(1), kit::Density::compact, &sink));
  auto& chart = static_cast<CashFlowChart&>(*shown.chart);
  ASSERT_EQ(chart.incomeBars()->count(), 3);
  // Bars hold major units: 240000 cents stand at 2400.
  EXPECT_DOUBLE_EQ(chart.incomeBars()->at(1), 2400);
  // The blue bar stands taller where more went out; there is no net bar.
  EXPECT_DOUBLE_EQ(chart.spentBars()->at(1), 3100);
  EXPECT_GT(chart.spentBars()->at(1), chart.incomeBars()->at(1));
  // These texts are also what the selection is expressed in, so a selected month can be compared
  // with them directly.
  EXPECT_EQ(chart.view()->categories(), (std::vector<QString>{"2026-01", "2026-02", "2026-03"}));
  EXPECT_EQ(chart.markAccessibility().front(),
            (MarkAccessibility{"January 2026, Income",
                               QString::fromStdString(formatted(euros(250000), "en_US"))}));
  // Marks run month by month with income before spending, so index 1 is still January.
  EXPECT_EQ(chart.markAccessibility()[1].label, QStringLiteral("January 2026, Spent"));
}

TEST_F(MonthChartTest, MidwayThroughTheDrawInTheMarksStandAtTheProgress) {
  // Built at a progress, every value is scaled by it; the axis stays put.
  theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = false});
  // Built without the Shown helper, which would wait until the drawing is over and leave nothing
  // to observe midway.
  NetWorthChart chart(points({100000, -50000}), QVariant(1));
  EXPECT_EQ(chart.drawIn()->frame().progress, 0);
  EXPECT_DOUBLE_EQ(chart.line()->at(0).y(), 0);
  EXPECT_DOUBLE_EQ(chart.line()->at(1).y(), 0);
  // Read while every mark is still at zero. The axis must already be sized for the full amounts,
  // or it would rescale during the animation.
  const double top = chart.valueAxis()->max();
  chart.show();
  // Stops at any point strictly between the ends, as the exact progress depends on timer ticks. No
  // event runs between here and the checks, so the progress read below is the one the marks were
  // built with.
  ASSERT_TRUE(testing::spinUntil([&] {
    const double p = chart.drawIn()->frame().progress;
    return p > 0 && p < 1;
  }));
  const double p = chart.drawIn()->frame().progress;
  // The first total is 100000 cents, so at progress 0.4 its point would stand at 1000 × 0.4 = 400.
  EXPECT_NEAR(chart.line()->at(0).y(), 1000 * p, 1e-6);
  EXPECT_EQ(chart.valueAxis()->max(), top);
}

TEST_F(MonthChartTest, NetWorthBelowZeroFillsBetweenTheLineAndZero) {
  Shown shown(new NetWorthChart(points({120000, -30000, 5000}), QVariant(1)));
  auto& chart = static_cast<NetWorthChart&>(*shown.chart);
  ASSERT_EQ(chart.line()->count(), 3);
  EXPECT_DOUBLE_EQ(chart.line()->at(1).y(), -300);
  // The fill shares the line's points as its upper edge and runs along zero as its lower one.
  // Below zero the area therefore hangs from the zero line and does not reach down to the bottom
  // of the plot.
  EXPECT_EQ(chart.area()->upperSeries()->points(), chart.line()->points());
  for (const QPointF& zero : chart.area()->lowerSeries()->points()) EXPECT_EQ(zero.y(), 0);
  // The axis must reach down to −300 or lower, and the tiny margin allows for rounding.
  EXPECT_LT(chart.valueAxis()->min(), -300 + 1e-9);
  // A point's unconvertible currencies change nothing drawn.
  std::vector<NetWorthPoint> withUnconvertible = chart.points();
  // Changes only the currencies of a copy, so the totals handed back to the chart are the same as
  // before.
  withUnconvertible[1].unconvertible.insert(CurrencyCode("USD"));
  const QList<QPointF> before = chart.line()->points();
  chart.setPoints(withUnconvertible);
  EXPECT_EQ(chart.line()->points(), before);
}

TEST_F(MonthChartTest, EmptyChartsKeepTheirFrameAndHeightAndSaySoInPlaceOfThePlot) {
  CashFlowChart compact({}, QVariant(1), kit::Density::compact);
  NetWorthChart comfortable({}, QVariant(1), kit::Density::comfortable);
  // The height follows the density alone and is the same with or without data, so a page does not
  // jump when months arrive.
  EXPECT_EQ(compact.height(), 160);
  EXPECT_EQ(comfortable.height(), 200);
  EXPECT_EQ(compact.incomeBars()->count(), 0);
  EXPECT_EQ(comfortable.line()->count(), 0);
  EXPECT_NE(compact.valueAxis(), nullptr);
  EXPECT_TRUE(comfortable.view()->ticks().empty());
  // With no categories there is no month to find, wherever the point lies.
  EXPECT_EQ(comfortable.view()->categoryAt(QPointF(100, 80)), std::nullopt);
  // Without a month no amount axis is drawn: neither its labels nor its grid.
  for (const MonthChart* chart :
       {static_cast<const MonthChart*>(&compact), static_cast<const MonthChart*>(&comfortable)}) {
    EXPECT_FALSE(chart->valueAxis()->isVisible());
    EXPECT_FALSE(chart->valueAxis()->isGridLineVisible());
  }
  CashFlowChart filled(flows(), QVariant(1), kit::Density::compact);
  EXPECT_TRUE(filled.valueAxis()->isVisible());
  EXPECT_TRUE(filled.valueAxis()->isGridLineVisible());
  EXPECT_FALSE(filled.isEmpty());
  // Asks isHidden() and not isVisible(), because this chart is never shown. Its children would
  // count as invisible in any case, while isHidden() tells whether they were hidden on purpose.
  EXPECT_TRUE(filled.emptyLabel()->isHidden());
  EXPECT_FALSE(filled.drawIn()->isHidden());

  // Months of nothing but zeros measure nothing either: no axis made up for
  // them, no plot, only the chart's sentence.
  CashFlowChart still({{{2026, 3}, euros(0), euros(0)}}, QVariant(1));
  NetWorthChart flat(points({0, 0, 0}), QVariant(1));
  // Pairs both reasons for being empty, no months at all and months with only zeros, with the
  // sentence of each kind of chart.
  const std::pair<const MonthChart*, const char*> empties[] = {
      {&compact, "Nothing came in or went out in this period."},
      {&comfortable, "No balances to show yet."},
      {&still, "Nothing came in or went out in this period."},
      {&flat, "No balances to show yet."}};
  for (const auto& [chart, sentence] : empties) {
    SCOPED_TRACE(sentence);
    EXPECT_TRUE(chart->isEmpty());
    EXPECT_FALSE(chart->valueAxis()->isVisible());
    EXPECT_FALSE(chart->valueAxis()->isGridLineVisible());
    EXPECT_TRUE(chart->drawIn()->isHidden());
    EXPECT_FALSE(chart->emptyLabel()->isHidden());
    EXPECT_EQ(chart->emptyLabel()->text(), QString::fromUtf8(sentence));
  }
  EXPECT_EQ(still.height(), static_cast<int>(MonthChart::chartHeight(still.density())));

  // New data with an amount brings the plot back.
  still.setMonths(flows());
  // The chart leaves its empty state in place, without being built again: axis and plot return and
  // the sentence goes.
  EXPECT_TRUE(still.valueAxis()->isVisible());
  EXPECT_FALSE(still.drawIn()->isHidden());
  EXPECT_TRUE(still.emptyLabel()->isHidden());

  // One amount other than zero is enough to measure something, whatever its sign.
  EXPECT_FALSE(MonthChart::measures({}));
  EXPECT_FALSE(MonthChart::measures({0, 0}));
  EXPECT_TRUE(MonthChart::measures({0, -1}));
}

TEST_F(MonthChartTest, ScrubbingSelectsTheMonthUnderThePointerWithItsReadout) {
  Shown shown(new CashFlowChart(flows(), QVariant(1), kit::Density::compact, &sink));
  auto& chart = static_cast<CashFlowChart&>(*shown.chart);
  shown.hover(1);
  ASSERT_EQ(chart.selectedMonth(), QStringLiteral("2026-02"));
  ASSERT_TRUE(chart.selectedFlow());
  EXPECT_EQ(chart.selectedFlow()->month, (YearMonth{2026, 2}));
  ScrubReadout* readout = chart.view()->readout();
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(readout->title(), QStringLiteral("February 2026"));
  ASSERT_EQ(readout->lines().size(), 2u);
  // The line carries the money itself and not the plotted number, so it can be formatted or hidden
  // like any other amount.
  EXPECT_EQ(readout->lines()[0],
            (ScrubReadout::Line{"income", "Income", kit::ColorToken::positive, euros(240000)}));
  EXPECT_EQ(readout->lines()[1],
            (ScrubReadout::Line{"spent", "Spent", kit::ColorToken::blue, euros(310000)}));
  // Floating above the rule, inside the chart's width.
  EXPECT_GE(readout->geometry().left(), 0);
  EXPECT_LE(readout->geometry().right(), chart.view()->width());
  EXPECT_TRUE(readout->testAttribute(Qt::WA_TransparentForMouseEvents));

  // Across two months: the feedback once per month entered, none within a
  // month or on leaving.
  shown.hover(2);
  // Repeats the same month on purpose: the second move enters nothing new and must stay silent.
  shown.hover(2);
  EXPECT_EQ(chart.selectedMonth(), QStringLiteral("2026-03"));
  // One for February and one for March.
  EXPECT_EQ(sink.played.size(), 2u);
  shown.leave();
  EXPECT_EQ(chart.selectedMonth(), std::nullopt);
  EXPECT_EQ(chart.view()->readout(), nullptr);
  EXPECT_EQ(sink.played.size(), 2u);
  for (const kit::PlatformFeedback& played : sink.played) {
    EXPECT_EQ(played, kit::selectionFeedback());
  }
  // Over the amount labels, left of the plot, no month is under the pointer.
  shown.hover(0);
  // The move just before selected January, so an empty selection here shows that leaving the plot
  // sideways clears it.
  shown.hoverAt(QPoint(1, chart.view()->height() / 2));
  EXPECT_EQ(chart.selectedMonth(), std::nullopt);
}

// The read-out of each month keeps off that month's own bars and line: above
// them where there is room, else beside them.
TEST_F(MonthChartTest, TheReadoutNeverCoversTheMarksOfTheMonthItReads) {
  std::vector<MonthFlow> year;
  std::vector<std::int64_t> totals;
  YearMonth month{2025, 4};
  // Spending climbs from €1,800 in steps of €10, below the €2,500 of income, except at index 6.
  // Counted from April that is October, whose €3,010 leaves the least room above the bars.
  for (int i = 0; i < 12; ++i) {
    // October's spending reaches the top of the axis.
    year.push_back({month, euros(250000), euros(i == 6 ? 301000 : 180000 + i * 1000)});
    totals.push_back(1800000 + i * 50000);
    month = month.next();
  }
  // Both charts run through the same checks. Each becomes the property of the Shown window made
  // for its turn.
  for (MonthChart* made : std::initializer_list<MonthChart*>{
           new CashFlowChart(year, QVariant(1), kit::Density::compact),
           new NetWorthChart(points(totals), QVariant(1), kit::Density::compact)}) {
    Shown shown(made);
    MonthChartView* view = made->view();
    const QRectF plot = view->chart()->mapRectToScene(view->chart()->plotArea());
    // Every month gets an equal share of the plot's width, one twelfth here.
    const double slot = plot.width() / 12;
    const double range = made->valueAxis()->max() - made->valueAxis()->min();
    for (int category = 0; category < 12; ++category) {
      made->setSelectedMonth(view->categories()[static_cast<std::size_t>(category)]);
      ASSERT_NE(view->readout(), nullptr);
      const double peak = std::max(plottedAmount(year[static_cast<std::size_t>(category)].expense),
                                   plottedAmount(year[static_cast<std::size_t>(category)].income));
      // The top of a month's marks is the higher of its two bars in the cash flow chart, and the
      // total itself on the net worth line.
      const double value = dynamic_cast<CashFlowChart*>(made) != nullptr
                               ? peak
                               : plottedAmount(euros(totals[static_cast<std::size_t>(category)]));
      // Turns an amount into a vertical scene position. Scene coordinates grow downwards, so the
      // share of the axis range is taken off the bottom edge: an amount halfway up the range lands
      // at mid height.
      const double top = plot.bottom() - (value - made->valueAxis()->min()) / range * plot.height();
      const double centre = view->categoryCentre(category);
      // Covers 35 % of the slot on either side of the centre, down to the bottom of the plot. That
      // leaves the outer 30 % as a gap between months, which the read-out may use.
      const QRect marks = view->mapFromScene(QRectF(QPointF(centre - slot * 0.35, top),
                                                    QPointF(centre + slot * 0.35, plot.bottom())))
                              .boundingRect();
      EXPECT_FALSE(view->readout()->geometry().intersects(marks))
          << view->categories()[static_cast<std::size_t>(category)].toStdString();
      // Stepping aside from the bars must not push the read-out over the view's edge, which is
      // tightest at the first and last months.
      EXPECT_GE(view->readout()->geometry().left(), 0);
      EXPECT_LE(view->readout()->geometry().right(), view->width());
    }
  }
}

TEST_F(MonthChartTest, TheKeysStepThroughMonthsAndEscapeClears) {
  Shown shown(new NetWorthChart(points({1, 2, 3}), QVariant(1), kit::kDefaultDensity, &sink));
  MonthChartView* view = shown.chart->view();
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  // With nothing selected yet, the first step to the right enters the first month and does not
  // skip to the second.
  QCoreApplication::sendEvent(view, &right);
  EXPECT_EQ(shown.chart->selectedMonth(), QStringLiteral("2025-04"));
  QCoreApplication::sendEvent(view, &right);
  EXPECT_EQ(shown.chart->selectedMonth(), QStringLiteral("2025-05"));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(view, &escape);
  EXPECT_EQ(shown.chart->selectedMonth(), std::nullopt);
  // Two months were entered, and Escape adds nothing, because clearing plays no feedback.
  EXPECT_EQ(sink.played.size(), 2u);
}

TEST_F(MonthChartTest, OnlyANewReplayKeyClearsTheSelectionAndDrawsAgain) {
  Shown shown(new NetWorthChart(points({1000, 2000}), QVariant(5)));
  auto& chart = static_cast<NetWorthChart&>(*shown.chart);
  shown.hover(1);
  ASSERT_TRUE(chart.selectedPoint());
  // Setting an equal key again must not disturb someone who is reading a month.
  chart.setReplayOn(QVariant(5));
  EXPECT_EQ(chart.selectedMonth(), QStringLiteral("2025-05"));
  EXPECT_EQ(chart.drawIn()->frame().progress, 1);
  chart.setReplayOn(QVariant(6));
  // A new key stands for other data, so the old selection goes at once, and the drawing falls back
  // to 0 before the call returns.
  EXPECT_EQ(chart.selectedMonth(), std::nullopt);
  EXPECT_EQ(chart.drawIn()->frame().progress, 0);
  EXPECT_TRUE(testing::spinUntil([&] { return chart.drawIn()->frame().progress == 1; }));
}

TEST_F(MonthChartTest, TheNetWorthReadoutIsTheMonthAndItsTotalWithoutALabel) {
  // Two items of one month: the first in data order is the one selected.
  std::vector<NetWorthPoint> twice = points({1000, 2000});
  // Adds a second April after May with another total, so a lookup that takes the last match would
  // read €99.00 and not €10.00.
  twice.push_back({{2025, 4}, euros(9900), {}});
  Shown shown(new NetWorthChart(twice, QVariant(1)));
  auto& chart = static_cast<NetWorthChart&>(*shown.chart);
  chart.setSelectedMonth(QStringLiteral("2025-04"));
  ASSERT_TRUE(chart.selectedPoint());
  EXPECT_EQ(chart.selectedPoint()->total, euros(1000));
  ScrubReadout* readout = chart.view()->readout();
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(readout->title(), QStringLiteral("April 2025"));
  ASSERT_EQ(readout->lines().size(), 1u);
  EXPECT_EQ(readout->lines()[0].id, QStringLiteral("2025-04"));
  EXPECT_EQ(readout->lines()[0].label, std::nullopt);
  // The line keeps its place in the list of labels with a null entry, so code that walks the
  // labels must check each one.
  EXPECT_EQ(readout->lineLabels()[0], nullptr);
  // A selection that matches no item draws nothing.
  chart.setSelectedMonth(QStringLiteral("2030-01"));
  // A month outside the data is accepted without an error but finds no point, and the earlier
  // read-out disappears.
  EXPECT_EQ(chart.selectedPoint(), std::nullopt);
  EXPECT_EQ(chart.view()->readout(), nullptr);
}

TEST_F(MonthChartTest, HiddenAmountsDropTheAxisLabelsButNotTheMarks) {
  Shown shown(new CashFlowChart(flows(), QVariant(1)));
  auto& chart = static_cast<CashFlowChart&>(*shown.chart);
  EXPECT_TRUE(chart.valueAxis()->labelsVisible());
  kit::setHidesAmounts(&shown.window, true);
  // The flag was set on the window, and the chart inside it takes the change over when the figures
  // are refreshed.
  kit::refreshAmountFigures(&shown.window);
  EXPECT_FALSE(chart.valueAxis()->labelsVisible());
  EXPECT_TRUE(chart.valueAxis()->isGridLineVisible());
  // Hiding concerns text only: the bar keeps its height of 3100, and the grid stays as well.
  EXPECT_DOUBLE_EQ(chart.spentBars()->at(1), 3100);
  for (const MarkAccessibility& mark : chart.markAccessibility()) {
    EXPECT_EQ(mark.value, QStringLiteral("Hidden"));
  }
  // The read-out's amounts take the hidden form.
  chart.setSelectedMonth(QStringLiteral("2026-01"));
  ASSERT_NE(chart.view()->readout(), nullptr);
  const QString shownText = chart.view()->readout()->figures()[0]->text();
  // January's income is €2,500.00, so these digits would give the amount away.
  EXPECT_EQ(shownText.toStdString().find("2,500"), std::string::npos);
}

TEST_F(MonthChartTest, TheMonthAxisThinsItsLabelsWhenNarrow) {
  // Two years of months, far more than can be labelled. Four ticks over 24 months put them 24 / 4
  // = 6 apart.
  std::vector<std::int64_t> cents(24, 1000);
  Shown shown(new NetWorthChart(points(cents), QVariant(1)));
  // The net-worth chart asks for about four ticks.
  EXPECT_EQ(shown.chart->view()->ticks(), (std::vector<int>{0, 6, 12, 18}));
  shown.window.resize(160, 260);
  // Lets the layout pass the new width on to the chart before the ticks are read.
  QCoreApplication::processEvents();
  const std::vector<int> narrow = shown.chart->view()->ticks();
  ASSERT_GE(narrow.size(), 1u);
  // Only bounds are checked, since the exact number depends on how wide the labels come out in the
  // font at hand.
  EXPECT_LT(narrow.size(), 4u);
}

}  // namespace
}  // namespace month_chart_test
}  // namespace coffer
