/*
 * Follows the navigator's held row: follow() swaps one TransactionDetailView for another when the
 * row's id changes, and keeps the same view while the id stays, so its scroll position and open
 * sheet survive. addLedgerDetailPane wires the pane into the ledger page.
 */
#include "app/details/transaction_detail_pane.h"

#include <QVBoxLayout>

#include "app/details/transaction_detail_view.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/ledger/transactions_view.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"

namespace coffer {

TransactionDetailPane::TransactionDetailPane(CofferStore& store, Navigator& navigator,
                                             kit::Density density, QWidget* parent)
    : QWidget(parent), store_(store), navigator_(navigator), density_(density) {
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  placeholder_ = new kit::KitLabel(kit::interfaceText("Choose a transaction to see it here."),
                                   kit::TypeRamp::Step::body, kit::ColorToken::inkSecondary);
  placeholder_->setAlignment(Qt::AlignCenter);
  placeholder_->setWordWrap(true);
  column->addWidget(placeholder_, 1);
  connect(&navigator_, &Navigator::transactionDetailChanged, this, &TransactionDetailPane::follow);
  // Hidden before the first follow(), which shows the pane again if the navigator already holds a
  // row; in the other order that row would stay unseen.
  setVisible(false);
  follow();
}

void TransactionDetailPane::follow() {
  const std::optional<TransactionRowItem>& row = navigator_.transactionDetail();
  if (detail_ != nullptr && (!row || row->id != detail_->seed().id)) {
    // Hidden at once, deleted from the event loop: the view itself can clear the navigator's row
    // in take(), and its code is then still running here.
    detail_->hide();
    detail_->deleteLater();
    detail_ = nullptr;
  }
  if (row && detail_ == nullptr) {
    detail_ = new TransactionDetailView(store_, navigator_, *row, density_);
    layout()->addWidget(detail_);
    setVisible(true);
  }
  placeholder_->setVisible(detail_ == nullptr);
}

void addLedgerDetailPane(PlacePages& pages) {
  pages.add(Destination::transactions, [](const PageObjects& objects) -> QWidget* {
    // Without a store or a navigator there is nothing to build on, so the factory answers null.
    if (objects.store == nullptr || objects.navigator == nullptr) return nullptr;
    auto* view =
        new TransactionsView(*objects.store, *objects.navigator, objects.store->userDefaults());
    view->setSidePane(new TransactionDetailPane(*objects.store, *objects.navigator));
    return view;
  });
}

}  // namespace coffer
