/*
 * Edits one category's goal through three inputs: kind, amount text and month. The constructor
 * builds the form and its connections, then load() fills the inputs, and from there each change of
 * an input ends in follow(), which derives the proposed goal anew and shows or hides what depends
 * on it. save() derives the goal once more from the same inputs and either writes it to the store
 * or marks the amount as missing. The stored goal is read from the store each time it is needed,
 * while the category's name and currency come from the state given at construction.
 */
#include "app/budget/target_editor_sheet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "app/budget/goal_texts.h"
#include "app/kit/amount_format.h"
#include "app/kit/amount_keypad_button.h"
#include "app/kit/choice_menu.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/support/late_answer.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;

namespace {

using GoalStep = kit::TypeRamp::Step;

// The switch has no default, so a compiler can warn when a new kind has no text; a value outside
// the enum gives an empty string.
QString kindName(CategoryTargetKind kind) {
  switch (kind) {
    case CategoryTargetKind::byDate:
      return kit::interfaceText("Reach an amount by a date");
    case CategoryTargetKind::monthlyContribution:
      return kit::interfaceText("Add the same amount each month");
    case CategoryTargetKind::spendingCap:
      return kit::interfaceText("Spend no more than a set amount each month");
  }
  return {};
}

}  // namespace

TargetEditorSheet::TargetEditorSheet(CofferStore& store, BudgetScope& scope,
                                     BudgetCategoryState state, kit::FeedbackSink* feedback,
                                     QWidget* parent)
    : QWidget(parent), store_(store), scope_(scope), state_(std::move(state)) {
  build(feedback);
  // Filled before the first showing too, so a sheet looked at unshown
  // reads as it will open.
  load();
}

// As a member, goesToMissing_ is destroyed before the QWidget base deletes the child widgets, so
// it does not outlive the form it was built on.
TargetEditorSheet::~TargetEditorSheet() = default;

std::vector<YearMonth> TargetEditorSheet::deadlineChoices(
    const YearMonth& month, const std::optional<CategoryTarget>& stored) {
  std::vector<YearMonth> choices;
  // Both ends are included, which makes 37 months.
  for (std::int64_t i = 0; i <= 36; ++i) choices.push_back(month.addingMonths(i));
  // A stored month outside the range has to stay selectable, or the menu would show no choice as
  // current. From January 2026 the list ends at January 2029: a stored June 2029 is added last, a
  // stored November 2025 is sorted to the front, and one inside the range is not doubled.
  if (stored && stored->targetMonth &&
      std::find(choices.begin(), choices.end(), *stored->targetMonth) == choices.end()) {
    choices.push_back(*stored->targetMonth);
    std::sort(choices.begin(), choices.end());
  }
  return choices;
}

std::optional<CategoryTarget> TargetEditorSheet::proposedGoal(
    const Uuid& categoryID, const std::optional<CategoryTarget>& stored, CategoryTargetKind kind,
    const std::optional<Money>& typed, const YearMonth& deadline) {
  if (!typed) return std::nullopt;
  // Keeping the stored id makes the result a change of that goal. Without one, every call draws a
  // fresh random id, so two calls with the same inputs differ; save() replaces it. For the other
  // kinds the month is left out, though the sheet keeps deadline_ in case the user switches back.
  return CategoryTarget{
      stored ? stored->id : Uuid::random(), categoryID, kind, *typed,
      kind == CategoryTargetKind::byDate ? std::optional<YearMonth>(deadline) : std::nullopt};
}

std::optional<Money> TargetEditorSheet::typedAmount() const {
  // Text that does not parse is an ordinary state while typing, so the exception becomes an empty
  // result here and follow() can run on every keystroke.
  try {
    return parsingMoney(amount_->text().toStdString(), state_.assigned.currency, std::nullopt,
                        false);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

std::optional<CategoryTarget> TargetEditorSheet::storedGoal() const {
  return store_.categoryTarget(state_.categoryID);
}

void TargetEditorSheet::setKind(CategoryTargetKind kind) {
  // The value is set before the refresh, because the picker reads it back through the getter given
  // in build(). setDeadline() keeps the same order.
  kind_ = kind;
  kindMenu_->picker()->refresh();
  follow();
}

void TargetEditorSheet::setDeadline(const YearMonth& month) {
  deadline_ = month;
  deadlineMenu_->picker()->refresh();
  follow();
}

void TargetEditorSheet::build(kit::FeedbackSink* feedback) {
  form_ = new kit::Form;
  kit::FormSection* first = form_->addSection(QString::fromStdString(state_.name));
  // Wraps a widget in a row with the form's insets. The amount row below repeats these margins by
  // hand, as it also holds the keypad button and the note.
  const auto padded = [](QWidget* content) {
    auto* row = new QWidget;
    auto* line = new QVBoxLayout(row);
    line->setContentsMargins(20, 8, 20, 8);
    line->setSpacing(4);
    line->addWidget(content);
    return row;
  };
  kindMenu_ = kit::choiceMenu<CategoryTargetKind>(
      QStringLiteral("Goal"),
      {[this] { return kind_; }, [this](CategoryTargetKind kind) { setKind(kind); }},
      {CategoryTargetKind::byDate, CategoryTargetKind::monthlyContribution,
       CategoryTargetKind::spendingCap},
      kindName, nullptr, true);
  first->addRow(padded(kindMenu_));

  auto* amountRow = new QWidget;
  auto* column = new QVBoxLayout(amountRow);
  column->setContentsMargins(20, 8, 20, 8);
  column->setSpacing(4);
  auto* line = new QHBoxLayout;
  line->setSpacing(12);
  amount_ = new kit::NumberTextField(kit::interfaceText("Amount"));
  amount_->setAccessibleName(kit::interfaceText("Amount"));
  amount_->setFont(kit::TypeRamp::font(GoalStep::amountMedium));
  line->addWidget(amount_, 1, Qt::AlignVCenter);
  keypad_ = new kit::AmountKeypadButton(amount_, state_.assigned.currency);
  line->addWidget(keypad_, 0, Qt::AlignVCenter);
  column->addLayout(line);
  note_ = new kit::MissingNote<AmountField>(AmountField::amount);
  column->addWidget(note_);
  first->addRow(amountRow);

  // The choices follow the scope's month at every opening of the menu.
  const QString byWhen = kit::interfaceText("By when");
  auto* deadlinePicker = new kit::MenuPicker(byWhen, {}, [this] {
    return QString::fromStdString(monthTitle(deadline_, interfaceLocale()));
  });
  deadlinePicker->setEntries([this, deadlinePicker] {
    std::vector<kit::MenuEntry> entries;
    for (const YearMonth& month : deadlineChoices(scope_.month(), storedGoal())) {
      // The month is captured by value, since the loop variable is gone by the time an entry is
      // picked.
      entries.push_back(
          kit::MenuChoice{QString::fromStdString(monthTitle(month, interfaceLocale())),
                          month == deadline_, [this, month] { setDeadline(month); }});
    }
    (void)deadlinePicker;
    return entries;
  });
  deadlineMenu_ = new kit::ChoiceMenu(byWhen, deadlinePicker, true);
  first->addRow(padded(deadlineMenu_));

  summarySection_ = form_->addSection(kit::interfaceText("Goal"));
  summary_ = new KitLabel(QString(), GoalStep::body, ColorToken::inkSecondary);
  summary_->setWordWrap(true);
  summarySection_->addRow(padded(summary_));

  removeSection_ = form_->addSection();
  remove_ = new kit::RowButton;
  remove_->setAccessibleName(kit::interfaceText("Remove goal"));
  auto* removeLine = new QHBoxLayout(remove_);
  removeLine->setContentsMargins(20, 10, 20, 10);
  removeLine->addWidget(
      new KitLabel(kit::interfaceText("Remove goal"), GoalStep::bodyStrong, ColorToken::negative));
  removeSection_->addRow(remove_);
  kit::formChrome(form_);

  // Needs the finished form and the amount row. save() later passes the missing field to it, and
  // this registration ties that field to its row and input.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<AmountField>>(*form_, feedback);
  goesToMissing_->setField(AmountField::amount, amountRow, amount_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText("Goal"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 420, 360);
  // Each call places one widget after another, so the pairs have to run in sequence. They come
  // after the layout because Qt orders widgets of the same window only.
  setTabOrder(kindMenu_->picker(), amount_);
  setTabOrder(amount_, keypad_);
  setTabOrder(keypad_, deadlinePicker);
  setTabOrder(deadlinePicker, remove_);
  setTabOrder(remove_, cancel_);
  setTabOrder(cancel_, save_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  connect(amount_, &QLineEdit::returnPressed, this, [this] { save(); });
  // Connected before load() runs, so filling the field there already calls follow().
  connect(amount_, &QLineEdit::textChanged, this, [this] { follow(); });
  connect(remove_, &QAbstractButton::clicked, this, [this] { askToRemove(); });
  // A goal changed elsewhere updates the remove section but leaves what the user has typed alone,
  // as follow() does not write to the inputs.
  connect(&store_.budgetArea(), &BudgetArea::changed, this, [this](BudgetChange change) {
    if (change == BudgetChange::categoryTargets) follow();
  });
}

void TargetEditorSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  load();
}

void TargetEditorSheet::load() {
  // The constructor has already filled the inputs, so a later showing only follows; filling again
  // would throw away what was typed before the sheet was hidden.
  if (hasLoaded_) {
    follow();
    return;
  }
  hasLoaded_ = true;
  // Three months after the scope's month is the proposal for a goal that has no month of its own;
  // a stored month replaces it below.
  deadline_ = scope_.month().addingMonths(3);
  if (const std::optional<CategoryTarget> stored = storedGoal()) {
    kind_ = stored->kind;
    // Setting the text can trigger follow() while deadline_ still holds the proposal. The follow()
    // at the end shows the final state.
    amount_->setText(QString::fromStdString(kit::editableAmountText(stored->amount)));
    if (stored->targetMonth) deadline_ = *stored->targetMonth;
  }
  kindMenu_->picker()->refresh();
  deadlineMenu_->picker()->refresh();
  follow();
}

void TargetEditorSheet::follow() {
  const std::optional<CategoryTarget> proposed =
      proposedGoal(state_.categoryID, storedGoal(), kind_, typedAmount(), deadline_);
  // An amount can parse and still be no goal: at least 1 minor unit is required, so zero and
  // negative amounts count as missing. save() tests the same bound.
  const bool valid = proposed && proposed->amount.minorUnits >= 1;
  note_->follow(missing_, valid ? std::nullopt : std::optional<AmountField>(AmountField::amount));
  deadlineMenu_->setVisible(kind_ == CategoryTargetKind::byDate);
  summarySection_->setVisible(valid);
  // An invalid input leaves the old summary text in place, which is harmless because its section
  // is hidden at that point.
  if (valid) summary_->setText(QString::fromStdString(summary(*proposed)));
  removeSection_->setVisible(storedGoal().has_value());
}

QFuture<void> TargetEditorSheet::save() {
  const std::optional<Money> typed = typedAmount();
  std::optional<CategoryTarget> proposed =
      proposedGoal(state_.categoryID, storedGoal(), kind_, typed, deadline_);
  if (proposed && proposed->amount.minorUnits >= 1) {
    // newID_ stays the same for the life of the sheet, so pressing Save twice before the first
    // write shows in the store sends the same id both times, not two new goals.
    if (!storedGoal()) proposed->id = newID_;
    return deliverTo(this, store_.saveCategoryTarget(*proposed),
                     [this] { kit::dismissSheet(this); });
  }
  // Two cases end here: an amount that parsed but is below 1 minor unit, and text that is no
  // amount, whose message depends on what was typed.
  const std::string message =
      typed ? localizedInAppLanguage("Enter an amount above zero for the goal.")
            : amountFieldMessage(amount_->text().toStdString());
  missing_ = MissingField<AmountField>::after(missing_, AmountField::amount, message);
  // The field is marked first and follow() runs after it, so the note under the amount is brought
  // up to date with the new message. Nothing is written, the sheet stays open, and the finished
  // future lets a caller wait in both cases.
  goesToMissing_->update(missing_);
  follow();
  return QtFuture::makeReadyFuture();
}

void TargetEditorSheet::askToRemove() {
  // A second press does nothing while the dialog exists. The QPointer becomes null when the dialog
  // is deleted, and then the question can be asked again.
  if (confirmation_) return;
  isRemoving_ = true;
  confirmation_ = new kit::DestructiveConfirmation(
      window(), kit::interfaceText("Remove this goal?"),
      kit::interfaceText("The money already assigned stays where it is."),
      kit::interfaceText("Remove goal"));
  connect(confirmation_, &QDialog::accepted, this, [this] { remove(); });
  // finished comes for either answer, so the flag also falls back when the user cancels.
  connect(confirmation_, &QDialog::finished, this, [this] { isRemoving_ = false; });
  // open() returns at once instead of blocking, so the answer arrives through the connections
  // above.
  confirmation_->open();
}

// Removes by category, not by goal id, and does not ask; the question belongs to askToRemove().
QFuture<void> TargetEditorSheet::remove() {
  return deliverTo(this, store_.removeCategoryTarget(state_.categoryID),
                   [this] { kit::dismissSheet(this); });
}

}  // namespace coffer
