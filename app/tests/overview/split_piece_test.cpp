/*
 * Checks how a category pace turns into shares, bar segments and named rows. The first tests feed
 * hand-made amounts to SplitFigures, whose basis points size the segments of SplitBar. The last
 * one builds the piece through OverviewPiece and pushes figures into it step by step, so later
 * checks start from the state earlier ones left. Row names come from the store, which the test
 * changes while the piece is alive.
 */
#include "app/overview/split_piece.h"

#include <gtest/gtest.h>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/theme.h"
#include "app/navigation/navigator.h"
#include "app/overview/overview_piece.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace split_piece_test {
namespace {

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

CategoryPace paceOf(const std::vector<std::int64_t>& spent, std::vector<Uuid> ids = {}) {
  CategoryPace pace;
  for (std::size_t i = 0; i < spent.size(); ++i) {
    const Uuid id = i < ids.size() ? ids[i] : Uuid::random();
    pace.lines.push_back({id, "Line " + std::to_string(i + 1), static_cast<std::int64_t>(i),
                          eur(spent[i]), Evidence<Money>::undefined()});
  }
  return pace;
}

std::vector<std::int64_t> shares(const SplitFigures& figures) {
  std::vector<std::int64_t> found;
  for (const SplitFigures::Part& part : figures.top) found.push_back(part.share);
  return found;
}

TEST(SplitFigures, TheTopFourAndTheRestInTruncatedBasisPoints) {
  const SplitFigures none = SplitFigures::of(std::nullopt);
  EXPECT_TRUE(none.top.empty());
  EXPECT_EQ(none.rest, eur(0));

  // Four or fewer: no rest; shares truncated, so they may not add up.
  const SplitFigures three = SplitFigures::of(paceOf({3'712, 3'333, 2'955}));
  EXPECT_EQ(shares(three), (std::vector<std::int64_t>{3'712, 3'333, 2'955}));
  EXPECT_EQ(three.rest.minorUnits, 0);
  const SplitFigures thirds = SplitFigures::of(paceOf({1, 1, 1}));
  // 10'000 / 3 is cut to 3'333, so the three sum to 9'999.
  EXPECT_EQ(shares(thirds), (std::vector<std::int64_t>{3'333, 3'333, 3'333}));

  // The fifth and later lines are the rest; a negative line has share 0.
  const SplitFigures six = SplitFigures::of(paceOf({5'000, 2'000, 1'000, -500, 1'500, 1'000}));
  // The top four go by position, not size: -500 stays among them and 1'500 falls into the rest.
  // The negative line still lowers the total to 10'000; over 10'500 the first share would be
  // 4'761.
  EXPECT_EQ(shares(six), (std::vector<std::int64_t>{5'000, 2'000, 1'000, 0}));
  EXPECT_EQ(six.rest, eur(2'500));
  EXPECT_EQ(six.restShare, 2'500);

  // A zero total gives a full share instead of dividing by zero, and a part far above its total is
  // capped at 10'000 without overflowing.
  EXPECT_EQ(SplitFigures::share(5, 0), 10'000);
  EXPECT_EQ(SplitFigures::share(std::numeric_limits<std::int64_t>::max(), 3), 10'000);
  EXPECT_EQ(SplitFigures::percentText(3'712), QStringLiteral("37%"));
  EXPECT_EQ(SplitFigures::percentText(0), QStringLiteral("0%"));
}

TEST(SplitBar, SegmentsAreAtLeastFourPointsAndTheRestFillsWhatIsLeft) {
  const SplitBar withRest(SplitFigures::of(paceOf({5'000, 2'000, 1'000, 0, 2'000})));
  const auto parts = withRest.segments(200);
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_DOUBLE_EQ(parts[0].second, 100);
  // Half of 200 points is 100 and the next segment starts at 102, so a gap of 2 parts them. The
  // gaps and the widened zero segment are paid for by the rest, which must still end at 200.
  EXPECT_DOUBLE_EQ(parts[1].first, 102);
  EXPECT_DOUBLE_EQ(parts[3].second, SplitBar::kSmallest);
  EXPECT_DOUBLE_EQ(parts[4].first + parts[4].second, 200);
  const SplitBar noRest(SplitFigures::of(paceOf({10, 10})));
  EXPECT_EQ(noRest.segments(200).size(), 2u);

  // Colours follow the position, not the category.
  kit::ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::light});
  const kit::KitAppearance look = kit::appearanceFor(&withRest);
  EXPECT_EQ(splitColor(0, look), kit::paletteColor(0, look));
  EXPECT_EQ(splitColor(1, look), kit::paletteColor(3, look));
  EXPECT_EQ(splitColor(2, look), kit::paletteColor(5, look));
  EXPECT_EQ(splitColor(3, look), kit::tokenColor(kit::ColorToken::inkTertiary, look));
}

TEST(SplitPiece, LoadsFailsAndShowsRowsUnderTheStoresNames) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  testing::StoreSpace space;
  const Uuid renamed = Uuid::random();
  space.store.categoriesArea().setCategoryNames({{renamed, "Groceries"}});
  Navigator navigator;
  OverviewPiece routed(PanelPiece(Uuid::random(), PanelPieceKind::split, 1, 1), space.store,
                       navigator);
  auto* piece = qobject_cast<SplitPiece*>(routed.view());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->titleLabel()->text(), QStringLiteral("How it splits"));
  EXPECT_EQ(piece->state(), PieceState::loading);
  EXPECT_NE(piece->spinner(), nullptr);

  OverviewPanelFigures figures;
  figures.isLoaded = true;
  routed.setFigures(figures);
  // Loaded figures without details count as a failure; with no figures yet, the piece was still
  // loading.
  EXPECT_EQ(piece->state(), PieceState::failed);

  figures.details = OverviewDetails{.pace = paceOf({}),
                                    .untilPayday = {.available = eur(0),
                                                    .committedOut = eur(0),
                                                    .days = 1,
                                                    .payday = std::nullopt,
                                                    .perDay = std::nullopt,
                                                    .unconvertible = {}},
                                    .flow = {.income = eur(0), .expense = eur(0)},
                                    .topMerchants = {},
                                    .staleReconciliation = std::nullopt,
                                    .unconvertible = {}};
  routed.setFigures(figures);
  EXPECT_EQ(piece->state(), PieceState::shown);
  ASSERT_NE(piece->bar(), nullptr);
  // An empty pace is a valid result, so the bar is there with no rows.
  EXPECT_TRUE(piece->rows().empty());

  // The total is 10'000, so 6'000 reads 60%. Just the first line has an id the store can name; the
  // second falls back to its own line name.
  figures.details->pace = paceOf({6'000, 2'000, 1'000, 500, 500}, {renamed});
  routed.setFigures(figures);
  ASSERT_EQ(piece->rows().size(), 5u);
  EXPECT_EQ(piece->rows()[0]->accessibleName(), QStringLiteral("Groceries, 60%"));
  EXPECT_EQ(piece->rows()[1]->accessibleName(), QStringLiteral("Line 2, 20%"));
  EXPECT_EQ(piece->rows()[4]->accessibleName(), QStringLiteral("The rest, 5%"));
  EXPECT_EQ(piece->rows()[4]->findChild<kit::AmountText*>()->money(), eur(500));

  // A rename in the app model reaches the row.
  space.store.categoriesArea().setCategoryNames({{renamed, "Food"}});
  // The change arrives through the event loop, and the row is fetched anew on each turn in case it
  // was rebuilt.
  ASSERT_TRUE(testing::spinUntil(
      [&] { return piece->rows()[0]->accessibleName() == QStringLiteral("Food, 60%"); }));

  // Four lines: no rest row.
  figures.details->pace = paceOf({1, 1, 1, 1});
  routed.setFigures(figures);
  EXPECT_EQ(piece->rows().size(), 4u);
}

}  // namespace
}  // namespace split_piece_test
}  // namespace coffer
