#include "app/overview/overview_piece.h"

#include <QVBoxLayout>
#include <utility>

#include "app/overview/net_worth_piece.h"
#include "app/overview/recent_movements_piece.h"

namespace coffer {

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
    // The other kinds' pieces come later; until then they have no view.
    case PanelPieceKind::leftThisMonth:
    case PanelPieceKind::untilPayday:
    case PanelPieceKind::charges:
    case PanelPieceKind::accounts:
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

void OverviewPiece::setFigures(OverviewPanelFigures figures) { figures_ = std::move(figures); }

}  // namespace coffer
