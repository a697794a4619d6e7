// The sheet that records one monthly payment of a debt: the account it is
// paid from, the day, and the interest and the whole payment, proposed from
// what is owed today and corrected when the bank's figures differ. Record
// writes, in one write through the app model, the interest as an expense on
// the debt and the payment as a transfer from the paying account, and
// closes once they are stored. The ids of the two transactions are fixed
// when the sheet opens and a press while a write runs is ignored, so one
// payment is never stored twice.
#pragma once

#include <QFuture>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/missing_field.h"
#include "core/accounts/account.h"
#include "core/dates/calendar_date.h"
#include "core/debts/debt.h"
#include "core/support/uuid.h"

namespace coffer {

class AccountPicker;
class CofferStore;

namespace kit {
class DateField;
class FeedbackSink;
class Form;
class NumberTextField;
class PillButton;
class SheetStack;
}  // namespace kit

class DebtPaymentSheet : public QWidget {
  Q_OBJECT

 public:
  enum class Field { interest, total };

  DebtPaymentSheet(CofferStore& store, Uuid debt, std::optional<Amortization> schedule,
                   kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~DebtPaymentSheet() override;

  const Uuid& debt() const noexcept { return debt_; }
  // The debt's currency; none when its account is not among the balances.
  const std::optional<CurrencyCode>& currency() const noexcept { return currency_; }
  const std::vector<Account>& payers() const noexcept { return payers_; }
  const std::optional<Uuid>& payer() const noexcept { return payer_; }
  void setPayer(std::optional<Uuid> payer);
  const CalendarDate& date() const noexcept { return date_; }
  void setDate(const CalendarDate& date);
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }
  bool isBusy() const noexcept { return busy_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  AccountPicker* payerPicker() const noexcept { return payerPicker_; }
  kit::DateField* dateField() const noexcept { return dateField_; }
  kit::NumberTextField* interestField() const noexcept { return interest_; }
  kit::NumberTextField* totalField() const noexcept { return total_; }
  kit::MissingNote<Field>* interestNote() const noexcept { return interestNote_; }
  kit::MissingNote<Field>* totalNote() const noexcept { return totalNote_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* recordButton() const noexcept { return record_; }

  // "Record": marks the first figure that does not read, else records; the
  // future ends once the app model has answered. Nothing without a payer
  // or while a write runs.
  QFuture<void> record();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::optional<Money> interestRead() const;
  std::optional<Money> totalRead() const;
  void refreshNotes();

  CofferStore& store_;
  Uuid debt_;
  std::optional<CurrencyCode> currency_;
  std::vector<Account> payers_;
  std::optional<Uuid> payer_;
  CalendarDate date_;
  std::optional<MissingField<Field>> missing_;
  bool busy_ = false;
  Uuid expenseID_;
  Uuid transferID_;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  AccountPicker* payerPicker_ = nullptr;
  kit::DateField* dateField_ = nullptr;
  kit::NumberTextField* interest_ = nullptr;
  kit::NumberTextField* total_ = nullptr;
  kit::MissingNote<Field>* interestNote_ = nullptr;
  kit::MissingNote<Field>* totalNote_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* record_ = nullptr;
};

}  // namespace coffer
