// The sheet in which the price of one unit of a security on a day is
// recorded, corrected or deleted. A save reads the typed price (above zero,
// at most six decimals beyond the currency's own), hands it to the app
// model, which replaces any other price of the security on that day and
// brings the accounts that trade it in line, and closes once it is stored.
//
// The id a new price is saved under is fixed when the sheet opens; Save
// and Delete are disabled while a write runs.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/missing_field.h"
#include "core/dates/calendar_date.h"
#include "core/investments/investment.h"

namespace coffer {

class CofferStore;

namespace kit {
class DateField;
class FeedbackSink;
class Form;
class FormSection;
class NumberTextField;
class PillButton;
class RowButton;
class SheetStack;
}  // namespace kit

class PriceEditorView : public QWidget {
  Q_OBJECT

 public:
  PriceEditorView(CofferStore& store, Security security, std::optional<SecurityPrice> price,
                  kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~PriceEditorView() override;

  // The text an existing price opens with: no grouping, trailing zeros
  // dropped down to the currency's own decimals.
  static std::string startingText(const UnitPrice& price, char decimalSeparator);
  // The typed price when it reads as one above zero.
  static std::optional<UnitPrice> readPrice(const std::string& text, const CurrencyCode& currency,
                                            char decimalSeparator);

  const Security& security() const noexcept { return security_; }
  const std::optional<SecurityPrice>& price() const noexcept { return price_; }
  const Uuid& priceID() const noexcept { return priceID_; }
  const CalendarDate& date() const noexcept { return date_; }
  void setDate(const CalendarDate& date);
  const std::optional<MissingField<AmountField>>& missing() const noexcept { return missing_; }
  bool isBusy() const noexcept { return busy_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::FormSection* priceSection() const noexcept { return section_; }
  kit::DateField* dateField() const noexcept { return dateField_; }
  kit::NumberTextField* priceField() const noexcept { return field_; }
  kit::MissingNote<AmountField>* priceNote() const noexcept { return note_; }
  // Null for a new price.
  kit::RowButton* deleteButton() const noexcept { return delete_; }
  kit::DestructiveConfirmation* deleteConfirmation() const { return confirmation_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  // "Save": marks a price that does not read, else saves; the future ends
  // once the app model has answered. Nothing while a write runs.
  QFuture<void> save();
  // Opens the confirmation of "Delete price"; its action runs deletePrice.
  void askToDelete();
  // Deletes the price as the sheet opened on it and closes, whatever the
  // outcome.
  QFuture<void> deletePrice();

 private:
  void refreshNote();
  void setBusy(bool busy);

  CofferStore& store_;
  Security security_;
  std::optional<SecurityPrice> price_;
  Uuid priceID_;
  CalendarDate date_;
  std::optional<MissingField<AmountField>> missing_;
  bool busy_ = false;
  std::unique_ptr<kit::GoesToMissing<AmountField>> goesToMissing_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::FormSection* section_ = nullptr;
  kit::DateField* dateField_ = nullptr;
  kit::NumberTextField* field_ = nullptr;
  kit::MissingNote<AmountField>* note_ = nullptr;
  kit::RowButton* delete_ = nullptr;
  QPointer<kit::DestructiveConfirmation> confirmation_;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

}  // namespace coffer
