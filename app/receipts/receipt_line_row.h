// The row of one line of a transaction's items sheet: the line's text, its
// quantity (when not whole units), its amount or the caution for an amount
// that does not read, the product and adjustment chips, the category menu,
// the quantity stepper (whole units) and a proposed product. The row holds a
// copy of the line; every change is a changed copy handed to the items
// model, or one of the model's operations. Opening and deleting are the
// presenter's, through `onOpen` (the line, and whether to edit it) and
// `onDelete`. `setLine` draws the row again only when what it shows changed.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/popup_menu.h"
#include "app/kit/sheet_host.h"
#include "app/receipts/receipt_items_model.h"
#include "core/money/currency_code.h"
#include "core/support/uuid.h"

class QMenu;

namespace coffer {

class CofferStore;
class CategoryEditorSheet;
class ProductProposalRow;
class QuantityStepper;

namespace kit {
class KitLabel;
class RowButton;
}  // namespace kit

class ReceiptLineRow : public QWidget {
  Q_OBJECT

 public:
  using Line = ReceiptItemsModel::Line;
  using OnOpen = std::function<void(const Line&, bool)>;
  using OnDelete = std::function<void(const Line&)>;

  ReceiptLineRow(CofferStore& store, ReceiptItemsModel& model, Line line, CurrencyCode currency,
                 OnOpen onOpen, OnDelete onDelete, QWidget* parent = nullptr);
  ~ReceiptLineRow() override;

  // What every row of one sheet offers alike, worked out once per change
  // by a presenter of many rows.
  struct CategoryOffer {
    std::vector<Uuid> choices;
    bool offersMore = false;
    bool followsLines = false;
    friend bool operator==(const CategoryOffer&, const CategoryOffer&) = default;
  };
  static CategoryOffer categoryOffer(CofferStore& store, const ReceiptItemsModel& model);

  const Line& line() const noexcept { return line_; }
  // Takes the model's current copy of the line; draws again when the line,
  // its proposal or the categories it offers changed. `offer`, when given,
  // is the model's as it stands (categoryOffer), not worked out again.
  void setLine(Line line, const CategoryOffer* offer = nullptr);

  // What the row works out from the line and the model.
  bool isWholeUnits() const;
  std::vector<Uuid> categoryChoices() const;
  bool offersMoreCategories() const;
  // The proposal shown: none while the line has a product.
  std::optional<ProductMatch> shownProposal() const;

  // The menus, as they would open now.
  std::vector<kit::MenuEntry> categoryMenuEntries();
  std::unique_ptr<QMenu> contextMenu();

  // The actions of the menus and controls.
  void open(bool editing);
  void setQuantity(std::int64_t quantityMilli);
  void chooseCategory(const Uuid& categoryID);
  void toggleKind();
  void useCalculated(const Money& amount);
  void calculate();
  void browseCategories();
  void createCategory();
  kit::SheetHost* calculatorSheet() const noexcept { return calculator_; }
  kit::SheetHost* categorySheet() const noexcept { return categoryBrowser_; }
  kit::SheetHost* newCategorySheet() const noexcept { return categoryEditor_; }

  // The pieces; null where the row shows none.
  kit::RowButton* lineButton() const noexcept { return lineButton_; }
  kit::KitLabel* nameLabel() const noexcept { return name_; }
  kit::KitLabel* quantityLabel() const noexcept { return quantity_; }
  QWidget* amountView() const noexcept { return amount_; }
  kit::KitLabel* cautionLabel() const noexcept { return caution_; }
  kit::KitLabel* productChip() const noexcept { return productChip_; }
  kit::KitLabel* adjustmentChip() const noexcept { return adjustmentChip_; }
  kit::PopUpMenuButton* categoryMenu() const noexcept { return categoryMenu_; }
  kit::KitLabel* categoryLabel() const noexcept { return categoryLabel_; }
  QuantityStepper* stepper() const noexcept { return stepper_; }
  ProductProposalRow* proposalRow() const noexcept { return proposal_; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Drawn {
    Line line;
    std::optional<ProductMatch> proposal;
    std::optional<std::string> productName;
    CategoryOffer offer;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  Drawn drawnNow(const CategoryOffer* offer = nullptr) const;
  void build();
  QWidget* textLine();
  QWidget* chipLine();
  QWidget* controlLine();
  void hand(Line changed);

  CofferStore& store_;
  ReceiptItemsModel& model_;
  Line line_;
  CurrencyCode currency_;
  OnOpen onOpen_;
  OnDelete onDelete_;
  std::optional<Drawn> drawn_;
  QPointer<kit::SheetHost> calculator_;
  QPointer<kit::SheetHost> categoryBrowser_;
  QPointer<kit::SheetHost> categoryEditor_;

  QWidget* body_ = nullptr;
  kit::RowButton* lineButton_ = nullptr;
  kit::KitLabel* name_ = nullptr;
  kit::KitLabel* quantity_ = nullptr;
  QWidget* amount_ = nullptr;
  kit::KitLabel* caution_ = nullptr;
  kit::KitLabel* productChip_ = nullptr;
  kit::KitLabel* adjustmentChip_ = nullptr;
  kit::PopUpMenuButton* categoryMenu_ = nullptr;
  kit::KitLabel* categoryLabel_ = nullptr;
  QuantityStepper* stepper_ = nullptr;
  ProductProposalRow* proposal_ = nullptr;
};

}  // namespace coffer
