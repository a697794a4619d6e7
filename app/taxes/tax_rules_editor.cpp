/*
 * Builds a form whose controls write straight into one shared set of typed values, `values_`, and
 * keeps what is visible in step with it. A menu, the switch or a number field changes `values_`
 * first; where the change can affect rows or notes, follow() then works out what shows. save()
 * runs the same check as follow(), and either marks the failing field in `missing_` or hands the
 * finished rules to the store and closes the sheet once they are stored. The constructor must
 * create the four number rows before follow() first runs, since follow() looks them up without
 * testing for null.
 */
#include "app/taxes/tax_rules_editor.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QVBoxLayout>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/switch_style.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "app/taxes/tax_texts.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace tax_rules_editor {
namespace {

// Gives save() a finished future to return when the check fails, so a caller can wait on the
// result in the same way whether or not anything went to the store.
QFuture<void> nothingToWait() { return QtFuture::makeReadyFuture(); }

// The switch has no default, so a compiler that warns about unhandled enum values can point here
// when a kind is added. The empty text after it covers a value outside the enum.
QString instalmentFooter(TaxRules::Instalment instalment) {
  switch (instalment) {
    case TaxRules::Instalment::none:
      return kit::interfaceText("Nothing is worked out for income tax.");
    case TaxRules::Instalment::netSoFar:
      return kit::interfaceText(
          "Income less deductible expenses since January, times the rate, less what was "
          "withheld and what you paid earlier in the year.");
    case TaxRules::Instalment::periodIncome:
      return kit::interfaceText(
          "The period\u2019s income before VAT, times the rate, less what was withheld in it.");
  }
  return {};
}

// Uses the same margins as addNumberRow(), so both sorts of row line up. The layout makes the
// control a child of the row.
QWidget* controlRow(QWidget* control) {
  auto* row = new QWidget;
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(20, 8, 20, 8);
  column->addWidget(control);
  return row;
}

}  // namespace
}  // namespace tax_rules_editor

// Ties one typed number to its widgets. `text` points at a string inside the editor's own
// `values_`, so it is valid as long as the editor is. The widgets are plain pointers because their
// Qt parents own them; this record deletes nothing.
struct TaxRulesEditor::NumberRow {
  Field field;
  std::string* text;
  QWidget* row;
  kit::KitLabel* label;
  kit::NumberTextField* input;
  kit::MissingNote<Field>* note;
};

TaxRulesEditor::TaxRulesEditor(CofferStore& store, const std::optional<TaxRules>& rules,
                               std::function<void(const TaxRules&)> saved,
                               kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      saved_(std::move(saved)),
      values_(
          TaxRulesForm::starting(rules, interfaceDecimalSeparator(), interfaceLocale().getName())) {
  setObjectName(QStringLiteral("taxRulesEditor"));
  form_ = new kit::Form;

  kit::FormSection* periodSection = form_->addSection(kit::interfaceText("How often you file"));
  std::vector<TaxRules::Period> periods(TaxRules::periodAllCases.begin(),
                                        TaxRules::periodAllCases.end());
  // The first function reads `values_`, the second goes through choosePeriod(), so a pick in the
  // menu and a call from code take the same path. The other two menus are wired alike.
  period_ = kit::choiceMenu<TaxRules::Period>(
      QStringLiteral("Period"),
      {[this] { return values_.period; }, [this](TaxRules::Period p) { choosePeriod(p); }}, periods,
      [](const TaxRules::Period& p) { return QString::fromStdString(periodText(p)); }, {}, true);
  periodSection->addRow(tax_rules_editor::controlRow(period_));

  instalmentSection_ = form_->addSection(kit::interfaceText("Payment on account"),
                                         tax_rules_editor::instalmentFooter(values_.instalment));
  std::vector<TaxRules::Instalment> kinds(TaxRules::instalmentAllCases.begin(),
                                          TaxRules::instalmentAllCases.end());
  instalment_ = kit::choiceMenu<TaxRules::Instalment>(
      QStringLiteral("Worked out on"),
      {[this] { return values_.instalment; },
       [this](TaxRules::Instalment i) { chooseInstalment(i); }},
      kinds,
      [](const TaxRules::Instalment& i) { return kit::interfaceText(instalmentChoiceName(i)); }, {},
      true);
  instalmentSection_->addRow(tax_rules_editor::controlRow(instalment_));
  addNumberRow(instalmentSection_, kit::interfaceText("Rate (%)"), kit::interfaceText("e.g. 20"),
               Field::instalmentRate, &values_.instalmentRate);

  deductionSection_ = form_->addSection(
      kit::interfaceText("Flat deduction"),
      kit::interfaceText("Some rules let you deduct a fixed share of the net income before the "
                         "payment, sometimes with a limit. Leave the limit empty if there is "
                         "none."));
  deducts_ = new kit::TallyfernSwitch(kit::interfaceText("Deduct a part of the net income"));
  // Set before `toggled` is connected. With rules that deduct, the signal would otherwise run
  // follow() while the two deduction rows do not exist yet, and it would use a null row.
  deducts_->setChecked(values_.deducts);
  deductionSection_->addRow(tax_rules_editor::controlRow(deducts_));
  // Switching off hides the rate and the limit but leaves their text in `values_`, so switching on
  // again brings back what was typed.
  connect(deducts_, &QAbstractButton::toggled, this, [this](bool on) {
    values_.deducts = on;
    follow();
  });
  addNumberRow(deductionSection_, kit::interfaceText("Rate (%)"), kit::interfaceText("e.g. 5"),
               Field::deductionRate, &values_.deductionRate);
  // The reference stays good while `rows_` grows, because the vector holds pointers and the record
  // itself does not move.
  NumberRow& cap = addNumberRow(
      deductionSection_, kit::interfaceText("Yearly limit ({code})", {{"code", currency().code()}}),
      kit::interfaceText("e.g. 2000"), Field::deductionCap, &values_.deductionCap);
  capLabel_ = cap.label;

  kit::FormSection* dueSection = form_->addSection(
      kit::interfaceText("When it is due"),
      kit::interfaceText("With a day here, Tallyfern reminds you a week and a day before, and "
                         "counts the payment in the months ahead. Leave it empty if you would "
                         "rather not."));
  addNumberRow(dueSection, kit::interfaceText("Day of the month"), kit::interfaceText("e.g. 20"),
               Field::dueDay, &values_.dueDay);
  // The choices are plain month counts. A new one needs its own case in dueMonthsName() and in
  // dueText(), which otherwise name it as the month after the period.
  dueMonths_ = kit::choiceMenu<std::int64_t>(
      QStringLiteral("Month"),
      {[this] { return values_.dueMonthsAfter; },
       [this](std::int64_t months) { chooseDueMonths(months); }},
      {0, 1, 2, 3},
      [](const std::int64_t& months) { return kit::interfaceText(dueMonthsName(months)); }, {},
      true);
  dueSection->addRow(tax_rules_editor::controlRow(dueMonths_));
  // A section without a title or rows, added for its closing text alone.
  form_->addSection(QString(), kit::interfaceText("These are your rules, not the app\u2019s. The "
                                                  "law changes them: check them each year with "
                                                  "your adviser."));
  kit::formChrome(form_);

  // Has to come after the last addNumberRow(), as the loop registers just the rows that `rows_`
  // holds by now.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback);
  for (const auto& row : rows_) goesToMissing_->setField(row->field, row->row, row->input);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText("Your tax rules"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 460, 480);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  // Brings rows, footer and notes in line with the starting values. Nothing above has done so,
  // because the controls were filled before their signals were connected.
  follow();
}

// Defined here and not in the header because destroying `rows_` needs the full NumberRow, which
// the header merely declares.
TaxRulesEditor::~TaxRulesEditor() = default;

// Puts the label and the field side by side with the note below them, records the row, and ties
// typing to the string behind `text`. That string must outlive the field, which holds for the
// members of `values_` passed in by the constructor.
TaxRulesEditor::NumberRow& TaxRulesEditor::addNumberRow(kit::FormSection* section,
                                                        const QString& label, const QString& prompt,
                                                        Field field, std::string* text) {
  auto* row = new QWidget;
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(20, 8, 20, 8);
  column->setSpacing(4);
  auto* line = new QHBoxLayout;
  line->setSpacing(12);
  auto* title = new kit::KitLabel(label, kit::TypeRamp::Step::body, kit::ColorToken::ink);
  line->addWidget(title, 1, Qt::AlignVCenter);
  auto* input = new kit::NumberTextField(prompt);
  input->setAlignment(Qt::AlignRight);
  input->setAccessibleName(label);
  input->setFixedWidth(140);
  // Filled before `textChanged` is connected, so the opening value does not run follow() while
  // later rows are still to be added.
  input->setText(QString::fromStdString(*text));
  line->addWidget(input, 0, Qt::AlignVCenter);
  // `line` has no parent until here; adding it to the row's layout makes the label and the field
  // children of the row.
  column->addLayout(line);
  auto* note = new kit::MissingNote<Field>(field);
  column->addWidget(note);
  section->addRow(row);
  rows_.push_back(std::make_unique<NumberRow>(NumberRow{field, text, row, title, input, note}));
  // The text is kept as typed, even when it cannot be read as a number; check() judges it later.
  // `textChanged` also reports changes made by code through setText(), so those reach `values_`
  // too.
  connect(input, &QLineEdit::textChanged, this, [this, text](const QString& typed) {
    *text = typed.toStdString();
    follow();
  });
  connect(input, &QLineEdit::returnPressed, this, [this] { save(); });
  return *rows_.back();
}

CurrencyCode TaxRulesEditor::currency() const {
  return store_.environment() ? store_.environment()->baseCurrency : CurrencyCode::eur();
}

// The constructor adds a row for each Field value, so null comes back just while it is still
// building, or for a new Field that was given no row. The same holds for row() and note().
kit::NumberTextField* TaxRulesEditor::field(Field field) const {
  for (const auto& row : rows_) {
    if (row->field == field) return row->input;
  }
  return nullptr;
}

QWidget* TaxRulesEditor::row(Field field) const {
  for (const auto& row : rows_) {
    if (row->field == field) return row->row;
  }
  return nullptr;
}

kit::MissingNote<TaxRulesEditor::Field>* TaxRulesEditor::note(Field field) const {
  for (const auto& row : rows_) {
    if (row->field == field) return row->note;
  }
  return nullptr;
}

// Needs no follow(): no row depends on the period, and check() passes it on untested.
// chooseDueMonths() leaves it out for the same reason.
void TaxRulesEditor::choosePeriod(TaxRules::Period period) {
  values_.period = period;
  period_->picker()->refresh();
}

// The kind decides which fields show and which are checked, hence follow(). Going from `netSoFar`
// to `periodIncome` hides the flat deduction and makes check() skip it, so an unreadable deduction
// rate no longer stops a save.
void TaxRulesEditor::chooseInstalment(TaxRules::Instalment instalment) {
  values_.instalment = instalment;
  instalment_->picker()->refresh();
  follow();
}

void TaxRulesEditor::chooseDueMonths(std::int64_t monthsAfter) {
  values_.dueMonthsAfter = monthsAfter;
  dueMonths_->picker()->refresh();
}

// Derives the whole state of the form from `values_` and `missing_`, so it can be called after a
// change of either without knowing what changed. It does not alter them; a new mark comes from
// save() alone.
void TaxRulesEditor::follow() {
  const bool paid = values_.instalment != TaxRules::Instalment::none;
  row(Field::instalmentRate)->setVisible(paid);
  instalmentSection_->footer()->setText(tax_rules_editor::instalmentFooter(values_.instalment));
  deductionSection_->setVisible(values_.instalment == TaxRules::Instalment::netSoFar);
  row(Field::deductionRate)->setVisible(values_.deducts);
  row(Field::deductionCap)->setVisible(values_.deducts);
  // A note stays while its field still fails the check.
  const auto checked = values_.check(currency(), interfaceDecimalSeparator());
  // Holds one field at most, because check() stops at its first problem: with both the instalment
  // rate and the day unreadable, this is the instalment rate.
  std::optional<Field> failing;
  if (const auto* problem = std::get_if<TaxRulesForm::Problem>(&checked)) {
    failing = problem->field;
  }
  for (const auto& row : rows_) row->note->follow(missing_, failing);
}

// The Save button and the Return key in a number field both end up here.
QFuture<void> TaxRulesEditor::save() {
  const auto checked = values_.check(currency(), interfaceDecimalSeparator());
  if (const auto* problem = std::get_if<TaxRulesForm::Problem>(&checked)) {
    // check() words its problem in English; the sentence is translated here, on its way to the
    // note.
    missing_ = MissingField<Field>::after(missing_, problem->field,
                                          localizedInAppLanguage(problem->sentence));
    // Hands the new mark to the notes before `goesToMissing_` acts on it.
    follow();
    goesToMissing_->update(missing_);
    return tax_rules_editor::nothingToWait();
  }
  const TaxRules rules = std::get<TaxRules>(checked);
  // The rules are copied into the callback because the local ones may be gone when the store
  // answers. If they were not stored, the sheet stays open with what was typed. Otherwise
  // `saved_`, which may be empty, is told first, and closing the sheet comes last.
  return deliverTo(this, store_.taxes().saveTaxRules(rules), [this, rules](bool stored) {
    if (!stored) return;
    if (saved_) saved_(rules);
    kit::dismissSheet(this);
  });
}

}  // namespace coffer
