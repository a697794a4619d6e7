// The page of one line of a transaction's items sheet: what was on the
// receipt (text, amount, quantity, unit price), how it is saved (category,
// product or adjustment, product link) and how its category checks against
// the transaction, with "Split into two prices" for more than one unit. The
// edit button switches the same rows between reading and controls.
//
// The page owns no line data: it finds its line in the sheet's items model
// by id each time it draws, and every change is a changed copy handed to
// the model's `update` or one of the model's operations; nothing is
// written to the database. When the line leaves the model the page tells
// `lineGone` so the presenter closes it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/glass.h"
#include "app/kit/popup_menu.h"
#include "app/kit/sheet_host.h"
#include "app/receipts/receipt_items_model.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

class QLineEdit;

namespace coffer {

class CofferStore;
class CategoryMenu;
class ProductBrowser;
class ProductProposalRow;
class QuantityStepper;
class ReceiptNewCategoryButton;
class ReceiptRemainder;

namespace kit {
class Form;
class FormSection;
class KitLabel;
class NumberTextField;
class PopUpMenuButton;
class RowButton;
}  // namespace kit

// How a line's category checks against what the transaction books there:
// the remainder (what the category spends minus its items) when they do not
// add up, or why the check cannot be made.
struct LineCategoryCheck {
  std::optional<Money> remainder;
  std::optional<std::string> failure;
  friend bool operator==(const LineCategoryCheck&, const LineCategoryCheck&) = default;
};
LineCategoryCheck lineCategoryCheck(const ReceiptItemsModel& model, const Uuid& categoryID);

// True when the line's amount reads and its unit price times its quantity,
// rounded to the minor unit, is not that amount.
bool lineUnitPriceDisagrees(const ReceiptItemsModel& model, const ReceiptItemsModel::Line& line);

class ReceiptLineDetailView : public QWidget {
  Q_OBJECT

 public:
  using Line = ReceiptItemsModel::Line;

  // `categories`: the ids the line may be put in (the store's categories
  // among them are offered, in the store's order).
  ReceiptLineDetailView(CofferStore& store, ReceiptItemsModel& model, Uuid lineID,
                        std::vector<Uuid> categories, CurrencyCode currency, bool isEditing,
                        QWidget* parent = nullptr);
  ~ReceiptLineDetailView() override;

  const Uuid& lineID() const noexcept { return lineID_; }
  // The model's line with the page's id; null when it has none.
  const Line* line() const;
  QString title() const;
  bool isEditing() const noexcept { return isEditing_; }
  void setEditing(bool editing);

  // The menu of the product row in editing, as it would open now.
  std::vector<kit::MenuEntry> productMenuEntries();
  // The actions of the rows.
  void typeName(const QString& text);
  void typeAmount(const QString& text);
  void chooseCategory(const std::optional<Uuid>& categoryID);
  void toggleKind();
  void stepQuantity(std::int64_t quantityMilli);
  void browseProducts();
  ProductBrowser* productBrowser() const;
  // The page of a saved product the line is linked to.
  void openProduct(const Product& product);
  kit::SheetHost* productSheet() const noexcept { return productSheet_; }

  // The edit button; the presenter puts it in its toolbar's primary place.
  kit::PillButton* editButton() const noexcept { return edit_.data(); }
  kit::Form* form() const noexcept { return form_; }
  // The pieces; null where the page shows none.
  kit::KitLabel* nameLabel() const noexcept { return nameLabel_; }
  QLineEdit* nameField() const noexcept { return nameField_; }
  QWidget* amountView() const noexcept { return amountView_; }
  kit::KitLabel* amountCaution() const noexcept { return amountCaution_; }
  kit::NumberTextField* amountField() const noexcept { return amountField_; }
  kit::KitLabel* quantityLabel() const noexcept { return quantityLabel_; }
  QuantityStepper* stepper() const noexcept { return stepper_; }
  QWidget* unitPriceRow() const noexcept { return unitPriceRow_; }
  kit::KitLabel* unitPriceNote() const noexcept { return unitPriceNote_; }
  kit::KitLabel* categoryName() const noexcept { return categoryName_; }
  CategoryMenu* categoryMenu() const noexcept { return categoryMenu_; }
  ReceiptNewCategoryButton* newCategoryButton() const noexcept { return newCategory_; }
  kit::KitLabel* kindLabel() const noexcept { return kindLabel_; }
  kit::RowButton* kindButton() const noexcept { return kindButton_; }
  kit::KitLabel* kindNote() const noexcept { return kindNote_; }
  kit::PopUpMenuButton* productMenu() const noexcept { return productMenu_; }
  kit::KitLabel* productLabel() const noexcept { return productLabel_; }
  // Shown for a saved product: opens its page.
  kit::RowButton* productButton() const noexcept { return productButton_; }
  ProductProposalRow* proposalRow() const noexcept { return proposal_; }
  kit::KitLabel* checkTitle() const noexcept { return checkTitle_; }
  // "Adds up", the caution when the check cannot be made, or a remainder.
  kit::KitLabel* checkValue() const noexcept { return checkValue_; }
  kit::RowButton* splitButton() const noexcept { return split_; }
  kit::FormSection* splitSection() const noexcept { return splitSection_; }

 signals:
  void lineGone();
  void titleChanged(const QString& title);

 private:
  void build();
  void refresh();
  void fillReceiptSection(const Line& line);
  void fillSavedSection(const Line& line);
  void fillCheckSection(const Line& line);
  void hand(Line changed);

  CofferStore& store_;
  ReceiptItemsModel& model_;
  const Uuid lineID_;
  std::vector<Uuid> categories_;
  CurrencyCode currency_;
  bool isEditing_ = false;
  bool hadLine_ = false;
  QString shownTitle_;
  QPointer<kit::SheetHost> browser_;
  QPointer<kit::SheetHost> productSheet_;

  // In the presenter's toolbar, which may go first.
  QPointer<kit::PillButton> edit_;
  kit::Form* form_ = nullptr;
  kit::FormSection* receiptSection_ = nullptr;
  kit::FormSection* savedSection_ = nullptr;
  kit::FormSection* checkSection_ = nullptr;
  kit::FormSection* splitSection_ = nullptr;
  // Rows of the first three sections, filled again on each change; the
  // name and amount fields are kept while the page lives, so typing into
  // them is never interrupted.
  QWidget* nameRow_ = nullptr;
  QWidget* amountRow_ = nullptr;
  QWidget* quantityRow_ = nullptr;
  QWidget* unitPriceRow_ = nullptr;
  QWidget* categoryRow_ = nullptr;
  QWidget* kindRow_ = nullptr;
  QWidget* productRow_ = nullptr;
  QWidget* checkRow_ = nullptr;
  QWidget* quantityHolder_ = nullptr;
  QWidget* unitPriceHolder_ = nullptr;
  QWidget* categoryHolder_ = nullptr;
  QWidget* kindHolder_ = nullptr;
  QWidget* productHolder_ = nullptr;
  QWidget* checkHolder_ = nullptr;
  kit::KitLabel* nameLabel_ = nullptr;
  QLineEdit* nameField_ = nullptr;
  QWidget* amountView_ = nullptr;
  kit::KitLabel* amountCaution_ = nullptr;
  kit::NumberTextField* amountField_ = nullptr;
  kit::KitLabel* quantityLabel_ = nullptr;
  QuantityStepper* stepper_ = nullptr;
  kit::KitLabel* unitPriceNote_ = nullptr;
  kit::KitLabel* categoryName_ = nullptr;
  CategoryMenu* categoryMenu_ = nullptr;
  ReceiptNewCategoryButton* newCategory_ = nullptr;
  kit::KitLabel* kindLabel_ = nullptr;
  kit::RowButton* kindButton_ = nullptr;
  kit::KitLabel* kindNote_ = nullptr;
  kit::PopUpMenuButton* productMenu_ = nullptr;
  kit::KitLabel* productLabel_ = nullptr;
  kit::RowButton* productButton_ = nullptr;
  ProductProposalRow* proposal_ = nullptr;
  kit::KitLabel* checkTitle_ = nullptr;
  kit::KitLabel* checkValue_ = nullptr;
  kit::RowButton* split_ = nullptr;
};

}  // namespace coffer
