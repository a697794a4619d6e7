/*
 * Two forms for changing a month's budget: one assigns an amount to a category, the other moves an
 * amount from one category to another. Both work in the same cycle: an edit in the sheet or a
 * change in the scope's budget runs `follow()`, which parses the text again, recomputes the
 * figures and updates the notes, the "After this change" section and the warning. Confirming
 * parses and checks the input once more; a refusal is kept in `missing_` and shown at its field,
 * while accepted input goes to the store and the sheet is dismissed from the callback. Sums run on
 * minor units with checked arithmetic, and an empty optional stands for "no figure to show".
 */
#include "app/budget/budget_sheets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/categories/category_menu.h"
#include "app/kit/amount_format.h"
#include "app/kit/amount_keypad_button.h"
#include "app/kit/amount_text.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/checked_int.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;

namespace {

using SheetStep = kit::TypeRamp::Step;

// An already finished future, for the paths that ask nothing of the store, so callers can treat a
// refused press like an accepted one.
QFuture<void> doneFuture() { return QtFuture::makeReadyFuture(); }

// Turns a `MoneyError` from the parser into an empty optional, because half-typed text is normal
// here: `follow()` parses after each change of the text. Other exceptions pass through.
std::optional<Money> readAmount(const std::string& text, const CurrencyCode& currency) {
  try {
    return parsingMoney(text, currency, std::nullopt, false);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

kit::AmountText* sheetAmount(const Money& money) {
  return new kit::AmountText(money, kit::AmountText::Size::medium);
}

// A row with its label on the leading side and its figure on the trailing.
QWidget* figureRow(KitLabel* label, QWidget* figure) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 8, 20, 8);
  line->setSpacing(12);
  // The label has the stretch, so it takes the spare width and pushes the figure to the trailing
  // edge.
  line->addWidget(label, 1, Qt::AlignVCenter);
  line->addWidget(figure, 0, Qt::AlignVCenter);
  return row;
}

QWidget* figureRow(const char* key, QWidget* figure) {
  return figureRow(new KitLabel(kit::interfaceText(key), SheetStep::body, ColorToken::ink), figure);
}

// The amount field beside its calculator, with the note under them.
QWidget* amountRow(kit::NumberTextField* field, kit::AmountKeypadButton* keypad, QWidget* note) {
  auto* row = new QWidget;
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(20, 8, 20, 8);
  column->setSpacing(4);
  auto* line = new QHBoxLayout;
  line->setSpacing(12);
  line->addWidget(field, 1, Qt::AlignVCenter);
  line->addWidget(keypad, 0, Qt::AlignVCenter);
  column->addLayout(line);
  column->addWidget(note);
  return row;
}

kit::NumberTextField* amountFieldOf(SheetStep step) {
  auto* field = new kit::NumberTextField(kit::interfaceText("Amount"));
  field->setAccessibleName(kit::interfaceText("Amount"));
  field->setFont(kit::TypeRamp::font(step));
  return field;
}

// Lets the result of a checked sum pass straight through: an overflow arrives as an empty optional
// and stays one instead of becoming an amount.
std::optional<Money> moneyOf(std::optional<std::int64_t> minorUnits, const CurrencyCode& currency) {
  if (!minorUnits) return std::nullopt;
  return Money(*minorUnits, currency);
}

// The sheet's stack with its title and the two toolbar buttons.
kit::SheetStack* sheetStack(QWidget* sheet, kit::Form* form, const char* title,
                            kit::PillButton*& cancel, kit::PillButton*& confirm,
                            const char* confirmKey) {
  auto* stack = new kit::SheetStack(form, sheet);
  stack->setTitle(kit::interfaceText(title));
  // Both buttons are written into the caller's pointers, so their signals and the tab order can
  // only be set up after this call.
  cancel = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel->setAccessibleName(cancel->text());
  confirm = new kit::PillButton(kit::interfaceText(confirmKey), kit::PillButton::Kind::ink);
  confirm->setAccessibleName(confirm->text());
  stack->addToolbarItem(cancel, kit::ToolbarPlacement::cancellation);
  stack->addToolbarItem(confirm, kit::ToolbarPlacement::confirmation);
  auto* outer = new QVBoxLayout(sheet);
  // Without margins the stack fills the sheet to its edges; the rows bring their own insets.
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack);
  return stack;
}

// The condition for the warning triggers: it holds only on the step from false to true. While a
// figure stays below zero through further typing it does not hold again; the figure has to leave
// that state first.
std::function<bool(const bool&, const bool&)> turnsTrue() {
  return [](const bool& was, const bool& now) { return !was && now; };
}

}  // namespace

// What the category has left: carried over plus assigned minus spent. With 2000 carried over, 5000
// assigned and 6200 spent, in minor units, that is 7000 - 6200 = 800. A negative result is a valid
// answer and means overspent; an empty one means that a step overflowed.
std::optional<Money> budgetAvailable(const BudgetCategoryState& state) {
  const auto withAssigned = checkedAdd(state.carriedOver.minorUnits, state.assigned.minorUnits);
  if (!withAssigned) return std::nullopt;
  return moneyOf(checkedSubtract(*withAssigned, state.spent.minorUnits), state.assigned.currency);
}

// The assign sheet.

AssignSheet::AssignSheet(CofferStore& store, BudgetScope& scope, BudgetCategoryState state,
                         kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent), store_(store), scope_(scope), state_(std::move(state)) {
  // Runs in the body, after the initialisers, because `build()` already reads `state_`, `store_`
  // or `scope_` through the members.
  build(feedback);
}

AssignSheet::~AssignSheet() = default;

// The typed amount replaces the present assignment and is not added to it, so the old assignment
// is first given back to what is still to be budgeted. With 10000 to be budgeted, 5000 assigned
// now and 8000 typed, 15000 - 8000 = 7000 is left. Empty without a readable amount, without a
// budget, or on overflow.
std::optional<Money> AssignSheet::leftAfterChange(const BudgetCategoryState& state,
                                                  const std::optional<Money>& typed,
                                                  const std::optional<BudgetMonthSummary>& budget) {
  if (!typed || !budget) return std::nullopt;
  const auto back = checkedAdd(budget->toBeBudgeted.minorUnits, state.assigned.minorUnits);
  if (!back) return std::nullopt;
  return moneyOf(checkedSubtract(*back, typed->minorUnits), budget->currency);
}

// Read in the currency of the category's own assignment, which is also the one given to the keypad
// and the figures.
std::optional<Money> AssignSheet::typedAmount() const {
  return readAmount(amount_->text().toStdString(), state_.assigned.currency);
}

void AssignSheet::build(kit::FeedbackSink* feedback) {
  form_ = new kit::Form;
  kit::FormSection* first = form_->addSection(QString::fromStdString(state_.name));
  amount_ = amountFieldOf(SheetStep::amountLarge);
  keypad_ = new kit::AmountKeypadButton(amount_, state_.assigned.currency);
  note_ = new kit::MissingNote<AmountField>(AmountField::amount);
  QWidget* row = amountRow(amount_, keypad_, note_);
  first->addRow(row);
  assignedNow_ = sheetAmount(state_.assigned);
  first->addRow(figureRow("Assigned now", assignedNow_));
  spent_ = sheetAmount(state_.spent);
  first->addRow(figureRow("Spent", spent_));
  const std::optional<Money> available = budgetAvailable(state_);
  // The zero only gives the widget something to hold when the sum overflowed; the row is hidden
  // below in that case, so it is not shown as a figure.
  available_ = sheetAmount(available.value_or(Money::zero(state_.assigned.currency)));
  available_->setProblem(available && available->minorUnits < 0);
  QWidget* availableRow = figureRow("Available", available_);
  availableRow->setVisible(available.has_value());
  first->addRow(availableRow);

  afterSection_ = form_->addSection(kit::interfaceText("After this change"));
  left_ = sheetAmount(Money::zero(state_.assigned.currency));
  afterSection_->addRow(figureRow("Left to assign", left_));
  kit::formChrome(form_);

  goesToMissing_ = std::make_unique<kit::GoesToMissing<AmountField>>(*form_, feedback);
  goesToMissing_->setField(AmountField::amount, row, amount_);
  // Stands in when the caller gives no sink. It is static so that it outlives the sheet, whose
  // trigger is built on a reference to it.
  static kit::NoFeedbackSink silent;
  warning_ = std::make_unique<kit::FeedbackTrigger<bool>>(
      feedback != nullptr ? *feedback : silent, kit::FeedbackKind::warning, false, turnsTrue());

  stack_ = sheetStack(this, form_, "Assign", cancel_, assign_, "Assign");
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 400, 380);
  setTabOrder(amount_, keypad_);
  setTabOrder(keypad_, cancel_);
  setTabOrder(cancel_, assign_);

  // The assignment's magnitude in the amounts' locale.
  const std::int64_t minor = state_.assigned.minorUnits;
  const std::int64_t magnitude = minor < 0 ? checkedNegate(minor).value_or(minor) : minor;
  // Filled in before `textChanged` is connected, so this does not run `follow()`; the call at the
  // end of `build()` makes the first pass, once every widget and the warning exist.
  amount_->setText(
      QString::fromStdString(kit::editableAmountText(Money(magnitude, state_.assigned.currency))));

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(assign_, &QAbstractButton::clicked, this, [this] { assign(); });
  // Return in the field takes the same path as the button, including the check of the amount.
  connect(amount_, &QLineEdit::returnPressed, this, [this] { assign(); });
  connect(amount_, &QLineEdit::textChanged, this, [this] { follow(); });
  connect(&scope_, &BudgetScope::budgetChanged, this, [this] { follow(); });
  follow();
}

// Brings all that depends on the typed text or the month's budget up to date. It can run at any
// time and any number of times, since it derives everything from the current text, `state_`,
// `missing_` and the scope.
void AssignSheet::follow() {
  const std::optional<Money> typed = typedAmount();
  // The second argument names the field that still lacks a usable value; it is empty as soon as
  // the text parses.
  note_->follow(missing_, typed ? std::nullopt : std::optional<AmountField>(AmountField::amount));
  const std::optional<Money> left = leftAfterChange(state_, typed, scope_.budget());
  // The whole section goes, not just the figure, when there is nothing to compute: unreadable
  // text, no budget for the month, or an overflow.
  afterSection_->setVisible(left.has_value());
  if (left) {
    left_->setMoney(*left);
    left_->setProblem(left->minorUnits < 0);
  }
  // Also called when there is no figure, which counts as false. Going below zero, clearing the
  // field and going below zero again is therefore two separate steps to true.
  warning_->update(left && left->minorUnits < 0);
}

QFuture<void> AssignSheet::assign() {
  const std::string text = amount_->text().toStdString();
  const std::optional<Money> typed = typedAmount();
  if (!typed) {
    // `missing_` has to be set before the two calls below, since both work from it: one leads to
    // the field, the other brings the note up to date.
    missing_ =
        MissingField<AmountField>::after(missing_, AmountField::amount, amountFieldMessage(text));
    goesToMissing_->update(missing_);
    follow();
    return doneFuture();
  }
  // `typed` holds a value from here on, because the refusal above has returned. The sheet is
  // dismissed in the callback rather than on the press, so it stays up while the store works.
  return deliverTo(this, store_.assignBudget(*typed, state_.categoryID, scope_.month()),
                   [this] { kit::dismissSheet(this); });
}

// The move-money sheet.

MoveMoneySheet::MoveMoneySheet(CofferStore& store, BudgetScope& scope,
                               std::optional<Uuid> destination, kit::FeedbackSink* feedback,
                               QWidget* parent)
    : QWidget(parent), store_(store), scope_(scope), destinationID_(std::move(destination)) {
  // The destination may already be chosen by the caller; it is in `destinationID_` before
  // `build()`, so the first `follow()` shows it and leaves it out of the source's options.
  build(feedback);
}

MoveMoneySheet::~MoveMoneySheet() = default;

// Finds a category in the month's budget. Empty without a budget, without an id, or when the
// budget has no entry for that category; callers treat the three cases alike.
std::optional<BudgetCategoryState> MoveMoneySheet::stateFor(
    const std::optional<BudgetMonthSummary>& budget, const std::optional<Uuid>& id) {
  if (!budget || !id) return std::nullopt;
  for (const BudgetCategoryState& state : budget->categories) {
    if (state.categoryID == *id) return state;
  }
  return std::nullopt;
}

// Names one refusal at a time, in the order of the form: source, destination, amount. `follow()`
// uses it for the notes and `move()` for the decision, so the two agree on what is missing. An
// empty result guarantees that both ids and the amount are present, which `move()` relies on.
std::optional<MoveMoneySheet::Refusal> MoveMoneySheet::firstMissing(
    const std::optional<Uuid>& sourceID, const std::optional<Uuid>& destinationID,
    const std::optional<Money>& typed, const std::string& text) {
  if (!sourceID)
    return Refusal{Field::source,
                   localizedInAppLanguage("Choose the category to take money from.")};
  if (!destinationID)
    return Refusal{Field::destination, localizedInAppLanguage("Choose the category to put it in.")};
  // Minor units are whole numbers, so 1 is the smallest amount accepted. Zero parses and gets this
  // message; text that does not parse gets the one from `amountFieldMessage` below.
  if (typed && typed->minorUnits < 1)
    return Refusal{Field::amount, localizedInAppLanguage("Enter an amount above zero.")};
  if (!typed) return Refusal{Field::amount, amountFieldMessage(text)};
  return std::nullopt;
}

// The available figures of both sides as they would stand after the move. With 800 available at
// the source, 300 at the destination and 500 typed, the result is 300 and 800; with 1000 typed the
// source comes to -200, which is still returned so that the sheet can mark it. Empty when an input
// is missing, when both sides are the same category, or when a sum overflows.
std::optional<MoveMoneySheet::Projection> MoveMoneySheet::projection(
    const std::optional<BudgetMonthSummary>& budget, const std::optional<Uuid>& sourceID,
    const std::optional<Uuid>& destinationID, const std::optional<Money>& typed) {
  const auto source = stateFor(budget, sourceID);
  const auto destination = stateFor(budget, destinationID);
  if (!typed || !source || !destination || source->categoryID == destination->categoryID)
    return std::nullopt;
  const auto sourceAvailable = budgetAvailable(*source);
  const auto destinationAvailable = budgetAvailable(*destination);
  if (!sourceAvailable || !destinationAvailable) return std::nullopt;
  const auto sourceAfter = checkedSubtract(sourceAvailable->minorUnits, typed->minorUnits);
  const auto destinationAfter = checkedAdd(destinationAvailable->minorUnits, typed->minorUnits);
  if (!sourceAfter || !destinationAfter) return std::nullopt;
  return Projection{source->name, Money(*sourceAfter, source->assigned.currency), destination->name,
                    Money(*destinationAfter, destination->assigned.currency)};
}

// The categories one side may choose from, in the order given: those with an entry in the month's
// budget, less the one chosen on the other side. This is what keeps the menus from offering a move
// from a category to itself. Without a budget the list is empty.
std::vector<Category> MoveMoneySheet::options(const std::vector<Category>& categories,
                                              const std::optional<BudgetMonthSummary>& budget,
                                              const std::optional<Uuid>& otherSide) {
  std::vector<Category> offered;
  if (!budget) return offered;
  for (const Category& category : categories) {
    if (otherSide && category.id == *otherSide) continue;
    if (stateFor(budget, category.id)) offered.push_back(category);
  }
  return offered;
}

// Without a budget there is no currency to read the text in, so even a well-formed number gives
// nothing.
std::optional<Money> MoveMoneySheet::typedAmount() const {
  const std::optional<BudgetMonthSummary>& budget = scope_.budget();
  if (!budget) return std::nullopt;
  return readAmount(amount_->text().toStdString(), budget->currency);
}

kit::MissingNote<MoveMoneySheet::Field>* MoveMoneySheet::note(Field field) const {
  switch (field) {
    case Field::source:
      return sourceNote_;
    case Field::destination:
      return destinationNote_;
    case Field::amount:
      return amountNote_;
  }
  // Reached only by a value that matches none of the cases above.
  return nullptr;
}

// Goes through `follow()` because a choice on one side also changes what the other menu may offer,
// besides the figures and notes.
void MoveMoneySheet::setSourceID(std::optional<Uuid> id) {
  sourceID_ = std::move(id);
  follow();
}

void MoveMoneySheet::setDestinationID(std::optional<Uuid> id) {
  destinationID_ = std::move(id);
  follow();
}

void MoveMoneySheet::build(kit::FeedbackSink* feedback) {
  form_ = new kit::Form;
  // Builds one side of the move, so that "From" and "To" cannot drift apart. The member pointers
  // say which id the menu reads and which setter it calls; the reference parameters receive the
  // widgets that `follow()` later updates. It returns the picker row, which is the target to
  // scroll to when this side is missing.
  const auto side = [this](const char* header, std::optional<Uuid> MoveMoneySheet::*chosen,
                           void (MoveMoneySheet::*set)(std::optional<Uuid>), Field field,
                           CategoryMenu*& menu, kit::MissingNote<Field>*& note,
                           QWidget*& availableRow, kit::AmountText*& available) {
    kit::FormSection* section = form_->addSection(kit::interfaceText(header));
    // The binding reads the id afresh each time and writes through the setter, so a choice in the
    // menu runs `follow()`. `chosen` and `set` are captured by value because the lambdas outlive
    // this call. The option list starts empty and is filled by `follow()`.
    menu = new CategoryMenu(
        kit::Binding<std::optional<Uuid>>{
            [this, chosen] { return this->*chosen; },
            [this, set](std::optional<Uuid> id) { (this->*set)(std::move(id)); }},
        {}, store_.mostUsedCategoryIDs(), std::string("Select"), std::nullopt, nullptr, header);
    auto* pickRow = new QWidget;
    auto* column = new QVBoxLayout(pickRow);
    column->setContentsMargins(20, 8, 20, 8);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    line->addWidget(new KitLabel(kit::interfaceText("Category"), SheetStep::body, ColorToken::ink),
                    1, Qt::AlignVCenter);
    line->addWidget(menu, 0, Qt::AlignVCenter);
    column->addLayout(line);
    note = new kit::MissingNote<Field>(field);
    column->addWidget(note);
    section->addRow(pickRow);
    // The zero and its currency are placeholders behind the dash; `follow()` sets the real amount
    // before it brings this figure to the front.
    available = sheetAmount(Money::zero(CurrencyCode::eur()));
    // The row stays while nothing is chosen, a dash in its figure's place, so
    // choosing a category moves nothing under the pointer.
    auto* dash = new KitLabel(QStringLiteral("\u2014"), SheetStep::body, ColorToken::inkSecondary);
    dash->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // One above the other, so the row keeps the height of the taller.
    auto* figures = new QStackedWidget;
    // `follow()` finds the stack by this name, so the two strings have to match.
    figures->setObjectName(QStringLiteral("availableFigures"));
    // The order matters: `follow()` picks the pages by index, 0 for the amount and 1 for the dash.
    figures->addWidget(available);
    figures->addWidget(dash);
    figures->setCurrentWidget(dash);
    availableRow = figureRow("Available", figures);
    section->addRow(availableRow);
    return pickRow;
  };
  QWidget* sourceRow =
      side("From", &MoveMoneySheet::sourceID_, &MoveMoneySheet::setSourceID, Field::source,
           sourceMenu_, sourceNote_, sourceAvailableRow_, sourceAvailable_);
  QWidget* destinationRow = side(
      "To", &MoveMoneySheet::destinationID_, &MoveMoneySheet::setDestinationID, Field::destination,
      destinationMenu_, destinationNote_, destinationAvailableRow_, destinationAvailable_);

  kit::FormSection* amountSection = form_->addSection(kit::interfaceText("Amount"));
  amount_ = amountFieldOf(SheetStep::amountMedium);
  // The sheet can be built before the month's budget is there; the store's base currency then
  // serves the keypad and the zero figures, and the keypad stays hidden.
  const CurrencyCode currency = scope_.budget() ? scope_.budget()->currency : store_.baseCurrency();
  keypad_ = new kit::AmountKeypadButton(amount_, currency);
  keypad_->setVisible(scope_.budget().has_value());
  amountNote_ = new kit::MissingNote<Field>(Field::amount);
  QWidget* row = amountRow(amount_, keypad_, amountNote_);
  amountSection->addRow(row);

  afterSection_ = form_->addSection(kit::interfaceText("After this change"));
  afterSourceName_ = new KitLabel(QString(), SheetStep::body, ColorToken::ink);
  afterSource_ = sheetAmount(Money::zero(currency));
  afterSection_->addRow(figureRow(afterSourceName_, afterSource_));
  afterDestinationName_ = new KitLabel(QString(), SheetStep::body, ColorToken::ink);
  afterDestination_ = sheetAmount(Money::zero(currency));
  afterSection_->addRow(figureRow(afterDestinationName_, afterDestination_));
  kit::formChrome(form_);

  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback);
  // A picker row is only scrolled to; the amount field takes the focus.
  goesToMissing_->setField(Field::source, sourceRow);
  goesToMissing_->setField(Field::destination, destinationRow);
  goesToMissing_->setField(Field::amount, row, amount_);
  // Static for the trigger's sake: it is given a reference, and the sink has to last as long as
  // the sheet does.
  static kit::NoFeedbackSink silent;
  warning_ = std::make_unique<kit::FeedbackTrigger<bool>>(
      feedback != nullptr ? *feedback : silent, kit::FeedbackKind::warning, false, turnsTrue());

  stack_ = sheetStack(this, form_, "Move between categories", cancel_, move_, "Move");
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 400, 360);
  setTabOrder(sourceMenu_, destinationMenu_);
  setTabOrder(destinationMenu_, amount_);
  setTabOrder(amount_, keypad_);
  setTabOrder(keypad_, cancel_);
  setTabOrder(cancel_, move_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(move_, &QAbstractButton::clicked, this, [this] { move(); });
  connect(amount_, &QLineEdit::returnPressed, this, [this] { move(); });
  connect(amount_, &QLineEdit::textChanged, this, [this] { follow(); });
  // The budget can arrive or change while the sheet is open, and options, currency and figures all
  // come from it.
  connect(&scope_, &BudgetScope::budgetChanged, this, [this] { follow(); });
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this, [this] { follow(); });
  // The first pass, which fills the menus and sets the dashes, notes and sections; it needs every
  // widget made above and `warning_`.
  follow();
}

void MoveMoneySheet::follow() {
  const std::optional<BudgetMonthSummary>& budget = scope_.budget();
  // Each menu gets the other side's choice as the one to leave out: a category picked under "From"
  // disappears from "To", and the reverse.
  sourceMenu_->setOptions(options(store_.categories(), budget, destinationID_));
  destinationMenu_->setOptions(options(store_.categories(), budget, sourceID_));
  sourceMenu_->setMostUsed(store_.mostUsedCategoryIDs());
  destinationMenu_->setMostUsed(store_.mostUsedCategoryIDs());
  // Refreshed after both the options and the most used categories are set, so the menus are
  // brought up to date with the new lists.
  sourceMenu_->refresh();
  destinationMenu_->refresh();

  const auto showAvailable = [&](const std::optional<Uuid>& id, QWidget* row,
                                 kit::AmountText* figure) {
    const auto state = stateFor(budget, id);
    const auto available = state ? budgetAvailable(*state) : std::nullopt;
    // Only the page in the stack changes, not the row's visibility. The dash covers no choice, a
    // category without an entry in the budget, and a sum that overflowed.
    if (auto* figures = row->findChild<QStackedWidget*>(QStringLiteral("availableFigures")))
      figures->setCurrentIndex(available ? 0 : 1);
    if (available) figure->setMoney(*available);
  };
  showAvailable(sourceID_, sourceAvailableRow_, sourceAvailable_);
  showAvailable(destinationID_, destinationAvailableRow_, destinationAvailable_);
  keypad_->setVisible(budget.has_value());

  const std::optional<Money> typed = typedAmount();
  const auto refusal =
      firstMissing(sourceID_, destinationID_, typed, amount_->text().toStdString());
  // All three notes get the same single field, as only the first refusal is named. With the source
  // and the amount both missing this is the source; the amount's turn comes once the source is
  // chosen.
  const std::optional<Field> still = refusal ? std::optional<Field>(refusal->field) : std::nullopt;
  sourceNote_->follow(missing_, still);
  destinationNote_->follow(missing_, still);
  amountNote_->follow(missing_, still);

  const auto after = projection(budget, sourceID_, destinationID_, typed);
  afterSection_->setVisible(after.has_value());
  if (after) {
    afterSourceName_->setText(QString::fromStdString(after->sourceName));
    afterSource_->setMoney(after->source);
    // Only the source is marked and warned about, because it is the side the move takes from. A
    // destination at -500 that receives 300 shows -200 without a mark.
    afterSource_->setProblem(after->source.minorUnits < 0);
    afterDestinationName_->setText(QString::fromStdString(after->destinationName));
    afterDestination_->setMoney(after->destination);
  }
  warning_->update(after && after->source.minorUnits < 0);
  // Taken from `moving_` rather than set to true, since `follow()` can also run while the store is
  // still working and must not free the button then.
  move_->setEnabled(!moving_);
}

QFuture<void> MoveMoneySheet::move() {
  // Disabling the button is not enough, because Return in the amount field calls this method
  // directly.
  if (moving_) return doneFuture();
  const std::optional<Money> typed = typedAmount();
  // Checked again here and not left to the button's state: the button stays enabled while fields
  // are missing, so that a press can lead to the first one.
  if (const auto refusal =
          firstMissing(sourceID_, destinationID_, typed, amount_->text().toStdString())) {
    missing_ = MissingField<Field>::after(missing_, refusal->field, refusal->message);
    goesToMissing_->update(missing_);
    follow();
    return doneFuture();
  }
  // Busy from here: a second press would move the amount twice.
  moving_ = true;
  move_->setEnabled(false);
  // The three optionals can be dereferenced because `firstMissing` found nothing to refuse. The
  // month is the scope's at the time of the press.
  return deliverTo(this, store_.moveAssigned(*typed, *sourceID_, *destinationID_, scope_.month()),
                   [this] {
                     // The busy state is cleared before the sheet is dismissed, so that flag and
                     // button agree again whatever the dismissal sets off.
                     moving_ = false;
                     move_->setEnabled(true);
                     kit::dismissSheet(this);
                   });
}

// Shows either sheet over the window that contains `presenter`, not over the presenter itself;
// without a presenter the host gets no window. The returned host lets the caller keep track of the
// sheet.
kit::SheetHost* presentBudgetSheet(QWidget* presenter, QWidget* sheet, bool hidesAmounts) {
  auto* host = new kit::SheetHost(sheet, presenter != nullptr ? presenter->window() : nullptr);
  // Passed on before `present()`, so the setting for hidden amounts is in place when the sheet
  // appears.
  host->sheetChromeForwarding(hidesAmounts);
  host->present();
  return host;
}

}  // namespace coffer
