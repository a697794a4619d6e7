// The products screen, a place of the window and a sheet: every product of
// the open space in two groups, those bought (latest purchase first, with
// how often and when, and what the last line cost) and those never bought;
// a row opens its detail in a sheet, "New product" opens the detail of a
// product not stored yet, and "Link past items to products" gives past
// receipt items a product in one run. It reads when shown, when a detail
// sheet closes and after each linking run; only the newest read started is
// kept, so an older one that ends late never replaces a newer list.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/kit/sheet_host.h"
#include "core/ledger/ledger_flow.h"
#include "core/receipts/product.h"

namespace coffer {

class CofferStore;
class Navigator;
class ProductListRows;

namespace kit {
class BusyIndicator;
class EmptyState;
class KitLabel;
class PillButton;
class SheetStack;
}  // namespace kit

namespace account_screens {
class ActionRow;
}

namespace list_screens {
class ListSection;
class ScreenActions;
}  // namespace list_screens

class ProductListView : public QWidget {
  Q_OBJECT

 public:
  explicit ProductListView(CofferStore& store, Navigator* navigator = nullptr,
                           QWidget* parent = nullptr);
  ~ProductListView() override;

  const std::vector<Product>& products() const noexcept { return products_; }
  const std::unordered_map<Uuid, ProductSummary>& summaries() const noexcept { return summaries_; }
  bool isLoading() const noexcept { return loading_; }
  // The count of the last run that went through; none before one, or
  // after a run that failed.
  const std::optional<std::int64_t>& linkResult() const noexcept { return linkResult_; }
  bool isLinking() const noexcept { return linking_ > 0; }

  QFuture<void> load();
  QFuture<void> linkPastItems();
  kit::SheetHost* open(const Product& product);
  kit::SheetHost* makeProduct();

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::BusyIndicator* loadingIndicator() const noexcept { return busy_; }
  kit::EmptyState* emptyState() const noexcept { return empty_; }
  list_screens::ListSection* boughtSection() const noexcept { return boughtSection_; }
  list_screens::ListSection* notBoughtSection() const noexcept { return notBoughtSection_; }
  ProductListRows* boughtRows() const noexcept { return bought_; }
  ProductListRows* notBoughtRows() const noexcept { return notBought_; }
  account_screens::ActionRow* linkButton() const noexcept { return link_; }
  kit::KitLabel* linkResultText() const noexcept { return linkText_; }
  kit::PillButton* newButton() const noexcept { return new_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  kit::SheetHost* openSheet() const noexcept { return sheet_; }

  static constexpr int kMinimumWidth = 520;
  static constexpr int kMinimumHeight = 520;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refresh();
  kit::SheetHost* present(std::vector<Product> catalogue, bool isNew, Product product);

  CofferStore& store_;
  QPointer<Navigator> navigator_;
  std::vector<Product> products_;
  std::unordered_map<Uuid, ProductSummary> summaries_;
  bool loading_ = true;
  int loadGeneration_ = 0;
  int linking_ = 0;
  std::optional<std::int64_t> linkResult_;
  QPointer<kit::SheetHost> sheet_;
  std::unique_ptr<list_screens::ScreenActions> actions_;

  kit::SheetStack* stack_ = nullptr;
  QWidget* busyRow_ = nullptr;
  kit::BusyIndicator* busy_ = nullptr;
  kit::EmptyState* empty_ = nullptr;
  list_screens::ListSection* boughtSection_ = nullptr;
  list_screens::ListSection* notBoughtSection_ = nullptr;
  ProductListRows* bought_ = nullptr;
  ProductListRows* notBought_ = nullptr;
  account_screens::ActionRow* link_ = nullptr;
  kit::KitLabel* linkText_ = nullptr;
  kit::PillButton* new_ = nullptr;
  kit::PillButton* done_ = nullptr;
};

class PlacePages;
// The product list as the Products place of the main window.
void addProductListPlace(PlacePages& pages);

}  // namespace coffer
