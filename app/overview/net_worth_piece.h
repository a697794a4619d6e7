// The overview's net-worth piece: a clear piece card titled "Net worth,
// twelve months" around the reports' net-worth chart of the app model's
// trend (one point per month, oldest first), which takes the card's whole
// width and any height it offers. The app model's revision is the chart's
// replay key, so the chart draws itself in again after every reload, even
// one that leaves the points as they were. No link and no action of its
// own: pointing at the chart is the chart's.
//
// Placed by the piece routing for a piece of kind netWorthTrend.
#pragma once

#include "app/overview/piece_card.h"

namespace coffer {

class CofferStore;
class Navigator;
class NetWorthChart;

class NetWorthPiece : public PieceCard {
  Q_OBJECT

 public:
  // `store` and `navigator` outlive the piece.
  NetWorthPiece(CofferStore& store, Navigator& navigator, QWidget* parent = nullptr);

  NetWorthChart* chart() const noexcept { return chart_; }

 private:
  CofferStore& store_;
  NetWorthChart* chart_;
};

}  // namespace coffer
