// The sheet in which an account is made or changed: name, type, group,
// currency, opening balance and date, credit-card terms, colour, notes and
// the archived flag. It edits an AccountDraft and saves the Account built
// from it through the app model; from it the user opens the account type
// editor, the deletion of the account and, for a saved account, a new
// income into it or a transfer to it.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/accounts/account_draft.h"
#include "app/kit/missing_field.h"
#include "app/kit/sheet_host.h"
#include "core/support/missing_field.h"

class QLineEdit;
class QPlainTextEdit;

namespace coffer {

class CofferStore;
class ColorIndexPicker;
class CreditCardTermsSection;
class CurrencyPickerRow;

namespace kit {
class DateField;
class FeedbackSink;
class FloatingChrome;
class Form;
class FormSection;
class KitLabel;
class MenuPicker;
class NumberTextField;
class PillButton;
class SheetStack;
class TallyfernSwitch;
}  // namespace kit

namespace account_screens {
class ActionRow;
}  // namespace account_screens

class AccountEditorView : public QWidget {
  Q_OBJECT

 public:
  using Field = AccountDraft::Field;
  // What the money-in buttons ask of the presenter.
  enum class MoneyIn { income, transfer };

  // `onMoneyIn` is given only for a saved account; the sheet closes after
  // calling it. `onSaved` gets each saved account, after which the sheet
  // closes.
  AccountEditorView(std::shared_ptr<AccountDraft> draft, CofferStore& store,
                    std::function<void(MoneyIn)> onMoneyIn,
                    std::function<void(const Account&)> onSaved,
                    kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~AccountEditorView() override;

  // The options of the type menu: the built-in types but the person, the
  // store's custom types in order, then the draft's type when it is none
  // of them.
  static std::vector<AccountType> typeChoices(const CofferStore& store, const AccountType& current);

  AccountDraft& draft() const noexcept { return *draft_; }
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }
  bool isSaving() const noexcept { return saving_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::MissingNote<Field>* nameNote() const noexcept { return nameNote_; }
  kit::MenuPicker* typeMenu() const noexcept { return typeMenu_; }
  // One of the two is shown: "Edit this type" for a custom type the store
  // knows, else the note about the built-in types.
  account_screens::ActionRow* editTypeButton() const noexcept { return editType_; }
  kit::KitLabel* builtInTypeNote() const noexcept { return builtInNote_; }
  account_screens::ActionRow* newTypeButton() const noexcept { return newType_; }
  QLineEdit* groupField() const noexcept { return group_; }
  CurrencyPickerRow* currencyRow() const noexcept { return currency_; }
  kit::NumberTextField* openingField() const noexcept { return opening_; }
  kit::DateField* openingDateField() const noexcept { return openingDate_; }
  kit::MissingNote<Field>* openingNote() const noexcept { return openingNote_; }
  kit::KitLabel* historyNote() const noexcept { return historyNote_; }
  // Null unless the draft edits a saved account and money-in was given.
  account_screens::ActionRow* moneyInButton() const noexcept { return moneyIn_; }
  account_screens::ActionRow* transferInButton() const noexcept { return transferIn_; }
  CreditCardTermsSection* cardSection() const noexcept { return card_; }
  kit::FormSection* cardNoteSection() const noexcept { return cardNoteSection_; }
  kit::MissingNote<Field>* cardNote() const noexcept { return cardNote_; }
  ColorIndexPicker* colorPicker() const noexcept { return colors_; }
  QPlainTextEdit* notesField() const noexcept { return notes_; }
  // Null for a new account.
  kit::TallyfernSwitch* archivedSwitch() const noexcept { return archived_; }
  account_screens::ActionRow* deleteButton() const noexcept { return delete_; }
  // The strip at the foot, with the draft's first problem while it has one.
  kit::FloatingChrome* problemStrip() const noexcept { return strip_; }
  kit::KitLabel* problemText() const noexcept { return problemText_; }
  // The sheets opened from here while they are open (else null).
  kit::SheetHost* typeSheet() const noexcept { return typeSheet_; }
  kit::SheetHost* deletionSheet() const noexcept { return deletionSheet_; }

  // "Save": refuses at the first problem, else saves; the future ends once
  // the answer is shown.
  QFuture<void> save();
  // "Edit this type" and "New type".
  void editType();
  void newType();
  // "Delete account".
  void removeAccount();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build(kit::FeedbackSink* feedback);
  void follow(AccountDraft::Observed field);
  void followStore();
  void refreshType();
  void refreshProblem();
  void setMissing(std::optional<MissingField<Field>> missing);
  void openTypeEditor(bool editing);
  void askMoneyIn(MoneyIn kind);

  std::shared_ptr<AccountDraft> draft_;
  CofferStore& store_;
  std::function<void(MoneyIn)> onMoneyIn_;
  std::function<void(const Account&)> onSaved_;
  kit::FeedbackSink* feedback_;
  std::optional<MissingField<Field>> missing_;
  bool saving_ = false;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
  QLineEdit* name_ = nullptr;
  kit::MissingNote<Field>* nameNote_ = nullptr;
  QWidget* typeIcon_ = nullptr;
  kit::MenuPicker* typeMenu_ = nullptr;
  account_screens::ActionRow* editType_ = nullptr;
  kit::KitLabel* builtInNote_ = nullptr;
  account_screens::ActionRow* newType_ = nullptr;
  QLineEdit* group_ = nullptr;
  CurrencyPickerRow* currency_ = nullptr;
  kit::NumberTextField* opening_ = nullptr;
  kit::DateField* openingDate_ = nullptr;
  kit::MissingNote<Field>* openingNote_ = nullptr;
  kit::KitLabel* historyNote_ = nullptr;
  account_screens::ActionRow* moneyIn_ = nullptr;
  account_screens::ActionRow* transferIn_ = nullptr;
  CreditCardTermsSection* card_ = nullptr;
  kit::FormSection* cardNoteSection_ = nullptr;
  kit::MissingNote<Field>* cardNote_ = nullptr;
  ColorIndexPicker* colors_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  kit::TallyfernSwitch* archived_ = nullptr;
  account_screens::ActionRow* delete_ = nullptr;
  kit::FloatingChrome* strip_ = nullptr;
  kit::KitLabel* problemText_ = nullptr;
  QPointer<kit::SheetHost> typeSheet_;
  QPointer<kit::SheetHost> deletionSheet_;
};

}  // namespace coffer
