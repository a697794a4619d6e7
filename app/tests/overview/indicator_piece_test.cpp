/*
 * Tests the overview card that shows one figure chosen by the user. Its title comes from the
 * indicator and the store's category names; its body comes from a reading found under the piece's
 * own id, and goes from loading to failed or shown. A reading may carry an earlier amount, from
 * which the card makes a percentage pill and a line with that amount. Some tests route figures
 * through the overview as a panel would, while others build the card directly with a reading.
 */
#include "app/overview/indicator_piece.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/overview_piece.h"
#include "app/overview/piece_chrome.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace indicator_piece_test {
namespace {

using Figure = PanelIndicator::Figure;
using Period = PanelIndicator::Period;
using Comparison = PanelIndicator::Comparison;
using State = IndicatorPiece::State;

// Amounts are in minor units: 40'000 is €400.00.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The amount is drawn in several pieces of text. Joining them lets a test search the whole of it.
QString drawn(const kit::AmountText* amount) {
  QString text;
  for (const auto& piece : amount->pieces()) text += piece.text;
  return text;
}

// Makes a new random id on each call, so a test that needs to supply a reading must keep the piece
// and use its id as the key.
PanelPiece indicatorPiece(std::optional<PanelIndicator> indicator) {
  return PanelPiece(Uuid::random(), PanelPieceKind::indicator, 1, 1, indicator);
}

// Figure and period are worded in the interface language, while a category's name appears as the
// user wrote it: Groceries stays Groceries in the Spanish title.
TEST(IndicatorTitle, NamesTheSubjectAndThePeriodInLowerCase) {
  testing::StoreSpace space;
  const Category food = testing::makeCategory("Groceries");
  space.space.write([&](Connection& db) { testing::seedCategory(db, food); });
  testing::waitFor(space.store.reload());
  // Without this name the title would read as that of a removed category, so the test stops here
  // if the reload did not bring it in.
  ASSERT_TRUE(space.store.categoryName(food.id));

  struct Case {
    AppLanguage language;
    PanelIndicator indicator;
    const char* title;
  };
  const Case cases[] = {
      {AppLanguage::english,
       {Figure::spending, food.id, Period::thisMonth, Comparison::usual},
       "Groceries, this month"},
      {AppLanguage::english,
       {Figure::income, std::nullopt, Period::thisYear, Comparison::none},
       "Income, this year"},
      {AppLanguage::english,
       {Figure::left, std::nullopt, Period::lastMonth, Comparison::none},
       "What is left, last month"},
      // A category deleted since is not everything: it is not titled as the
      // figure alone.
      {AppLanguage::english,
       {Figure::spending, Uuid::random(), Period::lastMonth, Comparison::lastPeriod},
       "Removed category, last month"},
      {AppLanguage::spanish,
       {Figure::spending, std::nullopt, Period::thisYear, Comparison::none},
       "Gastos, este año"},
      {AppLanguage::spanish,
       {Figure::spending, food.id, Period::lastMonth, Comparison::none},
       "Groceries, el mes pasado"},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so each title is made in its own case's language.
    const testing::InterfaceScope scope("en_US", c.language);
    EXPECT_EQ(indicatorTitle(c.indicator, space.store), QString::fromUtf8(c.title));
  }
}

// Takes a single card through its states by setting new figures on it, reading the parts afresh
// after each change because they come and go with the state.
TEST(IndicatorPiece, GoesFromLoadingToTheFigureOrToTheCouldNotText) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  testing::StoreSpace space;
  Navigator navigator;
  const PanelIndicator spending{Figure::spending, std::nullopt, Period::thisMonth,
                                Comparison::usual};
  // Kept for its id, under which the readings further down are filed.
  const PanelPiece placed = indicatorPiece(spending);
  OverviewPiece routed(placed, space.store, navigator);
  auto* piece = qobject_cast<IndicatorPiece*>(routed.view());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->tone(), kit::GlassTone::clear);
  // The card has no title or link from the shared frame; it shows a title of its own, checked
  // below.
  EXPECT_EQ(piece->titleLabel(), nullptr);
  EXPECT_EQ(piece->linkButton(), nullptr);
  EXPECT_EQ(piece->title()->text(), QStringLiteral("Spending, this month"));
  // The title is there from the start, since it needs the indicator and not the reading.
  EXPECT_EQ(piece->state(), State::loading);
  EXPECT_NE(piece->spinner(), nullptr);
  EXPECT_EQ(piece->failedLabel(), nullptr);

  // Loaded without this piece's reading (another piece's is there).
  OverviewPanelFigures figures;
  figures.isLoaded = true;
  // Filed under another id. The card must report a failure and neither borrow this reading nor go
  // on waiting.
  figures.indicators.insert_or_assign(Uuid::random(), IndicatorReading{eur(100), std::nullopt});
  routed.setFigures(figures);
  EXPECT_EQ(piece->state(), State::failed);
  EXPECT_EQ(piece->spinner(), nullptr);
  ASSERT_NE(piece->failedLabel(), nullptr);
  EXPECT_EQ(piece->failedLabel()->text(), QStringLiteral("This figure could not be worked out."));

  // Its own reading without a comparison: the value alone.
  figures.indicators.insert_or_assign(placed.id, IndicatorReading{eur(42'050), std::nullopt});
  routed.setFigures(figures);
  EXPECT_EQ(piece->state(), State::shown);
  ASSERT_NE(piece->value(), nullptr);
  EXPECT_EQ(piece->value()->money(), eur(42'050));
  EXPECT_EQ(piece->value()->amountSize(), kit::AmountText::Size::hero);
  // With nothing to compare against, the parts for the comparison are not made at all, so the
  // accessors give null.
  EXPECT_EQ(piece->difference(), nullptr);
  EXPECT_EQ(piece->beforeLabel(), nullptr);

  // Against the usual: the pill and the amount before.
  figures.indicators.insert_or_assign(placed.id, IndicatorReading{eur(60'000), eur(40'000)});
  routed.setFigures(figures);
  ASSERT_NE(piece->difference(), nullptr);
  // From 40'000 to 60'000 is a rise of 20'000, half of the earlier amount. More spending is bad
  // news, hence the negative colour.
  EXPECT_EQ(piece->difference()->look().text, QStringLiteral("+50% over the usual"));
  EXPECT_EQ(piece->difference()->look().color, kit::ColorToken::negative);
  ASSERT_NE(piece->beforeLabel(), nullptr);
  EXPECT_EQ(piece->beforeLabel()->text(), QString::fromUtf8("Before: €400.00"));

  // Against zero: the amount before only.
  figures.indicators.insert_or_assign(placed.id, IndicatorReading{eur(60'000), eur(0)});
  routed.setFigures(figures);
  // A percentage of zero does not exist, so there is no pill, but zero is still a known amount and
  // is shown.
  EXPECT_EQ(piece->difference(), nullptr);
  ASSERT_NE(piece->beforeLabel(), nullptr);
  EXPECT_EQ(piece->beforeLabel()->text(), QString::fromUtf8("Before: €0.00"));
}

// Uses the same rise throughout, from 4'000 to 5'000 or 25%, so that differences in wording and
// colour can come only from the indicator.
TEST(IndicatorPiece, ARiseIsWorseOnlyForSpending) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  testing::StoreSpace space;
  struct Case {
    Figure figure;
    Comparison comparison;
    const char* text;
    kit::ColorToken color;
  };
  // The comparison picks the words and the figure picks the colour. The last row has no comparison
  // chosen but still gets a pill, because its reading carries an earlier amount; it takes the
  // wording used for anything but the usual.
  const Case cases[] = {
      {Figure::spending, Comparison::usual, "+25% over the usual", kit::ColorToken::negative},
      {Figure::spending, Comparison::lastPeriod, "+25% against before", kit::ColorToken::negative},
      {Figure::income, Comparison::lastPeriod, "+25% against before", kit::ColorToken::positive},
      {Figure::left, Comparison::none, "+25% against before", kit::ColorToken::positive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    IndicatorPiece piece(
        indicatorPiece(PanelIndicator{c.figure, std::nullopt, Period::thisMonth, c.comparison}),
        space.store, IndicatorReading{eur(5'000), eur(4'000)}, true);
    ASSERT_NE(piece.difference(), nullptr);
    EXPECT_EQ(piece.difference()->look().text, QString::fromUtf8(c.text));
    EXPECT_EQ(piece.difference()->look().color, c.color);
  }

  // Without an indicator there is nothing to compare by: the value alone.
  IndicatorPiece bare(indicatorPiece(std::nullopt), space.store,
                      IndicatorReading{eur(5'000), eur(4'000)}, true);
  EXPECT_EQ(bare.title()->text(), QStringLiteral("Your own figure"));
  EXPECT_EQ(bare.difference(), nullptr);
  EXPECT_EQ(bare.beforeLabel(), nullptr);
}

// The card is placed in a window because the flag for hiding amounts is set on the window and
// reaches the figures inside it.
TEST(IndicatorPiece, HiddenAmountsHideTheValueAndTheAmountBefore) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  testing::StoreSpace space;
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* piece =
      new IndicatorPiece(indicatorPiece(PanelIndicator{Figure::spending, std::nullopt,
                                                       Period::thisMonth, Comparison::usual}),
                         space.store, IndicatorReading{eur(5'000), eur(4'000)}, true);
  column->addWidget(piece);
  window.resize(272, 272);
  window.show();
  // Setting the flag is followed by a refresh, which makes the figures already on screen take it
  // up.
  kit::setHidesAmounts(&window, true);
  kit::refreshAmountFigures(&window);
  // The figure made anew follows the window's flag once it is shown there.
  ASSERT_TRUE(testing::spinUntil([&] {
    return piece->beforeLabel() && piece->beforeLabel()->text().contains(u'•') &&
           drawn(piece->value()).contains(u'•');
  }));
  // The digits of €40.00 must be gone, and below those of €50.00, so bullets added next to a
  // readable amount would not pass.
  EXPECT_FALSE(piece->beforeLabel()->text().contains(QStringLiteral("40")));
  EXPECT_FALSE(drawn(piece->value()).contains(QStringLiteral("50")));
  // The percentage stays visible.
  ASSERT_NE(piece->difference(), nullptr);
  // A ratio gives away neither amount, so it is left as it was.
  EXPECT_EQ(piece->difference()->look().text, QStringLiteral("+25% over the usual"));
}

// The card must listen to the store: nobody sets new figures on it between the two titles.
TEST(IndicatorPiece, TheTitleFollowsARenamedCategory) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  testing::StoreSpace space;
  Category food = testing::makeCategory("Groceries");
  space.space.write([&](Connection& db) { testing::seedCategory(db, food); });
  testing::waitFor(space.store.reload());
  // No reading and not loaded: a renamed category has to reach the title even while the figure is
  // still awaited.
  IndicatorPiece piece(
      indicatorPiece(PanelIndicator{Figure::spending, food.id, Period::thisYear, Comparison::none}),
      space.store, std::nullopt, false);
  EXPECT_EQ(piece.title()->text(), QStringLiteral("Groceries, this year"));
  // Changes a copy of the names and hands back the whole map, which leaves the other names in
  // place. The database is not touched.
  CofferStore::NameMap renamed = space.store.categoryNames();
  renamed[food.id] = "Food";
  space.store.categoriesArea().setCategoryNames(renamed);
  // Waits for the title instead of reading it at once, so the update may arrive through the event
  // loop.
  ASSERT_TRUE(testing::spinUntil(
      [&] { return piece.title()->text() == QStringLiteral("Food, this year"); }));
}

}  // namespace
}  // namespace indicator_piece_test
}  // namespace coffer
