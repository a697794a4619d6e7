/*
 * Checks two overview pieces that draw bars, one setting a month's category spending against its
 * usual and one listing the merchants with the largest totals, along with the share arithmetic
 * behind the bars. The pure functions are tested on hand-made figures, including the ends of the
 * 64-bit range. The widgets are then fed figures through OverviewPiece::setFigures, which takes
 * them from loading to failed or shown. In both pieces the bar lengths are ten-thousandths of a
 * widest amount, so a row's bar depends on the other rows too.
 */
#include "app/overview/against_usual_piece.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/navigation/navigator.h"
#include "app/overview/merchants_piece.h"
#include "app/overview/overview_piece.h"
#include "app/overview/piece_chrome.h"
#include "app/overview/usual_bar.h"
#include "app/tests/support/store_fixture.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace against_usual_piece_test {
namespace {

using Row = AgainstUsualPiece::Row;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The id is random unless given, so lines do not share a category by accident.
CategoryPace::Line line(const char* name, std::int64_t spent, Evidence<Money> usual,
                        Uuid id = Uuid::random()) {
  return {id, name, 0, eur(spent), std::move(usual)};
}

// The count of 5 is the same throughout, so only the usual amount itself varies between lines.
Evidence<Money> usual(std::int64_t minor) { return Evidence<Money>::enough({eur(minor), 5}); }

// The pace stops at 15 March 2026, the same day the widget test gives its store.
CategoryPace paceOf(std::vector<CategoryPace::Line> lines) {
  CategoryPace pace;
  pace.lines = std::move(lines);
  pace.month = {2026, 3};
  pace.day = 15;
  return pace;
}

std::vector<std::string> names(const std::vector<Row>& rows) {
  std::vector<std::string> found;
  for (const Row& row : rows) found.push_back(row.line.name);
  return found;
}

// The figures are marked as loaded in every case, so missing details mean a failure. The loading
// state is seen only before the first setFigures call.
OverviewPanelFigures figuresWith(std::optional<OverviewDetails> details) {
  OverviewPanelFigures figures;
  figures.isLoaded = true;
  figures.details = std::move(details);
  return figures;
}

// The other members get zero or empty values, so the pace and the merchants are all that differ
// between tests.
OverviewDetails detailsWith(CategoryPace pace, std::vector<MerchantSpend> merchants = {}) {
  return OverviewDetails{.pace = std::move(pace),
                         .untilPayday = {.available = eur(0),
                                         .committedOut = eur(0),
                                         .days = 1,
                                         .payday = std::nullopt,
                                         .perDay = std::nullopt,
                                         .unconvertible = {}},
                         .flow = {.income = eur(0), .expense = eur(0)},
                         .topMerchants = std::move(merchants),
                         .staleReconciliation = std::nullopt,
                         .unconvertible = {}};
}

// Lines without a usual above zero are dropped before the ranking, so they take none of the three
// places. The rest are ranked by the size of the gap in either direction, with ties left in their
// given order. A refund total of -25,000 against a usual of 10,000 is 35,000 away, ahead of gaps
// of 30,000 and 20,000.
TEST(AgainstUsualPiece, RowsAreTheThreeFurthestFromAUsualAboveZero) {
  EXPECT_TRUE(AgainstUsualPiece::rows(std::nullopt).empty());
  // Without a measured usual above zero a line never shows, whatever it spent.
  EXPECT_TRUE(AgainstUsualPiece::rows(paceOf({
                                          line("Few", 90'000, Evidence<Money>::notEnough({2, 3})),
                                          line("None", 90'000, Evidence<Money>::undefined()),
                                          line("Zero", 90'000, usual(0)),
                                          line("Below", 90'000, usual(-500)),
                                      }))
                  .empty());
  // Distances 5, 9, 9 and 2: the nines in the pace's order, then the five.
  const std::vector<Row> rows = AgainstUsualPiece::rows(paceOf({
      line("Five", 105, usual(100)),
      line("NineA", 91, usual(100)),
      line("Few", 1'000'000, Evidence<Money>::notEnough({1, 3})),
      line("NineB", 109, usual(100)),
      line("Two", 102, usual(100)),
  }));
  EXPECT_EQ(names(rows), (std::vector<std::string>{"NineA", "NineB", "Five"}));
  // Spending below zero still counts the full gap.
  EXPECT_EQ(names(AgainstUsualPiece::rows(paceOf({
                line("Over", 50'000, usual(30'000)),
                line("Refunds", -25'000, usual(10'000)),
                line("Under", 10'000, usual(40'000)),
            }))),
            (std::vector<std::string>{"Refunds", "Under", "Over"}));
}

TEST(AgainstUsualPiece, WidestAndDifferencesNeverOverflow) {
  // No rows gives 1 and not 0, so the result can still be divided by.
  EXPECT_EQ(AgainstUsualPiece::widest({}), 1);
  const std::vector<Row> rows = AgainstUsualPiece::rows(
      paceOf({line("A", 12'000, usual(8'000)), line("B", 3'000, usual(9'000))}));
  // Both the spent and the usual amounts count: the largest of 12,000, 8,000, 3,000 and 9,000.
  EXPECT_EQ(AgainstUsualPiece::widest(rows), 12'000);
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  // Spending the lowest value against the highest usual gives a true difference of about twice
  // what 64 bits can hold. The row's second member is the usual amount, already taken out of its
  // evidence.
  const Row huge{line("Huge", kMin, usual(kMax)), eur(kMax)};
  // The difference stops at the lowest value. Wrapping around would give 1, a tiny gap with the
  // wrong sign.
  EXPECT_EQ(AgainstUsualPiece::difference(huge), kMin);
  // Small is 4 away from its usual, so a gap that had wrapped to 1 would put it ahead of Huge.
  EXPECT_EQ(
      AgainstUsualPiece::rows(paceOf({huge.line, line("Small", 5, usual(1))})).front().line.name,
      "Huge");
}

TEST(UsualBar, SharesAreTruncatedTenThousandthsOfTheWidest) {
  struct Case {
    std::int64_t value;
    std::int64_t widest;
    std::int64_t share;
  };
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // The kMax cases matter because kMax times 10,000 does not fit in 64 bits, so a plain
  // multiplication would overflow before the division.
  const Case cases[] = {
      {12'000, 12'000, 10'000}, {8'000, 12'000, 6'666}, {3'000, 12'000, 2'500},
      {9'000, 12'000, 7'500},   {-50, 12'000, 0},       {1, 20'000, 0},
      {30'000, 90'000, 3'333},  {1, 1, 10'000},         {5, 0, 0},
      {kMax, 2, 10'000},        {kMax, kMax, 10'000},   {40, 20, 10'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " of " << c.widest);
    EXPECT_EQ(UsualBar::tenThousandths(c.value, c.widest), c.share);
  }
}

TEST(AgainstUsualPiece, LoadsFailsAndShowsRowsThatOpenTheCategorysMonth) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  testing::StoreSpace space({2026, 3, 15});
  const Uuid food = Uuid::random();
  const Uuid gone = Uuid::random();
  // Only food is named in the store, and its line below carries a different name, so the test can
  // tell which source was used.
  space.store.categoriesArea().setCategoryNames({{food, "Groceries"}});
  Navigator navigator;
  OverviewPiece routed(PanelPiece(Uuid::random(), PanelPieceKind::againstUsual, 1, 1), space.store,
                       navigator);
  auto* piece = qobject_cast<AgainstUsualPiece*>(routed.view());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->titleLabel()->text(), QStringLiteral("This month against the usual"));
  // No figures have been handed over yet, which is a different state from figures that arrive
  // without details.
  EXPECT_EQ(piece->state(), PieceState::loading);
  EXPECT_NE(piece->spinner(), nullptr);
  EXPECT_EQ(piece->linkButton(), nullptr);

  routed.setFigures(figuresWith(std::nullopt));
  EXPECT_EQ(piece->state(), PieceState::failed);
  EXPECT_EQ(piece->failedLabel()->text(), QStringLiteral("Could not be worked out"));

  // Every usual withheld: the caption alone.
  routed.setFigures(
      figuresWith(detailsWith(paceOf({line("Few", 100, Evidence<Money>::notEnough({1, 3}))}))));
  // Having no usable usual is a normal result, so the piece shows no rows but does not report a
  // failure.
  EXPECT_EQ(piece->state(), PieceState::shown);
  EXPECT_TRUE(piece->rowButtons().empty());
  EXPECT_EQ(piece->caption()->text(),
            QString::fromUtf8("The three furthest away · the line: the usual"));

  routed.setFigures(figuresWith(detailsWith(paceOf({
      line("Food (old name)", 50'000, usual(30'000), food),
      line("Hobbies", 10'000, usual(40'000), gone),
  }))));
  ASSERT_EQ(piece->rowButtons().size(), 2u);
  // The furthest first; the app model's name, else the line's own.
  const auto amountOf = [&](std::size_t row) {
    return piece->rowButtons()[row]->findChild<kit::AmountText*>();
  };
  EXPECT_TRUE(piece->rowButtons()[0]->accessibleName().startsWith(QStringLiteral("Hobbies, ")));
  EXPECT_TRUE(piece->rowButtons()[1]->accessibleName().startsWith(QStringLiteral("Groceries, ")));
  // The amount is spent minus usual with its sign: 10,000 - 40,000 here, and 50,000 - 30,000 in
  // the next row. Only spending above the usual is marked as a problem.
  EXPECT_EQ(amountOf(0)->money(), eur(-30'000));
  EXPECT_FALSE(amountOf(0)->isProblem());
  EXPECT_EQ(amountOf(1)->money(), eur(20'000));
  EXPECT_TRUE(amountOf(1)->isProblem());
  // One scale: the widest is 50,000.
  auto* bar = piece->rowButtons()[0]->findChild<UsualBar*>();
  ASSERT_NE(bar, nullptr);
  // The fill is the spending, 10,000 of 50,000, and the mark is the usual, 40,000 of 50,000. The
  // 50,000 comes from the other row, since all rows share the scale.
  EXPECT_EQ(bar->fillShare(), 2'000);
  EXPECT_EQ(bar->markShare(), 8'000);

  piece->rowButtons()[1]->click();
  EXPECT_EQ(navigator.destination(), Destination::transactions);
  ASSERT_TRUE(navigator.pendingFilter());
  EXPECT_EQ(*navigator.pendingFilter(), AgainstUsualPiece::filterFor(food, {2026, 3, 15}));
  // Dates and category are also checked against literal values, since the comparison with
  // filterFor would pass even if that function were wrong. The window ends on the store's day, not
  // at the end of the month.
  EXPECT_EQ(navigator.pendingFilter()->dates,
            DateWindow::between(CalendarDate{2026, 3, 1}, CalendarDate{2026, 3, 15}));
  EXPECT_EQ(navigator.pendingFilter()->categoryIDs, std::set<Uuid>{food});
}

// The scale is the largest total but at least 1, so an empty list and a lone negative total both
// give 1.
TEST(MerchantsPiece, BarsScaleToTheLargestTotalAndTheLinkOpensPayees) {
  struct Case {
    std::vector<std::int64_t> totals;
    std::int64_t widest;
  };
  const Case cases[] = {{{}, 1}, {{1}, 1}, {{90'000, 45'000, 30'000}, 90'000}, {{-5}, 1}};
  for (const Case& c : cases) {
    std::vector<MerchantSpend> merchants;
    for (std::int64_t total : c.totals) merchants.push_back({std::nullopt, "M", eur(total), 1});
    EXPECT_EQ(MerchantsPiece::widest(merchants), c.widest);
  }

  const testing::InterfaceScope english("en_US", AppLanguage::english);
  testing::StoreSpace space;
  Navigator navigator;
  OverviewPiece routed(PanelPiece(Uuid::random(), PanelPieceKind::merchants, 1, 1), space.store,
                       navigator);
  auto* piece = qobject_cast<MerchantsPiece*>(routed.view());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->titleLabel()->text(), QStringLiteral("Where most of it went"));
  EXPECT_EQ(piece->state(), PieceState::loading);
  // The link is created with the shown content, so it is null until details arrive.
  EXPECT_EQ(piece->payeesLink(), nullptr);
  routed.setFigures(figuresWith(std::nullopt));
  EXPECT_EQ(piece->state(), PieceState::failed);

  // No merchants: the link alone.
  routed.setFigures(figuresWith(detailsWith(paceOf({}))));
  // An empty merchant list still counts as shown; only missing details make the piece fail.
  EXPECT_EQ(piece->state(), PieceState::shown);
  EXPECT_TRUE(piece->rows().empty());
  ASSERT_NE(piece->payeesLink(), nullptr);

  routed.setFigures(figuresWith(detailsWith(paceOf({}), {{Uuid::random(), "Market", eur(90'000), 4},
                                                         {Uuid::random(), "Bakery", eur(45'000), 9},
                                                         {std::nullopt, "Fuel", eur(30'000), 2}})));
  ASSERT_EQ(piece->bars().size(), 3u);
  std::vector<std::int64_t> shares;
  for (UsualBar* bar : piece->bars()) {
    // Merchants have no usual to compare with, so their bars carry no mark.
    EXPECT_FALSE(bar->markShare());
    shares.push_back(bar->fillShare());
  }
  // Shares of the 90,000 total: 45,000 is half, and 30,000 comes to 3,333.3, which is cut to
  // 3,333.
  EXPECT_EQ(shares, (std::vector<std::int64_t>{10'000, 5'000, 3'333}));
  // The accessible name joins the merchant and the formatted total, 45,000 cents here, and leaves
  // out the number of payments.
  EXPECT_EQ(piece->rows()[1]->accessibleName(), QString::fromUtf8("Bakery, €450.00"));
  EXPECT_EQ(piece->payeesLink()->titleLabel()->text(), QStringLiteral("Open Payees"));
  piece->payeesLink()->click();
  EXPECT_EQ(navigator.destination(), Destination::payees);
}

}  // namespace
}  // namespace against_usual_piece_test
}  // namespace coffer
