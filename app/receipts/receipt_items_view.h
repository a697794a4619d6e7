// The items sheet of one transaction, saved or still being entered: the
// lines by group (each a ReceiptLineGroupRow, kept by group while the sheet
// lives), the receipts stored with it and those scanned here, and what each
// category spends against its items, with the difference to accept. Save
// hands the items to `onStage` for a transaction being entered, or stores
// them with the scanned papers in one write through the items model and
// then records the scans' declines; Cancel drops everything. Opening a line
// shows its page (ReceiptLineDetailView) over the sheet. The sheet owns its items
// model; every read and write goes through the app model.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/kit/alert_box.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/sheet_host.h"
#include "app/model/reference_operation_values.h"
#include "app/receipts/receipt_items_model.h"
#include "app/receipts/receipt_line_detail_view.h"
#include "core/categories/suggestion_key.h"
#include "core/money/currency_code.h"
#include "core/receipts/pending_itemization.h"
#include "core/receipts/receipt.h"
#include "core/receipts/staged_receipt.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;
class ReceiptLineGroupRow;
class ReceiptNewCategoryButton;
class ReceiptTextRecognizer;

namespace kit {
class Form;
class FormSection;
class KitLabel;
class PillButton;
class RowButton;
class SheetStack;
}  // namespace kit

// The sheet's groups of lines as a list, one row per group (keyed by the
// group's id), told row by row as the lines change.
class ReceiptItemGroupsModel : public kit::KeyedListModel {
  Q_OBJECT

 public:
  using Group = ReceiptItemsModel::Group;
  using KeyedListModel::KeyedListModel;

  void setGroups(std::vector<Group> groups);
  const std::vector<Group>& groups() const noexcept { return groups_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Group> groups_;
};

class ReceiptItemsView : public QWidget {
  Q_OBJECT

 public:
  using OnStage = std::function<void(PendingItemization)>;
  using OnSaved = std::function<void(std::vector<ReceiptLineItem>)>;
  using Amounts = ReceiptItemsModel::Amounts;

  struct AddedStack {
    Uuid id;
    std::set<Uuid> lineIDs;
    std::string label;
    Money total;
    std::vector<SuggestionKey> declines;
    std::vector<PaperClaim> papers;
  };
  struct LineDestination {
    Uuid lineID;
    bool startsEditing = false;
    friend bool operator==(const LineDestination&, const LineDestination&) = default;
  };

  static constexpr int kMinimumWidth = 620;
  static constexpr int kMinimumHeight = 560;

  ReceiptItemsView(CofferStore& store, ItemsSubject subject, CurrencyCode currency,
                   OnStage onStage = {}, OnSaved onSaved = {},
                   std::shared_ptr<ReceiptTextRecognizer> recognizer = nullptr,
                   QWidget* parent = nullptr);
  ~ReceiptItemsView() override;

  ReceiptItemsModel& model() noexcept { return *model_; }
  const ItemsSubject& subject() const noexcept { return subject_; }
  bool isSaving() const noexcept { return isSaving_; }
  const std::vector<Receipt>& savedPapers() const noexcept { return savedPapers_; }
  const std::vector<AddedStack>& addedStacks() const noexcept { return addedStacks_; }
  const std::optional<LineDestination>& openLine() const noexcept { return openLine_; }
  const ReceiptItemGroupsModel& groupList() const noexcept { return groups_; }

  // Loading: the model for the subject, then the stored receipts.
  QFuture<void> load();
  // The Save button.
  QFuture<void> save();
  void cancel();
  // Asks "Remove this receipt?"; its confirmation removes it.
  void askToRemove(const Receipt& paper);
  QFuture<void> removePaper(Receipt paper);
  // The scan sheet's answer: the staged receipt's lines join the main
  // category as one stack.
  void addScannedReceipt(const StagedReceipt& staged, const std::vector<SuggestionKey>& declines);
  void removeStack(const AddedStack& stack);
  void addItem();
  void scanAnother();
  // Shows the line's page over the sheet; going back closes it.
  void open(const ReceiptItemsModel::Line& line, bool editing);
  void closeLine();
  ReceiptLineDetailView* lineDetail() const noexcept { return detail_; }
  void deleteLine(const ReceiptItemsModel::Line& line);

  // What the sections are worked out from.
  std::vector<Uuid> categoryChoices() const;
  std::vector<Uuid> categoryRows() const;
  bool isLocked() const;
  Amounts remainders() const;
  bool itemsExceedTransaction() const;
  std::string stackLabel(const StagedReceipt& staged) const;

  // Draws the sections again from the model and the sheet's state.
  void refresh();

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::PillButton* saveButton() const noexcept { return save_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  QWidget* progress() const noexcept { return progress_; }
  kit::KitLabel* proposedNote() const noexcept { return proposedNote_; }
  kit::FormSection* linesSection() const noexcept { return linesSection_; }
  kit::FormSection* receiptsSection() const noexcept { return receiptsSection_; }
  kit::FormSection* categorySection() const noexcept { return categorySection_; }
  const std::vector<ReceiptLineGroupRow*>& groupRows() const noexcept { return groupRows_; }
  kit::RowButton* addItemButton() const noexcept { return addItem_; }
  kit::RowButton* scanButton() const noexcept { return scan_; }
  kit::KitLabel* receiptsNote() const noexcept { return receiptsNote_; }
  struct PaperRow {
    kit::KitLabel* title = nullptr;
    kit::RowButton* remove = nullptr;
  };
  const std::vector<PaperRow>& paperRows() const noexcept { return paperRows_; }
  const std::vector<PaperRow>& stackRows() const noexcept { return stackRows_; }
  struct CategoryRow {
    Uuid categoryID;
    kit::KitLabel* title = nullptr;
    QWidget* value = nullptr;  // AmountText, ReceiptRemainder or "Move items here"
  };
  const std::vector<CategoryRow>& shownCategoryRows() const noexcept { return categoryRows_; }
  const std::vector<kit::RowButton*>& acceptButtons() const noexcept { return acceptButtons_; }
  kit::KitLabel* unreadableNote() const noexcept { return unreadableNote_; }
  kit::KitLabel* namelessNote() const noexcept { return namelessNote_; }
  kit::KitLabel* followsNote() const noexcept { return followsNote_; }
  ReceiptNewCategoryButton* newCategoryButton() const noexcept { return newCategory_; }
  kit::AlertBox* failureAlert() const noexcept { return failureAlert_; }
  kit::DestructiveConfirmation* removalConfirmation() const noexcept { return confirmation_; }
  kit::SheetHost* scanSheet() const noexcept { return scanSheet_; }

 protected:
  void showEvent(QShowEvent* event) override;

 signals:
  // Success when the items come to add up, error when a failure comes up.
  void feedback(bool success);

 private:
  void adopt(std::unique_ptr<ReceiptItemsModel> model);
  void build();
  void showLines();
  void showReceipts();
  void showCategories();
  void showFailure();
  void close();

  CofferStore& store_;
  ItemsSubject subject_;
  CurrencyCode currency_;
  OnStage onStage_;
  OnSaved onSaved_;
  std::shared_ptr<ReceiptTextRecognizer> recognizer_;
  std::unique_ptr<ReceiptItemsModel> model_;
  bool isSaving_ = false;
  bool started_ = false;
  bool couldSave_ = false;
  std::vector<Receipt> savedPapers_;
  std::vector<AddedStack> addedStacks_;
  std::optional<LineDestination> openLine_;
  ReceiptItemGroupsModel groups_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::PillButton* save_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  QWidget* progress_ = nullptr;
  kit::FormSection* progressSection_ = nullptr;
  kit::FormSection* proposedSection_ = nullptr;
  kit::KitLabel* proposedNote_ = nullptr;
  kit::FormSection* linesSection_ = nullptr;
  kit::FormSection* receiptsSection_ = nullptr;
  kit::FormSection* categorySection_ = nullptr;
  std::map<std::string, ReceiptLineGroupRow*> rowsByGroup_;
  std::vector<ReceiptLineGroupRow*> groupRows_;
  kit::RowButton* addItem_ = nullptr;
  std::vector<QWidget*> receiptWidgets_;
  std::vector<PaperRow> paperRows_;
  std::vector<PaperRow> stackRows_;
  kit::RowButton* scan_ = nullptr;
  kit::KitLabel* receiptsNote_ = nullptr;
  std::vector<QWidget*> categoryWidgets_;
  std::vector<CategoryRow> categoryRows_;
  std::vector<kit::RowButton*> acceptButtons_;
  kit::KitLabel* unreadableNote_ = nullptr;
  kit::KitLabel* namelessNote_ = nullptr;
  kit::KitLabel* followsNote_ = nullptr;
  ReceiptNewCategoryButton* newCategory_ = nullptr;
  QPointer<kit::AlertBox> failureAlert_;
  QPointer<kit::DestructiveConfirmation> confirmation_;
  QPointer<kit::SheetHost> scanSheet_;
  QPointer<ReceiptLineDetailView> detail_;
};

// Shows the items sheet over `over`, in the sheet chrome that carries the
// presenter's hidden-amounts flag; the sheet deletes itself when it closes.
kit::SheetHost* presentReceiptItems(CofferStore& store, ItemsSubject subject, CurrencyCode currency,
                                    QWidget* over, ReceiptItemsView::OnStage onStage = {},
                                    ReceiptItemsView::OnSaved onSaved = {});

}  // namespace coffer
