/*
 * Opens a product from its id alone: it reads the product list, looks the id up and then builds
 * the detail view for it. Until the answer comes a busy page stands in, and an id that is not in
 * the list leads to a page saying so, with its own Close button. product_ and missing_ hold the
 * outcome, and refresh() turns them into the visible page.
 */
#include "app/receipts/product_sheet.h"

#include <QVBoxLayout>
#include <algorithm>
#include <variant>
#include <vector>

#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/receipts/product_detail_view.h"
#include "app/support/late_answer.h"

namespace coffer {

ProductSheet::ProductSheet(CofferStore& store, Uuid productID, Navigator* navigator,
                           QWidget* parent)
    : QWidget(parent), store_(store), productID_(productID), navigator_(navigator) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  busyPage_ = new QWidget;
  auto* busyColumn = new QVBoxLayout(busyPage_);
  busy_ = new kit::BusyIndicator(kit::interfaceText("Loading"));
  busyColumn->addStretch(1);
  busyColumn->addWidget(busy_, 0, Qt::AlignCenter);
  busyColumn->addStretch(1);
  column->addWidget(busyPage_);
  placeholder_ = new kit::EmptyState(
      "shippingbox", kit::interfaceText("That product no longer exists"), QString());
  placeholder_->setAccessibleName(kit::interfaceText("That product no longer exists"));
  auto* missing = new QWidget;
  auto* missingColumn = new QVBoxLayout(missing);
  // The spare height is split 1 to 2, so the message sits above the middle: of 300 spare points,
  // 100 go above it and 200 below.
  missingColumn->addStretch(1);
  placeholder_->titleLabel()->setAlignment(Qt::AlignHCenter);
  missingColumn->setContentsMargins(24, 0, 24, 0);
  missingColumn->addWidget(placeholder_);
  missingColumn->addStretch(2);
  missingPage_ = new kit::SheetStack(missing, this);
  close_ = new kit::PillButton(kit::interfaceText("Close"), kit::PillButton::Kind::glass);
  close_->setAccessibleName(close_->text());
  close_->setShortcut(QKeySequence::Cancel);
  missingPage_->addToolbarItem(close_, kit::ToolbarPlacement::cancellation);
  connect(close_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  column->addWidget(missingPage_, 1);
  kit::setSheetSize(this, kit::SheetSize::managing);
  // Takes the detail view's own minimum size, so the sheet need not grow when the detail replaces
  // the busy page.
  kit::sheetFrame(this, ProductDetailView::kMinimumWidth, ProductDetailView::kMinimumHeight);
  refresh();
}

// A widget can be shown more than once, and only the first showing starts the read.
void ProductSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (started_) return;
  started_ = true;
  loadProduct();
}

QFuture<void> ProductSheet::loadProduct() {
  // Set here as well, so a direct call made before the sheet is shown does not lead to a second
  // read on showing.
  started_ = true;
  return deliverTo(
      this, store_.receipts().productList(), [this](ReadResult<std::vector<Product>> read) {
        // Cleared first, so a product found by an earlier read does not outlive an answer that
        // lacks it.
        product_.reset();
        if (const auto* products = std::get_if<std::vector<Product>>(&read)) {
          const auto found =
              std::find_if(products->begin(), products->end(),
                           [this](const Product& one) { return one.id == productID_; });
          if (found != products->end()) product_ = *found;
        }
        missing_ = !product_.has_value();
        refresh();
      });
}

// The detail is built once, from a copy of the first product found. A later read does not rebuild
// it, which keeps what the user has typed there.
void ProductSheet::refresh() {
  if (product_ && detail_ == nullptr) {
    detail_ = new ProductDetailView(store_, {}, false, *product_, navigator_);
    layout()->addWidget(detail_);
    detail_->setFocus();
  }
  // With neither a product nor a verdict yet, the busy page shows; this is the state the
  // constructor starts in.
  busyPage_->setVisible(!product_ && !missing_);
  missingPage_->setVisible(!product_ && missing_);
}

}  // namespace coffer
