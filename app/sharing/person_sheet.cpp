/*
 * Drives the person sheet as a thin view over plain members: controls write the user's entries
 * into amount_, theyPaid_, account_, currency_ and date_, and the show methods push them back into
 * the widgets. A store change enters through refresh(), which updates texts in place while shape_
 * still fits and otherwise has buildForm() replace the form. Form widget pointers are null without
 * a person, so code that can run at such a time tests them first. Settling and removing are
 * asynchronous: a flag blocks a second start until the answer comes, and success closes the sheet.
 */
#include "app/sharing/person_sheet.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTime>
#include <QVBoxLayout>

#include "app/categories/making_picker.h"
#include "app/kit/amount_text.h"
#include "app/kit/choice_menu.h"
#include "app/kit/date_field.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/segmented_choice.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/navigation/navigator.h"
#include "app/sharing/person_name_sheet.h"
#include "app/sharing/shared_balance_texts.h"
#include "app/support/late_answer.h"
#include "core/support/app_language.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

namespace {

constexpr int kRowPadding = 20;

// Amount text is written with this locale's name but read back with interfaceDecimalSeparator(),
// so both have to describe the same interface language, or an amount the sheet filled in itself
// would not read in check().
std::string interfaceLocaleID() { return interfaceLocale().getName(); }

// A row that is one action: a symbol, then its text in a colour token.
kit::RowButton* actionRow(const QString& text, const char* symbol, ColorToken token) {
  auto* row = new kit::RowButton;
  // The words are drawn by a child label and the button gets no text of its own, so the accessible
  // name has to be set by hand.
  row->setAccessibleName(text);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(kRowPadding, 10, kRowPadding, 10);
  line->setSpacing(10);
  line->addWidget(new kit::SymbolMark(symbol, 16, token), 0, Qt::AlignVCenter);
  line->addWidget(new KitLabel(text, Step::bodyStrong, token), 1, Qt::AlignVCenter);
  return row;
}

// Returns the row and hands its layout back through `column`, so the caller can stack a control
// and its note in one form row. The row owns the layout.
QWidget* paddedColumn(QVBoxLayout*& column) {
  auto* row = new QWidget;
  column = new QVBoxLayout(row);
  column->setContentsMargins(kRowPadding, 8, kRowPadding, 8);
  column->setSpacing(4);
  return row;
}

void shortcut(QWidget* sheet, const QKeySequence& keys, std::function<void()> action) {
  auto* made = new QShortcut(keys, sheet);
  // Limits the keys to when focus is in the sheet or one of its children; Qt's default context
  // would answer them anywhere in the window.
  made->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(made, &QShortcut::activated, sheet, std::move(action));
}

}  // namespace

RemovePersonConfirmation::RemovePersonConfirmation(QWidget* over)
    : kit::DestructiveConfirmation(
          over, kit::interfaceText("Remove this person?"),
          kit::interfaceText("Their past shared expenses stay as they are."),
          kit::interfaceText("Remove")) {
  setObjectName(QStringLiteral("removePersonConfirmation"));
}

PersonSheet::PersonSheet(CofferStore& store, Uuid personID, Navigator* navigator,
                         kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      personID_(personID),
      navigator_(navigator),
      feedback_(feedback),
      currency_(store.netWorth().currency),
      date_(store.today()) {
  // One lookup serves the starting entries, the shape and the form, so the three describe the same
  // state of the person.
  const PersonSettling::Person found = person();
  const PersonSettling::Start start =
      PersonSettling::starting(found, store_.netWorth().currency, interfaceLocaleID());
  // Replaces the base currency set in the initialiser list. These three have to be in place before
  // buildForm(), which reads them for the field, the direction and the accounts on offer.
  currency_ = start.currency;
  amount_ = start.amount;
  theyPaid_ = start.theyPaid;

  // Stays for the sheet's whole life while forms come and go in its layout, so a rebuild does not
  // touch the stack or its toolbar.
  holder_ = new QWidget;
  auto* holding = new QVBoxLayout(holder_);
  holding->setContentsMargins(0, 0, 0, 0);
  stack_ = new kit::SheetStack(holder_, this);
  done_ = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
  done_->setAccessibleName(done_->text());
  stack_->addToolbarItem(done_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 440, 460);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  connect(done_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  // Qt reports the main Return key and the keypad's Enter as different keys, so both are bound.
  shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { settleUp(); });
  shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { settleUp(); });
  shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_L), [this] { seeTransactions(); });
  shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_R), [this] { rename(); });
  shortcut(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace), [this] { askToRemove(); });
  // People and balances change the standing; balances and the type catalogue also decide which
  // accounts can be offered. Other kinds of change are ignored.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::people || change == AccountsChange::balances ||
        change == AccountsChange::netWorth || change == AccountsChange::accountTypeCatalog)
      refresh();
  });

  // Recorded together with the form it describes; otherwise the first refresh() would see a
  // difference and rebuild a form that is still right.
  shape_ = shapeOf(found);
  stack_->setTitle(found ? QString::fromStdString(found->name) : QString());
  buildForm(found);
}

PersonSheet::~PersonSheet() = default;

PersonSettling::Person PersonSheet::person() const {
  return store_.sharing().sharedPerson(personID_);
}

kit::SheetHost* PersonSheet::nameSheet() const { return nameSheet_; }

// Both pickers exist side by side and showDirection() shows one of them; this picks by the same
// flag. Null without a person.
AccountPicker* PersonSheet::accountPicker() const { return theyPaid_ ? intoPicker_ : fromPicker_; }

// Worked out afresh from currency_ at each call, so a caller that changes the currency has to
// store it before asking.
std::vector<Account> PersonSheet::offered() const {
  return PersonSettling::settleAccounts(store_, currency_);
}

// Captures what decides which widgets exist: whether there is a person, and the currencies in
// order. Amounts are left out on purpose of comparison: EUR 10 becoming EUR 25 keeps the shape,
// while a new USD balance changes it, since it needs a second standing row and the currency menu.
PersonSheet::Shape PersonSheet::shapeOf(const PersonSettling::Person& person) const {
  Shape shape;
  shape.hasPerson = person.has_value();
  for (const Money& total : PersonSettling::totals(person))
    shape.currencies.push_back(total.currency);
  return shape;
}

void PersonSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt sends a show event each time the sheet is shown again; the default account is chosen at the
  // first one, so a later one cannot alter the choice.
  if (appeared_) return;
  appeared_ = true;
  // With nothing on offer account_ stays empty, and check() then falls back to the first account
  // on offer when the user settles.
  if (!account_) {
    const std::vector<Account> accounts = offered();
    if (!accounts.empty()) account_ = accounts.front().id;
    showAccounts();
  }
}

// Makes the form anew from the members, not from the old widgets, which is how typed entries
// outlive a rebuild. Without a person the form is left empty.
void PersonSheet::buildForm(const PersonSettling::Person& person) {
  if (form_ != nullptr) {
    // Deletion waits for the event loop, so a handler of an old widget that is still running does
    // not lose its object. Hiding at once keeps the old form from taking space beside the new one
    // until then.
    form_->hide();
    form_->deleteLater();
  }
  // These point into the old form and must not outlast it. Those not made again below stay null,
  // which the show methods, the setters and the tab order test for. done_ is kept, as it sits in
  // the stack's toolbar.
  standing_.clear();
  transactions_ = nullptr;
  currencyMenu_ = nullptr;
  whoPaid_ = nullptr;
  theyPaidChoice_ = youPaidChoice_ = nullptr;
  amountField_ = nullptr;
  amountNote_ = accountNote_ = nullptr;
  intoPicker_ = fromPicker_ = nullptr;
  dateField_ = nullptr;
  settle_ = rename_ = remove_ = nullptr;

  form_ = new kit::Form;
  QWidget* amountRow = nullptr;
  QWidget* accountRow = nullptr;
  if (person) {
    const std::vector<Money> totals = PersonSettling::totals(person);

    // The standing, one row per currency.
    kit::FormSection* standing = form_->addSection();
    for (const Money& total : totals) {
      auto* row = new QWidget;
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(kRowPadding, 10, kRowPadding, 10);
      line->setSpacing(12);
      // Left empty here; showStanding() below fills the label with the same code that later
      // reloads use.
      auto* label = new KitLabel(QString(), Step::body, ColorToken::ink);
      // The figure shows the size without a sign; who owes whom is told by the label, which is
      // made from the signed total.
      auto* figure = new kit::AmountText(magnitudeOf(total), kit::AmountText::Size::medium);
      line->addWidget(label, 1, Qt::AlignVCenter);
      line->addWidget(figure, 0, Qt::AlignVCenter);
      standing->addRow(row);
      standing_.push_back({row, label, figure});
    }
    showStanding(totals);
    if (navigator_) {
      transactions_ = actionRow(kit::interfaceText("See their transactions"), "list.bullet",
                                ColorToken::accent);
      standing->addRow(transactions_);
      connect(transactions_, &QAbstractButton::clicked, this, &PersonSheet::seeTransactions);
    }

    // Settle up.
    kit::FormSection* settling = form_->addSection(kit::interfaceText("Settle up"));
    // With a single currency there is nothing to choose, so the menu stays null and its users test
    // for that.
    if (totals.size() >= 2) {
      std::vector<CurrencyCode> codes;
      for (const Money& total : totals) codes.push_back(total.currency);
      const QString title = kit::interfaceText("Currency");
      // The list of codes is fixed for this form's life: a change in the person's currencies
      // changes the shape and brings a new form with a new menu. Picks go through
      // chooseCurrency(), so they also reset amount, direction and account.
      currencyMenu_ = kit::menuPicker<CurrencyCode>(
          title,
          {[this] { return currency_; }, [this](CurrencyCode code) { chooseCurrency(code); }},
          std::move(codes),
          [](const CurrencyCode& code) { return QString::fromStdString(code.code()); });
      auto* menu = new kit::ChoiceMenu(title, currencyMenu_, true);
      menu->setContentsMargins(kRowPadding, 6, kRowPadding, 6);
      settling->addRow(menu);
    }

    auto* whoRow = new QWidget;
    auto* whoLine = new QHBoxLayout(whoRow);
    whoLine->setContentsMargins(kRowPadding, 6, kRowPadding, 6);
    whoLine->setSpacing(12);
    whoLine->addWidget(new KitLabel(kit::interfaceText("Who paid"), Step::body, ColorToken::ink), 1,
                       Qt::AlignVCenter);
    whoPaid_ = new kit::SegmentedChoice(
        kit::interfaceText("Who paid"),
        QStringList{kit::interfaceText("They paid you"), kit::interfaceText("You paid them")});
    // Segment 0 is "They paid you" and segment 1 "You paid them"; the handler below and
    // showDirection() both rely on that order.
    theyPaidChoice_ = whoPaid_->segment(0);
    youPaidChoice_ = whoPaid_->segment(1);
    whoLine->addWidget(whoPaid_, 0, Qt::AlignVCenter);
    settling->addRow(whoRow);
    connect(whoPaid_, &kit::SegmentedChoice::chosen, this,
            [this](int index) { setTheyPaid(index == 0); });

    QVBoxLayout* amountColumn = nullptr;
    amountRow = paddedColumn(amountColumn);
    auto* amountLine = new QHBoxLayout;
    amountLine->setSpacing(12);
    amountLine->addWidget(new KitLabel(kit::interfaceText("Amount"), Step::body, ColorToken::ink),
                          1, Qt::AlignVCenter);
    amountField_ = new kit::NumberTextField(QStringLiteral("0"));
    amountField_->setAccessibleName(kit::interfaceText("Amount"));
    amountField_->setAlignment(Qt::AlignRight);
    amountField_->setFont(kit::TypeRamp::font(Step::amountMedium));
    amountField_->setFixedWidth(180);
    // Filled before textChanged is connected, so the starting text does not run setAmount() on a
    // form whose notes and pickers are not made yet.
    amountField_->setText(QString::fromStdString(amount_));
    amountLine->addWidget(amountField_, 0, Qt::AlignVCenter);
    amountColumn->addLayout(amountLine);
    amountNote_ = new kit::MissingNote<Field>(Field::amount);
    amountColumn->addWidget(amountNote_);
    settling->addRow(amountRow);
    connect(amountField_, &QLineEdit::textChanged, this,
            [this](const QString& text) { setAmount(text.toStdString()); });

    QVBoxLayout* accountColumn = nullptr;
    accountRow = paddedColumn(accountColumn);
    // One binding over account_ serves both pickers, so a chosen account survives a switch of
    // direction. A write refreshes both, the hidden one too, to keep them in step.
    const kit::Binding<std::optional<Uuid>> chosen{[this] { return account_; },
                                                   [this](std::optional<Uuid> id) {
                                                     account_ = id;
                                                     if (intoPicker_ != nullptr)
                                                       intoPicker_->refresh();
                                                     if (fromPicker_ != nullptr)
                                                       fromPicker_->refresh();
                                                   }};
    const std::vector<Account> accounts = offered();
    intoPicker_ = new AccountPicker("Into", chosen, accounts, {}, "Select", store_);
    fromPicker_ = new AccountPicker("From", chosen, accounts, {}, "Select", store_);
    accountColumn->addWidget(intoPicker_);
    accountColumn->addWidget(fromPicker_);
    accountNote_ = new kit::MissingNote<Field>(Field::account);
    accountColumn->addWidget(accountNote_);
    settling->addRow(accountRow);

    dateField_ = new kit::DateField(kit::interfaceText("Date"), kit::dateFieldMoment(date_));
    dateField_->setContentsMargins(kRowPadding, 6, kRowPadding, 6);
    settling->addRow(dateField_);
    connect(dateField_, &kit::DateField::selectionChanged, this,
            [this](const QDateTime& moment) { date_ = kit::dateFieldDay(moment); });

    settle_ =
        actionRow(kit::interfaceText("Settle up"), "arrow.left.arrow.right", ColorToken::accent);
    // The form can be rebuilt while a settlement is being written, so the new button takes its
    // state from the flag. The removal button below does the same.
    settle_->setEnabled(!working_);
    settling->addRow(settle_);
    connect(settle_, &QAbstractButton::clicked, this, [this] { settleUp(); });

    // Renaming and removing.
    kit::FormSection* more = form_->addSection();
    rename_ = actionRow(kit::interfaceText("Rename"), "pencil", ColorToken::accent);
    remove_ = actionRow(kit::interfaceText("Remove"), "minus.circle", ColorToken::negative);
    remove_->setEnabled(!removalRunning_);
    more->addRow(rename_);
    more->addRow(remove_);
    connect(rename_, &QAbstractButton::clicked, this, [this] { rename(); });
    connect(remove_, &QAbstractButton::clicked, this, &PersonSheet::askToRemove);
  }
  kit::formChrome(form_);
  holder_->layout()->addWidget(form_);

  // The new helper replaces the one tied to the old form while that form still exists, its
  // deletion being deferred. It has to be remade with each form, or setMissing() would act on
  // widgets that are gone.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback_);
  if (person) {
    goesToMissing_->setField(Field::amount, amountRow, amountField_);
    goesToMissing_->setField(Field::account, accountRow);
    showDirection();
    showAccounts();

    // New widgets need their tab order set again, top to bottom with "Done" last. Null entries are
    // skipped: without a navigator and a currency menu the chain begins at theyPaidChoice_. It
    // runs after the form joined holder_, as Qt links only widgets of the same window.
    QWidget* order[] = {transactions_,
                        currencyMenu_,
                        theyPaidChoice_,
                        youPaidChoice_,
                        amountField_,
                        intoPicker_->picker(),
                        fromPicker_->picker(),
                        dateField_->button(),
                        settle_,
                        rename_,
                        remove_,
                        done_};
    QWidget* previous = nullptr;
    for (QWidget* next : order) {
      if (next == nullptr) continue;
      if (previous != nullptr) setTabOrder(previous, next);
      previous = next;
    }
  }
}

void PersonSheet::refresh() {
  const PersonSettling::Person found = person();
  stack_->setTitle(found ? QString::fromStdString(found->name) : QString());
  const Shape shape = shapeOf(found);
  // A different set of currencies cannot be shown in the existing rows. buildForm() fills
  // everything from the fresh person, so nothing is left to update after it.
  if (shape != shape_) {
    shape_ = shape;
    buildForm(found);
    return;
  }
  if (!found) return;
  showStanding(PersonSettling::totals(found));
  // A balance or type change can add or withdraw accounts, so the pickers get a new list; account_
  // itself is left as the user had it.
  showAccounts();
  if (currencyMenu_ != nullptr) currencyMenu_->refresh();
}

void PersonSheet::showStanding(const std::vector<Money>& totals) {
  // Rows and totals pair up by position, which holds because refresh() gets here only with an
  // unchanged shape. The double bound keeps a difference in length from reading past either list.
  for (std::size_t i = 0; i < standing_.size() && i < totals.size(); ++i) {
    standing_[i].label->setText(QString::fromStdString(personStatusText(totals[i].minorUnits)));
    standing_[i].figure->setMoney(magnitudeOf(totals[i]));
  }
}

void PersonSheet::showDirection() {
  if (theyPaidChoice_ == nullptr) return;
  whoPaid_->setChosenIndex(theyPaid_ ? 0 : 1);
  intoPicker_->setVisible(theyPaid_);
  fromPicker_->setVisible(!theyPaid_);
}

void PersonSheet::showAccounts() {
  if (intoPicker_ == nullptr) return;
  const std::vector<Account> accounts = offered();
  intoPicker_->setAccounts(accounts);
  fromPicker_->setAccounts(accounts);
  // Whether an account is still missing depends on the list just offered, so the notes are worked
  // out again.
  followMissing();
}

// Compares the last refusal with what the form lacks at this moment, so the notes react to edits
// without another press. One null test covers both notes, since buildForm() makes them together.
void PersonSheet::followMissing() {
  if (amountNote_ == nullptr) return;
  const std::optional<Field> still =
      PersonSettling::stillMissing(amount_, currency_, offered(), interfaceDecimalSeparator());
  amountNote_->follow(missing_, still);
  accountNote_->follow(missing_, still);
}

void PersonSheet::setMissing(std::optional<MissingField<Field>> missing) {
  missing_ = std::move(missing);
  followMissing();
  goesToMissing_->update(missing_);
}

void PersonSheet::chooseCurrency(const CurrencyCode& currency) {
  // Picking the current currency again must not overwrite an amount the user has typed.
  if (currency == currency_) return;
  // Stored first, because offered() and the check inside setAmount() both read currency_. In the
  // old currency the sheet would offer the wrong accounts.
  currency_ = currency;
  const PersonSettling::CurrencyChange change =
      PersonSettling::afterCurrencyChange(person(), currency_, offered(), interfaceLocaleID());
  theyPaid_ = change.theyPaid;
  account_ = change.account;
  setAmount(change.amount);
  showDirection();
  showAccounts();
  if (currencyMenu_ != nullptr) currencyMenu_->refresh();
}

void PersonSheet::setTheyPaid(bool theyPaid) {
  theyPaid_ = theyPaid;
  showDirection();
}

// Serves both typing and code. Typing "12" arrives here with the field already at "12", so the
// field is left alone and the cursor keeps its place. Set from code, the field's textChanged calls
// back in with the same text, and the comparison ends the loop there.
void PersonSheet::setAmount(std::string text) {
  amount_ = std::move(text);
  if (amountField_ != nullptr && amountField_->text().toStdString() != amount_)
    amountField_->setText(QString::fromStdString(amount_));
  followMissing();
}

void PersonSheet::setDate(const CalendarDate& date) {
  date_ = date;
  // Compared as days, since the field holds a moment with a time; an equal day leaves the field
  // untouched.
  if (dateField_ != nullptr && kit::dateFieldDay(dateField_->selection()) != date_)
    dateField_->setSelection(kit::dateFieldMoment(date_));
}

QFuture<void> PersonSheet::settleUp() {
  // The shortcut calls this without going through the button, so disabling the button is not
  // enough: working_ stops a second settlement. The finished future returned here looks the same
  // as one for a refusal, so callers learn the outcome from missing() or isWorking().
  if (working_ || !person()) return QtFuture::makeReadyFuture();
  // The last refusal goes in so that the new one counts on from it: after press 1 comes press 2,
  // which keeps two refusals of the same field distinct.
  const PersonSettling::Checked checked = PersonSettling::check(
      amount_, currency_, account_, offered(), missing_, interfaceDecimalSeparator());
  if (const auto* refused = std::get_if<MissingField<Field>>(&checked)) {
    setMissing(*refused);
    return QtFuture::makeReadyFuture();
  }
  const auto& settlement = std::get<PersonSettling::Settlement>(checked);
  working_ = true;
  if (settle_ != nullptr) settle_->setEnabled(false);
  return deliverTo(
      this,
      store_.sharing().settleUp(personID_, settlement.account, settlement.amount, theyPaid_, date_),
      [this](bool done) {
        // settle_ is read when the answer comes, not captured earlier, because a reload may have
        // replaced the button or left none. A failed settlement keeps the sheet open with its
        // entries, ready for another try.
        working_ = false;
        if (settle_ != nullptr) settle_->setEnabled(true);
        if (done) kit::dismissSheet(this);
      });
}

void PersonSheet::seeTransactions() {
  const PersonSettling::Person found = person();
  if (!found || navigator_.isNull()) return;
  // Filter and navigator are copied to locals before the sheet is dismissed, so nothing after that
  // depends on the sheet's members. The pointer is tested again in case the navigator went away
  // meanwhile.
  const TransactionFilter filter = PersonSettling::transactionsFilter(*found);
  const QPointer<Navigator> navigator = navigator_;
  kit::dismissSheet(this);
  if (navigator) navigator->showTransactions(filter);
}

kit::SheetHost* PersonSheet::rename() {
  // A repeated press gets the name sheet that is already there. The QPointer clears itself when
  // that host is deleted, and the next call makes a new one.
  if (nameSheet_) return nameSheet_;
  const std::optional<AccountBalance> first = PersonSettling::removalTarget(person());
  if (!first) return nullptr;
  auto* names = new PersonNameSheet(store_, first->account);
  nameSheet_ = new kit::SheetHost(names, this);
  nameSheet_->sheetChrome();
  nameSheet_->present();
  return nameSheet_;
}

void PersonSheet::askToRemove() {
  // Ctrl+Shift+Backspace reaches this even when the row is disabled or absent, hence the tests: no
  // second dialog while one exists, none during a removal and none without a person.
  if (confirmation_ || removalRunning_ || !person()) return;
  confirmation_ = new RemovePersonConfirmation(window());
  connect(confirmation_, &QDialog::accepted, this, [this] { remove(); });
  // Returns at once instead of blocking; the removal starts later from the accepted signal.
  confirmation_->open();
}

// Asks nothing itself; the question belongs to askToRemove(). The person is looked up again
// because a reload may have changed or removed them while the dialog was open.
QFuture<void> PersonSheet::remove() {
  const std::optional<AccountBalance> first = PersonSettling::removalTarget(person());
  if (!first || removalRunning_) return QtFuture::makeReadyFuture();
  removalRunning_ = true;
  if (remove_ != nullptr) remove_->setEnabled(false);
  return deliverTo(this, store_.sharing().removePerson(*first), [this](bool removed) {
    // Cleared on failure too, so a refused removal can be tried again; remove_ is tested because
    // the form may have been rebuilt without a person in the meantime.
    removalRunning_ = false;
    if (remove_ != nullptr) remove_->setEnabled(true);
    if (removed) kit::dismissSheet(this);
  });
}

}  // namespace coffer
