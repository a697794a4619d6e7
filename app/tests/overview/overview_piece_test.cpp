/*
 * Checks which widget OverviewPiece builds for each kind of piece, and that the widget fills it.
 * The net worth trend and the recent movements have views of their own; the remaining kinds share
 * PieceCard.
 */
#include "app/overview/overview_piece.h"

#include <gtest/gtest.h>

#include <QLayout>

#include "app/navigation/navigator.h"
#include "app/overview/net_worth_piece.h"
#include "app/overview/piece_card.h"
#include "app/overview/recent_movements_piece.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"

namespace coffer {
namespace overview_piece_test {
namespace {

TEST(OverviewPiece, RoutesEachKindToItsView) {
  publishLanguage(AppLanguage::english);
  testing::StoreSpace space;
  Navigator navigator;
  OverviewPanelFigures figures;
  figures.isLoaded = true;
  // Walking the full list of kinds means that a new one is expected to be a PieceCard until it
  // gets a branch here.
  for (PanelPieceKind kind : panelPieceKindAllCases) {
    OverviewPiece piece(PanelPiece(Uuid::random(), kind, 2, 2), space.store, navigator, figures);
    EXPECT_EQ(piece.figures(), figures);
    if (kind == PanelPieceKind::netWorthTrend) {
      auto* netWorth = qobject_cast<NetWorthPiece*>(piece.view());
      ASSERT_TRUE(netWorth);
      EXPECT_EQ(netWorth->parentWidget(), &piece);
      continue;
    }
    if (kind != PanelPieceKind::recentMovements) {
      auto* card = qobject_cast<PieceCard*>(piece.view());
      ASSERT_TRUE(card) << toText(kind);
      EXPECT_EQ(card->parentWidget(), &piece);
      continue;
    }
    auto* recent = qobject_cast<RecentMovementsPiece*>(piece.view());
    ASSERT_TRUE(recent);
    EXPECT_EQ(recent->parentWidget(), &piece);
    EXPECT_EQ(&recent->store(), &space.store);
    // The frame's link reaches the window's navigator.
    navigator.setDestination(Destination::dashboard);
    recent->seeAll();
    EXPECT_EQ(navigator.destination(), Destination::transactions);
  }
}

TEST(OverviewPiece, TheViewFillsThePiece) {
  testing::StoreSpace space;
  Navigator navigator;
  OverviewPiece piece(PanelPiece(Uuid::random(), PanelPieceKind::recentMovements, 2, 2),
                      space.store, navigator);
  piece.resize(492, 560);
  // The piece is not shown, so its layout has to be run by hand before the view's geometry follows
  // the resize.
  piece.layout()->activate();
  ASSERT_TRUE(piece.view());
  EXPECT_EQ(piece.view()->geometry(), piece.rect());
}

}  // namespace
}  // namespace overview_piece_test
}  // namespace coffer
