/*
 * Holds the editable draft of an account type and the sheet that shows it. Input from the widgets
 * goes into the draft through its setters, and the draft's change signal comes back through one
 * method that brings the widgets, icon and visible rows in line. Saving and deleting share a busy
 * state, so one cannot start while the other waits for the store. Success reports the outcome and
 * closes the sheet; a failure keeps it open, with a refusal shown at its foot or the error handed
 * to the store.
 */
#include "app/accounts/account_type_editor_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/accounts/color_index_picker.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/feedback.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/switch_style.h"
#include "app/kit/symbol_picker.h"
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
using TypeField = AccountTypeDraft::Observed;
using Step = kit::TypeRamp::Step;

namespace {

QFuture<void> typeEditorDone() { return QtFuture::makeReadyFuture(); }

// The type's symbol in a disc tinted with its palette colour, drawn from
// the draft at each paint.
class DefinitionIcon final : public QWidget {
 public:
  // Keeps a reference to the draft the view owns, not a copy, so after a new symbol or colour
  // follow() only has to call update().
  DefinitionIcon(const AccountTypeDraft& draft, QWidget* parent = nullptr)
      : QWidget(parent), draft_(draft) {
    const int side = static_cast<int>(kit::CategoryIconCircle::metrics(kit::kDefaultDensity).side);
    setFixedSize(side, side);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance look = kit::appearanceFor(this);
    kit::CategoryIconCircle::paint(painter, QRectF(rect()), draft_.symbolName(),
                                   kit::paletteColor(draft_.colorIndex(), look), true,
                                   kit::kDefaultDensity, look);
  }

 private:
  const AccountTypeDraft& draft_;
};

// A switch on a row of its own.
kit::TallyfernSwitch* addSwitch(kit::FormSection& section, const char* key, bool on) {
  auto* toggle = new kit::TallyfernSwitch(kit::interfaceText(key));
  toggle->setAccessibleName(kit::interfaceText(key));
  // Set before build() connects the switch, so the starting value is not written back to the draft
  // as if it were an edit.
  toggle->setChecked(on);
  // The layout in paddedRow() makes the new row the parent of the switch. follow() relies on this
  // when it hides the whole row through parentWidget(); the captions below work the same way.
  section.addRow(paddedRow(toggle, 6));
  return toggle;
}

KitLabel* addCaption(kit::FormSection& section, const char* key) {
  KitLabel* label = captionLabel(kit::interfaceText(key));
  section.addRow(paddedRow(label, 6));
  return label;
}

}  // namespace

// The id is drawn once, here, so a save repeated after a failure sends the same id again and not a
// second type.
AccountTypeDraft::AccountTypeDraft(std::int64_t sortOrder, QObject* parent)
    : QObject(parent), id_(Uuid::random()), isEditing_(false), sortOrder_(sortOrder) {}

// Takes over the id and sort order of the saved type, for which there are no setters here, so
// definition() describes that same type with its edited fields.
AccountTypeDraft::AccountTypeDraft(const AccountTypeDefinition& editing, QObject* parent)
    : QObject(parent),
      id_(editing.id),
      isEditing_(true),
      sortOrder_(editing.sortOrder),
      name_(editing.name),
      symbolName_(editing.symbolName),
      colorIndex_(editing.colorIndex),
      isLiability_(editing.isLiability),
      isBudgetable_(editing.isBudgetable),
      isArchived_(editing.isArchived) {}

// Each setter passes the tag of the field it writes; follow() switches on the same tags to choose
// what to refresh.
void AccountTypeDraft::setName(std::string name) { assign(Observed::name, name_, std::move(name)); }
void AccountTypeDraft::setSymbolName(std::string symbol) {
  assign(Observed::symbolName, symbolName_, std::move(symbol));
}
void AccountTypeDraft::setColorIndex(std::int64_t index) {
  assign(Observed::colorIndex, colorIndex_, index);
}
void AccountTypeDraft::setLiability(bool liability) {
  assign(Observed::isLiability, isLiability_, liability);
}
void AccountTypeDraft::setBudgetable(bool budgetable) {
  assign(Observed::isBudgetable, isBudgetable_, budgetable);
}
void AccountTypeDraft::setArchived(bool archived) {
  assign(Observed::isArchived, isArchived_, archived);
}

// A name of spaces alone counts as blank. The trimming serves this test only: definition() hands
// on the name as it was typed.
bool AccountTypeDraft::isNameBlank() const { return text::trimmed(name_).empty(); }

// The draft keeps its budget answer while the debt switch is on, and only the result is masked.
// With both flags true the definition says debt and not budgetable; turn debt off again and the
// earlier true is back.
AccountTypeDefinition AccountTypeDraft::definition() const {
  return AccountTypeDefinition{.id = id_,
                               .name = name_,
                               .symbolName = symbolName_,
                               .colorIndex = colorIndex_,
                               .isLiability = isLiability_,
                               .isBudgetable = !isLiability_ && isBudgetable_,
                               .sortOrder = sortOrder_,
                               .isArchived = isArchived_};
}

// Turns the store's refusal into a sentence for the foot of the sheet. A count of 1 gives "One
// account is still this type", 3 gives "3 accounts are still this type". The last text answers
// whatever kind the three tests above it leave over, so a new error kind needs its own test before
// it.
std::string accountTypeRefusal(const AccountTypeError& error) {
  if (const auto* inUse = error.get<AccountTypeError::TypeInUse>()) {
    return localizedInAppLanguage(
        "{count, plural, =1 {One account is still "
        "this type. Move it to another type first.} "
        "other {# accounts are still this type. Move "
        "them to another type first.}}",
        {{"count", inUse->accountCount}});
  }
  if (error.is<AccountTypeError::UnknownType>()) {
    return localizedInAppLanguage("That account type no longer exists.");
  }
  if (error.is<AccountTypeError::NameEmpty>()) {
    return localizedInAppLanguage("An account type needs a name.");
  }
  return localizedInAppLanguage(
      "A debt is money owed, not money the budget "
      "can hand out. It cannot be both.");
}

DeleteTypeConfirmation::DeleteTypeConfirmation(QWidget* over)
    : kit::DestructiveConfirmation(over, kit::interfaceText("Delete type"), QString(),
                                   kit::interfaceText("Delete")) {
  setObjectName(QStringLiteral("deleteTypeConfirmation"));
}

AccountTypeEditorView::AccountTypeEditorView(
    std::unique_ptr<AccountTypeDraft> draft, CofferStore& store,
    std::function<void(const AccountTypeOutcome&)> onFinished, kit::FeedbackSink* feedback,
    QWidget* parent)
    : QWidget(parent), draft_(std::move(draft)), store_(store), onFinished_(std::move(onFinished)) {
  // Static because the trigger is given a reference to it and goes on being used after the
  // constructor returns.
  static kit::NoFeedbackSink silent;
  // Must exist before build(), which ends in setRefusal() and so already updates the trigger. The
  // condition lets a refusal that appears give feedback, while clearing one stays silent.
  refusalFeedback_ = std::make_unique<kit::FeedbackTrigger<std::optional<std::string>>>(
      feedback != nullptr ? *feedback : silent, kit::FeedbackKind::error, std::nullopt,
      [](const std::optional<std::string>&, const std::optional<std::string>& now) {
        return now.has_value();
      });
  build(feedback);
}

AccountTypeEditorView::~AccountTypeEditorView() = default;

// Creates the widgets from the draft's values first, then places them in the sheet, then connects
// them, and last runs follow() and setRefusal() once to set which rows show at the start.
void AccountTypeEditorView::build(kit::FeedbackSink* feedback) {
  const bool editing = draft_->isEditing();
  form_ = new kit::Form;

  // Name.
  kit::FormSection* naming = form_->addSection();
  auto* nameRow = new QWidget;
  auto* nameColumn = new QVBoxLayout(nameRow);
  // This row stacks the name line and its note, so it is laid out by hand; the 20 at the sides
  // equals the padding of paddedRow() and keeps it in line with the rows below.
  nameColumn->setContentsMargins(20, 8, 20, 8);
  nameColumn->setSpacing(4);
  auto* nameLine = new QHBoxLayout;
  nameLine->setSpacing(12);
  icon_ = new DefinitionIcon(*draft_);
  name_ = new QLineEdit(QString::fromStdString(draft_->name()));
  name_->setPlaceholderText(kit::interfaceText("Name"));
  name_->setAccessibleName(kit::interfaceText("Name"));
  nameLine->addWidget(icon_, 0, Qt::AlignVCenter);
  nameLine->addWidget(name_, 1, Qt::AlignVCenter);
  nameColumn->addLayout(nameLine);
  nameNote_ = new kit::MissingNote<NameField>(NameField::name);
  nameColumn->addWidget(nameNote_);
  naming->addRow(nameRow);

  // Settings.
  kit::FormSection* settings = form_->addSection(kit::interfaceText("Settings"));
  liability_ = addSwitch(*settings, "Debt: shown under what you owe", draft_->isLiability());
  addCaption(*settings, "Accounts of this type count as what you owe, not as what you have.");
  debtExplanation_ = addCaption(
      *settings, "A debt is never money to budget with, so that question does not apply.");
  budgetable_ = addSwitch(*settings, "Money you can budget", draft_->isBudgetable());
  budgetableCaption_ = addCaption(*settings,
                                  "Money in these accounts counts toward your "
                                  "budget. An investment or a property "
                                  "does not.");
  // archived_ and delete_ are made only while editing. For a new type they stay null, which is why
  // later code tests them before use.
  if (editing) {
    archived_ = addSwitch(*settings, "Archived", draft_->isArchived());
    addCaption(*settings, "Hidden when choosing a type. Accounts already using it keep it.");
  }

  // Colour and icon.
  colors_ = new ColorIndexPicker({[this] { return draft_->colorIndex(); },
                                  [this](std::int64_t index) { draft_->setColorIndex(index); }});
  form_->addSection(kit::interfaceText("Color"))->addRow(paddedRow(colors_, 4));
  symbol_ = new kit::SymbolPicker(draft_->symbolName());
  form_->addSection(kit::interfaceText("Icon"))->addRow(paddedRow(symbol_, 2));

  // The foot: deleting while editing, and the refusal in both modes.
  refusalSection_ = form_->addSection();
  if (editing) {
    delete_ = new ActionRow(kit::interfaceText("Delete type"), "trash", ColorToken::negative);
    refusalSection_->addRow(account_screens::rowFor(delete_));
    connect(delete_, &QAbstractButton::clicked, this, &AccountTypeEditorView::askToDelete);
  }
  refusalText_ = captionLabel(QString(), ColorToken::negative);
  refusalSection_->addRow(paddedRow(refusalText_, 10));
  kit::formChrome(form_);

  goesToMissing_ = std::make_unique<kit::GoesToMissing<NameField>>(*form_, feedback);
  // Registers both the whole row and the input in it, under the tag that setMissing() passes on
  // when a save finds no name.
  goesToMissing_->setField(NameField::name, nameRow, name_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText(editing ? "Edit account type" : "New account type"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 440, 560);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // Follows the form from top to bottom, then the toolbar. Missing widgets are skipped: for a new
  // type the chain goes from budgetable_ to colors_ and from symbol_ to cancel_. Qt needs both
  // widgets of a pair in the same window, so this comes after the stack is in place.
  QWidget* order[] = {name_,   liability_, budgetable_, archived_, colors_,
                      symbol_, delete_,    cancel_,     save_};
  QWidget* previous = nullptr;
  for (QWidget* next : order) {
    if (next == nullptr) continue;
    if (previous != nullptr) setTabOrder(previous, next);
    previous = next;
  }

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  connect(name_, &QLineEdit::textChanged, this,
          [this](const QString& text) { draft_->setName(text.toStdString()); });
  connect(liability_, &QAbstractButton::toggled, this,
          [this](bool on) { draft_->setLiability(on); });
  connect(budgetable_, &QAbstractButton::toggled, this,
          [this](bool on) { draft_->setBudgetable(on); });
  if (archived_ != nullptr) {
    connect(archived_, &QAbstractButton::toggled, this,
            [this](bool on) { draft_->setArchived(on); });
  }
  connect(symbol_, &kit::SymbolPicker::selectionChanged, this,
          [this](const QString& symbol) { draft_->setSymbolName(symbol.toStdString()); });
  connect(draft_.get(), &AccountTypeDraft::changed, this, &AccountTypeEditorView::follow);
  // Any of the three switch fields would do, as they share one branch; this call hides either the
  // debt explanation or the budget rows before the sheet is first seen.
  follow(TypeField::isLiability);
  setRefusal(std::nullopt);
}

// Runs after a change of the draft, whether it came from a widget or from code. Writing to a
// widget here can raise that widget's own signal, which calls the setter again, so each branch
// must leave the widget alone or cause no signal when it already agrees.
void AccountTypeEditorView::follow(TypeField field) {
  switch (field) {
    case TypeField::name:
      // While the user types, the two are already equal. Without the test, setText() would run at
      // each key and move the cursor to the end of the field.
      if (name_->text().toStdString() != draft_->name())
        name_->setText(QString::fromStdString(draft_->name()));
      // Passing the same value again leaves the focus where it is and only lets the note see
      // whether the name is still blank.
      setMissing(missing_);
      break;
    case TypeField::symbolName:
      if (symbol_->selection() != draft_->symbolName()) symbol_->setSelection(draft_->symbolName());
      icon_->update();
      break;
    case TypeField::colorIndex:
      colors_->refresh();
      icon_->update();
      break;
    case TypeField::isLiability:
    case TypeField::isBudgetable:
    case TypeField::isArchived: {
      // setChecked() emits toggled only on a real change, so setting all three switches again ends
      // here and does not loop through the setters.
      liability_->setChecked(draft_->isLiability());
      budgetable_->setChecked(draft_->isBudgetable());
      if (archived_ != nullptr) archived_->setChecked(draft_->isArchived());
      const bool debt = draft_->isLiability();
      debtExplanation_->parentWidget()->setVisible(debt);
      budgetable_->parentWidget()->setVisible(!debt);
      budgetableCaption_->parentWidget()->setVisible(!debt);
      break;
    }
  }
}

// Keeps what the last refused save found missing and tells the note both that and what is blank
// now. The form is sent to the field only when the value differs from the stored one, so the
// comparison has to come before missing_ is overwritten.
void AccountTypeEditorView::setMissing(std::optional<MissingField<NameField>> missing) {
  const bool raised = missing != missing_;
  missing_ = std::move(missing);
  const std::optional<NameField> stillMissing =
      draft_->isNameBlank() ? std::optional<NameField>(NameField::name) : std::nullopt;
  nameNote_->follow(missing_, stillMissing);
  if (raised) goesToMissing_->update(missing_);
}

// Shows a refusal, or clears it when given nullopt. The text and the visible row come before
// announce(), so that assistive technologies find the new sentence in place.
void AccountTypeEditorView::setRefusal(std::optional<std::string> refusal) {
  refusal_ = std::move(refusal);
  refusalText_->setText(refusal_ ? QString::fromStdString(*refusal_) : QString());
  refusalText_->parentWidget()->setVisible(refusal_.has_value());
  // A new type's foot holds only the refusal.
  refusalSection_->setVisible(draft_->isEditing() || refusal_.has_value());
  refusalFeedback_->update(refusal_);
  if (refusal_) account_screens::announce(refusalText_);
}

// Only Save and Delete are held back. The fields stay open to edits, which do not reach a running
// save because save() has already taken its definition.
void AccountTypeEditorView::setBusy(bool busy) {
  save_->setEnabled(!busy);
  if (delete_ != nullptr) delete_->setEnabled(!busy);
}

// The failure must not be null, as rethrowing a null exception pointer is undefined; both callers
// test it first. An AccountTypeError becomes a sentence in this sheet, and anything else goes to
// the store's own report and leaves the refusal as it was.
void AccountTypeEditorView::showFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const AccountTypeError& error) {
    setRefusal(accountTypeRefusal(error));
  } catch (...) {
    store_.reportWriteFailure(failure);
  }
}

// The outcome is reported while the sheet is still open, and only then is the sheet dismissed.
// onFinished_ must hold a function, since calling an empty one throws.
void AccountTypeEditorView::finish(const AccountTypeOutcome& outcome) {
  onFinished_(outcome);
  kit::dismissSheet(this);
}

QFuture<void> AccountTypeEditorView::save() {
  // Tests the flags and not the button, so a direct call during a save or delete also ends at once
  // with a finished future.
  if (saving_ || deleting_) return typeEditorDone();
  if (draft_->isNameBlank()) {
    // The new value is built from the previous one, and setMissing() compares the two to decide
    // whether to go to the name field.
    setMissing(MissingField<NameField>::after(missing_, NameField::name,
                                              localizedInAppLanguage("Give it a name.")));
    return typeEditorDone();
  }
  saving_ = true;
  setBusy(true);
  // A copy taken now and captured below, so the reported outcome matches what was sent to the
  // store even if the draft is edited while the answer is pending.
  const AccountTypeDefinition definition = draft_->definition();
  return deliverTo(
      this, store_.saveAccountType(definition), [this, definition](ScreenFailure failure) {
        // The busy state ends before the failure is looked at, so after a refusal the user can
        // correct the draft and save again.
        saving_ = false;
        setBusy(false);
        if (failure) {
          showFailure(failure);
          return;
        }
        finish(AccountTypeOutcome{AccountTypeOutcome::Saved{definition.accountType()}});
      });
}

// Opens at most one confirmation at a time and clears an earlier refusal, so an old answer does
// not stand behind the new question. open() returns at once; the deletion starts only from the
// accepted signal.
void AccountTypeEditorView::askToDelete() {
  if (!draft_->isEditing() || confirmation_) return;
  setRefusal(std::nullopt);
  confirmation_ = new DeleteTypeConfirmation(window());
  connect(confirmation_, &QDialog::accepted, this, [this] { deleteType(); });
  // Closed, it deletes itself later: a new ask must not wait for that.
  connect(confirmation_, &QDialog::finished, this, [this] { confirmation_ = nullptr; });
  confirmation_->open();
}

QFuture<void> AccountTypeEditorView::deleteType() {
  // Checks again for itself, because time passes between the question and the answer and the state
  // may have changed by then.
  if (!draft_->isEditing() || saving_ || deleting_) return typeEditorDone();
  deleting_ = true;
  setBusy(true);
  // Copied so that the answer names the type that was sent for deletion without going back to the
  // draft. On failure, such as a type still in use, the sheet stays open and Delete is enabled
  // again.
  const Uuid id = draft_->id();
  return deliverTo(this, store_.deleteAccountType(id), [this, id](ScreenFailure failure) {
    deleting_ = false;
    setBusy(false);
    if (failure) {
      showFailure(failure);
      return;
    }
    finish(AccountTypeOutcome{AccountTypeOutcome::Deleted{id}});
  });
}

}  // namespace coffer
