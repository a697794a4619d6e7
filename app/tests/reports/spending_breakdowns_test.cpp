/*
 * Tests the category and merchant breakdowns from their plain functions up to the widgets. The
 * functions give slices their colours, compute shares and turn a row into a transaction filter.
 * The sections are then built with a callback that records each filter, so a key press or click on
 * a row can be compared with the drill-down expected for it.
 */
#include "app/reports/spending_breakdowns.h"

#include <gtest/gtest.h>

#include <QTest>
#include <set>

#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/theme.h"
#include "app/reports/spending_donut.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace spending_breakdowns_test {
namespace {

Money euros(std::int64_t cents) { return Money(cents, CurrencyCode::eur()); }

const ReportPeriod kPeriod{{2026, 3, 1}, {2026, 3, 31}};

// Every row costs 1000 cents and asks for the same colour, which makes the clash of colours as bad
// as it can be.
std::vector<CategorySpend> categories(int count, std::int64_t colour = 0) {
  std::vector<CategorySpend> rows;
  for (int i = 0; i < count; ++i) {
    rows.push_back({Uuid::random(), "Category " + std::to_string(i), colour, euros(1000)});
  }
  return rows;
}

TEST(SpendingBreakdowns, SlicesGetDistinctPaletteColoursWhileThereAreTen) {
  const std::vector<CategorySpend> slices = donutSlices(categories(11, 3));
  std::set<std::int64_t> firstTen;
  // Only the first ten are compared: with eleven slices and ten colours, one has to repeat.
  for (int i = 0; i < 10; ++i) firstTen.insert(slices[i].colorIndex);
  EXPECT_EQ(firstTen.size(), 10u);
  // The first slice keeps the 3 it asked for; the second asks for 3 as well, finds it taken and
  // moves on to 4.
  EXPECT_EQ(slices[0].colorIndex, 3);
  EXPECT_EQ(slices[1].colorIndex, 4);
  EXPECT_EQ(slices[0].name, "Category 0");
}

TEST(SpendingBreakdowns, SharesAreTruncatedWholePercentagesOfTheCategoryTotal) {
  // Truncation shows in 2 of 3, which is 66.67 and gives 66. A total of zero or below has no share
  // at all. The last case would overflow 64 bits if the amount were simply multiplied by 100
  // before dividing.
  const struct {
    std::int64_t amount;
    std::int64_t total;
    std::optional<std::int64_t> share;
  } cases[] = {{1, 3, 33},
               {2, 3, 66},
               {5, 5, 100},
               {-5, 100, -5},
               {5, 0, std::nullopt},
               {5, -4, std::nullopt},
               {INT64_MAX, INT64_MAX, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(spendingShare(c.amount, euros(c.total)), c.share);
  }
}

TEST(SpendingBreakdowns, DrillDownsFilterToThePeriodsDaysAndTheirRow) {
  const Uuid category = Uuid::random();
  TransactionFilter expected;
  // Both ends of the period belong to the window, the 31st included.
  expected.dates = DateWindow::between(CalendarDate{2026, 3, 1}, CalendarDate{2026, 3, 31});
  expected.categoryIDs = {category};
  EXPECT_EQ(categoryDrillDown(kPeriod, category), expected);

  const Uuid payee = Uuid::random();
  // The same expected filter is reused, so the dimension of the previous case has to be cleared
  // before the next is set.
  expected.categoryIDs.clear();
  expected.payeeIDs = {payee};
  EXPECT_EQ(merchantDrillDown(kPeriod, {payee, "Lumen", euros(100), 2}), expected);

  // Without a payee: the period's transactions that have none, whatever the name.
  expected.payeeIDs.clear();
  expected.missing = {MissingDimension::payee};
  EXPECT_EQ(merchantDrillDown(kPeriod, {std::nullopt, "Stray name", euros(100), 2}), expected);
}

// Gives each section test a fixed language and theme, since the tests compare English text, and a
// place to collect what the rows open.
class BreakdownSectionTest : public ::testing::Test {
 protected:
  BreakdownSectionTest() { theme.setChoice({.appearance = AppAppearance::light}); }
  testing::InterfaceScope english{"en_US", AppLanguage::english};
  kit::ThemeController theme;
  std::vector<TransactionFilter> shown;
  // Captures the fixture, so a section that holds this callback must not outlive the test. The
  // sections here are locals of the test bodies and go first.
  ShowTransactions show = [this](TransactionFilter f) { shown.push_back(std::move(f)); };
};

TEST_F(BreakdownSectionTest, WithoutSpendingOnlyTheEmptyStateIsShown) {
  CategoryBreakdownSection section({}, euros(0), kPeriod, QVariant(1), show);
  // No donut is built at all, so callers of donut() must expect null.
  EXPECT_EQ(section.donut(), nullptr);
  EXPECT_TRUE(section.rows().empty());
  auto* empty = section.findChild<kit::EmptyState*>();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->titleLabel()->text(), "Nothing spent");
  EXPECT_EQ(section.width(), 420);
}

TEST_F(BreakdownSectionTest, TheDonutShowsEveryCategoryAndTheListTheFirstEight) {
  std::vector<CategorySpend> spending = categories(11);
  CategoryBreakdownSection section(spending, euros(11'000), kPeriod, QVariant(1), show,
                                   kit::Density::compact);
  ASSERT_NE(section.donut(), nullptr);
  EXPECT_EQ(section.donut()->slices().size(), 11u);
  ASSERT_EQ(section.rows().size(), 8u);
  EXPECT_GE(section.rows()[0]->minimumHeight(), 28);
  // Each category is 1000 of 11,000 cents, 9.09%, cut to 9%. The share is taken of the total
  // passed in, not of the eight rows listed.
  EXPECT_EQ(section.rows()[0]->findChild<kit::KitLabel*>("CategoryBreakdownShare")->text(), "9%");

  // Space on a focusable row does what a click does, which keeps the list usable from the
  // keyboard.
  QTest::keyClick(section.rows()[2], Qt::Key_Space);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], categoryDrillDown(kPeriod, spending[2].categoryID));
}

TEST_F(BreakdownSectionTest, ATotalBelowOneMinorUnitShowsNoShares) {
  // The categories still have amounts; it is the total of 0 that leaves nothing to divide by, so
  // the rows stay and their share labels are never made.
  CategoryBreakdownSection section(categories(2), euros(0), kPeriod, QVariant(1), show);
  ASSERT_EQ(section.rows().size(), 2u);
  EXPECT_EQ(section.rows()[0]->findChild<kit::KitLabel*>("CategoryBreakdownShare"), nullptr);
}

TEST_F(BreakdownSectionTest, PayeeRowsNameTheirPayeeAndCountAndOpenTheirTransactions) {
  const std::vector<MerchantSpend> merchants = {{Uuid::random(), "Lumen Market", euros(900), 1},
                                                {std::nullopt, "Given name", euros(400), 0},
                                                {Uuid::random(), "Corner", euros(100), 2}};
  MerchantBreakdownSection section(merchants, kPeriod, show, kit::Density::comfortable);
  ASSERT_EQ(section.rows().size(), 3u);
  // One is singular; zero and two both take the plural.
  EXPECT_EQ(section.rows()[0]->accessibleName(), "Lumen Market, 1 transaction");
  EXPECT_EQ(section.rows()[1]->accessibleName(), "No payee recorded, 0 transactions");
  EXPECT_EQ(section.rows()[2]->accessibleName(), "Corner, 2 transactions");
  EXPECT_GE(section.rows()[0]->minimumHeight(), 62);

  section.rows()[1]->click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].missing, std::set<MissingDimension>{MissingDimension::payee});
  EXPECT_TRUE(shown[0].payeeIDs.empty());
}

}  // namespace
}  // namespace spending_breakdowns_test
}  // namespace coffer
