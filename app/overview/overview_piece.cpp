#include "app/overview/overview_piece.h"

#include <QVBoxLayout>
#include <utility>

#include "app/model/coffer_store.h"
#include "app/overview/accounts_piece.h"
#include "app/overview/charges_piece.h"
#include "app/overview/left_this_month_piece.h"
#include "app/overview/net_worth_piece.h"
#include "app/overview/recent_movements_piece.h"
#include "app/overview/until_payday_piece.h"

namespace coffer {

namespace {

std::optional<UntilPayday> untilPaydayOf(const OverviewPanelFigures& figures) {
  if (!figures.details) return std::nullopt;
  return figures.details->untilPayday;
}

}  // namespace

OverviewPiece::OverviewPiece(PanelPiece piece, CofferStore& store, Navigator& navigator,
                             OverviewPanelFigures figures, QWidget* parent)
    : QWidget(parent), piece_(std::move(piece)), figures_(std::move(figures)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  switch (piece_.kind) {
    case PanelPieceKind::recentMovements:
      view_ = new RecentMovementsPiece(store, navigator);
      break;
    case PanelPieceKind::netWorthTrend:
      view_ = new NetWorthPiece(store, navigator);
      break;
    case PanelPieceKind::leftThisMonth:
      view_ = new LeftThisMonthPiece(LeftThisMonthPiece::Figures::of(figures_));
      break;
    case PanelPieceKind::untilPayday:
      view_ = new UntilPaydayPiece(untilPaydayOf(figures_), figures_.isLoaded, store.today(),
                                   navigator);
      break;
    case PanelPieceKind::charges:
      view_ = new ChargesPiece(store, navigator);
      break;
    case PanelPieceKind::accounts:
      view_ = new AccountsPiece(store, navigator);
      break;
    // The other kinds' pieces come later; until then they have no view.
    case PanelPieceKind::againstUsual:
    case PanelPieceKind::attention:
    case PanelPieceKind::merchants:
    case PanelPieceKind::dailyHeatmap:
    case PanelPieceKind::split:
    case PanelPieceKind::calendar:
    case PanelPieceKind::indicator:
      break;
  }
  if (view_) layout->addWidget(view_);
}

void OverviewPiece::setFigures(OverviewPanelFigures figures) {
  figures_ = std::move(figures);
  if (auto* left = qobject_cast<LeftThisMonthPiece*>(view_)) {
    left->setFigures(LeftThisMonthPiece::Figures::of(figures_));
  } else if (auto* payday = qobject_cast<UntilPaydayPiece*>(view_)) {
    payday->setFigures(untilPaydayOf(figures_), figures_.isLoaded);
  }
}

}  // namespace coffer
