// The sheet of a product known only by its identifier: it looks the product
// up among the open space's products when shown, then holds its detail, or
// says the product no longer exists (deleted, never a product, no space
// open or a failed read).
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/receipts/product.h"

namespace coffer {

class CofferStore;
class Navigator;
class ProductDetailView;

namespace kit {
class BusyIndicator;
class EmptyState;
class PillButton;
class SheetStack;
}  // namespace kit

class ProductSheet : public QWidget {
  Q_OBJECT

 public:
  ProductSheet(CofferStore& store, Uuid productID, Navigator* navigator, QWidget* parent = nullptr);

  const std::optional<Product>& product() const noexcept { return product_; }
  bool isMissing() const noexcept { return missing_; }
  QFuture<void> loadProduct();

  kit::BusyIndicator* loadingIndicator() const noexcept { return busy_; }
  kit::EmptyState* placeholder() const noexcept { return placeholder_; }
  kit::PillButton* closeButton() const noexcept { return close_; }
  ProductDetailView* detail() const noexcept { return detail_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();

  CofferStore& store_;
  Uuid productID_;
  QPointer<Navigator> navigator_;
  std::optional<Product> product_;
  bool missing_ = false;
  bool started_ = false;

  QWidget* busyPage_ = nullptr;
  kit::BusyIndicator* busy_ = nullptr;
  kit::EmptyState* placeholder_ = nullptr;
  kit::SheetStack* missingPage_ = nullptr;
  kit::PillButton* close_ = nullptr;
  ProductDetailView* detail_ = nullptr;
};

}  // namespace coffer
