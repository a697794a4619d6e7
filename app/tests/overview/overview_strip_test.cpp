/*
 * Checks the overview's strip of four cells: net worth, money out, money in, and what is left to
 * spend. The two functions that work out the net worth change and the kept share are tried first
 * on edge values. The fixture tests then build the strip itself, whose first cell reads the store
 * and follows its changes, while the other three depend on the figures given to the constructor or
 * to setFigures. Cells are read again after each change, as their widgets differ from one state to
 * another.
 */
#include "app/overview/overview_strip.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <limits>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/overview/piece_chrome.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace overview_strip_test {
namespace {

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Gives each total its own month from January 2025 on, so n totals span n - 1 months. Twelve
// totals fill the year; a longer list would run past month 12.
std::vector<NetWorthPoint> trend(std::initializer_list<std::int64_t> totals) {
  std::vector<NetWorthPoint> points;
  std::int64_t month = 1;
  for (std::int64_t total : totals) points.push_back({{2025, month++}, eur(total), {}});
  return points;
}

// Leaving out perDay stands for having nothing to spend each day, and leaving out payday makes the
// strip count to the end of the month instead.
OverviewDetails details(std::int64_t income, std::int64_t expense, std::int64_t available,
                        std::int64_t days, std::optional<std::int64_t> perDay,
                        std::optional<CalendarDate> payday = std::nullopt) {
  return OverviewDetails{
      .pace = {},
      .untilPayday = {.available = eur(available),
                      .committedOut = eur(0),
                      .days = days,
                      .payday = payday,
                      .perDay = perDay ? std::optional<Money>(eur(*perDay)) : std::nullopt,
                      .unconvertible = {}},
      .flow = {.income = eur(income), .expense = eur(expense)},
      .topMerchants = {},
      .staleReconciliation = std::nullopt,
      .unconvertible = {}};
}

// The usual is handed in as evidence, so a test can choose between a known amount and too few
// months to tell.
MonthSoFar monthSoFar(std::int64_t spent, Evidence<Money> usual) {
  return MonthSoFar{.spent = eur(spent),
                    .month = {2026, 3},
                    .day = 15,
                    .daysInMonth = 31,
                    .usualSoFar = std::move(usual),
                    .usualMonth = Evidence<Money>::undefined(),
                    .unconvertible = {}};
}

TEST(OverviewStrip, TheNetWorthChangeSpansTheTrend) {
  EXPECT_EQ(netWorthChange({}), std::nullopt);
  // One point has nothing to be compared with, so there is no change, not a change of zero.
  EXPECT_EQ(netWorthChange(trend({100})), std::nullopt);
  std::vector<NetWorthPoint> mixed = trend({100, 200});
  // Only the last point is in dollars. The ends of the trend can't be subtracted across
  // currencies, so no change is given.
  mixed.back().total = Money(200, CurrencyCode("USD"));
  EXPECT_EQ(netWorthChange(mixed), std::nullopt);
  // 1 minus the smallest 64-bit value does not fit in 64 bits, and the answer is no change at all
  // instead of a wrapped number.
  EXPECT_EQ(netWorthChange(trend({std::numeric_limits<std::int64_t>::min(), 1})), std::nullopt);
  EXPECT_EQ(netWorthChange(trend({500, 500})), (NetWorthChange{eur(0), 1}));
  // Twelve points make eleven steps. Only the two ends count: -200 - 100 = -300, whatever lies
  // between them.
  EXPECT_EQ(netWorthChange(trend({100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -200})),
            (NetWorthChange{eur(-300), 11}));
}

TEST(OverviewStrip, TheKeptShareIsTruncated) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  // The share is (income - expense) / income, cut to a whole percent: (10,000 - 3,333) / 10,000 is
  // 66.67% and reads 66%. Equal amounts give 0%, not the sentence for overspending. In the last
  // case the difference is twice the largest 64-bit value, so the sum must not be done in plain
  // 64-bit arithmetic.
  const struct {
    std::int64_t income;
    std::int64_t expense;
    const char* text;
  } cases[] = {
      {0, 5'000, "Nothing has come in this month."},
      {-100, 0, "Nothing has come in this month."},
      {10'000, 15'000, "More went out than came in."},
      {10'000, 10'000, "You keep 0% of what came in"},
      {20'000, 15'000, "You keep 25% of what came in"},
      {10'000, 3'333, "You keep 66% of what came in"},
      {std::numeric_limits<std::int64_t>::max(), -std::numeric_limits<std::int64_t>::max(),
       "You keep 200% of what came in"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keptShareText(eur(c.income), eur(c.expense)), QString::fromUtf8(c.text));
  }
}

class OverviewStripTest : public ::testing::Test {
 protected:
  // The trend rises from 10,000.00 to 12,500.00 euros over three points, which is where the first
  // cell's 2,500.00 in 2 months comes from.
  void SetUp() override {
    space.store.accountsArea().setNetWorth(eur(1'250'000));
    space.store.accountsArea().setNetWorthTrend(trend({1'000'000, 1'100'000, 1'250'000}));
  }

  // Declared before the space so that the language and region are in force while the store is
  // built, and stay so until it is gone.
  const testing::InterfaceScope english{"en_US", AppLanguage::english};
  testing::StoreSpace space;
};

TEST_F(OverviewStripTest, BeforeTheFiguresLoadOnlyTheNetWorthShows) {
  OverviewStrip strip(space.store, {});
  EXPECT_EQ(strip.tone(), kit::GlassTone::clear);
  EXPECT_EQ(strip.cell(0).label->text(), QStringLiteral("Net worth"));
  auto* worth = qobject_cast<kit::AmountText*>(strip.cell(0).figure);
  ASSERT_NE(worth, nullptr);
  EXPECT_EQ(worth->money(), eur(1'250'000));
  EXPECT_EQ(worth->amountSize(), kit::AmountText::Size::band);
  EXPECT_EQ(strip.detailText(0), QString::fromUtf8("▲ €2,500.00 in 2 months"));
  EXPECT_EQ(strip.detailToken(0), kit::ColorToken::positive);
  for (int cell : {1, 2, 3}) {
    EXPECT_NE(qobject_cast<kit::BusyIndicator*>(strip.cell(cell).figure), nullptr) << cell;
    // A cell that is still loading has no second line, so this pointer has to be checked before it
    // is used.
    EXPECT_EQ(strip.cell(cell).detail, nullptr) << cell;
  }
  EXPECT_EQ(strip.cell(3).label->text(), QStringLiteral("Until the month ends"));

  // Loaded without the details: not busy for ever, and a dash rather than a
  // sentence among the figures; the dash says what is missing when read.
  OverviewPanelFigures failed;
  // Marked as loaded but holding no details and no month so far, which is how an answer without
  // results looks to the strip.
  failed.isLoaded = true;
  strip.setFigures(failed);
  for (int cell : {1, 2, 3}) {
    auto* label = qobject_cast<kit::KitLabel*>(strip.cell(cell).figure);
    ASSERT_NE(label, nullptr) << cell;
    EXPECT_EQ(label->text(), QString::fromUtf8("—"));
    EXPECT_EQ(label->accessibleName(), QStringLiteral("Could not be worked out"));
  }
  // Looks through all descendants, so a replaced indicator that still belonged to the strip would
  // be found as well.
  EXPECT_TRUE(strip.findChildren<kit::BusyIndicator*>().isEmpty());

  // The trend follows the app model.
  space.store.accountsArea().setNetWorthTrend(trend({900, 900}));
  // The text is awaited because it need not have changed by the time the setter returns. A flat
  // trend counts as a rise of zero, with the upward arrow.
  ASSERT_TRUE(testing::spinUntil(
      [&] { return strip.detailText(0) == QString::fromUtf8("▲ €0.00 in 1 month"); }));
  // 50 - 100,000 = -99,950 minor units. The arrow carries the sign, so the text shows 999.50
  // without a minus.
  space.store.accountsArea().setNetWorthTrend(trend({100'000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50}));
  ASSERT_TRUE(testing::spinUntil(
      [&] { return strip.detailText(0) == QString::fromUtf8("▼ €999.50 in 11 months"); }));
  EXPECT_EQ(strip.detailToken(0), kit::ColorToken::negative);
  space.store.accountsArea().setNetWorthTrend(trend({100'000}));
  // A single point gives no change, and the cell then drops its second line altogether.
  ASSERT_TRUE(testing::spinUntil([&] { return strip.cell(0).detail == nullptr; }));
}

TEST_F(OverviewStripTest, TheLoadedCellsSayWhatCameInWentOutAndIsLeft) {
  OverviewPanelFigures figures;
  figures.isLoaded = true;
  // These values give the texts below: (200,000 - 150,000) / 200,000 is 25% kept, and 60,000 over
  // 12 days is 5,000 a day.
  figures.details = details(200'000, 150'000, 60'000, 12, 5'000, CalendarDate{2026, 3, 27});
  figures.monthSoFar = monthSoFar(60'000, Evidence<Money>::enough({eur(40'000), 5}));
  OverviewStrip strip(space.store, figures);

  EXPECT_EQ(qobject_cast<kit::AmountText*>(strip.cell(1).figure)->money(), eur(150'000));
  auto* pill = qobject_cast<Difference*>(strip.cell(1).detail);
  ASSERT_NE(pill, nullptr);
  // The pill compares the month so far with its usual, (60,000 - 40,000) / 40,000 = 50%. It does
  // not use the 150,000 shown as the cell's figure, which comes from the details.
  EXPECT_EQ(pill->look().text, QStringLiteral("+50% over the usual"));
  EXPECT_EQ(pill->look().color, kit::ColorToken::negative);

  EXPECT_EQ(qobject_cast<kit::AmountText*>(strip.cell(2).figure)->money(), eur(200'000));
  EXPECT_EQ(strip.detailText(2), QStringLiteral("You keep 25% of what came in"));

  EXPECT_EQ(strip.cell(3).label->text(), QStringLiteral("Until the next income"));
  // The daily amount sits inside a larger figure widget, so it is searched for among the children
  // and not cast directly as in the other cells.
  auto* perDay = strip.cell(3).figure->findChild<kit::AmountText*>();
  ASSERT_NE(perDay, nullptr);
  EXPECT_EQ(perDay->money(), eur(5'000));
  EXPECT_EQ(strip.detailText(3), QString::fromUtf8("12 days · €600.00 available"));
  EXPECT_EQ(strip.detailToken(3), kit::ColorToken::inkSecondary);

  // Nothing to spend: the amount (negative) and the warning; no usual: no pill.
  figures.details = details(0, 150'000, -2'500, 12, std::nullopt);
  // There are two ways to have no usual: too few months of evidence, and a usual of zero, from
  // which no percentage can be worked out.
  for (const Evidence<Money>& usual :
       {Evidence<Money>::notEnough({1, 3}), Evidence<Money>::enough({eur(0), 5})}) {
    figures.monthSoFar = monthSoFar(60'000, usual);
    strip.setFigures(figures);
    EXPECT_EQ(strip.cell(1).detail, nullptr);
  }
  EXPECT_EQ(strip.detailText(2), QStringLiteral("Nothing has come in this month."));
  EXPECT_EQ(strip.cell(3).label->text(), QStringLiteral("Until the month ends"));
  auto* available = qobject_cast<kit::AmountText*>(strip.cell(3).figure);
  ASSERT_NE(available, nullptr);
  // Without a daily amount the cell falls back to the whole available sum and keeps its minus
  // sign.
  EXPECT_EQ(available->money(), eur(-2'500));
  EXPECT_EQ(strip.detailText(3),
            QStringLiteral("What is committed takes more than the accounts hold."));
  EXPECT_EQ(strip.detailToken(3), kit::ColorToken::negative);
}

TEST_F(OverviewStripTest, HiddenAmountsHideTheAmountsInsideSentences) {
  OverviewPanelFigures figures;
  figures.isLoaded = true;
  figures.details = details(200'000, 150'000, 60'000, 12, 5'000);
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* strip = new OverviewStrip(space.store, figures);
  column->addWidget(strip);
  window.resize(900, 200);
  window.show();
  // Hiding is set on the window, not on the strip, so the strip has to pick it up from the widget
  // that contains it.
  kit::setHidesAmounts(&window, true);
  kit::refreshAmountFigures(&window);
  ASSERT_TRUE(testing::spinUntil([&] { return strip->detailText(0).contains(u'•'); }));
  // A bullet alone would not prove that the amount is gone, so its digits are looked for too.
  EXPECT_FALSE(strip->detailText(0).contains(QStringLiteral("2,500")));
  EXPECT_TRUE(strip->detailText(3).contains(u'•'));
  EXPECT_FALSE(strip->detailText(3).contains(QStringLiteral("600")));
  // Counts and shares stay.
  EXPECT_TRUE(strip->detailText(3).startsWith(QStringLiteral("12 days")));
  EXPECT_EQ(strip->detailText(2), QStringLiteral("You keep 25% of what came in"));
}

}  // namespace
}  // namespace overview_strip_test
}  // namespace coffer
