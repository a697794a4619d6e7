// The ledger's detail pane beside its day list (TransactionsView's side
// pane, put there by addLedgerDetailPane): the TransactionDetailView
// of the row the navigator's transactionDetail holds, made afresh for every
// row; "Choose a transaction to see it here." once that row is cleared. The
// pane shows from the first row opened in it.
#pragma once

#include <QWidget>

#include "app/kit/density_motion.h"

namespace coffer {

class CofferStore;
class Navigator;
class PlacePages;
class TransactionDetailView;

namespace kit {
class KitLabel;
}

class TransactionDetailPane : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 420;

  TransactionDetailPane(CofferStore& store, Navigator& navigator,
                        kit::Density density = kit::kDefaultDensity, QWidget* parent = nullptr);

  // Null while no row is held.
  TransactionDetailView* detail() const noexcept { return detail_; }
  kit::KitLabel* placeholder() const noexcept { return placeholder_; }

 private:
  void follow();

  CofferStore& store_;
  Navigator& navigator_;
  kit::Density density_;
  TransactionDetailView* detail_ = nullptr;
  kit::KitLabel* placeholder_ = nullptr;
};

// The ledger place as addLedgerPlace builds it, with the detail pane.
void addLedgerDetailPane(PlacePages& pages);

}  // namespace coffer
