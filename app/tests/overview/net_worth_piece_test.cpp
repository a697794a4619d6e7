#include "app/overview/net_worth_piece.h"

#include <gtest/gtest.h>

#include <QCategoryAxis>

#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/navigation/navigator.h"
#include "app/overview/overview_piece.h"
#include "app/reports/chart_draw_in.h"
#include "app/reports/net_worth_chart.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace net_worth_piece_test {
namespace {

using coffer::testing::waitFor;

TEST(NetWorthPiece, ShowsTheTrendAndDrawsItInAgainAfterEveryReload) {
  const coffer::testing::InterfaceScope english("en_US", AppLanguage::english);
  kit::ThemeController theme;
  theme.setChoice({.appearance = AppAppearance::light});
  coffer::testing::StoreSpace space;
  waitFor(space.store.reload());
  Navigator navigator;
  OverviewPiece routed(PanelPiece(Uuid::random(), PanelPieceKind::netWorthTrend, 2, 2), space.store,
                       navigator);
  auto* piece = qobject_cast<NetWorthPiece*>(routed.view());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->titleLabel()->text(), QStringLiteral("Net worth, twelve months"));
  EXPECT_EQ(piece->linkButton(), nullptr);
  EXPECT_EQ(piece->tone(), kit::GlassTone::clear);
  NetWorthChart* chart = piece->chart();
  // Twelve months ending with the current one, oldest first.
  ASSERT_EQ(chart->points(), space.store.accountsArea().netWorthTrend());
  ASSERT_EQ(chart->points().size(), 12u);
  EXPECT_EQ(chart->points().back().month, (YearMonth{2026, 3}));
  EXPECT_EQ(chart->replayOn(), QVariant::fromValue(space.store.sessionArea().revision()));
  // Nothing held yet: the chart says so in place of a flat line on made-up axes.
  EXPECT_TRUE(chart->isEmpty());
  EXPECT_FALSE(chart->valueAxis()->isVisible());
  EXPECT_EQ(chart->emptyLabel()->text(), QStringLiteral("No balances to show yet."));

  space.space.write([](Connection& db) {
    testing::seedAccount(db,
                         testing::makeAccount("Everyday", "EUR", AccountType::checking, 250'000));
  });
  waitFor(space.store.reload());
  ASSERT_EQ(chart->points(), space.store.accountsArea().netWorthTrend());
  EXPECT_FALSE(chart->isEmpty());
  EXPECT_TRUE(chart->valueAxis()->isVisible());

  routed.resize(492, 420);
  routed.show();
  ASSERT_TRUE(testing::spinUntil([&] { return chart->drawIn()->frame().progress == 1; }));
  // The chart takes the height the card offers beyond its own.
  EXPECT_GT(chart->height(), 200);
  chart->setSelectedMonth(QStringLiteral("2026-02"));

  // A reload that changes no point still raises the revision: the chart
  // draws itself in again and lets go of its month.
  const std::vector<NetWorthPoint> before = chart->points();
  waitFor(space.store.reload());
  EXPECT_EQ(chart->points(), before);
  EXPECT_EQ(chart->replayOn(), QVariant::fromValue(space.store.sessionArea().revision()));
  EXPECT_EQ(chart->selectedMonth(), std::nullopt);
  EXPECT_LT(chart->drawIn()->frame().progress, 1);
  EXPECT_TRUE(testing::spinUntil([&] { return chart->drawIn()->frame().progress == 1; }));
}

}  // namespace
}  // namespace net_worth_piece_test
}  // namespace coffer
