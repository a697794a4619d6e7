/*
 * Drives the shared-expense form as a one-way loop around a draft: each control writes what the
 * user types or picks into draft_, and the refresh methods then copy the draft back to the screen,
 * deciding which rows, notes and hints are visible. The people and accounts on offer come from
 * context_, a snapshot retaken when the store reports a relevant change, while groups are read
 * asynchronously once the editor has been shown. A save asks the draft for an expense and either
 * marks the first refused field or hands the result to the store, closing the sheet only when the
 * write succeeds.
 */
#include "app/sharing/shared_expense_editor.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

#include "app/categories/category_menu.h"
#include "app/categories/making_picker.h"
#include "app/currencies/currency_picker.h"
#include "app/kit/choice_menu.h"
#include "app/kit/date_field.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/switch_style.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/failure_messages.h"
#include "app/sharing/shared_balance_texts.h"
#include "app/support/late_answer.h"
#include "app/support/no_open_space.h"

namespace coffer {

namespace expense_sheet {
namespace {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

// An already finished future. It gives groupsLoad_ a value before the first load, and lets save()
// return at once when it starts no write.
QFuture<void> nothingToWait() { return QtFuture::makeReadyFuture(); }

// A column inside a row of the form, padded like the other rows.
QVBoxLayout* paddedColumn(QWidget* row, int leading = 20) {
  // Constructing the layout with the row installs it on that row, so this may be called once per
  // widget. rebuildPeople() later fetches the layout back through peopleRow_->layout() and counts
  // on it being a QVBoxLayout.
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(leading, 8, 20, 8);
  column->setSpacing(4);
  return column;
}

// A title on the leading side and a control on the trailing side.
QWidget* titledLine(const QString& title, QWidget* control, int controlWidth = 180) {
  // The line starts without a parent, and so may the control: adding each to a layout that sits on
  // a widget is what gives it an owner. The title takes the stretch, which pushes the control to
  // the trailing edge.
  auto* line = new QWidget;
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  layout->addWidget(new KitLabel(title, Step::body, ColorToken::ink), 1, Qt::AlignVCenter);
  // Zero leaves the control at its natural width, which the category menu and the split picker ask
  // for; number fields take the fixed width so that they line up.
  if (controlWidth > 0) control->setFixedWidth(controlWidth);
  layout->addWidget(control, 0, Qt::AlignVCenter);
  return line;
}

// Serves the total amount as well as the parts. The accessible name is set here because the
// visible title is a separate label beside the field.
kit::NumberTextField* partField(const QString& name) {
  auto* field = new kit::NumberTextField(QStringLiteral("0"));
  field->setAlignment(Qt::AlignRight);
  field->setAccessibleName(name);
  return field;
}

// Shows the draft's value; the screen follows the user's clicks, not this.
void setChecked(QAbstractButton* button, bool on) {
  // QAbstractButton emits clicked() for user action but not for setChecked(). The switches are
  // connected to clicked(), so refresh() can call this without re-entering the handlers that call
  // refresh().
  if (button->isChecked() != on) button->setChecked(on);
}

// Copies the matching categories in the store's order. The result is a snapshot, which is why
// followCategories() calls this again when the categories change.
std::vector<Category> expenseCategories(const CofferStore& store) {
  std::vector<Category> expense;
  for (const Category& category : store.categories())
    if (category.kind == CategoryKind::expense) expense.push_back(category);
  return expense;
}

}  // namespace
}  // namespace expense_sheet

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

// Segment 0 is the equal split and segment 1 the split by amounts. The titles' order and the index
// test in the connection have to stay in step.
SplitModePicker::SplitModePicker(QWidget* parent)
    : kit::SegmentedChoice(
          kit::interfaceText("How it is split"),
          QStringList{kit::interfaceText("Equally"), kit::interfaceText("By amounts")}, parent) {
  connect(this, &kit::SegmentedChoice::chosen, this,
          [this](int index) { emit picked(index == 1); });
  // Starts on the equal split; the editor's refresh() then sets the segment from the draft.
  setByAmounts(false);
}

// The row of one person: the toggle, and under it their part while split
// by amounts.
struct SharedExpenseEditor::PersonRow {
  // The widgets are plain pointers because Qt's parent chain owns them: toggle, partRow and part
  // all live under row, so deleting row ends all four. Identity and name are kept to tell whether
  // the row still matches the person at the same position.
  Uuid identity;
  std::string name;
  QWidget* row;
  kit::TallyfernSwitch* toggle;
  QWidget* partRow;
  kit::NumberTextField* part;
};

// The draft is built from context_, and members initialise in the order the class declares them,
// so context_ must be declared before draft_. The transaction id is settled once here: a new
// expense gets a random one that stays the same through repeated saves, so a retry after a failed
// write does not pick another.
SharedExpenseEditor::SharedExpenseEditor(CofferStore& store, std::optional<Uuid> editing,
                                         std::optional<SharedExpense> existing,
                                         kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      editing_(editing),
      transactionID_(editing.value_or(Uuid::random())),
      context_(SharedExpenseDraft::Context::of(store)),
      draft_(existing ? SharedExpenseDraft(*existing, context_)
                      : SharedExpenseDraft(store.today(), store.netWorth().currency)),
      groupsLoad_(expense_sheet::nothingToWait()),
      groupsTask_([this](const std::int64_t& revision, RunTicket ticket) {
        loadGroups(revision, std::move(ticket));
      }) {
  build(feedback);
}

SharedExpenseEditor::~SharedExpenseEditor() = default;

// The order matters. The sections come first because the marking of missing fields needs their
// rows and controls, the people's rows follow, and refresh() is last because it touches widgets
// from every section.
void SharedExpenseEditor::build(kit::FeedbackSink* feedback) {
  form_ = new kit::Form;
  buildFirstSection();
  buildPayerSection();
  buildSharedSection();
  buildTheirSection();
  kit::formChrome(form_);

  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback);
  goesToMissing_->setField(Field::amount, amountRow_, amount_);
  goesToMissing_->setField(Field::category, categoryRow_, categoryMenu_);
  goesToMissing_->setField(Field::account, accountRow_, accountPicker_->picker());
  // The people have no single control to name, so this field is registered with its row alone.
  goesToMissing_->setField(Field::people, peopleRow_);
  goesToMissing_->setField(Field::parts, splitRow_, split_);
  goesToMissing_->setField(Field::yourPart, yourPartRow_, yourPart_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText(editing_ ? "Shared expense" : "New shared expense"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 460, 520);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  connect(&store_.accountsArea(), &AccountsArea::changed, this,
          &SharedExpenseEditor::followAccounts);
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          &SharedExpenseEditor::followCategories);
  // Revisions that arrive before the editor is first shown are ignored. Nothing is lost, since
  // showEvent() starts the first load with the revision current at that moment.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision && appeared_) groupsTask_.update(store_.revision());
  });
  // The rows must exist before refresh(), which is what ticks their switches and shows or hides
  // their part fields.
  rebuildPeople();
  refresh();
}

// Each field here gets its starting text before its signal is connected. Connected earlier,
// filling the amount would run refreshTexts() while yourPart_ and sharedSection_, which later
// build steps create, do not exist yet.
void SharedExpenseEditor::buildFirstSection() {
  kit::FormSection* section = form_->addSection();

  amountRow_ = new QWidget;
  QVBoxLayout* amountColumn = expense_sheet::paddedColumn(amountRow_);
  amount_ = expense_sheet::partField(kit::interfaceText("Amount"));
  amount_->setFont(kit::TypeRamp::font(Step::amountMedium));
  amount_->setText(QString::fromStdString(draft_.amount));
  amountColumn->addWidget(expense_sheet::titledLine(kit::interfaceText("Amount"), amount_));
  amountNote_ = new kit::MissingNote<Field>(Field::amount);
  amountColumn->addWidget(amountNote_);
  section->addRow(amountRow_);
  connect(amount_, &QLineEdit::textChanged, this, [this](const QString& typed) {
    draft_.amount = typed.toStdString();
    // A new amount changes the equal share in the footer and the suggested half, but no row's
    // visibility, so the lighter refreshTexts() is enough on each keystroke.
    refreshTexts();
  });

  auto* memoRow = new QWidget;
  memo_ = new QLineEdit(QString::fromStdString(draft_.memo));
  memo_->setPlaceholderText(kit::interfaceText("Description"));
  memo_->setAccessibleName(kit::interfaceText("Description"));
  expense_sheet::paddedColumn(memoRow)->addWidget(memo_);
  section->addRow(memoRow);
  connect(memo_, &QLineEdit::textChanged, this,
          [this](const QString& typed) { draft_.memo = typed.toStdString(); });

  categoryRow_ = new QWidget;
  QVBoxLayout* categoryColumn = expense_sheet::paddedColumn(categoryRow_);
  // The menu keeps no choice of its own here: it reads the draft through the first function and
  // writes through the second. A new category affects only the notes, so nothing else is
  // refreshed.
  categoryMenu_ =
      new CategoryMenu({[this] { return draft_.categoryID; },
                        [this](std::optional<Uuid> id) {
                          draft_.categoryID = id;
                          refreshNotes();
                        }},
                       expense_sheet::expenseCategories(store_), store_.mostUsedCategoryIDs(),
                       std::nullopt, CategoryKind::expense, &store_);
  categoryColumn->addWidget(
      expense_sheet::titledLine(kit::interfaceText("Category"), categoryMenu_, 0));
  categoryNote_ = new kit::MissingNote<Field>(Field::category);
  categoryColumn->addWidget(categoryNote_);
  section->addRow(categoryRow_);

  auto* dateRow = new QWidget;
  // The field works in date-times while the draft holds a calendar day, so the value goes in
  // through dateFieldMoment() and comes back through dateFieldDay(). Use the two as a pair.
  date_ = new kit::DateField(kit::interfaceText("Date"), kit::dateFieldMoment(draft_.date));
  expense_sheet::paddedColumn(dateRow)->addWidget(date_);
  section->addRow(dateRow);
  connect(date_, &kit::DateField::selectionChanged, this,
          [this](const QDateTime& moment) { draft_.date = kit::dateFieldDay(moment); });
}

// Builds both the currency row for a person's payment and the account row for the user's own.
// refresh() shows one of them at a time, and the hidden one keeps its value in the draft, so
// switching the payer back and forth loses nothing.
void SharedExpenseEditor::buildPayerSection() {
  kit::FormSection* section = form_->addSection();

  auto* payerRow = new QWidget;
  const QString payerTitle = kit::interfaceText("Who paid");
  payerMenu_ = new kit::MenuPicker(
      payerTitle,
      [this] {
        std::vector<kit::MenuEntry> entries;
        // The list from payerChoices() lives only as long as this loop, while an entry's action
        // runs later, so the action captures its choice by value.
        for (const std::optional<Uuid>& choice : payerChoices()) {
          entries.push_back(kit::MenuChoice{payerName(choice), choice == draft_.paidBy,
                                            [this, choice] { choosePayer(choice); }});
        }
        return entries;
      },
      [this] { return payerName(draft_.paidBy); });
  expense_sheet::paddedColumn(payerRow)->addWidget(
      new kit::ChoiceMenu(payerTitle, payerMenu_, true));
  section->addRow(payerRow);

  currency_ = new CurrencyPickerRow("Currency", true,
                                    {[this] { return draft_.paidCurrency; },
                                     [this](std::string code) {
                                       draft_.paidCurrency = std::move(code);
                                       // The currency decides how the typed amount is read, so the
                                       // share, the suggested half and the notes all have to be
                                       // worked out again.
                                       refresh();
                                     }},
                                    store_);
  currency_->setContentsMargins(20, 8, 20, 8);
  section->addRow(currency_);

  accountRow_ = new QWidget;
  QVBoxLayout* accountColumn = expense_sheet::paddedColumn(accountRow_);
  accountPicker_ = new AccountPicker("From",
                                     {[this] { return draft_.account; },
                                      [this](std::optional<Uuid> id) {
                                        draft_.account = id;
                                        // Another account can mean another currency for the same
                                        // typed amount, hence a full refresh here too.
                                        refresh();
                                      }},
                                     context_.yourAccounts(), {}, "Select", store_);
  accountColumn->addWidget(accountPicker_);
  accountNote_ = new kit::MissingNote<Field>(Field::account);
  accountColumn->addWidget(accountNote_);
  section->addRow(accountRow_);
}

void SharedExpenseEditor::buildSharedSection() {
  sharedSection_ = form_->addSection(kit::interfaceText("Shared with"));

  // The menu and the failure text share one row and replace each other in refresh(). The text
  // starts empty and hidden, and an empty text is what refresh() takes to mean that no read has
  // failed.
  groupRow_ = new QWidget;
  auto* groupLabel = new kit::MenuFieldLabel(kit::interfaceText("Split with a group"));
  groupMenu_ = new kit::PopUpMenuButton([this] { return groupEntries(); }, groupLabel);
  groupMenu_->setAccessibleName(kit::interfaceText("Split with a group"));
  auto* groupLine = new QHBoxLayout;
  groupLine->setContentsMargins(0, 0, 0, 0);
  groupLine->addWidget(groupMenu_);
  groupLine->addStretch(1);
  QVBoxLayout* groupColumn = expense_sheet::paddedColumn(groupRow_);
  groupColumn->addLayout(groupLine);
  groupsFailureText_ = new KitLabel(QString(), Step::caption, ColorToken::inkSecondary);
  groupsFailureText_->setWordWrap(true);
  groupsFailureText_->hide();
  groupColumn->addWidget(groupsFailureText_);
  sharedSection_->addRow(groupRow_);

  auto* youRow = new QWidget;
  QVBoxLayout* youColumn = expense_sheet::paddedColumn(youRow);
  you_ = new kit::TallyfernSwitch(kit::interfaceText("You"));
  you_->setAccessibleName(kit::interfaceText("You"));
  youColumn->addWidget(you_);
  ownPartRow_ = new QWidget;
  auto* ownColumn = new QVBoxLayout(ownPartRow_);
  ownColumn->setContentsMargins(16, 0, 0, 0);
  ownPart_ = expense_sheet::partField(kit::interfaceText("Your part"));
  ownColumn->addWidget(expense_sheet::titledLine(kit::interfaceText("Your part"), ownPart_));
  youColumn->addWidget(ownPartRow_);
  sharedSection_->addRow(youRow);
  // The user's own part is stored under the empty key, next to the parts keyed by identity. It is
  // filled in before the signal is connected, so opening an expense does not write the text back.
  // With no entry the field stays empty and shows its placeholder.
  if (const auto typed = draft_.parts.find(std::nullopt); typed != draft_.parts.end())
    ownPart_->setText(QString::fromStdString(typed->second));
  connect(you_, &QAbstractButton::clicked, this, [this](bool on) {
    draft_.includesYou = on;
    refresh();
  });
  connect(ownPart_, &QLineEdit::textChanged, this, [this](const QString& typed) {
    draft_.parts[std::nullopt] = typed.toStdString();
    refreshTexts();
  });

  // The note is the first thing put into this column, and rebuildPeople() inserts the rows above
  // it, so it always ends up below the last person.
  peopleRow_ = new QWidget;
  expense_sheet::paddedColumn(peopleRow_);
  peopleNote_ = new kit::MissingNote<Field>(Field::people);
  peopleRow_->layout()->addWidget(peopleNote_);
  sharedSection_->addRow(peopleRow_);

  splitRow_ = new QWidget;
  QVBoxLayout* splitColumn = expense_sheet::paddedColumn(splitRow_);
  split_ = new SplitModePicker;
  splitColumn->addWidget(
      expense_sheet::titledLine(kit::interfaceText("How it is split"), split_, 0));
  partsNote_ = new kit::MissingNote<Field>(Field::parts);
  splitColumn->addWidget(partsNote_);
  sharedSection_->addRow(splitRow_);
  connect(split_, &SplitModePicker::picked, this, [this](bool byAmounts) {
    // Only the mode changes. Parts already typed stay in the draft and reappear if the user
    // returns to the split by amounts.
    draft_.byAmounts = byAmounts;
    refresh();
  });
}

void SharedExpenseEditor::buildTheirSection() {
  theirSection_ = form_->addSection(
      QString(),
      kit::interfaceText(
          "Leave it empty for half. What the others owe whoever paid is theirs, not yours."));
  yourPartRow_ = new QWidget;
  QVBoxLayout* column = expense_sheet::paddedColumn(yourPartRow_);
  yourPart_ = expense_sheet::partField(kit::interfaceText("Your part"));
  yourPart_->setText(QString::fromStdString(draft_.yourPartText));
  column->addWidget(expense_sheet::titledLine(kit::interfaceText("Your part"), yourPart_));
  yourPartNote_ = new kit::MissingNote<Field>(Field::yourPart);
  column->addWidget(yourPartNote_);
  theirSection_->addRow(yourPartRow_);
  connect(yourPart_, &QLineEdit::textChanged, this, [this](const QString& typed) {
    draft_.yourPartText = typed.toStdString();
    // Nothing on screen is derived from this text except the note below it, so the other texts are
    // left alone.
    refreshNotes();
  });
}

// A widget can receive several show events, for example after being hidden and shown again.
// appeared_ limits the first-time work to one run, so a later show neither preselects an account
// nor loads the groups again.
void SharedExpenseEditor::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (appeared_) return;
  appeared_ = true;
  // An account already in the draft is kept. Otherwise the first of the user's accounts is chosen,
  // which also fixes the currency the amount is read in; with no accounts the draft stays without
  // one.
  if (!draft_.account && !context_.yourAccounts().empty()) {
    draft_.account = context_.yourAccounts().front().id;
    refresh();
  }
  groupsTask_.update(store_.revision());
}

// Only changes that can alter the people, the accounts or the base currency matter. The snapshot
// is replaced first because everything after it reads context_: the picker, the rows, then
// refresh(). What the user typed is in draft_ and is untouched.
void SharedExpenseEditor::followAccounts(AccountsChange change) {
  if (change != AccountsChange::people && change != AccountsChange::balances &&
      change != AccountsChange::netWorth && change != AccountsChange::accountTypeCatalog)
    return;
  context_ = SharedExpenseDraft::Context::of(store_);
  accountPicker_->setAccounts(context_.yourAccounts());
  rebuildPeople();
  refresh();
}

// The two lists are updated separately, and the chosen category in the draft is not altered by
// either.
void SharedExpenseEditor::followCategories(CategoriesChange change) {
  if (change == CategoriesChange::categories)
    categoryMenu_->setOptions(expense_sheet::expenseCategories(store_));
  if (change == CategoriesChange::mostUsedCategoryIDs)
    categoryMenu_->setMostUsed(store_.mostUsedCategoryIDs());
}

// The revision itself is not needed, because the read fetches whatever groups the store has now;
// the ticket goes along with the answer to deliverTo().
void SharedExpenseEditor::loadGroups(std::int64_t, RunTicket ticket) {
  groupsLoad_ = deliverTo(
      this, store_.sharing().sharingGroups(), ticket,
      [this](ReadResult<std::vector<SharingGroup>> read) {
        const auto* error = std::get_if<std::exception_ptr>(&read);
        // A failed read empties the list, so groups from an earlier load cannot be picked under an
        // error. The answer is moved from only when it holds no error, which keeps the error
        // pointer valid for the message below.
        groups_ = error ? std::vector<SharingGroup>()
                        : std::get<std::vector<SharingGroup>>(std::move(read));
        groupsFailureText_->setText(
            error ? QString::fromStdString(localizedInAppLanguage("The groups could not be read.") +
                                           " " + readFailureMessage(*error))
                  : QString());
        refresh();
      });
}

// Brings the rows in line with context_, reusing them all or replacing them all. Ticks and part
// visibility are not set here, so callers must follow with refresh().
void SharedExpenseEditor::rebuildPeople() {
  const std::vector<StoreSharing::SharedPerson>& people = context_.people();
  // Rows are kept when size, order, identities and names all agree. A change of balances alone
  // therefore leaves the fields, and the cursor in them, undisturbed, while one renamed person
  // rebuilds every row. Testing same first in the loop keeps people_[i] from being read past its
  // end when the sizes differ.
  bool same = people.size() == people_.size();
  for (std::size_t i = 0; same && i < people.size(); ++i)
    same = people[i].id() == people_[i]->identity && people[i].name == people_[i]->name;
  if (same) return;

  // Deleting a row widget also removes it from the column's layout and takes its child widgets and
  // their connections with it. Only the note is then left, so the insert positions below start
  // again from 0.
  for (const auto& row : people_) delete row->row;
  people_.clear();
  auto* column = static_cast<QVBoxLayout*>(peopleRow_->layout());
  const QString theirPart = kit::interfaceText("Their part");
  for (std::size_t i = 0; i < people.size(); ++i) {
    const StoreSharing::SharedPerson& person = people[i];
    auto entry = std::make_unique<PersonRow>();
    entry->identity = person.id();
    entry->name = person.name;
    entry->row = new QWidget;
    auto* inside = new QVBoxLayout(entry->row);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(4);
    const QString name = QString::fromStdString(person.name);
    entry->toggle = new kit::TallyfernSwitch(name);
    entry->toggle->setAccessibleName(name);
    inside->addWidget(entry->toggle);
    entry->partRow = new QWidget;
    auto* partColumn = new QVBoxLayout(entry->partRow);
    partColumn->setContentsMargins(16, 0, 0, 0);
    entry->part = expense_sheet::partField(theirPart);
    partColumn->addWidget(expense_sheet::titledLine(theirPart, entry->part));
    inside->addWidget(entry->partRow);
    // The draft outlives the widgets, so a part typed before the rebuild returns to its new field.
    // This happens before the connection, so it does not count as typing.
    if (const auto typed = draft_.parts.find(person.id()); typed != draft_.parts.end())
      entry->part->setText(QString::fromStdString(typed->second));
    // Inserting at the person's index keeps the people's order and the note last: with two people
    // the rows take places 0 and 1 and the note moves to 2.
    column->insertWidget(static_cast<int>(i), entry->row);

    // The handlers need their own copy, because person refers into context_, which
    // followAccounts() replaces.
    const Uuid identity = person.id();
    connect(entry->toggle, &QAbstractButton::clicked, this, [this, identity](bool on) {
      if (on) {
        draft_.sharedWith.insert(identity);
      } else {
        draft_.sharedWith.erase(identity);
      }
      refresh();
    });
    connect(entry->part, &QLineEdit::textChanged, this, [this, identity](const QString& typed) {
      draft_.parts[identity] = typed.toStdString();
      refreshTexts();
    });
    people_.push_back(std::move(entry));
  }
  // New widgets join the end of the window's focus chain, so the order has to be set again after
  // each rebuild.
  refreshTabOrder();
}

// Copies the whole draft to the screen and changes nothing in it, so it can be called after any
// change and as often as needed. Use it when a choice affects visibility or currency; for typed
// text refreshTexts() or refreshNotes() will do.
void SharedExpenseEditor::refresh() {
  const bool personPaid = draft_.personPaid();
  categoryRow_->setVisible(draft_.hasYourPart());
  currency_->setVisible(personPaid);
  accountRow_->setVisible(!personPaid);
  sharedSection_->setVisible(!personPaid);
  theirSection_->setVisible(personPaid);
  // The failure text doubles as the state of the last load. After a failure the row shows the text
  // without the menu, with groups it shows the menu, and with neither it is hidden.
  const bool groupsFailed = !groupsFailureText_->text().isEmpty();
  groupRow_->setVisible(!groups_.empty() || groupsFailed);
  groupMenu_->setVisible(!groupsFailed);
  groupsFailureText_->setVisible(groupsFailed);
  expense_sheet::setChecked(you_, draft_.includesYou);
  ownPartRow_->setVisible(draft_.byAmounts && draft_.includesYou);
  for (const auto& person : people_) {
    // Membership in sharedWith is the only source of a tick, so ticks set by choosing a group show
    // up here just like clicked ones.
    const bool ticked = draft_.sharedWith.contains(person->identity);
    expense_sheet::setChecked(person->toggle, ticked);
    person->partRow->setVisible(ticked && draft_.byAmounts);
  }
  split_->setByAmounts(draft_.byAmounts);
  payerMenu_->refresh();
  currency_->refresh();
  accountPicker_->refresh();
  categoryMenu_->refresh();
  refreshTexts();
}

// There is no single share to state when each person has their own amount. Otherwise the typed
// amount and the head count go to the text: with two people ticked and the user included, the
// count is 3.
std::optional<std::string> SharedExpenseEditor::eachText() const {
  if (draft_.byAmounts) return std::nullopt;
  return perPersonShareText(draft_.read(draft_.amount, context_), draft_.splitCount());
}

void SharedExpenseEditor::refreshTexts() {
  // The half is only a placeholder, so the field stays empty and the suggestion follows the amount
  // as it is typed: for 10.01 in a currency with two decimals the larger half is 5.01.
  yourPart_->setPlaceholderText(QString::fromStdString(draft_.defaultYourPartText(context_)));
  QStringList footer;
  if (const std::optional<std::string> each = eachText())
    footer.push_back(QString::fromStdString(*each));
  if (!draft_.includesYou)
    footer.push_back(
        kit::interfaceText("With no part of yours nothing is spending: all of it is owed to you."));
  // The footer can carry the share, the remark about having no part, both on separate lines, or
  // nothing, in which case its label is hidden. The text is set only when it differs, as this runs
  // on each keystroke.
  const QString joined = footer.join(QLatin1Char('\n'));
  KitLabel* footerLabel = sharedSection_->footer();
  if (footerLabel->text() != joined) footerLabel->setText(joined);
  footerLabel->setVisible(!joined.isEmpty());
  refreshNotes();
}

// A note speaks only for the field of the last refusal, and only while the draft still has that
// problem. Correcting the field therefore clears its note without another save, although missing_
// itself stays set.
void SharedExpenseEditor::refreshNotes() {
  const auto follow = [this](kit::MissingNote<Field>* note) {
    const Field field = note->field();
    const bool stillMissing =
        missing_ && missing_->field == field && draft_.isStillMissing(field, context_);
    note->follow(missing_, stillMissing ? std::optional<Field>(field) : std::nullopt);
  };
  for (kit::MissingNote<Field>* note :
       {amountNote_, categoryNote_, accountNote_, peopleNote_, partsNote_, yourPartNote_})
    follow(note);
}

// Lists the controls in reading order and links neighbours pairwise, so three controls a, b, c
// give the calls (a, b) and (b, c). Hidden controls can stay in the list, since Qt passes over
// them when moving the focus.
void SharedExpenseEditor::refreshTabOrder() {
  std::vector<QWidget*> order;
  for (QWidget* next : std::initializer_list<QWidget*>{
           amount_, memo_, categoryMenu_, date_->button(), payerMenu_, currency_->button(),
           accountPicker_->picker(), groupMenu_, you_, ownPart_})
    order.push_back(next);
  for (const auto& person : people_) {
    order.push_back(person->toggle);
    order.push_back(person->part);
  }
  for (QWidget* next :
       {static_cast<QWidget*>(split_->equallySegment()),
        static_cast<QWidget*>(split_->byAmountsSegment()), static_cast<QWidget*>(yourPart_),
        static_cast<QWidget*>(cancel_), static_cast<QWidget*>(save_)})
    order.push_back(next);
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// The single place where missing_ is set, so that the notes and the jump to the refused field work
// from the same value.
void SharedExpenseEditor::setMissing(std::optional<SharedExpenseDraft::Missing> missing) {
  missing_ = std::move(missing);
  refreshNotes();
  goesToMissing_->update(missing_);
}

// The empty choice stands for the user and comes first, matching the meaning of an empty paidBy in
// the draft.
std::vector<std::optional<Uuid>> SharedExpenseEditor::payerChoices() const {
  std::vector<std::optional<Uuid>> choices{std::nullopt};
  for (const StoreSharing::SharedPerson& person : context_.people())
    choices.emplace_back(person.id());
  return choices;
}

QString SharedExpenseEditor::payerName(const std::optional<Uuid>& choice) const {
  if (choice) {
    if (const StoreSharing::SharedPerson* person = context_.person(*choice))
      return QString::fromStdString(person->name);
  }
  return kit::interfaceText("You");
}

// Changes the payer alone; the account, currency, ticks and parts remain in the draft.
void SharedExpenseEditor::choosePayer(const std::optional<Uuid>& choice) {
  draft_.paidBy = choice;
  refresh();
}

std::vector<kit::MenuEntry> SharedExpenseEditor::groupEntries() {
  std::vector<kit::MenuEntry> entries;
  for (const SharingGroup& group : groups_) {
    // The action holds a copy of the group, because a load that finishes while the menu is open
    // replaces groups_.
    entries.push_back(kit::MenuCommand{QString::fromStdString(group.name), std::string(),
                                       [this, group] { chooseGroup(group); }});
  }
  return entries;
}

void SharedExpenseEditor::chooseGroup(const SharingGroup& group) {
  draft_.chooseGroup(group, context_);
  refresh();
}

// Null when no row has this identity. The pointer is good only until rebuildPeople() next replaces
// the rows, so do not keep it; the same goes for the two lookups below.
kit::TallyfernSwitch* SharedExpenseEditor::personSwitch(const Uuid& identity) const {
  for (const auto& person : people_)
    if (person->identity == identity) return person->toggle;
  return nullptr;
}

QWidget* SharedExpenseEditor::personPartRow(const Uuid& identity) const {
  for (const auto& person : people_)
    if (person->identity == identity) return person->partRow;
  return nullptr;
}

kit::NumberTextField* SharedExpenseEditor::personPartField(const Uuid& identity) const {
  for (const auto& person : people_)
    if (person->identity == identity) return person->part;
  return nullptr;
}

std::vector<Uuid> SharedExpenseEditor::shownPeople() const {
  std::vector<Uuid> shown;
  for (const auto& person : people_) shown.push_back(person->identity);
  return shown;
}

// Builds the expense, then either marks the refusal or starts the write. While a write is pending
// a second call returns at once, so the same draft is not sent twice.
QFuture<void> SharedExpenseEditor::save() {
  if (saving_) return expense_sheet::nothingToWait();
  std::variant<SharedExpense, SharedExpenseDraft::Refusal> built = draft_.expense(context_);
  if (const auto* refused = std::get_if<SharedExpenseDraft::Refusal>(&built)) {
    // The previous refusal is passed in along with the new field and message, so the new mark is
    // formed with knowledge of the one before it.
    setMissing(SharedExpenseDraft::Missing::after(missing_, refused->field, refused->message));
    return expense_sheet::nothingToWait();
  }
  saving_ = true;
  save_->setEnabled(false);
  // Noted before the write starts, because the answer comes later and the store's state may have
  // changed by then.
  const bool hasSpace = store_.environment().has_value();
  return deliverTo(
      this,
      store_.sharing().saveSharedExpense(std::get<SharedExpense>(std::move(built)), transactionID_),
      [this, hasSpace](bool saved) {
        // Cleared on success and failure alike. After a failure the sheet stays open with the
        // draft intact, and the user can press Save again under the same transaction id.
        saving_ = false;
        save_->setEnabled(true);
        if (!saved) {
          // A refused write was reported by the app model; one with no
          // ledger open is said here, so the sheet never seems to have saved.
          if (!hasSpace) store_.reportWriteFailure(NoOpenSpaceError());
          return;
        }
        kit::dismissSheet(this);
      });
}

}  // namespace coffer
