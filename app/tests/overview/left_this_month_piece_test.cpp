/*
 * Tests the card for what is left of this month's income after spending, and the bar chart of
 * recent months inside it. The card turns a month's flow into an amount and a caption, and a
 * summary of the spending so far into a pill against the usual; without a usable flow it shows a
 * failure. The chart first turns months into columns with a fill and then into rectangles, so the
 * arithmetic is checked apart from the drawing. Small builders make the inputs and vary just the
 * numbers a test cares about.
 */
#include "app/overview/left_this_month_piece.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <limits>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/navigation/navigator.h"
#include "app/overview/overview_piece.h"
#include "app/overview/piece_chrome.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace left_this_month_piece_test {
namespace {

using kit::ColorToken;
using State = LeftThisMonthPiece::State;
using Column = MonthBars::Column;

// The ends of the 64-bit range, for checking that differences are held there.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The amount spent and the usual are what the pill depends on; the date and the other fields are
// fixed filler.
MonthSoFar summary(std::int64_t spent, Evidence<Money> usual) {
  return MonthSoFar{.spent = eur(spent),
                    .month = {2026, 3},
                    .day = 15,
                    .daysInMonth = 31,
                    .usualSoFar = std::move(usual),
                    .usualMonth = Evidence<Money>::undefined(),
                    .unconvertible = {}};
}

// A usual backed by enough history. The cases that lack it build their evidence themselves.
Evidence<Money> usual(std::int64_t minor) {
  return Evidence<Money>::enough({.value = eur(minor), .n = 4});
}

// The year is fixed, so a list running from month 10 to month 3 is not in date order. The chart
// takes the last entry as the current month, whatever its date.
MonthFlow month(std::int64_t m, std::int64_t income, std::int64_t expense) {
  return {YearMonth::make(2025, m), eur(income), eur(expense)};
}

// Only the flow carries numbers; the rest is empty or zero.
OverviewDetails details(std::int64_t income, std::int64_t expense) {
  OverviewDetails d{.pace = {},
                    .untilPayday = {.available = eur(0), .committedOut = eur(0)},
                    .flow = {.income = eur(income), .expense = eur(expense)},
                    .topMerchants = {},
                    .staleReconciliation = std::nullopt,
                    .unconvertible = {}};
  return d;
}

// Sets four loads on one card: none yet, one without details, one with mixed currencies, and a
// good one. The last shows that a failure is not final.
TEST(LeftThisMonthPiece, ASpinnerUntilLoadedAndASentenceWhenTheFlowCouldNotBeRead) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  testing::StoreSpace space;
  Navigator navigator;
  OverviewPiece routed(PanelPiece(Uuid::random(), PanelPieceKind::leftThisMonth, 1, 1), space.store,
                       navigator);
  auto* piece = qobject_cast<LeftThisMonthPiece*>(routed.view());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->titleLabel(), nullptr);
  EXPECT_EQ(piece->tone(), kit::GlassTone::clear);
  EXPECT_EQ(piece->state(), State::loading);
  ASSERT_NE(piece->spinner(), nullptr);
  EXPECT_EQ(piece->bars(), nullptr);

  // The load ended but the details could not be read: no spinner for ever.
  OverviewPanelFigures failed;
  failed.isLoaded = true;
  // The months are present but the flow is not. The bars alone are not enough, and the whole card
  // fails.
  failed.months = {month(3, 100, 50)};
  routed.setFigures(failed);
  EXPECT_EQ(piece->state(), State::failed);
  EXPECT_EQ(piece->spinner(), nullptr);
  ASSERT_NE(piece->failedLabel(), nullptr);
  EXPECT_EQ(piece->failedLabel()->text(), QStringLiteral("Could not be worked out"));
  EXPECT_EQ(piece->bars(), nullptr);

  // Income and spending in two currencies cannot be set against each other.
  OverviewPanelFigures mixed = failed;
  mixed.details = details(300'000, 320'000);
  // Replaces the euro expense with the same number of dollars, so the currency is the one
  // difference from the load that succeeds below.
  mixed.details->flow.expense = Money(320'000, CurrencyCode("USD"));
  routed.setFigures(mixed);
  EXPECT_EQ(piece->state(), State::failed);

  // The next load (after the next committed change) shows the figure.
  OverviewPanelFigures loaded = failed;
  loaded.details = details(300'000, 320'000);
  routed.setFigures(loaded);
  EXPECT_EQ(piece->state(), State::shown);
  EXPECT_EQ(piece->failedLabel(), nullptr);
  ASSERT_NE(piece->leftAmount(), nullptr);
  // 300'000 in less 320'000 out leaves -20'000, or €200.00 overspent. A negative result is shown
  // and is no failure.
  EXPECT_EQ(piece->leftAmount()->money(), eur(-20'000));
  EXPECT_EQ(piece->leftAmount()->amountSize(), kit::AmountText::Size::hero);
  EXPECT_EQ(piece->flowLabel()->text(), QString::fromUtf8("In €3,000.00 · out €3,200.00"));
  EXPECT_EQ(piece->difference(), nullptr);
  ASSERT_NE(piece->bars(), nullptr);
  EXPECT_EQ(piece->bars()->shownColumns().size(), 1u);
}

TEST(LeftThisMonthPiece, ThePillComparesTheSpendingSoFarWithAUsualAboveZero) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  // An empty pill means that none may be made. The default colour is the neutral one, which the
  // row for spending as usual relies on.
  struct Case {
    const char* name;
    std::optional<MonthSoFar> summary;
    std::optional<QString> pill;
    ColorToken color = ColorToken::inkSecondary;
  };
  // 1'100 against 1'000 is +10%, and 800 is -20%. At 1'040 the difference is exactly 4%, which
  // still counts as usual. The last four rows have no usual above zero to divide by, each for its
  // own reason.
  const Case cases[] = {
      {"over the usual", summary(1'100, usual(1'000)),
       QStringLiteral("+10% spending against the usual"), ColorToken::negative},
      {"within four percent", summary(1'040, usual(1'000)), QStringLiteral("As usual")},
      {"below the usual", summary(800, usual(1'000)),
       QStringLiteral("-20% spending against the usual"), ColorToken::positive},
      {"no summary", std::nullopt, std::nullopt},
      {"not enough history", summary(1'100, Evidence<Money>::notEnough({.n = 1, .needed = 3})),
       std::nullopt},
      {"an undefined usual", summary(1'100, Evidence<Money>::undefined()), std::nullopt},
      {"a usual of zero", summary(1'100, usual(0)), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flow is the same in all rows, with 1'100 spent, while the summary varies. The -20% for
    // 800 can therefore come only from the summary.
    LeftThisMonthPiece piece(
        {.summary = c.summary, .flow = details(5'000, 1'100).flow, .months = {}, .isLoaded = true});
    if (!c.pill) {
      EXPECT_EQ(piece.difference(), nullptr);
      continue;
    }
    ASSERT_NE(piece.difference(), nullptr);
    EXPECT_EQ(piece.difference()->look().text, *c.pill);
    EXPECT_EQ(piece.difference()->look().color, c.color);
  }
}

// Lays the card out at a narrow and a wide width and compares the positions of the pill and the
// caption.
TEST(LeftThisMonthPiece, ThePillKeepsItsSizeGoingUnderTheFigureWhenTheCardIsNarrow) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  for (int width : {272, 560}) {
    SCOPED_TRACE(width);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* piece = new LeftThisMonthPiece({.summary = summary(1'100, usual(1'000)),
                                          .flow = details(300'000, 320'000).flow,
                                          .months = {month(3, 100, 50)},
                                          .isLoaded = true});
    column->addWidget(piece);
    window.resize(width, 272);
    window.show();
    // Lets the pending layout run; the sizes and positions read below would not be settled before
    // it.
    QCoreApplication::processEvents();
    Difference* pill = piece->difference();
    ASSERT_NE(pill, nullptr);
    // The pill is neither squeezed nor stretched: when room is short it has to move and not
    // shrink.
    EXPECT_EQ(pill->size(), pill->sizeHint());
    // Both rectangles are mapped into the card's coordinates, since the two labels may have
    // different parents and their own positions could not be compared.
    const QRect caption(piece->flowLabel()->mapTo(piece, QPoint()), piece->flowLabel()->size());
    const QRect drawn(pill->mapTo(piece, QPoint()), pill->size());
    EXPECT_FALSE(caption.intersects(drawn));
    EXPECT_LE(drawn.right(), piece->width());
    // Beside the figure when both fit, under it when not.
    EXPECT_EQ(drawn.top() > caption.bottom(), width == 272);
  }
}

// The bars show proportions without amounts, so they may stay when the figures are hidden. The
// text above the current bar is an amount and must go.
TEST(LeftThisMonthPiece, HiddenAmountsHideTheCaptionAndThePillButNotTheBars) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* piece = new LeftThisMonthPiece({.summary = std::nullopt,
                                        .flow = details(300'000, 320'000).flow,
                                        .months = {month(1, 100, 2'100), month(2, 500, 0)},
                                        .isLoaded = true});
  column->addWidget(piece);
  window.resize(492, 272);
  window.show();
  // The last month took in 500 and spent nothing, so 500 is left.
  EXPECT_EQ(piece->bars()->pillText(), QString::fromUtf8("€5.00"));
  // Taken before the flag is set, to prove afterwards that the columns did not change.
  const std::vector<Column> before = piece->bars()->shownColumns();

  kit::setHidesAmounts(&window, true);
  kit::refreshAmountFigures(&window);
  ASSERT_TRUE(testing::spinUntil(
      [&] { return piece->flowLabel() && piece->flowLabel()->text().contains(u'•'); }));
  // The currency sign and the words stay; just the digits are replaced, by the same four bullets
  // for both amounts.
  EXPECT_EQ(piece->flowLabel()->text(), QString::fromUtf8("In €•••• · out €••••"));
  EXPECT_EQ(piece->bars()->pillText(), QString::fromUtf8("€••••"));
  EXPECT_EQ(piece->bars()->shownColumns(), before);
}

TEST(MonthBars, TheLargestMagnitudeFillsItsAreaAndEveryBarKeepsEightPoints) {
  // Five months before the current one; one of them lost 2,000.
  const std::vector<MonthFlow> months = {month(10, 100'000, 100'000), month(11, 0, 200'000),
                                         month(12, 100'000, 0),       month(1, 0, 0),
                                         month(2, 150'000, 100'000),  month(3, 100'000, 50'000)};
  const std::vector<Column> columns = MonthBars::columns(months);
  ASSERT_EQ(columns.size(), 6u);
  // Fills are in ten-thousandths of the largest magnitude, here the loss of 200'000. So 100'000
  // gives 5'000 and 50'000 gives 2'500. The sign plays no part in the height.
  const std::int64_t fills[] = {0, 10'000, 5'000, 0, 2'500, 2'500};
  for (std::size_t i = 0; i < columns.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(columns[i].fill, fills[i]);
    EXPECT_EQ(columns[i].isCurrent, i == 5);
  }
  EXPECT_EQ(columns[1].left, eur(-200'000));
  // The sign shows in the colour instead: a loss is negative, a past gain is ink, and the current
  // month has its accent.
  EXPECT_EQ(MonthBars::barToken(columns[1]), ColorToken::negative);
  EXPECT_EQ(MonthBars::barToken(columns[2]), ColorToken::ink);
  EXPECT_EQ(MonthBars::barToken(columns[5]), ColorToken::blueAccent);

  MonthBars bars(months);
  bars.resize(400, 200);
  const std::vector<QRectF> drawn = bars.barRects();
  ASSERT_EQ(drawn.size(), 6u);
  // The loss fills the whole area of its column; a month of nothing keeps 8.
  const double area = drawn[1].height();
  EXPECT_GT(area, 100);
  // October took in as much as it spent, so its fill is 0. The minimum height keeps it visible as
  // a bar.
  EXPECT_DOUBLE_EQ(drawn[0].height(), MonthBars::kMinimumBar);
  // A fill of 5'000 is half the area, well above the minimum.
  EXPECT_DOUBLE_EQ(drawn[2].height(), area / 2);
  // Bars stand on one baseline, the current month's included, although its area is shorter at the
  // top.
  EXPECT_DOUBLE_EQ(drawn[1].bottom(), drawn[5].bottom());
  EXPECT_DOUBLE_EQ(drawn[1].width(), MonthBars::kBarWidth);
  // The current month's area sits under its pill: a quarter of that.
  EXPECT_LT(drawn[5].height(), area / 4);
  // Its fill of 2'500 would give a quarter of the full area. The space taken by the pill lowers
  // that, but by less than 30.
  EXPECT_GT(drawn[5].height(), area / 4 - 30);
}

// Covers the ends of the input: no months, a single one, and amounts whose difference does not fit
// in 64 bits.
TEST(MonthBars, FewOrExtremeMonthsStillDraw) {
  EXPECT_TRUE(MonthBars::columns({}).empty());
  MonthBars none({});
  none.resize(200, 100);
  EXPECT_TRUE(none.barRects().empty());
  // Without a current month there is no amount to write above a bar.
  EXPECT_EQ(none.pillText(), QString());

  // One month is the current one; below 2 minor units the scale is 1.
  const std::vector<Column> one = MonthBars::columns({month(3, 1, 0)});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(one[0].isCurrent);
  EXPECT_EQ(one[0].fill, 10'000);

  // Beyond 64 bits the amounts are held, never wrapped.
  const std::vector<Column> extreme =
      MonthBars::columns({month(1, kMin, kMax), month(2, kMax, kMin), month(3, 0, 0)});
  // kMin less kMax lies far below the range and stops at kMin; the next month goes the other way
  // and stops at kMax.
  EXPECT_EQ(extreme[0].left, eur(kMin));
  EXPECT_EQ(extreme[1].left, eur(kMax));
  EXPECT_EQ(extreme[0].fill, 10'000);
  // The magnitude of kMin is one greater than kMax. Measured against it, kMax falls just short of
  // full and is rounded down to 9'999.
  EXPECT_EQ(extreme[1].fill, 9'999);
  // The smallest overflow, one step past the top, is held as well.
  EXPECT_EQ(heldDifference(eur(kMax), eur(-1)), eur(kMax));
  MonthBars drawn({month(1, kMin, kMax), month(2, kMax, kMin)});
  drawn.resize(200, 120);
  QImage image(drawn.size(), QImage::Format_ARGB32_Premultiplied);
  // Paints the extreme bars into an image. No pixels are compared; the drawing has to get through
  // with these values.
  drawn.render(&image);
}

}  // namespace
}  // namespace left_this_month_piece_test
}  // namespace coffer
