// The sheet that checks one account against a bank statement: the balance
// the statement shows and its date, the account's pending and cleared
// transactions to tick, the balance as ticked and the difference left, the
// category a remaining difference is recorded in, and the account's past
// reconciliations at the foot. Finish records the reconciliation, locks the
// ticked transactions and stores the adjustment in one write, and closes
// once it is stored. The list is read when the sheet is shown and again at
// each revision of the app model, keeping the ticks of the rows it still
// lists.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/feedback.h"
#include "app/kit/missing_field.h"
#include "app/kit/transaction_row_item.h"
#include "app/reconcile/reconcile_figures.h"
#include "app/support/keyed_task.h"
#include "core/accounts/account.h"
#include "core/dates/calendar_date.h"
#include "core/support/missing_field.h"

class QListView;
class QScrollArea;
class QStackedWidget;

namespace coffer {

class CategoryMenu;
class CofferStore;
class HowItWorksButton;
class ReconciliationHistory;

namespace kit {
class AmountKeypadButton;
class AmountText;
class DateField;
class EmptyState;
class KitLabel;
class NumberTextField;
class PillButton;
class SheetStack;
class SymbolMark;
class TransactionRowModel;
}  // namespace kit

class ReconcileView : public QWidget {
  Q_OBJECT

 public:
  // `feedback` (may be null: none) outlives the sheet.
  ReconcileView(CofferStore& store, Account account, kit::FeedbackSink* feedback = nullptr,
                kit::Density density = kit::kDefaultDensity, QWidget* parent = nullptr);
  ~ReconcileView() override;

  const Account& account() const noexcept { return account_; }
  const std::vector<TransactionRowItem>& pending() const noexcept { return pending_; }
  const std::unordered_set<Uuid>& ticked() const noexcept { return ticked_; }
  bool hasLoaded() const noexcept { return hasLoaded_; }
  bool isSaving() const noexcept { return isSaving_; }
  const CalendarDate& statementDate() const noexcept { return statementDate_; }
  void setStatementDate(const CalendarDate& date);
  const std::optional<Uuid>& adjustmentCategory() const noexcept { return adjustmentCategory_; }
  // The category menu's choice; none chosen in the menu is "No adjustment".
  void chooseAdjustmentCategory(const std::optional<Uuid>& category);
  bool declinesAdjustment() const noexcept { return declinesAdjustment_; }
  const std::optional<MissingField<ReconcileField>>& missing() const noexcept { return missing_; }

  // Ticks the row when unticked and the other way round.
  void toggle(const Uuid& transactionID);

  // The derived figures, as shown now.
  std::optional<Money> statementBalance() const;
  std::optional<Money> balanceAsTicked() const;
  std::optional<Money> difference() const;
  bool isBalanced() const;
  std::optional<ReconcileProblem> validationProblem() const;

  // Finish: names the first problem, asks before finishing without an
  // adjustment the user declined, else records.
  QFuture<void> finish();

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::NumberTextField* statementField() const noexcept { return statement_; }
  kit::AmountKeypadButton* keypad() const noexcept { return keypad_; }
  kit::MissingNote<ReconcileField>* statementNote() const noexcept { return statementNote_; }
  kit::DateField* dateField() const noexcept { return date_; }
  HowItWorksButton* helpButton() const noexcept { return help_; }
  // The two figures; an em dash stands in the dash label while absent.
  kit::AmountText* asTickedFigure() const noexcept { return asTicked_; }
  kit::KitLabel* asTickedDash() const noexcept { return asTickedDash_; }
  kit::AmountText* differenceFigure() const noexcept { return difference_; }
  kit::KitLabel* differenceDash() const noexcept { return differenceDash_; }
  kit::SymbolMark* balancedMark() const noexcept { return balancedMark_; }
  // Shown only while a difference other than zero is left.
  QWidget* adjustmentBlock() const noexcept { return adjustmentBlock_; }
  CategoryMenu* categoryMenu() const noexcept { return categoryMenu_; }
  kit::MissingNote<ReconcileField>* adjustmentNote() const noexcept { return adjustmentNote_; }
  kit::KitLabel* adjustmentCaption() const noexcept { return caption_; }
  kit::EmptyState* emptyState() const noexcept { return empty_; }
  QListView* list() const noexcept { return list_; }
  kit::TransactionRowModel* rows() const noexcept { return model_; }
  ReconciliationHistory* history() const noexcept { return history_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* finishButton() const noexcept { return finish_; }
  kit::DestructiveConfirmation* confirmation() const noexcept { return confirmation_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void build(kit::FeedbackSink* feedback);
  void load();
  void follow();
  QFuture<void> record();

  CofferStore& store_;
  Account account_;
  kit::Density density_;
  CalendarDate statementDate_;
  std::vector<TransactionRowItem> pending_;
  std::unordered_set<Uuid> ticked_;
  bool hasLoaded_ = false;
  bool shown_ = false;
  std::optional<Uuid> adjustmentCategory_;
  bool declinesAdjustment_ = false;
  bool isSaving_ = false;
  // The id the reconciliation is stored under, fixed when the sheet opens.
  Uuid reconciliationID_ = Uuid::random();
  std::optional<MissingField<ReconcileField>> missing_;
  std::unique_ptr<kit::GoesToMissing<ReconcileField>> goesToMissing_;
  std::unique_ptr<kit::FeedbackTrigger<bool>> balancedFeedback_;
  KeyedTask<std::int64_t> reads_;

  kit::SheetStack* stack_ = nullptr;
  QScrollArea* bar_ = nullptr;
  kit::NumberTextField* statement_ = nullptr;
  kit::AmountKeypadButton* keypad_ = nullptr;
  kit::MissingNote<ReconcileField>* statementNote_ = nullptr;
  kit::DateField* date_ = nullptr;
  HowItWorksButton* help_ = nullptr;
  kit::AmountText* asTicked_ = nullptr;
  kit::KitLabel* asTickedDash_ = nullptr;
  kit::AmountText* difference_ = nullptr;
  kit::KitLabel* differenceDash_ = nullptr;
  kit::SymbolMark* balancedMark_ = nullptr;
  QWidget* adjustmentBlock_ = nullptr;
  CategoryMenu* categoryMenu_ = nullptr;
  kit::MissingNote<ReconcileField>* adjustmentNote_ = nullptr;
  kit::KitLabel* caption_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  kit::EmptyState* empty_ = nullptr;
  QListView* list_ = nullptr;
  kit::TransactionRowModel* model_ = nullptr;
  ReconciliationHistory* history_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* finish_ = nullptr;
  QPointer<kit::DestructiveConfirmation> confirmation_;
};

}  // namespace coffer
