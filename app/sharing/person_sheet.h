// The sheet of one person of shared expenses: what the person owes the user,
// or the user owes them, in each currency; their transactions in the ledger;
// a settlement through one of the user's accounts ("Settle up"); renaming
// and removing the person.
//
// The sheet keeps only the id of one of the person's accounts and finds the
// person again in the app model after every reload, so what it shows
// follows each committed change; once no person holds that account (removed
// elsewhere) the form is empty and the title too. What the user typed (the
// amount, the direction, the account, the currency, the date) is the
// sheet's own and no reload resets it.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/missing_field.h"
#include "app/model/coffer_store.h"
#include "app/sharing/person_settling.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/support/uuid.h"

class QAbstractButton;

namespace coffer {

class AccountPicker;
class Navigator;

namespace kit {
class AmountText;
class DateField;
class Form;
class FormSection;
class KitLabel;
class MenuPicker;
class NumberTextField;
class PillButton;
class RowButton;
class SegmentedChoice;
class SheetHost;
class SheetStack;
}  // namespace kit

// The remove confirmation: its title always shown, what stays, "Cancel"
// and the one destructive action.
class RemovePersonConfirmation : public kit::DestructiveConfirmation {
  Q_OBJECT

 public:
  explicit RemovePersonConfirmation(QWidget* over);
};

class PersonSheet : public QWidget {
  Q_OBJECT

 public:
  using Field = PersonSettling::Field;

  // `navigator` (may be null: the window has none) is asked to show the
  // person's transactions; `feedback` (may be null) plays a refusal.
  PersonSheet(CofferStore& store, Uuid personID, Navigator* navigator = nullptr,
              kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~PersonSheet() override;

  const Uuid& personID() const noexcept { return personID_; }
  // The person as the app model holds it now.
  PersonSettling::Person person() const;

  // The sheet's own state.
  const std::string& amount() const noexcept { return amount_; }
  bool theyPaid() const noexcept { return theyPaid_; }
  const std::optional<Uuid>& account() const noexcept { return account_; }
  const CurrencyCode& currency() const noexcept { return currency_; }
  const CalendarDate& date() const noexcept { return date_; }
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }
  // A settlement is being written; "Settle up" is disabled until it ends.
  bool isWorking() const noexcept { return working_; }
  // A removal is being written; "Remove" is disabled until it ends.
  bool isRemovalRunning() const noexcept { return removalRunning_; }

  // One standing row per currency, in the order of the person's totals.
  struct StandingRow {
    QWidget* row;
    kit::KitLabel* label;
    kit::AmountText* figure;
  };

  // The widgets; those of the form are made again when the person's
  // currencies change (and are all null without a person).
  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  const std::vector<StandingRow>& standingRows() const noexcept { return standing_; }
  kit::RowButton* transactionsButton() const noexcept { return transactions_; }
  kit::MenuPicker* currencyMenu() const noexcept { return currencyMenu_; }
  QAbstractButton* theyPaidChoice() const noexcept { return theyPaidChoice_; }
  QAbstractButton* youPaidChoice() const noexcept { return youPaidChoice_; }
  kit::NumberTextField* amountField() const noexcept { return amountField_; }
  kit::MissingNote<Field>* amountNote() const noexcept { return amountNote_; }
  // The account row's picker as titled now: "Into" or "From".
  AccountPicker* accountPicker() const;
  kit::MissingNote<Field>* accountNote() const noexcept { return accountNote_; }
  kit::DateField* dateField() const noexcept { return dateField_; }
  kit::RowButton* settleButton() const noexcept { return settle_; }
  kit::RowButton* renameButton() const noexcept { return rename_; }
  kit::RowButton* removeButton() const noexcept { return remove_; }
  RemovePersonConfirmation* removeConfirmation() const { return confirmation_; }
  kit::SheetHost* nameSheet() const;

  // The actions, as their controls call them.
  void chooseCurrency(const CurrencyCode& currency);
  void setTheyPaid(bool theyPaid);
  void setAmount(std::string text);
  void setDate(const CalendarDate& date);
  // Checks the form, then writes the settlement and closes the sheet once it
  // is done. Nothing starts while a settlement is being written.
  QFuture<void> settleUp();
  // Closes the sheet, then shows the person's transactions in the ledger.
  void seeTransactions();
  // The person name sheet over this one, on the account of the person's
  // first balance; none without a person.
  kit::SheetHost* rename();
  void askToRemove();
  // Removes the person through the app model and closes the sheet once it
  // is done; a refusal leaves it open.
  QFuture<void> remove();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Shape {
    bool hasPerson = false;
    std::vector<CurrencyCode> currencies;
    bool operator==(const Shape&) const = default;
  };
  Shape shapeOf(const PersonSettling::Person& person) const;
  void buildForm(const PersonSettling::Person& person);
  void refresh();
  void showStanding(const std::vector<Money>& totals);
  void showDirection();
  void showAccounts();
  void followMissing();
  void setMissing(std::optional<MissingField<Field>> missing);
  std::vector<Account> offered() const;

  CofferStore& store_;
  Uuid personID_;
  QPointer<Navigator> navigator_;
  kit::FeedbackSink* feedback_;

  std::string amount_;
  bool theyPaid_ = true;
  std::optional<Uuid> account_;
  CurrencyCode currency_;
  CalendarDate date_;
  std::optional<MissingField<Field>> missing_;
  bool working_ = false;
  bool removalRunning_ = false;
  bool appeared_ = false;
  Shape shape_;

  kit::SheetStack* stack_ = nullptr;
  QWidget* holder_ = nullptr;
  kit::PillButton* done_ = nullptr;
  kit::Form* form_ = nullptr;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;
  std::vector<StandingRow> standing_;
  kit::RowButton* transactions_ = nullptr;
  kit::MenuPicker* currencyMenu_ = nullptr;
  kit::SegmentedChoice* whoPaid_ = nullptr;
  QAbstractButton* theyPaidChoice_ = nullptr;
  QAbstractButton* youPaidChoice_ = nullptr;
  kit::NumberTextField* amountField_ = nullptr;
  kit::MissingNote<Field>* amountNote_ = nullptr;
  AccountPicker* intoPicker_ = nullptr;
  AccountPicker* fromPicker_ = nullptr;
  kit::MissingNote<Field>* accountNote_ = nullptr;
  kit::DateField* dateField_ = nullptr;
  kit::RowButton* settle_ = nullptr;
  kit::RowButton* rename_ = nullptr;
  kit::RowButton* remove_ = nullptr;
  QPointer<RemovePersonConfirmation> confirmation_;
  QPointer<kit::SheetHost> nameSheet_;
};

}  // namespace coffer
