// The two sheets of a budget month's money: assigning an amount to one
// category (it replaces the category's assignment) and moving assigned money
// from one category to another. Each shows live what its change makes of the
// figures, refuses a press it cannot act on under the field at fault, and on
// its confirming press starts one write through the app model and closes once
// that write has finished, whatever its outcome: a failure is told by the app
// model's write-failure message. The figures of the page follow from the
// reload after the commit, never from the sheet.
#pragma once

#include <QFuture>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/kit/feedback.h"
#include "app/kit/missing_field.h"
#include "core/budget/budget_month.h"
#include "core/categories/category.h"
#include "core/money/money.h"
#include "core/support/missing_field.h"
#include "core/support/uuid.h"

namespace coffer {

class BudgetScope;
class CategoryMenu;
class CofferStore;

namespace kit {
class AmountKeypadButton;
class AmountText;
class Form;
class FormSection;
class KitLabel;
class NumberTextField;
class PillButton;
class SheetHost;
class SheetStack;
}  // namespace kit

// What a budget sheet's figures add up to: carried over + assigned − spent,
// in the currency of `assigned`; none beyond the int64 range.
std::optional<Money> budgetAvailable(const BudgetCategoryState& state);

class AssignSheet : public QWidget {
  Q_OBJECT

 public:
  AssignSheet(CofferStore& store, BudgetScope& scope, BudgetCategoryState state,
              kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~AssignSheet() override;

  // The month's left to assign once the typed amount replaces the current
  // assignment: left + assigned − typed, in the summary's currency; none
  // without a typed amount, without a summary or beyond the int64 range.
  static std::optional<Money> leftAfterChange(const BudgetCategoryState& state,
                                              const std::optional<Money>& typed,
                                              const std::optional<BudgetMonthSummary>& budget);

  const BudgetCategoryState& state() const noexcept { return state_; }
  // The text read in the currency of the state's assignment.
  std::optional<Money> typedAmount() const;
  const std::optional<MissingField<AmountField>>& missing() const noexcept { return missing_; }

  // "Assign": refuses text that is not an amount; otherwise writes it for
  // the scope's month and closes once the write has finished. The future
  // ends then (at once after a refusal).
  QFuture<void> assign();

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::NumberTextField* amountField() const noexcept { return amount_; }
  kit::AmountKeypadButton* keypad() const noexcept { return keypad_; }
  kit::MissingNote<AmountField>* note() const noexcept { return note_; }
  kit::AmountText* assignedNow() const noexcept { return assignedNow_; }
  kit::AmountText* spent() const noexcept { return spent_; }
  kit::AmountText* available() const noexcept { return available_; }
  // The section "After this change" and its figure.
  kit::FormSection* afterSection() const noexcept { return afterSection_; }
  kit::AmountText* leftToAssign() const noexcept { return left_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* assignButton() const noexcept { return assign_; }

 private:
  void build(kit::FeedbackSink* feedback);
  void follow();

  CofferStore& store_;
  BudgetScope& scope_;
  BudgetCategoryState state_;
  std::optional<MissingField<AmountField>> missing_;
  std::unique_ptr<kit::GoesToMissing<AmountField>> goesToMissing_;
  std::unique_ptr<kit::FeedbackTrigger<bool>> warning_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::NumberTextField* amount_ = nullptr;
  kit::AmountKeypadButton* keypad_ = nullptr;
  kit::MissingNote<AmountField>* note_ = nullptr;
  kit::AmountText* assignedNow_ = nullptr;
  kit::AmountText* spent_ = nullptr;
  kit::AmountText* available_ = nullptr;
  kit::FormSection* afterSection_ = nullptr;
  kit::AmountText* left_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* assign_ = nullptr;
};

// The fields of the move, in the order they are checked.
enum class MoveMoneyField { source, destination, amount };

class MoveMoneySheet : public QWidget {
  Q_OBJECT

 public:
  using Field = MoveMoneyField;
  // The available amounts after the move.
  struct Projection {
    std::string sourceName;
    Money source;
    std::string destinationName;
    Money destination;
    friend bool operator==(const Projection&, const Projection&) = default;
  };
  struct Refusal {
    Field field;
    std::string message;
    friend bool operator==(const Refusal&, const Refusal&) = default;
  };

  // `destination`: the category to be covered, chosen under "To"; none
  // opens with nothing chosen.
  MoveMoneySheet(CofferStore& store, BudgetScope& scope, std::optional<Uuid> destination,
                 kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~MoveMoneySheet() override;

  // The state of `id` in the summary; none for none.
  static std::optional<BudgetCategoryState> stateFor(
      const std::optional<BudgetMonthSummary>& budget, const std::optional<Uuid>& id);
  // The first reason "Move" cannot run: the source, the destination, an
  // amount of zero or below, an amount that does not read; none when it can.
  static std::optional<Refusal> firstMissing(const std::optional<Uuid>& sourceID,
                                             const std::optional<Uuid>& destinationID,
                                             const std::optional<Money>& typed,
                                             const std::string& text);
  // Both sides' available amounts moved by the typed amount; none unless
  // both states and the amount are known and the states differ, or beyond
  // the int64 range.
  static std::optional<Projection> projection(const std::optional<BudgetMonthSummary>& budget,
                                              const std::optional<Uuid>& sourceID,
                                              const std::optional<Uuid>& destinationID,
                                              const std::optional<Money>& typed);
  // The app model's categories in its order that the month has, but the
  // one chosen on the other side.
  static std::vector<Category> options(const std::vector<Category>& categories,
                                       const std::optional<BudgetMonthSummary>& budget,
                                       const std::optional<Uuid>& otherSide);

  const std::optional<Uuid>& sourceID() const noexcept { return sourceID_; }
  const std::optional<Uuid>& destinationID() const noexcept { return destinationID_; }
  void setSourceID(std::optional<Uuid> id);
  void setDestinationID(std::optional<Uuid> id);
  // None without a summary: the amount reads in the summary's currency.
  std::optional<Money> typedAmount() const;
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }
  // From the first accepted press of "Move" until its write has finished.
  bool isMoving() const noexcept { return moving_; }

  // "Move": refuses what is missing; otherwise moves the amount in one
  // write and closes once it has finished. Ignored while a move runs.
  QFuture<void> move();

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  CategoryMenu* sourceMenu() const noexcept { return sourceMenu_; }
  CategoryMenu* destinationMenu() const noexcept { return destinationMenu_; }
  kit::MissingNote<Field>* note(Field field) const;
  // Shown while the side's state is known.
  QWidget* sourceAvailableRow() const noexcept { return sourceAvailableRow_; }
  kit::AmountText* sourceAvailable() const noexcept { return sourceAvailable_; }
  QWidget* destinationAvailableRow() const noexcept { return destinationAvailableRow_; }
  kit::AmountText* destinationAvailable() const noexcept { return destinationAvailable_; }
  kit::NumberTextField* amountField() const noexcept { return amount_; }
  // Shown only with a summary.
  kit::AmountKeypadButton* keypad() const noexcept { return keypad_; }
  kit::FormSection* afterSection() const noexcept { return afterSection_; }
  kit::KitLabel* afterSourceName() const noexcept { return afterSourceName_; }
  kit::AmountText* afterSource() const noexcept { return afterSource_; }
  kit::KitLabel* afterDestinationName() const noexcept { return afterDestinationName_; }
  kit::AmountText* afterDestination() const noexcept { return afterDestination_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* moveButton() const noexcept { return move_; }

 private:
  void build(kit::FeedbackSink* feedback);
  void follow();

  CofferStore& store_;
  BudgetScope& scope_;
  std::optional<Uuid> sourceID_;
  std::optional<Uuid> destinationID_;
  std::optional<MissingField<Field>> missing_;
  bool moving_ = false;
  std::unique_ptr<kit::GoesToMissing<Field>> goesToMissing_;
  std::unique_ptr<kit::FeedbackTrigger<bool>> warning_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  CategoryMenu* sourceMenu_ = nullptr;
  CategoryMenu* destinationMenu_ = nullptr;
  kit::MissingNote<Field>* sourceNote_ = nullptr;
  kit::MissingNote<Field>* destinationNote_ = nullptr;
  kit::MissingNote<Field>* amountNote_ = nullptr;
  QWidget* sourceAvailableRow_ = nullptr;
  kit::AmountText* sourceAvailable_ = nullptr;
  QWidget* destinationAvailableRow_ = nullptr;
  kit::AmountText* destinationAvailable_ = nullptr;
  kit::NumberTextField* amount_ = nullptr;
  kit::AmountKeypadButton* keypad_ = nullptr;
  kit::FormSection* afterSection_ = nullptr;
  kit::KitLabel* afterSourceName_ = nullptr;
  kit::AmountText* afterSource_ = nullptr;
  kit::KitLabel* afterDestinationName_ = nullptr;
  kit::AmountText* afterDestination_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* move_ = nullptr;
};

// Presents a budget sheet over `presenter` in the forwarding chrome with the
// presenter's hidden-amounts flag; the host deletes itself once closed.
kit::SheetHost* presentBudgetSheet(QWidget* presenter, QWidget* sheet, bool hidesAmounts);

}  // namespace coffer
