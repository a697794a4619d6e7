/*
 * Builds the account sheet once and keeps it in step with a shared AccountDraft. Controls write to
 * the draft, whose changed signal comes back to follow(); that updates a control showing something
 * else and then works out the current problem for the notes and the bottom strip. save() either
 * marks the field with the problem or builds the account, hands it to the store and closes the
 * sheet once the write has succeeded. The type editor and the deletion view open as sheets of
 * their own, neither while the other is up. follow() and the refresh methods use the widgets
 * mostly without null tests, so build() connects them only after creating the widgets.
 */
#include "app/accounts/account_editor_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/accounts/account_type_editor_view.h"
#include "app/accounts/color_index_picker.h"
#include "app/accounts/credit_card_terms_section.h"
#include "app/accounts/delete_account_view.h"
#include "app/currencies/currency_picker.h"
#include "app/currencies/currency_screens_internal.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/choice_menu.h"
#include "app/kit/date_field.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/glass_chrome.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row_item.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "app/support/no_open_space.h"
#include "core/money/money.h"
#include "core/support/interface_texts.h"

namespace coffer {

using account_screens::ActionRow;
using account_screens::captionLabel;
using account_screens::paddedRow;
using kit::ColorToken;
using kit::KitLabel;
using EditedField = AccountDraft::Observed;
using Step = kit::TypeRamp::Step;

namespace {

// The early exits of save() return this already finished future, so a caller can wait on the
// result in the same way whichever path was taken.
QFuture<void> editorDone() { return QtFuture::makeReadyFuture(); }

// The icon of the draft's type, as the store shows the type, drawn at each
// paint.
class DraftTypeIcon final : public QWidget {
 public:
  // Keeps references, so the draft and the store must outlive any painting of this icon.
  DraftTypeIcon(const AccountDraft& draft, const CofferStore& store)
      : draft_(draft), store_(store) {
    const int side = static_cast<int>(kit::CategoryIconCircle::metrics(kit::kDefaultDensity).side);
    setFixedSize(side, side);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance look = kit::appearanceFor(this);
    // The style is looked up here and not stored, so refreshType() needs only update() to show a
    // new type or a restyled one.
    const AccountTypeAppearance style = store_.accountTypeStyle(draft_.type());
    kit::CategoryIconCircle::paint(painter, QRectF(rect()), style.symbolName,
                                   resolvedKitColor(style.tint, look), true, kit::kDefaultDensity,
                                   look);
  }

 private:
  const AccountDraft& draft_;
  const CofferStore& store_;
};

// The key serves as placeholder and accessible name, since the placeholder disappears once
// something is typed.
QLineEdit* textField(const char* key, const std::string& text) {
  auto* field = new QLineEdit(QString::fromStdString(text));
  field->setPlaceholderText(kit::interfaceText(key));
  field->setAccessibleName(kit::interfaceText(key));
  return field;
}

// QLineEdit::setText() moves the cursor to the end and clears the undo history. Without the
// comparison, each keystroke echoed back by the draft would throw the cursor out of the middle of
// a word.
void showLineText(QLineEdit* field, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  if (field->text() != shown) field->setText(shown);
}

}  // namespace

// Offers the built-in types except person, then the store's own types, then the current type if it
// is in neither group.
std::vector<AccountType> AccountEditorView::typeChoices(const CofferStore& store,
                                                        const AccountType& current) {
  std::vector<AccountType> choices;
  for (const AccountType& builtIn : AccountType::builtInTypes) {
    if (builtIn != AccountType::person) choices.push_back(builtIn);
  }
  for (const AccountTypeDefinition& custom : store.accountTypes()) {
    choices.push_back(custom.accountType());
  }
  // An account that already has the type person, or one the store does not list, gets it as the
  // last choice, so the menu can still mark its selection.
  if (std::find(choices.begin(), choices.end(), current) == choices.end()) {
    choices.push_back(current);
  }
  return choices;
}

// onSaved is called without a test and must be callable; onMoneyIn may be empty, which leaves out
// the two money rows.
AccountEditorView::AccountEditorView(std::shared_ptr<AccountDraft> draft, CofferStore& store,
                                     std::function<void(MoneyIn)> onMoneyIn,
                                     std::function<void(const Account&)> onSaved,
                                     kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      draft_(std::move(draft)),
      store_(store),
      onMoneyIn_(std::move(onMoneyIn)),
      onSaved_(std::move(onSaved)),
      feedback_(feedback) {
  build(feedback);
}

AccountEditorView::~AccountEditorView() = default;

// Runs once, from the constructor. Initial values are set before the matching connections are
// made, so filling the form does not write to the draft.
void AccountEditorView::build(kit::FeedbackSink* feedback) {
  AccountDraft& draft = *draft_;
  const bool editing = draft.isEditing();
  const bool locked = draft.hasHistory();
  form_ = new kit::Form;

  // Account.
  kit::FormSection* account = form_->addSection(kit::interfaceText("Account"));
  auto* nameRow = new QWidget;
  auto* nameColumn = new QVBoxLayout(nameRow);
  nameColumn->setContentsMargins(20, 8, 20, 8);
  nameColumn->setSpacing(4);
  name_ = textField("Name", draft.name());
  nameNote_ = new kit::MissingNote<Field>(Field::name);
  nameColumn->addWidget(name_);
  nameColumn->addWidget(nameNote_);
  account->addRow(nameRow);

  auto* typeRow = new QWidget;
  auto* typeLine = new QHBoxLayout(typeRow);
  typeLine->setContentsMargins(20, 6, 20, 6);
  typeLine->setSpacing(12);
  typeIcon_ = new DraftTypeIcon(draft, store_);
  typeLine->addWidget(typeIcon_, 0, Qt::AlignVCenter);
  typeLine->addWidget(new KitLabel(kit::interfaceText("Type"), Step::body, ColorToken::ink), 0,
                      Qt::AlignVCenter);
  typeLine->addStretch(1);
  const QString typeTitle = kit::interfaceText("Type");
  typeMenu_ = new kit::MenuPicker(
      typeTitle,
      [this] {
        std::vector<kit::MenuEntry> entries;
        for (const AccountType& choice : typeChoices(store_, draft_->type())) {
          // The action copies the choice, because the vector it comes from is gone by the time an
          // entry is picked.
          entries.push_back(kit::MenuChoice{
              QString::fromStdString(store_.accountTypeStyle(choice).name),
              choice == draft_->type(), [this, choice] { draft_->setType(choice); }});
        }
        return entries;
      },
      [this] { return QString::fromStdString(store_.accountTypeStyle(draft_->type()).name); });
  typeLine->addWidget(typeMenu_, 0, Qt::AlignVCenter);
  account->addRow(typeRow);

  // This button and the note below it sit in row widgets of their own; refreshType() shows one row
  // or the other through parentWidget(), so that nesting has to stay.
  editType_ = new ActionRow(kit::interfaceText("Edit this type"), "pencil", ColorToken::accent);
  account->addRow(account_screens::rowFor(editType_));
  builtInNote_ =
      captionLabel(kit::interfaceText("The types the app comes with cannot be renamed. Make one of "
                                      "your own to call it something else."));
  account->addRow(paddedRow(builtInNote_, 6));
  newType_ = new ActionRow(kit::interfaceText("New type"), "plus", ColorToken::accent);
  account->addRow(account_screens::rowFor(newType_));
  group_ = textField("Group (optional), such as Daily or Savings", draft.groupName());
  account->addRow(paddedRow(group_));

  // Starting point.
  kit::FormSection* start = form_->addSection(kit::interfaceText("Starting point"));
  currency_ = new CurrencyPickerRow(
      "Currency", true,
      {[this] { return draft_->currencyCode(); },
       [this](std::string code) { draft_->setCurrencyCode(std::move(code)); }},
      store_);
  // Locked, the currency still informs: shown as text, not as a choice.
  currency_->setFixed(locked);
  currency_->setContentsMargins(20, 8, 20, 8);
  start->addRow(currency_);
  auto* openingRow = new QWidget;
  auto* openingColumn = new QVBoxLayout(openingRow);
  openingColumn->setContentsMargins(20, 8, 20, 8);
  openingColumn->setSpacing(4);
  opening_ = new kit::NumberTextField();
  opening_->setAccessibleName(kit::interfaceText("Opening balance"));
  opening_->setFont(kit::TypeRamp::font(Step::amountMedium));
  opening_->setAlignment(Qt::AlignRight);
  opening_->setText(QString::fromStdString(draft.openingText()));
  // Disabling only stops typing: makeAccount() still parses the draft's opening text for a locked
  // account.
  opening_->setEnabled(!locked);
  QWidget* openingLine =
      account_screens::titledRow(kit::interfaceText("Opening balance"), opening_);
  // openingColumn already sets the insets of this row. The call also needs titledRow() to return a
  // widget that has a layout.
  openingLine->layout()->setContentsMargins(0, 0, 0, 0);
  openingColumn->addWidget(openingLine);
  openingDate_ = new kit::DateField(kit::interfaceText("Opening date"),
                                    kit::dateFieldMoment(draft.openingDate()));
  openingDate_->setEnabled(!locked);
  openingColumn->addWidget(openingDate_);
  openingNote_ = new kit::MissingNote<Field>(Field::opening);
  openingColumn->addWidget(openingNote_);
  start->addRow(openingRow);
  if (locked) {
    historyNote_ =
        captionLabel(kit::interfaceText("The currency, balance and date cannot change once an "
                                        "account has transactions. To correct the balance, "
                                        "reconcile the account."));
    start->addRow(paddedRow(historyNote_, 6));
  }
  // Needs both a saved account and someone to take the request. Otherwise the two buttons are not
  // made and the tab order passes over them.
  if (editing && onMoneyIn_) {
    moneyIn_ = new ActionRow(kit::interfaceText("Record money in"), "plus", ColorToken::accent);
    transferIn_ = new ActionRow(kit::interfaceText("Move money here from another account"),
                                "arrow.left.arrow.right", ColorToken::accent);
    start->addRow(account_screens::rowFor(moneyIn_));
    start->addRow(account_screens::rowFor(transferIn_));
    connect(moneyIn_, &QAbstractButton::clicked, this, [this] { askMoneyIn(MoneyIn::income); });
    connect(transferIn_, &QAbstractButton::clicked, this,
            [this] { askMoneyIn(MoneyIn::transfer); });
  }

  // The card's terms, shown for a credit card only, with the note of its
  // problem under them.
  card_ = new CreditCardTermsSection(draft, store_.today(), *form_);
  // A section apart from the terms, so refreshProblem() can hide the note while the terms stay
  // visible.
  cardNoteSection_ = form_->addSection();
  cardNote_ = new kit::MissingNote<Field>(Field::card);
  cardNoteSection_->addRow(paddedRow(cardNote_, 6));

  // Appearance.
  colors_ = new ColorIndexPicker({[this] { return draft_->colorIndex(); },
                                  [this](std::int64_t index) { draft_->setColorIndex(index); }});
  form_->addSection(kit::interfaceText("Appearance"))->addRow(paddedRow(colors_, 4));

  // Notes and the archived flag.
  kit::FormSection* more = form_->addSection();
  notes_ = new QPlainTextEdit(QString::fromStdString(draft.notes()));
  notes_->setPlaceholderText(kit::interfaceText("Notes"));
  notes_->setAccessibleName(kit::interfaceText("Notes"));
  // Otherwise Tab would type a tab character here and keyboard users could not move on to the next
  // control.
  notes_->setTabChangesFocus(true);
  notes_->setFixedHeight(72);
  more->addRow(paddedRow(notes_));
  if (editing) {
    archived_ = new kit::TallyfernSwitch(kit::interfaceText("Archived"));
    archived_->setAccessibleName(kit::interfaceText("Archived"));
    // Set before toggled is connected, so the starting state is not taken for a change by the
    // user.
    archived_->setChecked(draft.isArchived());
    more->addRow(paddedRow(archived_, 6));
    connect(archived_, &QAbstractButton::toggled, this,
            [this](bool on) { draft_->setArchived(on); });
  }
  if (draft.saved()) {
    delete_ = new ActionRow(kit::interfaceText("Delete account"), "trash", ColorToken::negative);
    form_->addSection()->addRow(account_screens::rowFor(delete_));
    connect(delete_, &QAbstractButton::clicked, this, &AccountEditorView::removeAccount);
  }
  kit::formChrome(form_);

  // Registers the row and the control of each Field value. A new value needs an entry here, a
  // MissingNote of its own and a follow() call in refreshProblem().
  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback);
  goesToMissing_->setField(Field::name, nameRow, name_);
  goesToMissing_->setField(Field::opening, openingRow, opening_);
  // A problem with the terms leads to the credit limit field, even when it concerns a day or the
  // minimum payment.
  goesToMissing_->setField(Field::card, card_->section(), card_->creditLimitField());

  // The form over the strip of the draft's problem.
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(form_, 1);
  strip_ = new kit::FloatingChrome(kit::VerticalEdge::bottom);
  auto* stripLine = new QHBoxLayout(strip_);
  const int padding = kit::kDefaultDensity == kit::Density::compact ? 14 : 20;
  stripLine->setContentsMargins(padding, padding, padding, padding);
  problemText_ = captionLabel(QString());
  problemText_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  stripLine->addWidget(problemText_, 1);
  column->addWidget(strip_);

  stack_ = new kit::SheetStack(content, this);
  stack_->setTitle(kit::interfaceText(editing ? "Edit account" : "New account"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  // Comes after the text is set, because setText() on a Qt button replaces its shortcut. save()
  // disables the button during a write, which also silences the shortcut.
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 440, 520);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // The keyboard order, top to bottom and then the toolbar. It is applied after stack_ has joined
  // the layout, since setTabOrder() needs both widgets in the same window.
  QWidget* order[] = {name_,
                      typeMenu_,
                      editType_,
                      newType_,
                      group_,
                      currency_->button(),
                      opening_,
                      openingDate_->button(),
                      moneyIn_,
                      transferIn_,
                      card_->creditLimitField(),
                      card_->statementDayMenu(),
                      card_->paymentDueDayMenu(),
                      card_->minimumPaymentField(),
                      colors_,
                      notes_,
                      archived_,
                      delete_,
                      cancel_,
                      save_};
  QWidget* previous = nullptr;
  for (QWidget* next : order) {
    // Controls this sheet did not make are skipped without moving previous. Without the two money
    // rows, the opening date's button links straight to the credit limit field.
    if (next == nullptr) continue;
    if (previous != nullptr) setTabOrder(previous, next);
    previous = next;
  }

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  connect(editType_, &QAbstractButton::clicked, this, &AccountEditorView::editType);
  connect(newType_, &QAbstractButton::clicked, this, &AccountEditorView::newType);
  // textChanged also fires when follow() sets the text; the round trip ends in the draft, which
  // ignores a value equal to its own.
  connect(name_, &QLineEdit::textChanged, this,
          [this](const QString& text) { draft_->setName(text.toStdString()); });
  connect(group_, &QLineEdit::textChanged, this,
          [this](const QString& text) { draft_->setGroupName(text.toStdString()); });
  connect(opening_, &QLineEdit::textChanged, this,
          [this](const QString& text) { draft_->setOpeningText(text.toStdString()); });
  connect(openingDate_, &kit::DateField::selectionChanged, this,
          [this](const QDateTime& moment) { draft_->setOpeningDate(kit::dateFieldDay(moment)); });
  connect(notes_, &QPlainTextEdit::textChanged, this,
          [this] { draft_->setNotes(notes_->toPlainText().toStdString()); });
  connect(draft_.get(), &AccountDraft::changed, this, &AccountEditorView::follow);
  // The store's other account changes do not affect this form. Types do, since another sheet may
  // rename, restyle or delete the one shown.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::accountTypes || change == AccountsChange::accountTypeCatalog)
      followStore();
  });
  // Nothing has been emitted so far, so both are called by hand to set the first visibility of the
  // rows, notes and strip. They touch widgets from several sections and have to come last.
  refreshType();
  refreshProblem();
}

// A new account starts with the cursor in its name; for a saved one the focus is left as it is.
void AccountEditorView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!draft_->isEditing()) name_->setFocus();
}

// Runs after each actual change of the draft, whether it came from a control here or from other
// code holding the same draft.
void AccountEditorView::follow(EditedField field) {
  switch (field) {
    case EditedField::name:
      showLineText(name_, draft_->name());
      break;
    case EditedField::type:
      refreshType();
      break;
    case EditedField::currencyCode:
      currency_->refresh();
      break;
    case EditedField::openingText: {
      const QString shown = QString::fromStdString(draft_->openingText());
      if (opening_->text() != shown) opening_->setText(shown);
      break;
    }
    case EditedField::openingDate:
      // Compares days, not moments, so a selection that differs only in its time of day is not
      // rewritten.
      if (kit::dateFieldDay(openingDate_->selection()) != draft_->openingDate())
        openingDate_->setSelection(kit::dateFieldMoment(draft_->openingDate()));
      break;
    case EditedField::colorIndex:
      colors_->refresh();
      break;
    case EditedField::groupName:
      showLineText(group_, draft_->groupName());
      break;
    case EditedField::notes:
      // setPlainText() resets the cursor and the undo history, so it is kept for text that came
      // from elsewhere.
      if (notes_->toPlainText().toStdString() != draft_->notes())
        notes_->setPlainText(QString::fromStdString(draft_->notes()));
      break;
    case EditedField::isArchived:
      // The switch is made only for a saved account.
      if (archived_ != nullptr) archived_->setChecked(draft_->isArchived());
      break;
    // The credit limit, both days and the minimum payment land here: this class has no case for
    // their controls, and card_ was handed the draft itself.
    default:
      break;
  }
  // Needed for each field, because one change can affect the reading of another: a new currency
  // may make the opening text unreadable, and a new type decides whether the card terms are
  // checked.
  refreshProblem();
}

// The draft has not changed here, but the name, the icon and whether the type can be edited may
// have.
void AccountEditorView::followStore() {
  refreshType();
  typeMenu_->refresh();
}

void AccountEditorView::refreshType() {
  // The catalog decides which row appears: a type found there can be edited, and one that is not
  // found gets the explanatory note instead.
  const bool known = store_.accountTypeCatalog().find(draft_->type()) != nullptr;
  editType_->parentWidget()->setVisible(known);
  builtInNote_->parentWidget()->setVisible(!known);
  // Hides only the view. The typed terms remain in the draft and come back when the type returns
  // to credit card.
  card_->section()->setVisible(draft_->isCreditCard());
  typeMenu_->refresh();
  typeIcon_->update();
}

// The strip shows the current problem from the start, so a new draft with no name asks for one at
// once. The notes are also given missing_, which changes only through setMissing().
void AccountEditorView::refreshProblem() {
  const std::optional<AccountDraft::Problem> problem = draft_->problem();
  const std::optional<Field> stillMissing =
      problem ? std::optional<Field>(problem->field) : std::nullopt;
  nameNote_->follow(missing_, stillMissing);
  openingNote_->follow(missing_, stillMissing);
  cardNote_->follow(missing_, stillMissing);
  // Must follow the update of cardNote_. isVisibleTo() asks whether the note would show inside its
  // section; isVisible() would be false while the section is hidden, and the section could then
  // never come back.
  cardNoteSection_->setVisible(draft_->isCreditCard() && cardNote_->isVisibleTo(cardNoteSection_));
  problemText_->setText(problem ? QString::fromStdString(problem->message) : QString());
  strip_->setVisible(problem.has_value());
}

// The notes are brought up to date first, so goesToMissing_ acts on a form that already shows
// them.
void AccountEditorView::setMissing(std::optional<MissingField<Field>> missing) {
  missing_ = std::move(missing);
  refreshProblem();
  goesToMissing_->update(missing_);
}

QFuture<void> AccountEditorView::save() {
  // A second call during a write starts nothing and returns a finished future, not that of the
  // running write.
  if (saving_) return editorDone();
  // Asked again at the moment of saving, so a draft with a problem never reaches the store from
  // here.
  if (const auto problem = draft_->problem()) {
    setMissing(MissingField<Field>::after(missing_, problem->field, problem->message));
    return editorDone();
  }
  std::optional<Account> built;
  // problem() has already read the same text, so this is a second barrier: an exception must not
  // escape through the click handler into Qt's event loop. saving_ is not set yet, so returning
  // needs no reset.
  try {
    built = draft_->makeAccount();
  } catch (const MoneyError&) {
    store_.writesArea().setWriteFailure(
        localizedInAppLanguage("That opening balance could not be read."));
    return editorDone();
  }
  // A copy, because the form stays editable during the write. onSaved_ then receives the account
  // that was sent, not what has been typed since.
  const Account account = *built;
  saving_ = true;
  save_->setEnabled(false);
  // Noted before the write begins, so the answer is judged by whether a space was open when saving
  // was asked for.
  const bool hasSpace = store_.environment().has_value();
  return deliverTo(this, store_.saveAccount(account), [this, account, hasSpace](bool saved) {
    // Reset on both outcomes, so after a failed write the sheet is still open and Save can be
    // pressed again.
    saving_ = false;
    save_->setEnabled(true);
    if (!saved) {
      // A failed write was reported by the store; one with nowhere to go
      // is said here, so the sheet never looks as if it had saved.
      if (!hasSpace) store_.reportWriteFailure(NoOpenSpaceError());
      return;
    }
    // Runs before the sheet is dismissed, and only for a successful write.
    onSaved_(account);
    kit::dismissSheet(this);
  });
}

void AccountEditorView::editType() {
  // openTypeEditor(true) dereferences the catalog entry without a test, so a type that is not in
  // the catalog has to stop here.
  if (store_.accountTypeCatalog().find(draft_->type()) == nullptr) return;
  openTypeEditor(true);
}

void AccountEditorView::newType() { openTypeEditor(false); }

void AccountEditorView::openTypeEditor(bool editing) {
  // One sheet at a time. Both pointers have to become null when their sheet goes, or neither sheet
  // could be opened again.
  if (typeSheet_ || deletionSheet_) return;
  std::unique_ptr<AccountTypeDraft> typeDraft;
  if (editing) {
    typeDraft =
        std::make_unique<AccountTypeDraft>(*store_.accountTypeCatalog().find(draft_->type()));
  } else {
    typeDraft =
        std::make_unique<AccountTypeDraft>(static_cast<std::int64_t>(store_.accountTypes().size()));
  }
  auto* view = new AccountTypeEditorView(
      std::move(typeDraft), store_,
      [this](const AccountTypeOutcome& outcome) {
        // A saved type becomes the draft's type, so one just created is selected at once.
        // setType() emits changed, and follow() then refreshes the menu and the icon.
        if (const auto* saved = std::get_if<AccountTypeOutcome::Saved>(&outcome.value)) {
          draft_->setType(saved->type);
        } else if (const auto* deleted = std::get_if<AccountTypeOutcome::Deleted>(&outcome.value)) {
          // Falls back to other only if the deleted type is the one the draft uses; a different
          // choice is left alone.
          if (draft_->type().customID() == deleted->id) draft_->setType(AccountType::other);
        }
      },
      feedback_);
  typeSheet_ = new kit::SheetHost(view, this);
  typeSheet_->sheetChrome();
  typeSheet_->present();
}

// The deletion view gets the account as it was saved, so edits typed here but not yet saved play
// no part in it.
void AccountEditorView::removeAccount() {
  if (!draft_->saved() || typeSheet_ || deletionSheet_) return;
  // The callback queues the dismissal instead of closing at once. The deletion sheet is a child of
  // this editor, and closing the editor directly could destroy the view while its own callback is
  // still running. The queued call is dropped if the editor is gone by then.
  auto* view = new DeleteAccountView(
      store_, *draft_->saved(),
      [this](DeleteAccountView::Outcome) {
        // Archived or deleted, the account is no longer this sheet's to edit.
        QMetaObject::invokeMethod(
            this, [this] { kit::dismissSheet(this); }, Qt::QueuedConnection);
      },
      feedback_);
  deletionSheet_ = new kit::SheetHost(view, this);
  deletionSheet_->sheetChrome();
  deletionSheet_->present();
}

// Tells the owner what to open and then closes without saving, so unsaved edits in the form are
// not written.
void AccountEditorView::askMoneyIn(MoneyIn kind) {
  if (!onMoneyIn_) return;
  onMoneyIn_(kind);
  kit::dismissSheet(this);
}

}  // namespace coffer
