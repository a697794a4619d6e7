// The sheet in which one receipt item is typed by hand or one staged line
// part is corrected: its name, how it is priced (units, kilos, litres), the
// quantity, the price of one and the amount charged, with "Calculate
// amount" working the amount out of quantity and price. It writes nothing:
// Done hands the item to `onDone` once the entry check passes, "Delete this
// item" calls `onDelete`, and either then closes the sheet; Cancel closes
// it calling neither. Problems show under their fields (`MissingField`),
// and a press on the same problem moves to the field again.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/kit/feedback.h"
#include "app/kit/missing_field.h"
#include "app/receipts/receipt_line_correcting.h"
#include "core/money/currency_code.h"
#include "core/receipts/staged_receipt.h"

class QLineEdit;

namespace coffer {

namespace kit {
class AmountKeypadButton;
class Form;
class KitLabel;
class NumberTextField;
class PillButton;
class RowButton;
class SegmentedChoice;
class SheetHost;
class SheetStack;
}  // namespace kit

class ReceiptLineCorrectionSheet : public QWidget {
  Q_OBJECT

 public:
  using Field = ReceiptLineCorrectionField;
  using Correction = ReceiptLineCorrection;
  using OnDone = std::function<void(const Correction&)>;
  using OnDelete = std::function<void()>;

  // A new item in `currency`.
  ReceiptLineCorrectionSheet(CurrencyCode currency, OnDone onDone,
                             kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  // Correcting a staged line part, in its total's currency; "Delete this
  // item" only with `onDelete`.
  ReceiptLineCorrectionSheet(const StagedReceiptLine::Part& part, OnDelete onDelete, OnDone onDone,
                             kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);

  const CurrencyCode& currency() const noexcept { return currency_; }
  bool isNew() const noexcept { return isNew_; }
  const ReceiptLineCorrecting::Fields& fields() const noexcept { return fields_; }
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::SegmentedChoice* unitChoice() const noexcept { return unitChoice_; }
  kit::KitLabel* quantityLabel() const noexcept { return quantityLabel_; }
  kit::NumberTextField* quantityField() const noexcept { return quantity_; }
  kit::KitLabel* unitPriceLabel() const noexcept { return unitPriceLabel_; }
  kit::NumberTextField* unitPriceField() const noexcept { return unitPrice_; }
  kit::AmountKeypadButton* unitPriceKeypad() const noexcept { return unitPriceKeypad_; }
  kit::NumberTextField* totalField() const noexcept { return total_; }
  kit::AmountKeypadButton* totalKeypad() const noexcept { return totalKeypad_; }
  kit::RowButton* calculateButton() const noexcept { return calculate_; }
  // Its section is shown while the quantity does not read.
  kit::KitLabel* quantityHint() const noexcept { return hint_; }
  bool showsQuantityHint() const { return hintSection_ != nullptr && !hintSection_->isHidden(); }
  // Null without `onDelete`.
  kit::RowButton* deleteButton() const noexcept { return delete_; }
  kit::MissingNote<Field>* note(Field field) const;
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* doneButton() const noexcept { return done_; }

  // The actions of the buttons.
  void calculateAmount();
  void finish();
  void deleteItem();

 private:
  ReceiptLineCorrectionSheet(CurrencyCode currency, ReceiptLineCorrecting::Fields fields,
                             bool isNew, OnDelete onDelete, OnDone onDone,
                             kit::FeedbackSink* feedback, QWidget* parent);
  void build(kit::FeedbackSink* feedback);
  void setUnit(PackageUnit unit);
  void showUnit();
  void refuse(const std::pair<Field, std::string>& problem);
  // The notes and the hint after any change.
  void follow();

  CurrencyCode currency_;
  ReceiptLineCorrecting::Fields fields_;
  bool isNew_;
  OnDelete onDelete_;
  OnDone onDone_;
  std::optional<MissingField<Field>> missing_;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  QLineEdit* name_ = nullptr;
  kit::SegmentedChoice* unitChoice_ = nullptr;
  kit::KitLabel* quantityLabel_ = nullptr;
  kit::NumberTextField* quantity_ = nullptr;
  kit::KitLabel* unitPriceLabel_ = nullptr;
  kit::NumberTextField* unitPrice_ = nullptr;
  kit::AmountKeypadButton* unitPriceKeypad_ = nullptr;
  kit::NumberTextField* total_ = nullptr;
  kit::AmountKeypadButton* totalKeypad_ = nullptr;
  kit::RowButton* calculate_ = nullptr;
  QWidget* hintSection_ = nullptr;
  kit::KitLabel* hint_ = nullptr;
  kit::RowButton* delete_ = nullptr;
  kit::MissingNote<Field>* nameNote_ = nullptr;
  kit::MissingNote<Field>* quantityNote_ = nullptr;
  kit::MissingNote<Field>* unitPriceNote_ = nullptr;
  kit::MissingNote<Field>* totalNote_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* done_ = nullptr;
};

// Presents the sheet over `presenter` in the shared sheet chrome and gives
// back its host, which deletes itself once closed.
kit::SheetHost* presentReceiptLineCorrection(QWidget* presenter, ReceiptLineCorrectionSheet* sheet);

}  // namespace coffer
