// The sheet in which the terms of one debt are added or changed: the
// nominal yearly interest, the monthly payment with its interest, the day
// it is paid and the expense category the interest is filed under. Save
// checks the form in order, stopping at the first field missing, then
// hands the terms to the app model and closes once they are stored; a
// failed save leaves everything as typed. A press of Save while a save
// runs is ignored.
#pragma once

#include <QFuture>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/kit/missing_field.h"
#include "core/accounts/account.h"
#include "core/debts/debt.h"

namespace coffer {

class CategoryMenu;
class CofferStore;

namespace kit {
class ChoiceMenu;
class FeedbackSink;
class Form;
class NumberTextField;
class PillButton;
class SheetStack;
}  // namespace kit

class DebtTermsEditor : public QWidget {
  Q_OBJECT

 public:
  enum class Field { rate, payment, category };

  DebtTermsEditor(CofferStore& store, Account account, std::optional<DebtTerms> terms,
                  kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~DebtTermsEditor() override;

  const Account& account() const noexcept { return account_; }
  int day() const noexcept { return day_; }
  void setDay(int day);
  const std::optional<Uuid>& categoryID() const noexcept { return categoryID_; }
  void setCategoryID(std::optional<Uuid> id);
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }
  bool isBusy() const noexcept { return busy_; }

  // The terms the form reads as, or the first field missing with its
  // message (in English, the catalogue's key).
  struct Reading {
    std::optional<DebtTerms> terms;
    std::optional<Field> missing;
    const char* message = nullptr;
  };
  Reading reading() const;

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::NumberTextField* rateField() const noexcept { return rate_; }
  kit::NumberTextField* paymentField() const noexcept { return payment_; }
  kit::ChoiceMenu* dayMenu() const noexcept { return dayMenu_; }
  CategoryMenu* categoryMenu() const noexcept { return category_; }
  kit::MissingNote<Field>* rateNote() const noexcept { return rateNote_; }
  kit::MissingNote<Field>* paymentNote() const noexcept { return paymentNote_; }
  kit::MissingNote<Field>* categoryNote() const noexcept { return categoryNote_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  // "Save": marks the first field missing, else saves; the future ends once
  // the app model has answered. Nothing while a save runs.
  QFuture<void> save();

 private:
  void refreshNotes();
  void setBusy(bool busy);

  CofferStore& store_;
  Account account_;
  int day_ = 1;
  std::optional<Uuid> categoryID_;
  std::optional<MissingField<Field>> missing_;
  bool busy_ = false;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::NumberTextField* rate_ = nullptr;
  kit::NumberTextField* payment_ = nullptr;
  kit::ChoiceMenu* dayMenu_ = nullptr;
  CategoryMenu* category_ = nullptr;
  kit::MissingNote<Field>* rateNote_ = nullptr;
  kit::MissingNote<Field>* paymentNote_ = nullptr;
  kit::MissingNote<Field>* categoryNote_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

}  // namespace coffer
