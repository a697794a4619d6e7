// The screen of one product, always inside a sheet: its name, the unit it
// is priced by and its package size; for a saved product its price history
// and shops, a link into the ledger, the names receipts print for it and its
// deletion. The same screen makes a new product (`isNew`). Its reads come
// when it is shown and again after a printed name is saved; a failed read
// shows nothing for it. Save refuses a blank name with a note under the
// field and closes only once the product is stored.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/missing_field.h"
#include "app/kit/sheet_host.h"
#include "core/receipts/price_history.h"
#include "core/receipts/product.h"
#include "core/support/missing_field.h"

class QLineEdit;

namespace coffer {

class CofferStore;
class Navigator;
class ProductListRows;

namespace kit {
class BusyIndicator;
class Form;
class FormSection;
class KitLabel;
class MenuPicker;
class PillButton;
class SheetStack;
}  // namespace kit

namespace account_screens {
class ActionRow;
}

class ProductDetailView : public QWidget {
  Q_OBJECT

 public:
  // One opening of the printed-name editor: a fresh id each time; no alias
  // when a name is being added.
  struct PrintedNameDraft {
    Uuid id;
    std::optional<ProductAlias> alias;
  };

  // `catalogue` is offered as replacements when the product is deleted;
  // without `navigator` there is no link into the ledger.
  ProductDetailView(CofferStore& store, std::vector<Product> catalogue, bool isNew, Product product,
                    Navigator* navigator, QWidget* parent = nullptr);
  ~ProductDetailView() override;

  const Product& product() const noexcept { return product_; }
  bool isNew() const noexcept { return isNew_; }
  bool isLoading() const noexcept { return loading_; }
  const PriceHistory& history() const noexcept { return history_; }
  const std::vector<ProductAlias>& printedNames() const noexcept { return printedNames_; }
  const std::optional<MissingField<NameField>>& missing() const noexcept { return missing_; }

  // The reads; the first starts when the view is shown.
  QFuture<void> load();
  QFuture<void> save();
  void openTransactions();
  // The Analyze screen on where the product is cheapest, in a sheet over
  // this view; none without a navigator that makes one.
  kit::SheetHost* openAnalysis();
  QFuture<void> forgetName(const ProductAlias& alias);
  // The editor sheet over this view, for a name (none: a new name).
  kit::SheetHost* editName(std::optional<ProductAlias> alias);
  kit::SheetHost* askToDelete();

  // The "Size" field's text, and what typing a text stores.
  std::string sizeText() const;
  void setSizeText(const std::string& text);
  void setPackageUnit(std::optional<PackageUnit> unit);

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::BusyIndicator* loadingIndicator() const noexcept { return busy_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::MissingNote<NameField>* nameNote() const noexcept { return nameNote_; }
  kit::MenuPicker* unitMenu() const noexcept { return unit_; }
  QLineEdit* sizeField() const noexcept { return size_; }
  kit::KitLabel* sizeCaption() const noexcept { return sizeCaption_; }
  kit::FormSection* costSection() const noexcept { return cost_; }
  kit::FormSection* shopsSection() const noexcept { return shops_; }
  kit::FormSection* nothingSection() const noexcept { return nothing_; }
  kit::FormSection* linksSection() const noexcept { return links_; }
  kit::FormSection* namesSection() const noexcept { return names_; }
  kit::FormSection* deleteSection() const noexcept { return removal_; }
  QWidget* costRows() const noexcept { return costRows_; }
  QWidget* shopRows() const noexcept { return shopRows_; }
  ProductListRows* nameRows() const noexcept { return nameRows_; }
  kit::KitLabel* namesFooter() const noexcept { return namesFooter_; }
  account_screens::ActionRow* analysisButton() const noexcept { return analysis_; }
  account_screens::ActionRow* transactionsButton() const noexcept { return transactions_; }
  account_screens::ActionRow* addNameButton() const noexcept { return addName_; }
  account_screens::ActionRow* deleteButton() const noexcept { return delete_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }
  kit::SheetHost* openSheet() const noexcept { return sheet_; }

  static constexpr int kMinimumWidth = 520;
  static constexpr int kMinimumHeight = 560;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void build();
  void refresh();
  void refreshSize();
  void refreshPrices();
  void refreshNames();
  void setMissing(std::optional<MissingField<NameField>> missing);
  kit::SheetHost* present(QWidget* content);

  CofferStore& store_;
  std::vector<Product> catalogue_;
  bool isNew_;
  Product product_;
  QPointer<Navigator> navigator_;
  PriceHistory history_{{}};
  std::vector<ProductAlias> printedNames_;
  bool loading_ = true;
  bool started_ = false;
  bool saving_ = false;
  int loadGeneration_ = 0;
  std::optional<MissingField<NameField>> missing_;
  std::unique_ptr<kit::GoesToMissing<NameField>> goesToMissing_;
  QPointer<kit::SheetHost> sheet_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::FormSection* busySection_ = nullptr;
  kit::BusyIndicator* busy_ = nullptr;
  kit::FormSection* productSection_ = nullptr;
  QLineEdit* name_ = nullptr;
  kit::MissingNote<NameField>* nameNote_ = nullptr;
  kit::MenuPicker* unit_ = nullptr;
  QWidget* sizeRow_ = nullptr;
  QWidget* sizeLine_ = nullptr;
  QLineEdit* size_ = nullptr;
  kit::KitLabel* sizeCaption_ = nullptr;
  kit::FormSection* cost_ = nullptr;
  QWidget* costRows_ = nullptr;
  kit::FormSection* shops_ = nullptr;
  QWidget* shopRows_ = nullptr;
  kit::FormSection* nothing_ = nullptr;
  kit::FormSection* links_ = nullptr;
  account_screens::ActionRow* analysis_ = nullptr;
  account_screens::ActionRow* transactions_ = nullptr;
  kit::FormSection* names_ = nullptr;
  ProductListRows* nameRows_ = nullptr;
  account_screens::ActionRow* addName_ = nullptr;
  kit::KitLabel* namesFooter_ = nullptr;
  kit::FormSection* removal_ = nullptr;
  account_screens::ActionRow* delete_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

// Presents the detail over `presenter`'s window in the shared sheet chrome,
// with the presenter's hidden-amounts flag.
kit::SheetHost* presentProductDetail(QWidget* presenter, CofferStore& store,
                                     std::vector<Product> catalogue, bool isNew, Product product,
                                     Navigator* navigator);

}  // namespace coffer
