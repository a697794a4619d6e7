// The sheet that sets, changes or removes the goal of one budget category:
// its kind, its amount in the currency of the category's assignment and, for
// a goal by a date, the month. It fills itself once from the stored goal,
// shows the goal in one line while the inputs make a valid one, saves it
// through the app model on "Save" and removes it after a confirmation; it
// closes once the write has finished, whatever its outcome.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/feedback.h"
#include "app/kit/missing_field.h"
#include "core/budget/budget_month.h"
#include "core/budget/category_target.h"
#include "core/dates/calendar_date.h"
#include "core/support/missing_field.h"

namespace coffer {

class BudgetScope;
class CofferStore;

namespace kit {
class AmountKeypadButton;
class ChoiceMenu;
class Form;
class FormSection;
class KitLabel;
class NumberTextField;
class PillButton;
class RowButton;
class SheetStack;
}  // namespace kit

class TargetEditorSheet : public QWidget {
  Q_OBJECT

 public:
  TargetEditorSheet(CofferStore& store, BudgetScope& scope, BudgetCategoryState state,
                    kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~TargetEditorSheet() override;

  // The month shown and the 36 after it, with a stored month outside them
  // put in its place by order.
  static std::vector<YearMonth> deadlineChoices(const YearMonth& month,
                                                const std::optional<CategoryTarget>& stored);
  // The goal the inputs make: the stored goal's id (a new one without),
  // the month only for a goal by a date; none while the text is no amount.
  static std::optional<CategoryTarget> proposedGoal(const Uuid& categoryID,
                                                    const std::optional<CategoryTarget>& stored,
                                                    CategoryTargetKind kind,
                                                    const std::optional<Money>& typed,
                                                    const YearMonth& deadline);

  CategoryTargetKind kind() const noexcept { return kind_; }
  void setKind(CategoryTargetKind kind);
  const YearMonth& deadline() const noexcept { return deadline_; }
  void setDeadline(const YearMonth& month);
  std::optional<Money> typedAmount() const;
  std::optional<CategoryTarget> storedGoal() const;
  const std::optional<MissingField<AmountField>>& missing() const noexcept { return missing_; }

  // "Save": refuses an amount that is missing or not above zero; otherwise
  // saves the goal and closes once the write has finished.
  QFuture<void> save();
  // "Remove goal" in the form: only asks.
  void askToRemove();
  bool isRemoving() const noexcept { return isRemoving_; }
  kit::DestructiveConfirmation* removalConfirmation() const { return confirmation_; }
  // The confirmation's "Remove goal": removes and closes once done.
  QFuture<void> remove();

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::ChoiceMenu* kindMenu() const noexcept { return kindMenu_; }
  kit::NumberTextField* amountField() const noexcept { return amount_; }
  kit::AmountKeypadButton* keypad() const noexcept { return keypad_; }
  kit::MissingNote<AmountField>* note() const noexcept { return note_; }
  // Shown only for a goal by a date.
  kit::ChoiceMenu* deadlineMenu() const noexcept { return deadlineMenu_; }
  kit::FormSection* summarySection() const noexcept { return summarySection_; }
  kit::KitLabel* summaryLabel() const noexcept { return summary_; }
  // Shown only while the category has a goal.
  kit::FormSection* removeSection() const noexcept { return removeSection_; }
  kit::RowButton* removeButton() const noexcept { return remove_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build(kit::FeedbackSink* feedback);
  // Fills the inputs from the stored goal, once.
  void load();
  void follow();

  CofferStore& store_;
  BudgetScope& scope_;
  BudgetCategoryState state_;
  CategoryTargetKind kind_ = CategoryTargetKind::monthlyContribution;
  YearMonth deadline_{2026, 12};
  bool hasLoaded_ = false;
  bool isRemoving_ = false;
  // The id a new goal takes, made once.
  Uuid newID_ = Uuid::random();
  std::optional<MissingField<AmountField>> missing_;
  std::unique_ptr<kit::GoesToMissing<AmountField>> goesToMissing_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::ChoiceMenu* kindMenu_ = nullptr;
  kit::NumberTextField* amount_ = nullptr;
  kit::AmountKeypadButton* keypad_ = nullptr;
  kit::MissingNote<AmountField>* note_ = nullptr;
  kit::ChoiceMenu* deadlineMenu_ = nullptr;
  kit::FormSection* summarySection_ = nullptr;
  kit::KitLabel* summary_ = nullptr;
  kit::FormSection* removeSection_ = nullptr;
  kit::RowButton* remove_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
  QPointer<kit::DestructiveConfirmation> confirmation_;
};

}  // namespace coffer
