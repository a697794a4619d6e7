// The sheet in which one trade is recorded, changed or deleted: a
// purchase, a sale or a dividend of one security held in one account. The
// sheet lays out and follows its TradeDraft; a save checks the draft,
// hands the trade it builds to the app model (which stores it with the
// transfer or income it implies) and closes once the model has stored it.
//
// The id a new trade is saved under is fixed when the sheet opens, so a
// save pressed again after a refusal or a lost answer writes the same
// trade; Save and Delete are disabled while a write runs.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/investments/trade_draft.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/missing_field.h"

class QLineEdit;

namespace coffer {

class AccountPicker;
class CategoryMenu;
class CofferStore;
class MakingPicker;

namespace kit {
class DateField;
class DestructiveConfirmation;
class FeedbackSink;
class Form;
class FormSection;
class KitLabel;
class NumberTextField;
class PillButton;
class RowButton;
class SegmentedChoice;
class SheetStack;
}  // namespace kit

class TradeEditorView : public QWidget {
  Q_OBJECT

 public:
  using Field = TradeDraft::Field;

  TradeEditorView(CofferStore& store, std::optional<Trade> trade, TradeKind kind,
                  std::optional<Uuid> securityID, std::optional<Uuid> accountID,
                  kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~TradeEditorView() override;

  const TradeDraft& draft() const noexcept { return draft_; }
  // The values as the controls hold them; a change made here shows at the
  // next redraw, and Save reads it.
  TradeDraft& draft() noexcept { return draft_; }
  TradeDraft::Context context() const;
  const std::optional<TradeDraft::Missing>& missing() const noexcept { return missing_; }
  bool isBusy() const noexcept { return busy_; }
  // The read of the securities started when the sheet was first shown.
  QFuture<void> securitiesLoad() const { return securitiesLoad_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::SegmentedChoice* kindPicker() const noexcept { return kind_; }
  MakingPicker* securityPicker() const noexcept { return security_; }
  kit::MissingNote<Field>* securityNote() const noexcept { return securityNote_; }
  AccountPicker* accountPicker() const noexcept { return account_; }
  kit::MissingNote<Field>* accountNote() const noexcept { return accountNote_; }
  kit::DateField* dateField() const noexcept { return date_; }
  QWidget* unitsRow() const noexcept { return unitsRow_; }
  kit::NumberTextField* unitsField() const noexcept { return units_; }
  kit::MissingNote<Field>* unitsNote() const noexcept { return unitsNote_; }
  kit::KitLabel* amountTitle() const noexcept { return amountTitle_; }
  kit::NumberTextField* amountField() const noexcept { return amount_; }
  kit::MissingNote<Field>* amountNote() const noexcept { return amountNote_; }
  QWidget* priceRow() const noexcept { return priceRow_; }
  kit::KitLabel* priceText() const noexcept { return price_; }
  kit::FormSection* amountSection() const noexcept { return amountSection_; }
  kit::FormSection* otherSection() const noexcept { return otherSection_; }
  AccountPicker* paidFromPicker() const noexcept { return paidFrom_; }
  AccountPicker* paidIntoPicker() const noexcept { return paidInto_; }
  QWidget* categoryRow() const noexcept { return categoryRow_; }
  CategoryMenu* categoryMenu() const noexcept { return category_; }
  kit::MissingNote<Field>* categoryNote() const noexcept { return categoryNote_; }
  QLineEdit* memoField() const noexcept { return memo_; }
  kit::RowButton* deleteButton() const noexcept { return delete_; }
  kit::DestructiveConfirmation* deleteConfirmation() const { return confirmation_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  void setKind(TradeKind kind);
  // Adds a security made in the editor opened from the picker, and picks it.
  void adoptSecurity(const Security& security);

  // "Save": marks the first problem, else saves; the future ends once the
  // app model has answered. Nothing while a write runs.
  QFuture<void> save();
  // Opens the confirmation of "Delete"; its action runs deleteTrade.
  void askToDelete();
  // Deletes the trade as the sheet opened on it.
  QFuture<void> deleteTrade();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildTradeSection();
  void buildAmountSection();
  void buildOtherSection();
  void refresh();
  void refreshNotes();
  void refreshTabOrder();
  void setBusy(bool busy);

  CofferStore& store_;
  TradeDraft draft_;
  std::optional<TradeDraft::Missing> missing_;
  bool busy_ = false;
  bool appeared_ = false;
  QFuture<void> securitiesLoad_;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;
  kit::FeedbackSink* feedback_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::SegmentedChoice* kind_ = nullptr;
  QWidget* securityRow_ = nullptr;
  MakingPicker* security_ = nullptr;
  kit::MissingNote<Field>* securityNote_ = nullptr;
  QWidget* accountRow_ = nullptr;
  AccountPicker* account_ = nullptr;
  kit::MissingNote<Field>* accountNote_ = nullptr;
  kit::DateField* date_ = nullptr;
  kit::FormSection* amountSection_ = nullptr;
  QWidget* unitsRow_ = nullptr;
  kit::NumberTextField* units_ = nullptr;
  kit::MissingNote<Field>* unitsNote_ = nullptr;
  QWidget* amountRow_ = nullptr;
  kit::KitLabel* amountTitle_ = nullptr;
  kit::NumberTextField* amount_ = nullptr;
  kit::MissingNote<Field>* amountNote_ = nullptr;
  QWidget* priceRow_ = nullptr;
  kit::KitLabel* price_ = nullptr;
  kit::FormSection* otherSection_ = nullptr;
  QWidget* paidFromRow_ = nullptr;
  AccountPicker* paidFrom_ = nullptr;
  QWidget* paidIntoRow_ = nullptr;
  AccountPicker* paidInto_ = nullptr;
  QWidget* categoryRow_ = nullptr;
  CategoryMenu* category_ = nullptr;
  kit::MissingNote<Field>* categoryNote_ = nullptr;
  QLineEdit* memo_ = nullptr;
  kit::RowButton* delete_ = nullptr;
  QPointer<kit::DestructiveConfirmation> confirmation_;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

}  // namespace coffer
