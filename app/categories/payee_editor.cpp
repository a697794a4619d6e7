/*
 * Edits one payee on a sheet: build makes the widgets once, and refresh then derives what is
 * visible and enabled from the fields, the flags and the store. Typing in a field and a change of
 * the store's payees both end in refresh, so no handler sets that state piecemeal. The name and
 * default category stay local until save writes them together, while printed names are added and
 * forgotten in the store at once. Those rows are redrawn when the store reports changed aliases,
 * not by the methods that ask for the write. saving_ and closing_ keep a second save from starting
 * during a write or after the sheet has begun to close.
 */
#include "app/categories/payee_editor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/category_menu.h"
#include "app/categories/delete_payee_sheet.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer {

using account_screens::ActionRow;
using account_screens::captionLabel;
using account_screens::paddedRow;
using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

namespace {

// A finished future for the paths that write nothing, so a caller can wait on the result whether
// or not a write was started.
QFuture<void> payeeEditorDone() { return QtFuture::makeReadyFuture(); }

// Compares ids alone, so a payee renamed in the store still counts as held.
bool holdsPayee(const std::vector<Payee>& payees, const Uuid& id) {
  for (const Payee& payee : payees) {
    if (payee.id == id) return true;
  }
  return false;
}

// Spaces and tabs at either end; line breaks stay.
bool blankOfSpaces(const QString& text) {
  for (const QChar c : text) {
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) return false;
  }
  return true;
}

// Copies the expense categories out in the store's order; income and other kinds cannot be chosen
// as a payee's default.
std::vector<Category> expenseCategories(const CofferStore& store) {
  std::vector<Category> expenses;
  for (const Category& category : store.categories()) {
    if (category.kind == CategoryKind::expense) expenses.push_back(category);
  }
  return expenses;
}

}  // namespace

// openedStored_ and defaultCategoryID_ are read from payee_, not from the moved-from parameter, so
// payee_ must stay declared before them in the class. openedStored_ is settled here once: it is
// what later tells a payee deleted elsewhere from one that was never stored.
PayeeEditor::PayeeEditor(CofferStore& store, Payee payee, OnSaved onSaved,
                         kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      payee_(std::move(payee)),
      onSaved_(std::move(onSaved)),
      openedStored_(holdsPayee(store.payees(), payee_.id)),
      defaultCategoryID_(payee_.defaultCategoryID),
      names_(store.payees()) {
  build(feedback);
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::payees) {
              // names_ comes first, because setMissing and refresh both look for a clash through
              // it, and its indexes must match the store's new list.
              names_ = PayeeNames(store_.payees());
              setMissing(missing_);
              refresh();
            } else if (change == CategoriesChange::payeeAliases) {
              rebuildPrintedNames();
            } else if (change == CategoriesChange::categories) {
              categoryMenu_->setOptions(expenseCategories(store_));
            } else if (change == CategoriesChange::mostUsedCategoryIDs) {
              categoryMenu_->setMostUsed(store_.mostUsedCategoryIDs());
            }
          });
  // These calls need the widgets of build. The printed names come before refresh, which walks
  // forgetButtons_ to enable or disable them.
  setMissing(std::nullopt);
  rebuildPrintedNames();
  refresh();
}

// Asks the store at each call, so the answer turns false as soon as the store lists the id, for
// instance after a first save; refresh then shows the sections for printed names and deletion.
bool PayeeEditor::isNew() const {
  return !openedStored_ && !holdsPayee(store_.payees(), payee_.id);
}

// Can only be true for a payee that was stored when the editor opened; a new one that is not
// listed yet is never gone.
bool PayeeEditor::isGone() const {
  return openedStored_ && !holdsPayee(store_.payees(), payee_.id);
}

// The result is copied into its own string within the one expression, while the temporary text
// that was trimmed still exists.
std::string PayeeEditor::trimmedName() const {
  return std::string(text::trimmed(name_->text().toStdString()));
}

// sameName gives a position in the list names_ was built from, and that position is used on the
// store's current list. If the sizes differ, say 12 names against 11 payees, names_ is behind the
// store and no clash is reported, which also keeps the index in range. The payee's own id is
// passed along so that its unchanged name does not clash with itself.
std::optional<Payee> PayeeEditor::clashingPayee() const {
  const std::vector<Payee>& payees = store_.payees();
  if (names_.size() != payees.size()) return std::nullopt;
  const std::optional<std::size_t> found = names_.sameName(trimmedName(), payee_.id);
  if (!found) return std::nullopt;
  return payees[*found];
}

// Blank is checked before a clash, so one sentence is given at a time. The clash sentence quotes
// the stored spelling: typing "cafe" when "Café" exists names "Café".
std::optional<std::string> PayeeEditor::problem() const {
  if (trimmedName().empty()) return localizedInAppLanguage("Give it a name.");
  if (const std::optional<Payee> other = clashingPayee()) {
    return localizedInAppLanguage("There is already a payee called {name}.",
                                  {{"name", other->name}});
  }
  return std::nullopt;
}

std::vector<PayeeAlias> PayeeEditor::printedNames() const {
  return store_.aliasesOfPayee(payee_.id);
}

void PayeeEditor::build(kit::FeedbackSink* feedback) {
  form_ = new kit::Form;
  kit::FormSection* first = form_->addSection();

  auto* nameRow = new QWidget;
  auto* nameColumn = new QVBoxLayout(nameRow);
  nameColumn->setContentsMargins(20, 8, 20, 8);
  nameColumn->setSpacing(4);
  name_ = new QLineEdit(QString::fromStdString(payee_.name));
  name_->setPlaceholderText(kit::interfaceText("Name"));
  name_->setAccessibleName(kit::interfaceText("Name"));
  nameColumn->addWidget(name_);
  nameNote_ = new kit::MissingNote<NameField>(NameField::name);
  nameColumn->addWidget(nameNote_);
  clashNote_ = new KitLabel(QString(), Step::caption, ColorToken::inkSecondary);
  // Plain text, since the sentence carries a payee's name and characters such as "<" in it must
  // show as typed.
  clashNote_->setTextFormat(Qt::PlainText);
  clashNote_->setWordWrap(true);
  nameColumn->addWidget(clashNote_);
  goneNote_ =
      new KitLabel(kit::interfaceText("This payee was deleted elsewhere, so it cannot be saved."),
                   Step::caption, ColorToken::negative);
  goneNote_->setTextFormat(Qt::PlainText);
  goneNote_->setWordWrap(true);
  nameColumn->addWidget(goneNote_);
  first->addRow(nameRow);

  // The menu reads and writes only defaultCategoryID_, so a choice is lost on Cancel and reaches
  // the store only through save.
  categoryMenu_ =
      new CategoryMenu(kit::Binding<std::optional<Uuid>>{
                           [this] { return defaultCategoryID_; },
                           [this](std::optional<Uuid> id) { defaultCategoryID_ = std::move(id); }},
                       expenseCategories(store_), store_.mostUsedCategoryIDs(), "None",
                       CategoryKind::expense, &store_, "Default category");
  first->addRow(
      account_screens::titledRow(kit::interfaceText("Default category"), categoryMenu_, 200));

  printed_ = form_->addSection(
      kit::interfaceText("Names on receipts"),
      kit::interfaceText(
          "A receipt or a statement that prints one of these names goes to this payee."));
  printedRows_ = new QWidget;
  auto* printedColumn = new QVBoxLayout(printedRows_);
  printedColumn->setContentsMargins(0, 0, 0, 0);
  printedColumn->setSpacing(0);
  printed_->addRow(printedRows_);
  printedField_ = new QLineEdit;
  printedField_->setPlaceholderText(kit::interfaceText("Add a name as printed"));
  printedField_->setAccessibleName(kit::interfaceText("Add a name as printed"));
  printedField_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  add_ = new kit::PillButton(kit::interfaceText("Add"), kit::PillButton::Kind::glass);
  add_->setAccessibleName(add_->text());
  auto* addRow = new QWidget;
  auto* addLine = new QHBoxLayout(addRow);
  addLine->setContentsMargins(20, 6, 20, 6);
  addLine->setSpacing(8);
  addLine->addWidget(printedField_, 1);
  addLine->addWidget(add_);
  printed_->addRow(addRow);
  // Also runs when addPrintedName clears the field, which turns Add off again.
  connect(printedField_, &QLineEdit::textChanged, this, [this] { refresh(); });
  // Return is signalled whatever the state of the button, so it is held to the same condition as a
  // click on Add.
  connect(printedField_, &QLineEdit::returnPressed, this, [this] {
    if (add_->isEnabled()) addPrintedName();
  });
  connect(add_, &QAbstractButton::clicked, this, [this] { addPrintedName(); });

  deleteSection_ = form_->addSection();
  delete_ = new ActionRow(kit::interfaceText("Delete payee"), "trash", ColorToken::negative);
  deleteSection_->addRow(account_screens::rowFor(delete_));
  connect(delete_, &QAbstractButton::clicked, this, [this] { askToDelete(); });
  kit::formChrome(form_);

  stack_ = new kit::SheetStack(form_, this);
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence::Cancel);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  // The refusal itself is unchanged; passing it through setMissing again only brings its sentence
  // up to date with the new text.
  connect(name_, &QLineEdit::textChanged, this, [this] {
    setMissing(missing_);
    refresh();
  });
  connect(name_, &QLineEdit::returnPressed, this, [this] { save(); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  setFocusProxy(name_);

  // Made last, as it needs the finished form and the name's row and field.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<NameField>>(*form_, feedback);
  goesToMissing_->setField(NameField::name, nameRow, name_);
}

// Replaces every row instead of comparing old and new ones. The button list is emptied with the
// layout, since refresh would otherwise reach for buttons of rows that were cleared. With no names
// left the holder is hidden.
void PayeeEditor::rebuildPrintedNames() {
  auto* column = static_cast<QVBoxLayout*>(printedRows_->layout());
  kit::clearLayout(column);
  forgetButtons_.clear();
  for (const PayeeAlias& alias : printedNames()) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(20, 0, 8, 0);
    line->setSpacing(8);
    auto* text = new KitLabel(QString::fromStdString(alias.rawText), Step::body, ColorToken::ink);
    text->setTextFormat(Qt::PlainText);
    line->addWidget(text, 1, Qt::AlignVCenter);
    auto* button = new kit::SymbolButton("minus.circle", 20, ColorToken::negative,
                                         kit::interfaceText("Forget this name"), 44);
    // The alias is captured by value, because the list it comes from ends with this loop while the
    // button lives on.
    connect(button, &QAbstractButton::clicked, this, [this, alias] { forget(alias); });
    line->addWidget(button, 0, Qt::AlignVCenter);
    column->addWidget(row);
    forgetButtons_.push_back(button);
  }
  printedRows_->setVisible(!forgetButtons_.empty());
}

// Keeps the refusal as it was made and shows a copy with today's sentence. After a refused blank
// name, typing another payee's name changes the note from "Give it a name." to the clash.
// goesToMissing_ hears only of a changed refusal, so it is not set off by each keystroke.
void PayeeEditor::setMissing(std::optional<MissingField<NameField>> missing) {
  const bool changed = missing != missing_;
  missing_ = std::move(missing);
  // The note follows the name's problem now, whichever sentence it is.
  const std::optional<std::string> now = problem();
  std::optional<MissingField<NameField>> shown = missing_;
  if (shown && now) shown->message = *now;
  nameNote_->follow(shown, now ? std::optional(NameField::name) : std::nullopt);
  if (changed) goesToMissing_->update(missing_);
}

void PayeeEditor::refresh() {
  const bool isNewPayee = isNew();
  const bool gone = isGone();
  stack_->setTitle(kit::interfaceText(isNewPayee ? "New payee" : "Payee"));
  const std::optional<Payee> other = clashingPayee();
  // Once a save was refused, the note under the name already tells of the clash, so clashNote_
  // stays hidden to avoid saying it twice.
  const bool noteShown = missing_.has_value() && problem().has_value();
  clashNote_->setVisible(!noteShown && other.has_value());
  if (other) {
    clashNote_->setText(
        kit::interfaceText("There is already a payee called {name}.", {{"name", other->name}}));
  }
  goneNote_->setVisible(gone);
  printed_->setVisible(!isNewPayee);
  deleteSection_->setVisible(!isNewPayee);
  printedField_->setEnabled(!gone);
  // A field of only spaces and tabs counts as empty here, so " " leaves Add disabled.
  add_->setEnabled(!gone && !blankOfSpaces(printedField_->text()));
  for (QAbstractButton* forget : forgetButtons_) forget->setEnabled(!gone);
  delete_->setEnabled(!gone && !saving_);
  // A bad name does not disable Save, because pressing it is what brings up the refusal.
  save_->setEnabled(!saving_ && !closing_);
}

// The payee is fixed in `saved` before the write, so typing during the write changes neither what
// is stored nor what onSaved_ receives. A failed write only clears saving_, leaving the sheet open
// with its text for another try. After a success closing_ is set before onSaved_ runs, so a save
// called from there is turned away.
QFuture<void> PayeeEditor::save() {
  if (saving_ || closing_) return payeeEditorDone();
  if (const std::optional<std::string> refused = problem()) {
    setMissing(MissingField<NameField>::after(missing_, NameField::name, *refused));
    refresh();
    return payeeEditorDone();
  }
  // Writing it again would bring back what was deleted elsewhere.
  if (isGone()) return payeeEditorDone();
  const Payee saved{payee_.id, trimmedName(), defaultCategoryID_};
  saving_ = true;
  refresh();
  return deliverTo(this, store_.savePayee(saved), [this, saved](bool done) {
    saving_ = false;
    if (!done) {
      refresh();
      return;
    }
    closing_ = true;
    refresh();
    if (onSaved_) onSaved_(saved);
    kit::dismissSheet(this);
  });
}

// The text is read before the field is cleared, and goes to the store untrimmed.
QFuture<void> PayeeEditor::addPrintedName() {
  const std::string typed = printedField_->text().toStdString();
  printedField_->clear();
  if (isGone()) return payeeEditorDone();
  return store_.addPayeeAlias(typed, payee_.id);
}

QFuture<void> PayeeEditor::forget(const PayeeAlias& alias) {
  return store_.deletePayeeAlias(alias.id);
}

// deleteSheet_ is a QPointer that empties itself when the sheet is destroyed, so a second call
// returns the open sheet and a later one makes a new one. The sheet gets payee_ as opened, without
// unsaved typing. Its callback sets closing_ first, so no save can start while this editor closes.
DeletePayeeSheet* PayeeEditor::askToDelete() {
  if (!delete_->isEnabled() || isNew()) return nullptr;
  if (deleteSheet_) return deleteSheet_;
  auto* sheet = new DeletePayeeSheet(store_, payee_, [this] {
    closing_ = true;
    kit::dismissSheet(this);
  });
  deleteSheet_ = sheet;
  auto* host = new kit::SheetHost(sheet, window());
  host->sheetChrome();
  host->present();
  return sheet;
}

// Without a presenter the sheet has no window to sit over. The name takes the focus after the
// sheet is presented.
kit::SheetHost* presentPayeeEditor(QWidget* presenter, CofferStore& store, Payee payee,
                                   PayeeEditor::OnSaved onSaved) {
  auto* editor = new PayeeEditor(store, std::move(payee), std::move(onSaved));
  auto* sheet = new kit::SheetHost(editor, presenter != nullptr ? presenter->window() : nullptr);
  sheet->sheetChrome();
  sheet->present();
  editor->nameField()->setFocus();
  return sheet;
}

DeletePayeeSheet* PayeeEditor::deleteSheet() const { return deleteSheet_; }

}  // namespace coffer
