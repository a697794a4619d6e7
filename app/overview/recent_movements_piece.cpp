#include "app/overview/recent_movements_piece.h"

#include <QVBoxLayout>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/navigation/navigator.h"
#include "core/search/transaction_filter.h"

namespace coffer {

RecentMovementsPiece::RecentMovementsPiece(CofferStore& store, Navigator& navigator,
                                           QWidget* content, QWidget* parent)
    : PieceCard({.title = kit::interfaceText("Latest transactions"),
                 .tone = kit::GlassTone::clear,
                 .link = "See all",
                 .open = [this] { seeAll(); }},
                parent),
      store_(store),
      navigator_(navigator),
      column_(new QVBoxLayout) {
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  // Holds the body's place under the title row until there is content.
  column_->addStretch(1);
  setBodyLayout(column_);
  setAccessibleName(titleLabel()->text());
  setContent(content);
}

void RecentMovementsPiece::setContent(QWidget* content) {
  if (content_ || !content) return;
  content_ = content;
  content_->setParent(this);
  delete column_->takeAt(0);
  // Centred across the card unless it takes the whole width; at the top
  // unless it takes the whole height.
  const QSizePolicy policy = content_->sizePolicy();
  Qt::Alignment alignment;
  if (!(policy.horizontalPolicy() & QSizePolicy::ExpandFlag)) alignment |= Qt::AlignHCenter;
  if (!(policy.verticalPolicy() & QSizePolicy::ExpandFlag)) alignment |= Qt::AlignTop;
  column_->addWidget(content_, 1, alignment);
}

void RecentMovementsPiece::seeAll() { navigator_.showTransactions(TransactionFilter{}); }

}  // namespace coffer
