// The sheet in which the user writes the tax rules of the open space: how
// often they file, how the payment on account is worked out, an optional
// flat deduction with a yearly limit, and when the payment falls due. Save
// checks what is typed (TaxRulesForm), stores the rules through the app
// model and, once they are stored, tells `saved` and closes.
#pragma once

#include <QFuture>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/missing_field.h"
#include "app/taxes/tax_rules_form.h"
#include "core/money/currency_code.h"

namespace coffer {

class CofferStore;

namespace kit {
class ChoiceMenu;
class FeedbackSink;
class Form;
class FormSection;
class KitLabel;
class NumberTextField;
class PillButton;
class SheetStack;
class TallyfernSwitch;
}  // namespace kit

class TaxRulesEditor : public QWidget {
  Q_OBJECT

 public:
  using Field = TaxRulesForm::Field;

  // `rules`: the rules in force, none before any were written.
  TaxRulesEditor(CofferStore& store, const std::optional<TaxRules>& rules,
                 std::function<void(const TaxRules&)> saved, kit::FeedbackSink* feedback = nullptr,
                 QWidget* parent = nullptr);
  ~TaxRulesEditor() override;

  // The base currency of the open space, EUR without one.
  CurrencyCode currency() const;
  // What is typed and chosen now.
  const TaxRulesForm& values() const noexcept { return values_; }
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::ChoiceMenu* periodMenu() const noexcept { return period_; }
  kit::ChoiceMenu* instalmentMenu() const noexcept { return instalment_; }
  kit::ChoiceMenu* dueMonthsMenu() const noexcept { return dueMonths_; }
  kit::FormSection* instalmentSection() const noexcept { return instalmentSection_; }
  kit::FormSection* deductionSection() const noexcept { return deductionSection_; }
  kit::TallyfernSwitch* deductsSwitch() const noexcept { return deducts_; }
  kit::NumberTextField* field(Field field) const;
  // The row that holds a field, with its label and note.
  QWidget* row(Field field) const;
  kit::MissingNote<Field>* note(Field field) const;
  kit::KitLabel* capLabel() const noexcept { return capLabel_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  // Changes a choice as its menu would.
  void choosePeriod(TaxRules::Period period);
  void chooseInstalment(TaxRules::Instalment instalment);
  void chooseDueMonths(std::int64_t monthsAfter);

  // "Save": marks the first field that fails, else stores the rules; the
  // future ends once the app model has answered.
  QFuture<void> save();

 private:
  struct NumberRow;
  NumberRow& addNumberRow(kit::FormSection* section, const QString& label, const QString& prompt,
                          Field field, std::string* text);
  void follow();

  CofferStore& store_;
  std::function<void(const TaxRules&)> saved_;
  TaxRulesForm values_;
  std::optional<MissingField<Field>> missing_;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;
  std::vector<std::unique_ptr<NumberRow>> rows_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::ChoiceMenu* period_ = nullptr;
  kit::ChoiceMenu* instalment_ = nullptr;
  kit::ChoiceMenu* dueMonths_ = nullptr;
  kit::FormSection* instalmentSection_ = nullptr;
  kit::FormSection* deductionSection_ = nullptr;
  kit::TallyfernSwitch* deducts_ = nullptr;
  kit::KitLabel* capLabel_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

}  // namespace coffer
