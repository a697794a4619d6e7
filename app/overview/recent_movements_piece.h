// The frame of the overview's latest-transactions piece: a clear piece card
// titled "Latest transactions" whose "See all" link opens the ledger on
// every transaction of every account, whatever filter the ledger had. The
// table of transactions is the content the frame is given; the frame draws
// nothing of its own under the title row.
//
// Placed by the piece routing: RecentMovementsPiece(store, navigator,
// content) for a piece of kind recentMovements, content null until there is
// one (setContent takes it later).
#pragma once

#include <QWidget>

#include "app/overview/piece_card.h"

class QVBoxLayout;

namespace coffer {

class CofferStore;
class Navigator;

class RecentMovementsPiece : public PieceCard {
  Q_OBJECT

 public:
  // `store` and `navigator` outlive the piece; the piece takes `content`.
  RecentMovementsPiece(CofferStore& store, Navigator& navigator, QWidget* content = nullptr,
                       QWidget* parent = nullptr);

  CofferStore& store() const noexcept { return store_; }
  // The table under the title row, centred; none until given.
  QWidget* content() const noexcept { return content_; }
  // Takes `content` when the piece has none yet.
  void setContent(QWidget* content);

  // Opens the whole ledger: all dates, no other criterion.
  void seeAll();

 private:
  CofferStore& store_;
  Navigator& navigator_;
  QVBoxLayout* column_;
  QWidget* content_ = nullptr;
};

}  // namespace coffer
