/*
 * Builds every row once in the constructor, then only shows, hides and annotates them. Each edit
 * writes into values_ and calls follow(), which works out visibility, footers and notes again from
 * values_, the chosen category and missing_. save() runs the same check as follow(): a problem
 * goes into missing_ and is pointed out in the form, while a valid profile goes to the store. Rate
 * rows are found through rates_, which has to be filled before the first follow().
 */
#include "app/taxes/tax_profile_editor.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "app/categories/category_menu.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/switch_style.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace tax_profile_editor {
namespace {

// A finished future, so callers of save() and remove() have something to wait on even when nothing
// is written.
QFuture<void> nothingToWait() { return QtFuture::makeReadyFuture(); }

// The layout is installed on the row and deleted with it; callers only add to it.
QVBoxLayout* rowColumn(QWidget* row) {
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(20, 8, 20, 8);
  column->setSpacing(4);
  return column;
}

}  // namespace
}  // namespace tax_profile_editor

// values_ is built from the member editing_, since the parameter has been moved from by then. This
// needs editing_ to stay declared before values_ in the class.
TaxProfileEditor::TaxProfileEditor(CofferStore& store, std::vector<TaxProfile> profiles,
                                   std::vector<TaxProfile> effective, TaxEditing editing,
                                   kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      profiles_(std::move(profiles)),
      effective_(std::move(effective)),
      editing_(std::move(editing)),
      values_(TaxProfileForm::starting(editing_, interfaceDecimalSeparator())) {
  using kit::ColorToken;
  using kit::KitLabel;
  using Step = kit::TypeRamp::Step;
  setObjectName(QStringLiteral("taxProfileEditor"));
  form_ = new kit::Form;

  kit::FormSection* categorySection = form_->addSection();
  categoryRow_ = new QWidget;
  QVBoxLayout* categoryColumn = tax_profile_editor::rowColumn(categoryRow_);
  auto* categoryLine = new QHBoxLayout;
  categoryLine->setSpacing(12);
  categoryLine->addWidget(new KitLabel(kit::interfaceText("Category"), Step::body, ColorToken::ink),
                          1, Qt::AlignVCenter);
  // A stored profile keeps its category, so it gets a label and menu_ stays null; a new one gets
  // the menu and name_ stays null. Code that uses either has to allow for that.
  if (const TaxProfile* profile = editing_.existing()) {
    name_ = new KitLabel(
        QString::fromStdString(store_.categoryName(profile->categoryID).value_or(std::string())),
        Step::body, ColorToken::inkSecondary);
    categoryLine->addWidget(name_, 0, Qt::AlignVCenter);
  } else {
    // The menu holds no choice of its own: it reads values_ through the first callback and reports
    // a pick through the second. Its options are worked out once, here, from the profiles the
    // sheet was opened with.
    menu_ = new CategoryMenu({[this] { return values_.categoryID; },
                              [this](std::optional<Uuid> id) { chooseCategory(id); }},
                             taxProfileOptions(store_.categories(), profiles_),
                             store_.mostUsedCategoryIDs(), std::string("Select"), std::nullopt);
    categoryLine->addWidget(menu_, 0, Qt::AlignVCenter);
  }
  categoryColumn->addLayout(categoryLine);
  categoryNote_ = new kit::MissingNote<Field>(Field::category);
  categoryColumn->addWidget(categoryNote_);
  categorySection->addRow(categoryRow_);

  leaveOutSection_ = form_->addSection(QString(), QStringLiteral(" "));
  auto* switchRow = new QWidget;
  leaveOut_ = new kit::TallyfernSwitch(kit::interfaceText("Leave out of taxes"));
  // Set before the signal is connected: a toggle at this point would run follow() while
  // ratesSection_ is still null.
  leaveOut_->setChecked(values_.leftOut);
  tax_profile_editor::rowColumn(switchRow)->addWidget(leaveOut_);
  leaveOutSection_->addRow(switchRow);
  connect(leaveOut_, &QAbstractButton::toggled, this, [this](bool on) {
    values_.leftOut = on;
    follow();
  });

  ratesSection_ = form_->addSection(QString(), QStringLiteral(" "));
  // `text` points into values_, so it lives as long as the editor, and the slot below copies the
  // pointer because the parameter is gone when the user types. The helper itself captures by
  // reference and is only used inside the constructor.
  auto addRate = [&](Field field, const char* label, std::string* text) {
    auto* row = new QWidget;
    QVBoxLayout* column = tax_profile_editor::rowColumn(row);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    const QString title = kit::interfaceText(label);
    line->addWidget(new KitLabel(title, Step::body, ColorToken::ink), 1, Qt::AlignVCenter);
    auto* input = new kit::NumberTextField(QStringLiteral("0"));
    input->setAlignment(Qt::AlignRight);
    input->setAccessibleName(title);
    input->setFixedWidth(140);
    // Filled before textChanged is connected, for the same reason as the switch: follow() needs
    // all the rate rows to exist.
    input->setText(QString::fromStdString(*text));
    line->addWidget(input, 0, Qt::AlignVCenter);
    column->addLayout(line);
    auto* note = new kit::MissingNote<Field>(field);
    column->addWidget(note);
    ratesSection_->addRow(row);
    rates_.push_back({field, row, input, note});
    connect(input, &QLineEdit::textChanged, this, [this, text](const QString& typed) {
      *text = typed.toStdString();
      follow();
    });
    connect(input, &QLineEdit::returnPressed, this, [this] { save(); });
  };
  // All three rows are created whatever the kind, because the category of a new profile can still
  // change between income and expense; follow() picks which of the last two shows.
  addRate(Field::vat, "VAT (%)", &values_.vat);
  addRate(Field::withholding, "Withheld (%)", &values_.withholding);
  addRate(Field::deductible, "Deductible (%)", &values_.deductible);

  // Without a stored profile there is nothing to remove, so removalSection_ and remove_ stay null.
  if (editing_.isExisting()) {
    removalSection_ = form_->addSection();
    remove_ = new kit::RowButton;
    remove_->setAccessibleName(kit::interfaceText("Stop counting this category"));
    auto* removeLine = new QHBoxLayout(remove_);
    removeLine->setContentsMargins(20, 10, 20, 10);
    removeLine->setSpacing(10);
    removeLine->addWidget(new kit::SymbolMark("minus.circle", 16, ColorToken::negative), 0,
                          Qt::AlignVCenter);
    removeLine->addWidget(new KitLabel(kit::interfaceText("Stop counting this category"),
                                       Step::bodyStrong, ColorToken::negative),
                          1, Qt::AlignVCenter);
    removalSection_->addRow(remove_);
    connect(remove_, &QAbstractButton::clicked, this, &TaxProfileEditor::askToRemove);
  }
  kit::formChrome(form_);

  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback);
  // menu_ is null for a stored profile, but starting() has filled in its category, so check() has
  // no category problem to send the user to.
  goesToMissing_->setField(Field::category, categoryRow_, menu_);
  for (const RateRow& rate : rates_) goesToMissing_->setField(rate.field, rate.row, rate.input);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText("Taxes"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 420, 360);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  // Has to come last: it dereferences the sections, the notes and the rows found through rates_.
  follow();
}

TaxProfileEditor::~TaxProfileEditor() = default;

// Searches the archived categories too, so a profile whose category is archived still finds its
// kind and parent. Empty when nothing is chosen or neither list has the id.
std::optional<Category> TaxProfileEditor::chosenCategory() const {
  if (!values_.categoryID) return std::nullopt;
  for (const auto* list : {&store_.categories(), &store_.archivedCategories()}) {
    const auto found = std::find_if(list->begin(), list->end(), [&](const Category& category) {
      return category.id == *values_.categoryID;
    });
    if (found != list->end()) return *found;
  }
  return std::nullopt;
}

// With no category found this is false, so a new sheet shows the deductible row until an income
// category is picked.
bool TaxProfileEditor::isIncome() const {
  const std::optional<Category> category = chosenCategory();
  return category && category->kind == CategoryKind::income;
}

bool TaxProfileEditor::parentCounts() const {
  return taxParentCounts(chosenCategory(), effective_);
}

kit::NumberTextField* TaxProfileEditor::field(Field field) const {
  for (const RateRow& rate : rates_) {
    if (rate.field == field) return rate.input;
  }
  return nullptr;
}

// Null for a field without a row. follow() uses the withholding and deductible rows unchecked, so
// both have to stay in rates_.
QWidget* TaxProfileEditor::row(Field field) const {
  if (field == Field::category) return categoryRow_;
  for (const RateRow& rate : rates_) {
    if (rate.field == field) return rate.row;
  }
  return nullptr;
}

kit::MissingNote<TaxProfileEditor::Field>* TaxProfileEditor::note(Field field) const {
  if (field == Field::category) return categoryNote_;
  for (const RateRow& rate : rates_) {
    if (rate.field == field) return rate.note;
  }
  return nullptr;
}

// The menu is refreshed after values_ changes because it reads the choice from there. Rates
// already typed are kept.
void TaxProfileEditor::chooseCategory(const std::optional<Uuid>& id) {
  values_.categoryID = id;
  if (menu_ != nullptr) menu_->refresh();
  follow();
}

void TaxProfileEditor::follow() {
  const bool income = isIncome();
  const bool parent = parentCounts();
  // Offered for income and under a parent that counts, and also while it is on, so it can be
  // turned off. For an expense without such a parent, turning it off hides the section at once.
  leaveOutSection_->setVisible(parent || values_.leftOut || income);
  leaveOutSection_->footer()->setText(
      parent ? kit::interfaceText("Its parent counts; with this on, nothing of this category does.")
             : kit::interfaceText("With this on, nothing of this category counts, and the review "
                                  "before filing stops naming it."));
  ratesSection_->setVisible(!values_.leftOut);
  // One of these two rows shows at a time. The hidden one keeps its text, which check() ignores
  // for that kind.
  row(Field::withholding)->setVisible(income);
  row(Field::deductible)->setVisible(!income);
  ratesSection_->footer()->setText(
      income ? kit::interfaceText("The amount you receive already includes the VAT and is short "
                                  "of what the client withholds.")
             : kit::interfaceText("The amount you pay includes the VAT. Only the deductible part "
                                  "of both counts, as with a car used half for work."));
  categoryNote_->follow(missing_,
                        values_.categoryID ? std::nullopt : std::optional<Field>(Field::category));
  // A rate's note stays while its text is still refused.
  std::optional<Field> failing;
  // check() stops at the first problem, so at most one field is failing. With no category chosen
  // that field is the category, and no rate is reported even if its text is unreadable.
  const auto checked = values_.check(income, interfaceDecimalSeparator());
  if (const auto* problem = std::get_if<TaxProfileForm::Problem>(&checked)) {
    failing = problem->field;
  }
  for (const RateRow& rate : rates_) rate.note->follow(missing_, failing);
}

QFuture<void> TaxProfileEditor::save() {
  const auto checked = values_.check(isIncome(), interfaceDecimalSeparator());
  if (const auto* problem = std::get_if<TaxProfileForm::Problem>(&checked)) {
    // missing_ is set first because both calls below read it; follow() then brings the notes up to
    // date before goesToMissing_ acts.
    missing_ = MissingField<Field>::after(missing_, problem->field,
                                          localizedInAppLanguage(problem->sentence));
    follow();
    goesToMissing_->update(missing_);
    return tax_profile_editor::nothingToWait();
  }
  // The profile is stored only after the whole form passes. If the store answers false, the sheet
  // stays open with the text as typed.
  return deliverTo(this, store_.taxes().saveTaxProfile(std::get<TaxProfile>(checked)),
                   [this](bool stored) {
                     if (stored) kit::dismissSheet(this);
                   });
}

void TaxProfileEditor::askToRemove() {
  // A second click while the question is open does nothing. Being a QPointer, confirmation_ also
  // reads as null once the dialog is destroyed.
  if (!editing_.isExisting() || confirmation_) return;
  confirmation_ = new kit::DestructiveConfirmation(
      window(), kit::interfaceText("Stop counting this category?"),
      kit::interfaceText(
          "Its transactions stay as they are; they are no longer counted for taxes."),
      kit::interfaceText("Stop counting this category"));
  confirmation_->setObjectName(QStringLiteral("stopCountingConfirmation"));
  connect(confirmation_, &QDialog::accepted, this, [this] { remove(); });
  // Runs however the dialog ends, so after a refusal the button can ask again.
  connect(confirmation_, &QDialog::finished, this, [this] { confirmation_ = nullptr; });
  // open() returns at once; the answer arrives through the signals connected above.
  confirmation_->open();
}

QFuture<void> TaxProfileEditor::remove() {
  const TaxProfile* profile = editing_.existing();
  // For a new profile this returns without touching the store, and the sheet stays open.
  if (profile == nullptr) return tax_profile_editor::nothingToWait();
  return deliverTo(this, store_.taxes().deleteTaxProfile(profile->categoryID),
                   [this] { kit::dismissSheet(this); });
}

}  // namespace coffer
