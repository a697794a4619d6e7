// The sheet in which one transaction is entered or changed, over a
// TransactionDraft: the kind, the amount, then "From" and "To" for a
// transfer or the payee, "Category" and "Account" otherwise, the refund,
// "Details", the tax section, the receipt's place and, for a saved
// transaction, its deletion. A saved shared expense shows the shared-expense
// editor in its place. Its decisions are EditorSheetRules, its Save is
// EditorSaving, its reactions EditorReactions.
//
// Placed by the shell's sheet layer (RootSheets, through the registry of
// hosted views) or by any presenter in a kit::SheetHost:
//   auto* view = new TransactionEditorView(store, draft);
//   auto* host = new kit::SheetHost(view, presenter);
//   host->sheetChromeForwarding(hidesAmounts);
//   host->present();
// The sheet closes itself after a save and on "Cancel"; Escape closes it too,
// after asking when something was changed since it opened. While a save
// runs neither "Cancel", Escape nor the window's close button closes it.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "app/editor/category_slot.h"
#include "app/editor/editor_sheet_rules.h"
#include "app/kit/density_motion.h"
#include "app/kit/feedback.h"
#include "app/kit/missing_field.h"
#include "app/model/coffer_store_operations.h"
#include "core/receipts/pending_itemization.h"

namespace coffer {

class AccountSection;
class AmountSection;
class CategorySection;
class CofferStore;
class DeleteTransactionSection;
class DetailsRows;
class EditorItemsSection;
class EditorSaving;
class EditorTaxSection;
class KindSection;
class PayeeSection;
class ReceiptSection;
class RefundSection;
class SharedExpenseEditor;
class TransferSection;

namespace kit {
class DestructiveConfirmation;
class FloatingChrome;
class Form;
class FormSection;
class GlassArrival;
class KitLabel;
class PillButton;
class SheetHost;
class SheetStack;
}  // namespace kit

class TransactionEditorView : public QWidget {
  Q_OBJECT

 public:
  using Field = TransactionDraft::Field;
  // Shows the items sheet of the subject over `over`, in the given currency,
  // handing back what it stages or the lines it saved; the sheet's host.
  // The receipt screens' presentReceiptItems is one; without one the items
  // buttons open nothing.
  using ItemsSheetPresenter = std::function<kit::SheetHost*(
      CofferStore&, ItemsSubject, CurrencyCode, QWidget*, std::function<void(PendingItemization)>,
      std::function<void(std::vector<ReceiptLineItem>)>)>;
  static constexpr int kMinimumWidth = 460;
  static constexpr int kMinimumHeight = 560;

  // The store first, then the draft; nothing is read until the sheet shows.
  TransactionEditorView(CofferStore& store, std::shared_ptr<TransactionDraft> draft,
                        kit::FeedbackSink* feedback = nullptr,
                        kit::Density density = kit::kDefaultDensity,
                        kit::Motion::Resolver motion = {}, QWidget* parent = nullptr);
  ~TransactionEditorView() override;

  TransactionDraft& draft() const noexcept { return *draft_; }
  const std::shared_ptr<TransactionDraft>& sharedDraft() const noexcept { return draft_; }

  // The state of the sheet.
  bool isSaving() const;
  std::int64_t committed() const;
  const std::optional<MissingField<Field>>& missing() const;
  bool hintLanded() const noexcept { return hintLanded_; }
  const RecentPicks& recent() const noexcept { return recent_; }
  const EditorSheetRules::TaxProfiles& taxProfiles() const noexcept { return taxProfiles_; }
  const std::optional<CategorySlot>& creatingCategory() const noexcept { return creatingCategory_; }
  // The items sheet's subject while it is open.
  const std::optional<ItemsSubject>& itemsSubject() const noexcept { return itemsSubject_; }
  // By how much a saved transaction's items miss it (the largest gap of a
  // category, without sign, formatted); none when they match.
  std::optional<QString> itemizationShortfall() const;
  std::optional<TaxProfile> applicableTaxProfile() const;
  bool showsTaxSection() const;
  EditorSheetRules::Sections sections() const;

  // The shared-expense editor while the draft is a saved shared expense
  // (the form is hidden then); else null.
  SharedExpenseEditor* sharedExpenseEditor() const noexcept { return shared_; }
  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }
  KindSection* kindSection() const noexcept { return kind_; }
  AmountSection* amountSection() const noexcept { return amount_; }
  CategorySection* categorySection() const noexcept { return category_; }
  AccountSection* accountSection() const noexcept { return account_; }
  TransferSection* transferSection() const noexcept { return transfer_; }
  PayeeSection* payeeSection() const noexcept { return payee_; }
  RefundSection* refundSection() const noexcept { return refund_; }
  DetailsRows* detailsRows() const noexcept { return details_; }
  EditorTaxSection* taxSection() const noexcept { return tax_; }
  // The receipt place's rows: a staged receipt's or a saved transaction's,
  // or the items of a new transaction.
  ReceiptSection* receiptSection() const noexcept { return receipt_; }
  EditorItemsSection* itemsSection() const noexcept { return items_; }
  // Null for a new transaction.
  DeleteTransactionSection* deleteSection() const noexcept { return deletion_; }
  // The form's sections by their place.
  kit::FormSection* amountPlace() const noexcept { return amountPlace_; }
  kit::FormSection* payeePlace() const noexcept { return payeePlace_; }
  kit::FormSection* categoryPlace() const noexcept { return categoryPlace_; }
  kit::FormSection* accountPlace() const noexcept { return accountPlace_; }
  kit::FormSection* destinationPlace() const noexcept { return destinationPlace_; }
  kit::FormSection* refundPlace() const noexcept { return refundPlace_; }
  kit::FormSection* detailsPlace() const noexcept { return detailsPlace_; }
  kit::FormSection* taxPlace() const noexcept { return taxPlace_; }
  kit::FormSection* receiptPlace() const noexcept { return receiptPlace_; }
  kit::FormSection* deletePlace() const noexcept { return deletePlace_; }
  // The note under a field while the last refused Save names it.
  kit::MissingNote<Field>* note(Field field) const;
  // The strip along the foot with the problem that stops Save.
  kit::FloatingChrome* problemHint() const noexcept { return hint_; }
  kit::KitLabel* problemText() const noexcept { return hintText_; }
  // The new-category sheet while open.
  kit::SheetHost* categorySheet() const noexcept;
  // The items sheet while open.
  kit::SheetHost* itemsSheet() const noexcept;
  // The question whether to drop what was changed, while it is asked.
  kit::DestructiveConfirmation* discardQuestion() const noexcept;

  // "Save": points at the problem or starts the save.
  void attemptSave();
  // The reactions and the start-up task.
  void followAccountCurrency();
  void suggestCategory(const std::string& payeeText);
  // Done once the recent picks and the tax profiles are in.
  QFuture<void> prepare();
  // Opens the new-category sheet for the slot.
  void startNewCategory(CategorySlot slot);
  void setItemsSheetPresenter(ItemsSheetPresenter presenter) {
    itemsSheetPresenter_ = std::move(presenter);
  }
  // Reads how far a saved transaction's items miss it; of two reads that
  // overlap, the one started last decides.
  QFuture<void> loadItemizationShortfall();
  // Open the items sheet: for the transaction being entered, or for the
  // saved one.
  void openUnsavedItems(UnsavedMovement movement);
  void openSavedItems();
  // What the items sheet hands back: the staged items of a new transaction
  // (the draft's categories follow their lines), or the lines it saved.
  void stageItems(PendingItemization itemization);
  void takeSavedItems(const std::vector<ReceiptLineItem>& lines);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tab from Save goes round to the kind, Shift+Tab from the kind to Save.
  bool focusNextPrevChild(bool next) override;

 private:
  void build();
  void buildForm();
  void followDraft(TransactionDraft::Observed field);
  void orderFocus();
  // Asked on Escape once something was changed: "Discard" closes the sheet.
  void askToDiscard();
  void followStore(int field);
  void showSharedCase();
  void refresh();
  void refreshHint();
  void refreshNotes();
  void refreshReceipt();
  QFuture<void> loadTaxProfiles();
  void showItems(ItemsSubject subject);
  void showMissing();
  void showSaving(bool saving);
  std::vector<std::optional<Uuid>> partAccounts() const;
  std::vector<std::string> partAmounts() const;

  CofferStore& store_;
  std::shared_ptr<TransactionDraft> draft_;
  kit::FeedbackSink* feedback_;
  kit::Density density_;
  kit::Motion::Resolver motion_;
  std::shared_ptr<EditorSaving> saving_;
  EditorSheetRules::TaxProfiles taxProfiles_;
  RecentPicks recent_;
  std::optional<CategorySlot> creatingCategory_;
  std::optional<ItemsSubject> itemsSubject_;
  std::optional<Money> itemizationShortfall_;
  // Counts the shortfall reads; only the latest one's answer is kept.
  std::uint64_t shortfallRun_ = 0;
  bool hintLanded_ = false;
  bool shown_ = false;
  // The draft as the sheet came on screen, after its own reactions.
  std::optional<DraftValues> opened_;
  std::vector<std::optional<Uuid>> shownPartAccounts_;
  std::vector<std::string> shownPartAmounts_;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;

  QWidget* formPage_ = nullptr;
  SharedExpenseEditor* shared_ = nullptr;
  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
  KindSection* kind_ = nullptr;
  AmountSection* amount_ = nullptr;
  CategorySection* category_ = nullptr;
  AccountSection* account_ = nullptr;
  TransferSection* transfer_ = nullptr;
  PayeeSection* payee_ = nullptr;
  RefundSection* refund_ = nullptr;
  DetailsRows* details_ = nullptr;
  EditorTaxSection* tax_ = nullptr;
  ReceiptSection* receipt_ = nullptr;
  EditorItemsSection* items_ = nullptr;
  DeleteTransactionSection* deletion_ = nullptr;
  kit::FormSection* amountPlace_ = nullptr;
  kit::FormSection* payeePlace_ = nullptr;
  kit::FormSection* categoryPlace_ = nullptr;
  kit::FormSection* accountPlace_ = nullptr;
  kit::FormSection* destinationPlace_ = nullptr;
  kit::FormSection* refundPlace_ = nullptr;
  kit::FormSection* detailsPlace_ = nullptr;
  kit::FormSection* taxPlace_ = nullptr;
  kit::FormSection* receiptPlace_ = nullptr;
  kit::FormSection* deletePlace_ = nullptr;
  std::vector<kit::MissingNote<Field>*> notes_;
  kit::FloatingChrome* hint_ = nullptr;
  kit::KitLabel* hintText_ = nullptr;
  kit::GlassArrival* hintArrival_ = nullptr;
  QPointer<kit::SheetHost> categorySheet_;
  QPointer<kit::SheetHost> itemsSheet_;
  ItemsSheetPresenter itemsSheetPresenter_;
  QPointer<QWidget> filtered_;
  QPointer<kit::DestructiveConfirmation> discardQuestion_;
};

}  // namespace coffer
