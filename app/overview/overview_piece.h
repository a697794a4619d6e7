// The view of one panel piece: its kind routed to the view of that kind with
// the inputs the kind takes from the app model, the navigator and the
// panel's figures.
//
// Placed by the overview page: OverviewPiece(piece, store, navigator,
// figures) in the piece's grid cell, with setFigures for each new value of
// its OverviewFiguresTask, which the pieces of what is left this month, of
// the days until pay day, of spending against the usual, of the merchants,
// of the split, of the day heat map (whose click shows the ledger of that
// day) and the overdue reconciliation of the attention piece are handed.
// The pieces of the month's commitments, the largest accounts, the latest
// transactions, the net worth, the calendar and the alerts read the app
// model instead. An indicator piece is handed the figures' reading for its
// identifier.
#pragma once

#include <QWidget>

#include "core/reports/panel_figures.h"
#include "core/reports/panel_layout.h"

namespace coffer {

class CofferStore;
class Navigator;

class OverviewPiece : public QWidget {
  Q_OBJECT

 public:
  // `store` and `navigator` outlive the piece.
  OverviewPiece(PanelPiece piece, CofferStore& store, Navigator& navigator,
                OverviewPanelFigures figures = {}, QWidget* parent = nullptr);

  const PanelPiece& piece() const noexcept { return piece_; }
  const OverviewPanelFigures& figures() const noexcept { return figures_; }
  // The view of the piece's kind, filling the piece; null without one.
  QWidget* view() const noexcept { return view_; }

  // The figures the views of the kinds that show figures read.
  void setFigures(OverviewPanelFigures figures);

 private:
  PanelPiece piece_;
  OverviewPanelFigures figures_;
  QWidget* view_ = nullptr;
};

}  // namespace coffer
