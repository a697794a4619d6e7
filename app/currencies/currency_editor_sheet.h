// The sheet in which a person makes a currency of their own, corrects its
// name, code or decimals, or deletes it. New mode starts from a proposed
// code; edit mode from a stored currency, whose recorded use (loaded when
// the sheet is shown) locks its code and decimals and keeps it from being
// deleted. The app model validates every save; its refusals show under the
// field they concern, in the words of the failure table.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/currencies/currency_editing.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/missing_field.h"
#include "app/kit/segmented_choice.h"
#include "core/money/custom_currency.h"
#include "core/repositories/usage_records.h"
#include "core/support/missing_field.h"

class QLineEdit;

namespace coffer {

class CofferStore;

namespace kit {
class RowButton;
class Form;
class FormSection;
class KitLabel;
class PillButton;
class SheetStack;
}  // namespace kit

// The segments 0, 2, 3, 6 and 8 of the decimals; none is chosen while the
// value is another number.
class DecimalsPicker : public kit::SegmentedChoice {
  Q_OBJECT

 public:
  explicit DecimalsPicker(std::int64_t value, QWidget* parent = nullptr);

  std::int64_t value() const noexcept { return value_; }
  void setValue(std::int64_t value);
  // The chosen segment; null when the value has none.
  QAbstractButton* chosenSegment() const { return segment(chosenIndex()); }

 signals:
  void picked(std::int64_t value);

 private:
  std::int64_t value_;
};

// The confirmation of a delete: its title always shown, the consequence,
// "Cancel" and the one destructive action.
class DeleteCurrencyConfirmation : public kit::DestructiveConfirmation {
  Q_OBJECT

 public:
  explicit DeleteCurrencyConfirmation(QWidget* over);
};

class CurrencyEditorSheet : public QWidget {
  Q_OBJECT

 public:
  using Field = CurrencyEditing::Field;

  // New mode: the proposal becomes the code when it reads as one (trimmed,
  // upper-cased, 3 to 5 characters), the name is empty, 2 decimals.
  // `onMade` gets each saved currency; its maker closes the sheet there.
  CurrencyEditorSheet(CofferStore& store, std::string_view proposedCode,
                      std::function<void(const CustomCurrency&)> onMade,
                      kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  // Edit mode: the stored currency's fields; a save closes the sheet.
  CurrencyEditorSheet(CofferStore& store, CustomCurrency editing,
                      kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);

  bool isNew() const noexcept { return !editing_.has_value(); }
  const std::optional<CustomCurrency>& editing() const noexcept { return editing_; }
  const std::optional<CurrencyUsage>& usage() const noexcept { return usage_; }
  bool isInUse() const { return CurrencyEditing::isInUse(usage_); }
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }
  std::int64_t scale() const noexcept { return scale_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  QLineEdit* codeField() const noexcept { return code_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::MissingNote<Field>* codeNote() const noexcept { return codeNote_; }
  kit::MissingNote<Field>* nameNote() const noexcept { return nameNote_; }
  DecimalsPicker* decimals() const noexcept { return decimals_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* confirmButton() const noexcept { return confirm_; }
  // Edit mode only: the third section, and what it holds now (null when
  // it holds neither).
  kit::FormSection* usageSection() const noexcept { return usageSection_; }
  kit::RowButton* deleteButton() const noexcept { return delete_; }
  kit::KitLabel* inUseText() const noexcept { return inUseText_; }
  DeleteCurrencyConfirmation* deleteConfirmation() const { return confirmation_; }

  // "Create" or "Save": saves what the fields hold through the app model;
  // the future ends once the answer is shown. A second press while a save
  // runs does nothing.
  QFuture<void> save();
  // The delete button: asks first.
  void askToDelete();
  // The confirmation's action: deletes through the app model (edit mode
  // only) and closes the sheet when it was done.
  QFuture<void> deleteCurrency();
  // The usage read started when the sheet was first shown; done at once in
  // new mode or before the sheet was shown.
  QFuture<void> usageLoad() const { return usageLoad_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  CurrencyEditorSheet(CofferStore& store, std::optional<CustomCurrency> editing, std::string code,
                      std::function<void(const CustomCurrency&)> onMade,
                      kit::FeedbackSink* feedback, QWidget* parent);
  void build(kit::FeedbackSink* feedback);
  void loadUsage();
  void showUsage();
  void setMissing(std::optional<MissingField<Field>> missing);
  void showRefusal(const std::exception_ptr& failure);

  CofferStore& store_;
  std::optional<CustomCurrency> editing_;
  std::function<void(const CustomCurrency&)> onMade_;
  // A new currency's identifier is fixed when the sheet opens, so a save
  // pressed again after a lost answer writes the same currency.
  Uuid id_;
  std::string initialCode_;
  std::int64_t scale_;
  std::optional<MissingField<Field>> missing_;
  std::optional<CurrencyUsage> usage_;
  bool saving_ = false;
  bool deleting_ = false;
  bool loadStarted_ = false;
  QFuture<void> usageLoad_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  QLineEdit* code_ = nullptr;
  QLineEdit* name_ = nullptr;
  kit::MissingNote<Field>* codeNote_ = nullptr;
  kit::MissingNote<Field>* nameNote_ = nullptr;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;
  DecimalsPicker* decimals_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* confirm_ = nullptr;
  kit::FormSection* usageSection_ = nullptr;
  kit::RowButton* delete_ = nullptr;
  kit::KitLabel* inUseText_ = nullptr;
  QPointer<DeleteCurrencyConfirmation> confirmation_;
};

}  // namespace coffer
