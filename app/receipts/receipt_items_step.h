// The step of a receipt intake that asks what was bought: the items' total
// set against the total printed on the receipts, with the two ways to
// settle a mismatch; the chosen categories with their sums; which day an
// ambiguous printed date means; the rows only half read, each with a way
// to add it; and the staged lines with "Add
// an item". Everything it changes is an operation of the intake model; it
// keeps only which of its sheets is open. The lines are a StagedLineList,
// keyed by line, so an edit redraws only its own row.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "app/receipts/receipt_intake_model.h"
#include "core/receipts/staged_receipt.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;
class ReceiptLineCorrectionSheet;
class ReceiptNewCategoryButton;
class StagedLineList;

namespace kit {
class AmountText;
class Form;
class FormSection;
class KitLabel;
class RowButton;
class SheetHost;
}  // namespace kit

class ReceiptItemsStep : public QWidget {
  Q_OBJECT

 public:
  ReceiptItemsStep(CofferStore& store, ReceiptIntakeModel& model, QWidget* parent = nullptr);
  ~ReceiptItemsStep() override;

  // The sheets: a part's correction, a new item, a half-read row's price.
  void editPrice(const StagedReceiptLine& line, const StagedReceiptLine::Part& part);
  void addItem();
  void priceUnread(const Uuid& paperID, std::size_t index);
  kit::SheetHost* correctionSheet() const;
  kit::SheetHost* newItemSheet() const;
  kit::SheetHost* pricingSheet() const;

  // Draws every section again from the model (the lines draw themselves).
  void refresh();

  kit::Form* form() const noexcept { return form_; }
  kit::AmountText* itemsTotal() const noexcept { return itemsTotal_; }
  QWidget* receiptTotalRow() const noexcept { return receiptTotalRow_; }
  kit::AmountText* receiptTotal() const noexcept { return receiptTotal_; }
  QWidget* warningMark() const noexcept { return warning_; }
  QWidget* mismatchRow() const noexcept { return mismatch_; }
  kit::RowButton* addDifferenceButton() const noexcept { return addDifference_; }
  kit::RowButton* useItemsTotalButton() const noexcept { return useItemsTotal_; }
  kit::KitLabel* currencyNote() const noexcept { return currencyNote_; }
  kit::KitLabel* readShortNote() const noexcept { return readShortNote_; }
  kit::KitLabel* severalReceiptsNote() const noexcept { return severalNote_; }
  kit::FormSection* categorySection() const noexcept { return categorySection_; }
  struct CategoryRow {
    Uuid categoryID;
    kit::KitLabel* title = nullptr;
    kit::AmountText* amount = nullptr;
  };
  const std::vector<CategoryRow>& categoryRows() const noexcept { return categoryRows_; }
  kit::RowButton* changeCategoriesButton() const noexcept { return changeCategories_; }
  ReceiptNewCategoryButton* newCategoryButton() const noexcept { return newCategory_; }
  kit::FormSection* daySection() const noexcept { return daySection_; }
  // "Today", then one per date alternative.
  const std::vector<kit::RowButton*>& dayChoices() const noexcept { return dayChoices_; }
  kit::FormSection* unreadSection() const noexcept { return unreadSection_; }
  struct UnreadRowPieces {
    kit::KitLabel* text = nullptr;
    kit::RowButton* add = nullptr;  // "Add as an item" or "Add and enter price"
  };
  const std::vector<UnreadRowPieces>& unreadRows() const noexcept { return unreadRows_; }
  kit::FormSection* linesSection() const noexcept { return linesSection_; }
  // The staged lines, in allLines() order.
  StagedLineList* lineList() const noexcept { return lineList_; }
  kit::RowButton* addItemButton() const noexcept { return addItem_; }

 private:
  void build();
  void showTotals();
  void showCategories();
  void showDay();
  void showUnread();
  void removeLineAt(std::size_t offset);

  CofferStore& store_;
  ReceiptIntakeModel& model_;
  QPointer<kit::SheetHost> correction_;
  QPointer<kit::SheetHost> newItem_;
  QPointer<kit::SheetHost> pricing_;

  kit::Form* form_ = nullptr;
  kit::AmountText* itemsTotal_ = nullptr;
  QWidget* receiptTotalRow_ = nullptr;
  kit::AmountText* receiptTotal_ = nullptr;
  QWidget* warning_ = nullptr;
  QWidget* mismatch_ = nullptr;
  kit::RowButton* addDifference_ = nullptr;
  kit::RowButton* useItemsTotal_ = nullptr;
  kit::KitLabel* currencyNote_ = nullptr;
  kit::KitLabel* readShortNote_ = nullptr;
  kit::KitLabel* severalNote_ = nullptr;
  kit::FormSection* categorySection_ = nullptr;
  std::vector<QWidget*> categoryRowWidgets_;
  std::vector<CategoryRow> categoryRows_;
  kit::RowButton* changeCategories_ = nullptr;
  ReceiptNewCategoryButton* newCategory_ = nullptr;
  kit::FormSection* daySection_ = nullptr;
  std::vector<QWidget*> dayWidgets_;
  std::vector<kit::RowButton*> dayChoices_;
  kit::FormSection* unreadSection_ = nullptr;
  std::vector<QWidget*> unreadWidgets_;
  std::vector<UnreadRowPieces> unreadRows_;
  kit::FormSection* linesSection_ = nullptr;
  StagedLineList* lineList_ = nullptr;
  // Raised when the chosen categories, the products or the offered
  // categories change.
  std::size_t generation_ = 0;
  // What the sections were last drawn from; an equal value draws nothing.
  std::optional<std::pair<std::vector<ReceiptIntakeModel::CategoryAmount>, std::size_t>>
      drawnTotals_;
  std::optional<std::pair<std::optional<CalendarDate>, std::vector<CalendarDate>>> drawnDay_;
  std::optional<std::vector<ReceiptIntakeModel::UnreadRow>> drawnUnread_;
  kit::RowButton* addItem_ = nullptr;
};

}  // namespace coffer
