// The row of one staged receipt line in the items step: what the shop
// printed with its amount (and, for a line charged at several prices, the
// parts under it), the quantity stepper, the product the line is linked
// to or the product proposed for it, and the line's category. The row
// never changes its copy of the line: every edit is an operation of the
// intake model, after which the items step draws the row again. Its menus
// (the link menu, the category menu, the context menu) are built when they
// open, so a long receipt costs no suggestion search until one is opened.
// A press on a price calls `onEditPrice` with its part; the context menu's
// "Delete" and the Delete key call `onDelete`.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/popup_menu.h"
#include "core/categories/category.h"
#include "core/receipts/staged_receipt.h"

class QMenu;
class QVBoxLayout;

namespace coffer {

class CofferStore;
class ProductProposalRow;
class QuantityStepper;
class ReceiptIntakeModel;

namespace kit {
class KitLabel;
class RowButton;
class SheetHost;
}  // namespace kit

class StagedReceiptLineRow : public QWidget {
  Q_OBJECT

 public:
  using Part = StagedReceiptLine::Part;

  StagedReceiptLineRow(CofferStore& store, ReceiptIntakeModel& model, StagedReceiptLine line,
                       std::function<void(const Part&)> onEditPrice,
                       std::function<void()> onDelete = {}, QWidget* parent = nullptr);
  ~StagedReceiptLineRow() override;

  const StagedReceiptLine& line() const noexcept { return line_; }
  // The first part's printed text; empty without parts.
  std::string printedName() const;
  // The line's own category, else the first chosen one.
  std::optional<Uuid> effectiveCategory() const;
  // The chosen categories among the receipt category options, in the
  // chosen order.
  std::vector<Category> offeredCategories() const;
  // Some receipt category option is not chosen.
  bool hasMoreCategories() const;

  // The menus, as they would open now.
  std::vector<kit::MenuEntry> linkMenuEntries();
  std::vector<kit::MenuEntry> categoryMenuEntries();
  std::unique_ptr<QMenu> contextMenu();

  // A stepper's change: the part's quantity, its total kept.
  void setQuantity(const Uuid& partID, std::int64_t quantityMilli);
  void toggleExpanded();
  bool isExpanded() const noexcept { return isExpanded_; }
  void browseCategories();
  void browseProducts();
  bool isBrowsing() const noexcept { return categorySheet_ != nullptr; }
  bool isBrowsingProducts() const noexcept { return productSheet_ != nullptr; }
  kit::SheetHost* categorySheet() const noexcept { return categorySheet_; }
  kit::SheetHost* productSheet() const noexcept { return productSheet_; }

  // The pieces; null where the line shows none.
  kit::RowButton* priceButton() const noexcept { return priceButton_; }
  kit::KitLabel* nameLabel() const noexcept { return name_; }
  kit::KitLabel* quantityLabel() const noexcept { return quantity_; }
  QuantityStepper* stepper() const noexcept { return stepper_; }
  struct PartRow {
    Uuid partID;
    kit::RowButton* button = nullptr;
    kit::KitLabel* text = nullptr;  // null while the parts share one text
    QuantityStepper* stepper = nullptr;
  };
  const std::vector<PartRow>& partRows() const noexcept { return partRows_; }
  QWidget* partsBox() const noexcept { return partsBox_; }
  kit::KitLabel* notProductLabel() const noexcept { return notProduct_; }
  kit::PopUpMenuButton* productMenu() const noexcept { return productMenu_; }
  kit::KitLabel* productLabel() const noexcept { return productLabel_; }
  ProductProposalRow* proposalRow() const noexcept { return proposal_; }
  kit::PopUpMenuButton* categoryMenu() const noexcept { return categoryMenu_; }
  kit::KitLabel* categoryLabel() const noexcept { return categoryLabel_; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build();
  QWidget* summary(bool withQuantity);
  void buildProduct(QVBoxLayout& column);
  void buildCategory(QVBoxLayout& column);

  CofferStore& store_;
  ReceiptIntakeModel& model_;
  StagedReceiptLine line_;
  std::function<void(const Part&)> onEditPrice_;
  std::function<void()> onDelete_;
  bool isExpanded_ = false;
  kit::SheetHost* categorySheet_ = nullptr;
  kit::SheetHost* productSheet_ = nullptr;

  kit::RowButton* priceButton_ = nullptr;
  kit::KitLabel* name_ = nullptr;
  kit::KitLabel* quantity_ = nullptr;
  QWidget* chevron_ = nullptr;
  QuantityStepper* stepper_ = nullptr;
  QWidget* partsBox_ = nullptr;
  std::vector<PartRow> partRows_;
  kit::KitLabel* notProduct_ = nullptr;
  kit::PopUpMenuButton* productMenu_ = nullptr;
  kit::KitLabel* productLabel_ = nullptr;
  ProductProposalRow* proposal_ = nullptr;
  kit::PopUpMenuButton* categoryMenu_ = nullptr;
  kit::KitLabel* categoryLabel_ = nullptr;
};

}  // namespace coffer
