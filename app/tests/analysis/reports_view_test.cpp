/*
 * Tests the reports page from its bare state before loading to the filled page, its period picker,
 * scrolling, requests and failures. Building the view loads nothing; showing it starts the load,
 * and the sections that need data appear when that has ended, so tests spin the event loop until
 * one of them exists. Other parts of the program ask for a period, page or section through the
 * navigator, and the view clears each request once it has dealt with it. Most tests share a
 * fixture with spending in two months, which gives the spent figure something to compare with.
 */
#include "app/analysis/reports_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCategoryAxis>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <memory>

#include "app/analysis/analysis_view.h"
#include "app/analysis/reports_product_section.h"
#include "app/importexport/excel_export_button.h"
#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/delta_pill.h"
#include "app/kit/kit_label.h"
#include "app/kit/segmented_choice.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/reports/analysis_model.h"
#include "app/reports/chart_draw_in.h"
#include "app/reports/forecast_section.h"
#include "app/reports/forecast_task.h"
#include "app/reports/month_chart.h"
#include "app/reports/reports_model.h"
#include "app/shell/window_place_pages.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace reports_view_test {
namespace {

using testing::spinUntil;

// Takes cents: euros(12000) is 120.00.
Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The change counts hundredths of a percent and is cut, not rounded: 1234 reads 12% and -2599
// reads 25%. The sign is left to the arrow. Changes of 50 and -50 both read 0% yet keep their
// direction, as only an exact 0 is neutral, and a fall in spending is the favourable side.
TEST(ReportsViewDelta, ZeroIsNeutralAndTheTextIsTheTruncatedSize) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  // Without a change to report there is no delta at all, which differs from a delta of 0%.
  EXPECT_FALSE(ReportsView::spendingDelta(std::nullopt));
  const struct {
    std::int64_t change;
    const char* text;
    bool up;
    bool favourable;
    bool neutral;
  } cases[] = {{0, "0%", false, false, true},
               {-50, "0%", false, true, false},
               {1234, "12%", true, false, false},
               {-2599, "25%", false, true, false},
               {50, "0%", true, false, false}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.change);
    const std::optional<kit::HeroDelta> delta = ReportsView::spendingDelta(each.change);
    ASSERT_TRUE(delta);
    EXPECT_EQ(delta->text, each.text);
    EXPECT_EQ(delta->isUp, each.up);
    EXPECT_EQ(delta->isFavorable, each.favourable);
    EXPECT_EQ(delta->isNeutral, each.neutral);
  }
  EXPECT_EQ(ReportsView::exportFileName(DateRangePreset::lastMonth),
            QString::fromUtf8("Tallyfern · Last month"));
  kit::DeltaPill neutral(QStringLiteral("0%"), false, false);
  neutral.setNeutral(true);
  EXPECT_EQ(neutral.accessibleName(), "0%");
  EXPECT_EQ(kit::deltaLook(false, false, true).color, kit::ColorToken::inkSecondary);
}

// Spending in February and March 2026, salary in March; today is 15 March.
class ReportsViewTest : public ::testing::Test {
 protected:
  ReportsViewTest() {
    theme.setChoice({.appearance = AppAppearance::light});
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedCategory(db, salary);
      testing::seedTransaction(
          db, testing::makeCategorised(account.id, salary.id, 300000, {2026, 3, 1}));
      testing::seedTransaction(db,
                               testing::makeCategorised(account.id, food.id, -8000, {2026, 2, 10}));
      testing::seedTransaction(db,
                               testing::makeCategorised(account.id, food.id, -12000, {2026, 3, 5}));
    });
    testing::waitFor(s.store.reload());
  }

  // Returns while the load is still running, so callers have to wait for what they examine. The
  // low height of 400 leaves the page taller than its viewport, which the scrolling tests rely on.
  std::unique_ptr<ReportsView> shown() {
    auto view = std::make_unique<ReportsView>(s.store, navigator);
    view->resize(1400, 400);
    view->show();
    return view;
  }

  testing::InterfaceScope english{"en_US", AppLanguage::english};
  kit::ThemeController theme;
  testing::StoreSpace s;
  Navigator navigator;
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);
};

TEST_F(ReportsViewTest, BeforeTheFirstLoadOnlyTheAlwaysPresentSectionsStand) {
  // Never shown, so no load starts and the state stays fixed while it is examined.
  ReportsView view(s.store, navigator);
  EXPECT_EQ(view.model().preset(), DateRangePreset::thisMonth);
  EXPECT_EQ(view.model().loadsStarted(), 0u);
  // Segment 0 is last week and segment 1 this month; the other tests choose periods by these
  // positions.
  EXPECT_EQ(view.periodPicker()->chosenIndex(), 1);
  EXPECT_EQ(view.spentFigure()->amountText()->money(), euros(0));
  EXPECT_EQ(view.spentFigure()->deltaPill(), nullptr);
  EXPECT_EQ(view.periodStats(), nullptr);
  EXPECT_EQ(view.cashFlowSection(), nullptr);
  EXPECT_EQ(view.merchantSection(), nullptr);
  EXPECT_EQ(view.netWorthSection(), nullptr);
  EXPECT_EQ(view.sankeySection(), nullptr);
  EXPECT_NE(view.categorySection(), nullptr);
  EXPECT_NE(view.productSection(), nullptr);
  EXPECT_NE(view.forecastSection(), nullptr);
  // A section that has not been made has no anchor, so code that scrolls to one has to allow for
  // null.
  EXPECT_EQ(view.anchor(ReportSection::netWorth), nullptr);
  EXPECT_TRUE(view.analyzeButton()->isEnabled());
  EXPECT_EQ(view.exportButton()->fileName(), QString::fromUtf8("Tallyfern · This month"));

  // A file that cannot be written is said on the screen.
  testing::TempFolder folder;
  view.exportButton()->click();
  // Emitting the panel's signal stands in for choosing a file. The folder "gone" does not exist,
  // so the workbook cannot be written.
  emit view.exportButton()->savePanel()->fileSelected(
      QString::fromStdString((folder.path() / "gone" / "report.xlsx").string()));
  auto* note = view.findChild<ExcelExportNote*>();
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisibleTo(&view));
  EXPECT_EQ(note->text(), "The workbook could not be saved there. Choose another folder.");
}

TEST_F(ReportsViewTest, ShownItLoadsThePeriodAndFillsEverySection) {
  auto view = shown();
  // The period's figures appear only after a load, so their presence marks its end.
  ASSERT_TRUE(testing::spinUntil([&] { return view->periodStats() != nullptr; }));
  // The salary of 3000.00 in the same month must not enter the spent figure.
  EXPECT_EQ(view->spentFigure()->amountText()->money(), euros(12000));
  ASSERT_NE(view->spentFigure()->deltaPill(), nullptr);
  // 120.00 against 80.00: half as much again, a rise.
  EXPECT_EQ(view->spentFigure()->deltaPill()->text(), "50%");
  EXPECT_TRUE(view->spentFigure()->deltaPill()->isUp());
  EXPECT_FALSE(view->spentFigure()->deltaPill()->isFavorable());
  EXPECT_EQ(view->spentFigure()->width(), ReportsView::kSpentWidth);
  ASSERT_NE(view->cashFlowSection(), nullptr);
  // The bars' legend names both.
  auto* legend = view->cashFlowSection()->findChild<QWidget*>(QStringLiteral("cashFlowLegend"));
  ASSERT_NE(legend, nullptr);
  QStringList keys;
  for (const kit::KitLabel* label : legend->findChildren<kit::KitLabel*>()) keys << label->text();
  EXPECT_EQ(keys, (QStringList{"Income", "Spent"}));
  EXPECT_NE(view->netWorthSection(), nullptr);
  EXPECT_NE(view->sankeySection(), nullptr);
  EXPECT_EQ(view->weekComparison(), nullptr);
  // The two sections of a row end on one line: the shorter one's last card
  // reaches down to the other's, and its chart grows with it.
  QApplication::processEvents();
  // Finds the lowest edge of the visible cards, in the view's coordinates so that cards of
  // different sections can be compared. It yields 0 when no card is visible, which is why each row
  // is first checked to be above 0: two empty sections would otherwise count as aligned.
  const auto lastCardBottom = [&](QWidget* section) {
    const auto cards = section->findChildren<kit::Card*>();
    int bottom = 0;
    for (const kit::Card* card : cards) {
      if (card->isVisibleTo(section))
        bottom = std::max(bottom, card->mapTo(view.get(), QPoint(0, card->height())).y());
    }
    return bottom;
  };
  const std::pair<QWidget*, QWidget*> rows[] = {{view->cashFlowSection(), view->categorySection()},
                                                {view->netWorthSection(), view->sankeySection()}};
  for (const auto& [left, right] : rows) {
    EXPECT_GT(lastCardBottom(left), 0);
    EXPECT_EQ(lastCardBottom(left), lastCardBottom(right));
  }
  auto* bars = view->cashFlowSection()->findChild<MonthChart*>();
  ASSERT_NE(bars, nullptr);
  EXPECT_GE(bars->height(), static_cast<int>(MonthChart::chartHeight(bars->density())));
  EXPECT_TRUE(view->model().flowMoves());
  EXPECT_TRUE(bars->valueAxis()->isVisible());
  EXPECT_TRUE(bars->drawIn()->isVisible());
  EXPECT_FALSE(bars->emptyLabel()->isVisible());
  // The forecast fills separately from the period's sections, so it gets a wait of its own.
  ASSERT_TRUE(testing::spinUntil([&] { return !view->forecastSection()->rows().empty(); }));

  // "Last week" reloads on the week and adds the week comparison.
  view->periodPicker()->segment(0)->click();
  EXPECT_EQ(view->model().preset(), DateRangePreset::lastWeek);
  ASSERT_TRUE(testing::spinUntil([&] { return view->weekComparison() != nullptr; }));
  EXPECT_EQ(view->periodPicker()->chosenIndex(), 0);
  EXPECT_EQ(view->exportButton()->fileName(), QString::fromUtf8("Tallyfern · Last week"));
  // The week of 2 to 8 March holds the groceries of the 5th.
  EXPECT_EQ(view->spentFigure()->amountText()->money(), euros(12000));

  view->periodPicker()->segment(1)->click();
  // Both conditions are needed: a page without any loaded sections would also lack the week
  // comparison.
  ASSERT_TRUE(testing::spinUntil(
      [&] { return view->weekComparison() == nullptr && view->cashFlowSection() != nullptr; }));
}

// Seeds an account without transactions, so it cannot use the fixture, whose constructor writes
// some.
TEST(ReportsViewEmpty, APeriodWithNothingRecordedSaysSoInPlaceOfTheChartAxesAndLegend) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  kit::ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::light});
  testing::StoreSpace s;
  s.space.write(
      [&](Connection& db) { testing::seedAccount(db, testing::makeAccount("Everyday")); });
  testing::waitFor(s.store.reload());
  Navigator navigator;
  ReportsView view(s.store, navigator);
  view.resize(1400, 400);
  view.show();
  ASSERT_TRUE(testing::spinUntil([&] { return view.cashFlowSection() != nullptr; }));
  // The month is there, with nothing in it.
  ASSERT_FALSE(view.model().flow().empty());
  // The flow has an entry for the month even when nothing moved, so emptiness is decided by
  // flowMoves() and not by the length of the flow.
  EXPECT_FALSE(view.model().flowMoves());
  EXPECT_EQ(view.cashFlowSection()->findChild<QWidget*>(QStringLiteral("cashFlowLegend")), nullptr);
  auto* chart = view.cashFlowSection()->findChild<MonthChart*>();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->isEmpty());
  ASSERT_TRUE(testing::spinUntil([&] { return chart->emptyLabel()->isVisible(); }));
  EXPECT_FALSE(chart->drawIn()->isVisible());
  EXPECT_FALSE(chart->valueAxis()->isVisible());
  EXPECT_FALSE(chart->valueAxis()->isGridLineVisible());
  EXPECT_EQ(chart->emptyLabel()->text(), "Nothing came in or went out in this period.");
}

TEST_F(ReportsViewTest, AnalyzeInDepthOpensTheAnalyzeScreenOnItsOwnDefaults) {
  auto view = shown();
  // Another period is chosen first, to show that it is not carried over: the filter must equal
  // that of a freshly made model.
  view->periodPicker()->segment(5)->click();
  view->analyzeButton()->click();
  ASSERT_NE(view->analysisSheet(), nullptr);
  auto* analysis = view->analysisSheet()->findChild<AnalysisView*>();
  ASSERT_NE(analysis, nullptr);
  EXPECT_EQ(analysis->model().filter(), AnalysisModel(s.store).filter());
  EXPECT_EQ(analysis->model().universe(), AnalysisModel(s.store).universe());
  // A second press while it is open opens no second sheet.
  kit::SheetHost* sheet = view->analysisSheet();
  view->analyzeButton()->click();
  EXPECT_EQ(view->analysisSheet(), sheet);
  // The sheet is destroyed on a later turn, and only then does analysisSheet() return null again.
  view->analysisSheet()->reject();
  EXPECT_TRUE(spinUntil([&] { return view->analysisSheet() == nullptr; }));
}

TEST_F(ReportsViewTest, PendingRequestsOpenAPeriodAndBringASectionToTheTop) {
  // Set before the view is shown. The period and page requests are taken during show() itself,
  // while the section request has to wait for the load that creates the section.
  navigator.setPendingReportPreset(DateRangePreset::lastMonth);
  navigator.setPendingReportSection(ReportSection::forecast);
  navigator.setPendingReportsPage(ReportsPage::trends);
  auto view = shown();
  EXPECT_EQ(view->model().preset(), DateRangePreset::lastMonth);
  EXPECT_FALSE(navigator.pendingReportPreset());
  EXPECT_FALSE(navigator.pendingReportsPage());
  // The section is taken once the period has loaded.
  ASSERT_TRUE(spinUntil([&] { return !navigator.pendingReportSection(); }));
  QScrollBar* bar = view->scrollArea()->verticalScrollBar();
  ASSERT_TRUE(spinUntil([&] { return !view->isScrolling(); }));
  EXPECT_GT(bar->value(), 0);

  // While shown, a request is taken as it arrives and ends with the
  // section at the top, or the column scrolled to its end.
  ASSERT_TRUE(spinUntil([&] { return !view->forecastSection()->rows().empty(); }));
  // A section near the end cannot reach the top, because the bar stops at its maximum: with a
  // section at 900 and a maximum of 700 the target is 700. It is worked out afresh on each call,
  // since the layout may still move.
  auto topOf = [&](QWidget* section) {
    return std::min(section->mapTo(view->scrollArea()->widget(), QPoint()).y(), bar->maximum());
  };
  for (ReportSection section : {ReportSection::netWorth, ReportSection::forecast}) {
    SCOPED_TRACE(static_cast<int>(section));
    // Back to the start, so that each request has a distance to scroll and isScrolling() can be
    // seen to turn true.
    bar->setValue(0);
    navigator.setPendingReportSection(section);
    EXPECT_FALSE(navigator.pendingReportSection());
    EXPECT_TRUE(view->isScrolling());
    ASSERT_TRUE(spinUntil([&] { return !view->isScrolling(); }));
    ASSERT_TRUE(spinUntil([&] { return bar->value() == topOf(view->anchor(section)); }))
        << bar->value() << " " << topOf(view->anchor(section));
  }
  // With the page loaded and shown, a period request is taken during the setter call, so no wait
  // is needed.
  navigator.setPendingReportPreset(DateRangePreset::yearToDate);
  EXPECT_EQ(view->model().preset(), DateRangePreset::yearToDate);
}

TEST_F(ReportsViewTest, LeavingClearsEveryRequestAndComingBackStartsOnThisMonth) {
  auto view = shown();
  view->periodPicker()->segment(3)->click();
  EXPECT_EQ(view->model().preset(), DateRangePreset::last3Months);
  view->hide();
  // While the view is hidden the request stays pending. Showing and hiding the view once then has
  // to leave none behind.
  navigator.setPendingReportsPage(ReportsPage::ahead);
  EXPECT_TRUE(navigator.pendingReportsPage());
  view->show();
  view->hide();
  EXPECT_FALSE(navigator.pendingReportsPage());
  navigator.setPendingReportSection(ReportSection::netWorth);
  view->show();
  // The three months chosen earlier are dropped: showing the page again sets the period back
  // before the new load has ended.
  EXPECT_EQ(view->model().preset(), DateRangePreset::thisMonth);
  view->hide();
  EXPECT_FALSE(navigator.pendingReportSection());
}

TEST_F(ReportsViewTest, AFailedLoadLeavesTheSectionsOutAndDropsANetWorthRequest) {
  // Only the reports repository is replaced in the copy, so accounts and the rest of the store go
  // on working and just the report load fails.
  AppEnvironment broken = s.environment;
  broken.reports = std::make_shared<testing::FailingReports>();
  s.store.setEnvironment(broken);
  navigator.setPendingReportSection(ReportSection::netWorth);
  auto view = shown();
  ASSERT_TRUE(testing::spinUntil([&] { return view->model().didFail(); }));
  // The requested section will not appear after a failed load. The request has to be dropped all
  // the same, or it would stay pending and scroll the page at some later time.
  ASSERT_TRUE(testing::spinUntil([&] { return !navigator.pendingReportSection(); }));
  EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), 0);
  EXPECT_FALSE(view->isScrolling());
  EXPECT_EQ(view->periodStats(), nullptr);
  EXPECT_EQ(view->netWorthSection(), nullptr);
  EXPECT_EQ(view->spentFigure()->deltaPill(), nullptr);
  EXPECT_NE(view->categorySection(), nullptr);
}

// Builds the page through the same registration the main window uses and checks the type of what
// comes back. The content has no parent here, so the unique_ptr has to own it.
TEST_F(ReportsViewTest, TheMainWindowsReportsPlaceShowsThePage) {
  PlacePages pages;
  windowPlacePages(pages, {}, {});
  PageObjects objects{&s.store, &navigator, nullptr};
  std::unique_ptr<QWidget> content(pages.content(Destination::reports, objects));
  EXPECT_NE(qobject_cast<ReportsView*>(content.get()), nullptr);
}

}  // namespace
}  // namespace reports_view_test
}  // namespace coffer
