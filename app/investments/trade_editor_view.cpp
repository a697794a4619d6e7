/*
 * Shows a `TradeDraft` as a form and carries its result to the store. Each control writes its
 * value into the draft, and most then call `refresh()`, which sets titles, visible rows, account
 * lists, notes and tab order from the draft again; the date and the memo change nothing else and
 * skip it. The list of securities is read when the sheet is first shown and merged with those made
 * from within the sheet. `save()` and `deleteTrade()` share the `busy_` flag, so one write runs at
 * a time, and the sheet closes only when the store answers with success.
 */
#include "app/investments/trade_editor_view.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/categories/category_menu.h"
#include "app/categories/making_picker.h"
#include "app/investments/security_editor_view.h"
#include "app/kit/date_field.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/segmented_choice.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/investments/investment_texts.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace trade_sheet {
namespace {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

// Stands for "no write was started" in `save()` and `deleteTrade()`, and fills `securitiesLoad_`
// until the first show puts the real read there.
QFuture<void> nothingToWait() { return QtFuture::makeReadyFuture(); }

// Installs the column on the given row and returns it, so a caller can add the control first and
// the note below it.
QVBoxLayout* paddedColumn(QWidget* row) {
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(20, 8, 20, 8);
  column->setSpacing(4);
  return column;
}

// A title on the leading side and a control on the trailing side.
QWidget* titledLine(KitLabel* title, QWidget* control, int controlWidth = 180) {
  auto* line = new QWidget;
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  layout->addWidget(title, 1, Qt::AlignVCenter);
  // A width of 0 leaves the control its own size, as the segmented choice, the price and the
  // category menu need; the number fields use the default so that they line up.
  if (controlWidth > 0) control->setFixedWidth(controlWidth);
  layout->addWidget(control, 0, Qt::AlignVCenter);
  return line;
}

// The price a trade implies, in the currency's own decimals: 100.00 for 3
// units is 33.33, not 33.33333333. A price below one whole unit of the
// currency keeps up to 6 decimals more, so it never reads as 0.00.
std::string impliedPriceText(const UnitPrice& price) {
  // `micros` are millionths of a minor unit. With 2 decimals the loop makes 1,000,000 into
  // 100,000,000, which is one whole unit. A price of 33.33333333 is 3,333,333,333 micros, above
  // that, and gets no extra decimals; 0.005 is 500,000 micros, below it, and keeps them.
  std::int64_t whole = 1'000'000;
  for (std::int64_t i = 0; i < price.currency.minorUnitScale(); ++i) whole *= 10;
  // Both signs are tested, so a negative price close to zero keeps its decimals as well.
  const bool belowWhole = price.micros > -whole && price.micros < whole;
  return formatted(price, belowWhole ? UnitPrice::extraDecimals : 0);
}

// Returns keys, not finished texts: callers pass them through `kit::interfaceText`. The same key
// names the segment and titles the sheet. The return after the switch serves only a value outside
// the enum.
const char* kindKey(TradeKind kind) {
  switch (kind) {
    case TradeKind::buy:
      return "Purchase";
    case TradeKind::sell:
      return "Sale";
    case TradeKind::dividend:
      return "Dividend";
  }
  return "Purchase";
}

const char* amountKey(TradeKind kind) {
  switch (kind) {
    case TradeKind::buy:
      return "Total paid";
    case TradeKind::sell:
      return "Total received";
    case TradeKind::dividend:
      return "Amount received";
  }
  return "Total paid";
}

const char* footerKey(TradeKind kind) {
  switch (kind) {
    case TradeKind::buy:
      return "What you paid in all, fees included, as your statement shows it.";
    case TradeKind::sell:
      return "What you received in all, after fees, as your statement shows it.";
    case TradeKind::dividend:
      return "What arrived in the account, after any tax withheld.";
  }
  return "";
}

// The position in `tradeKindAllCases` is the segment's index, because the segments are made from
// that same list. A kind not found there gives the first segment.
int kindIndex(TradeKind kind) {
  for (std::size_t i = 0; i < tradeKindAllCases.size(); ++i)
    if (tradeKindAllCases[i] == kind) return static_cast<int>(i);
  return 0;
}

}  // namespace
}  // namespace trade_sheet

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

// The draft is complete before the first widget is made, since the three build methods take their
// opening values from it. Its context is taken from the store directly at that point.
TradeEditorView::TradeEditorView(CofferStore& store, std::optional<Trade> trade, TradeKind kind,
                                 std::optional<Uuid> securityID, std::optional<Uuid> accountID,
                                 kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      draft_(std::move(trade), kind, securityID, accountID, TradeDraft::Context::of(store)),
      securitiesLoad_(trade_sheet::nothingToWait()),
      feedback_(feedback) {
  setObjectName(QStringLiteral("tradeEditor"));
  form_ = new kit::Form;
  buildTradeSection();
  buildAmountSection();
  buildOtherSection();
  // Only a saved trade can be deleted, so for a new one `delete_` is not made, and the code that
  // enables it or puts it in the tab order tests for null.
  if (draft_.editing()) {
    delete_ = new kit::RowButton;
    delete_->setAccessibleName(kit::interfaceText("Delete"));
    auto* line = new QHBoxLayout(delete_);
    line->setContentsMargins(20, 10, 20, 10);
    line->setSpacing(10);
    line->addWidget(new kit::SymbolMark("trash", 16, ColorToken::negative), 0, Qt::AlignVCenter);
    line->addWidget(
        new KitLabel(kit::interfaceText("Delete"), Step::bodyStrong, ColorToken::negative), 1,
        Qt::AlignVCenter);
    form_->addSection()->addRow(delete_);
    connect(delete_, &QAbstractButton::clicked, this, &TradeEditorView::askToDelete);
  }
  kit::formChrome(form_);

  // Each field a save can refuse is tied to its row and to the control inside it. A field added to
  // `TradeDraft::Field` needs its line here, a note in `refreshNotes()` and a case in
  // `isStillMissing()`.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback_);
  goesToMissing_->setField(Field::security, securityRow_, security_->picker());
  goesToMissing_->setField(Field::account, accountRow_, account_->picker());
  goesToMissing_->setField(Field::units, unitsRow_, units_);
  goesToMissing_->setField(Field::amount, amountRow_, amount_);
  goesToMissing_->setField(Field::category, categoryRow_, category_);

  stack_ = new kit::SheetStack(form_, this);
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 460, 560);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  // Keeps the open sheet in step with the accounts. The picker gets its new list here, while the
  // lists of the other account are worked out again by `refresh()`, as they depend on the trade's
  // currency too.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change != AccountsChange::accounts) return;
    account_->setAccounts(store_.sharing().nonPersonAccounts());
    refresh();
  });
  // The two kinds of change touch separate inputs of the menu, its options and its most used ids,
  // so each is passed on alone. Neither changes another row, and no full refresh is made.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::categories)
              category_->setOptions(TradeDraft::incomeCategories(store_.categories()));
            if (change == CategoriesChange::mostUsedCategoryIDs)
              category_->setMostUsed(store_.mostUsedCategoryIDs());
          });
  // The first full refresh comes last: it touches widgets of all three sections, and the tab order
  // needs the toolbar buttons. Until now the amount's title is empty and the rows of every kind
  // are still in the form.
  refresh();
}

TradeEditorView::~TradeEditorView() = default;

// Taken from the store at each call and not kept, so every refresh and every save works with the
// accounts, categories and base currency of that moment.
TradeDraft::Context TradeEditorView::context() const { return TradeDraft::Context::of(store_); }

void TradeEditorView::buildTradeSection() {
  kit::FormSection* section = form_->addSection();

  auto* kindRow = new QWidget;
  QStringList kinds;
  for (TradeKind each : tradeKindAllCases) kinds << kit::interfaceText(trade_sheet::kindKey(each));
  kind_ = new kit::SegmentedChoice(kit::interfaceText("Kind"), kinds);
  // The opening index is set before the signal is connected, so it cannot lead to `setKind()` and
  // a refresh of a form whose other rows do not exist yet.
  kind_->setChosenIndex(trade_sheet::kindIndex(draft_.kind));
  trade_sheet::paddedColumn(kindRow)->addWidget(trade_sheet::titledLine(
      new KitLabel(kit::interfaceText("Kind"), Step::body, ColorToken::ink), kind_, 0));
  section->addRow(kindRow);
  // Turns the index back into a kind through the list the segments were made from; this is the
  // reverse of `kindIndex()`.
  connect(kind_, &kit::SegmentedChoice::chosen, this,
          [this](int index) { setKind(tradeKindAllCases[static_cast<std::size_t>(index)]); });

  securityRow_ = new QWidget;
  QVBoxLayout* securityColumn = trade_sheet::paddedColumn(securityRow_);
  security_ = new MakingPicker(
      "Investment",
      {[this] { return draft_.securityID; },
       [this](std::optional<Uuid> id) {
         draft_.securityID = id;
         refresh();
       }},
      [this] {
        // Built from the draft on each call, so securities read or made later appear without the
        // picker being given a new list.
        std::vector<PickerItem> items;
        for (const Security& each : draft_.securities)
          items.push_back({each.id, QString::fromStdString(each.name)});
        return items;
      },
      {}, "Select", "New investment",
      [this](std::function<void(const Uuid&)> made) -> QWidget* {
        // The account chosen at this moment proposes the currency of the new investment, so that
        // it starts in one the account can hold. Without an account none is proposed and the
        // editor picks its own start.
        const std::optional<Account> chosen = draft_.account(context());
        return new SecurityEditorView(
            store_, std::nullopt,
            [this, made = std::move(made)](const Security& security) {
              // The security enters the draft's list before the picker is told its id; in the
              // other order the picker would be given an id that its list of items does not hold
              // yet.
              adoptSecurity(security);
              made(security.id);
            },
            chosen ? std::optional<CurrencyCode>(chosen->currency) : std::nullopt, feedback_);
      });
  securityColumn->addWidget(security_);
  securityNote_ = new kit::MissingNote<Field>(Field::security);
  securityColumn->addWidget(securityNote_);
  section->addRow(securityRow_);

  accountRow_ = new QWidget;
  QVBoxLayout* accountColumn = trade_sheet::paddedColumn(accountRow_);
  // A change of account goes through a full refresh because it can change the currency, and with
  // it the amount's reading, the implied price and the accounts offered as the other side.
  account_ = new AccountPicker("Account",
                               {[this] { return draft_.accountID; },
                                [this](std::optional<Uuid> id) {
                                  draft_.accountID = id;
                                  refresh();
                                }},
                               store_.sharing().nonPersonAccounts(), {}, "Select", store_);
  accountColumn->addWidget(account_);
  accountNote_ = new kit::MissingNote<Field>(Field::account);
  accountColumn->addWidget(accountNote_);
  section->addRow(accountRow_);

  auto* dateRow = new QWidget;
  date_ = new kit::DateField(kit::interfaceText("Date"), kit::dateFieldMoment(draft_.date));
  trade_sheet::paddedColumn(dateRow)->addWidget(date_);
  section->addRow(dateRow);
  // Only the draft is written: no other row depends on the date.
  connect(date_, &kit::DateField::selectionChanged, this,
          [this](const QDateTime& moment) { draft_.date = kit::dateFieldDay(moment); });
}

void TradeEditorView::buildAmountSection() {
  amountSection_ =
      form_->addSection(QString(), kit::interfaceText(trade_sheet::footerKey(draft_.kind)));

  unitsRow_ = new QWidget;
  QVBoxLayout* unitsColumn = trade_sheet::paddedColumn(unitsRow_);
  units_ = new kit::NumberTextField(QStringLiteral("0"));
  units_->setAlignment(Qt::AlignRight);
  units_->setAccessibleName(kit::interfaceText("Units"));
  // The text is set before `textChanged` is connected. Otherwise opening a saved trade would call
  // `refresh()` here, while the rows it works on are still to be built. The amount below follows
  // the same order.
  units_->setText(QString::fromStdString(draft_.units));
  unitsColumn->addWidget(trade_sheet::titledLine(
      new KitLabel(kit::interfaceText("Units"), Step::body, ColorToken::ink), units_));
  unitsNote_ = new kit::MissingNote<Field>(Field::units);
  unitsColumn->addWidget(unitsNote_);
  amountSection_->addRow(unitsRow_);
  // The draft takes the text as typed, readable or not. Half-typed input such as a lone separator
  // is kept, and the refresh decides whether a price can be shown and a note can go.
  connect(units_, &QLineEdit::textChanged, this, [this](const QString& typed) {
    draft_.units = typed.toStdString();
    refresh();
  });

  amountRow_ = new QWidget;
  QVBoxLayout* amountColumn = trade_sheet::paddedColumn(amountRow_);
  amount_ = new kit::NumberTextField(QStringLiteral("0"));
  amount_->setAlignment(Qt::AlignRight);
  amount_->setText(QString::fromStdString(draft_.amount));
  // Left empty because the title depends on the kind; `refresh()` writes it and gives the field
  // the same words as its accessible name.
  amountTitle_ = new KitLabel(QString(), Step::body, ColorToken::ink);
  amountColumn->addWidget(trade_sheet::titledLine(amountTitle_, amount_));
  amountNote_ = new kit::MissingNote<Field>(Field::amount);
  amountColumn->addWidget(amountNote_);
  amountSection_->addRow(amountRow_);
  connect(amount_, &QLineEdit::textChanged, this, [this](const QString& typed) {
    draft_.amount = typed.toStdString();
    refresh();
  });

  priceRow_ = new QWidget;
  price_ = new KitLabel(QString(), Step::body, ColorToken::inkSecondary);
  price_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  trade_sheet::paddedColumn(priceRow_)->addWidget(trade_sheet::titledLine(
      new KitLabel(kit::interfaceText("Price per unit"), Step::body, ColorToken::ink), price_, 0));
  amountSection_->addRow(priceRow_);
}

void TradeEditorView::buildOtherSection() {
  otherSection_ = form_->addSection(
      QString(), kit::interfaceText("From another account, it is recorded as a transfer as well."));
  // Both pickers work on the one `counterAccountID`, and `refresh()` shows at most one of them. An
  // account chosen under "Paid from" is therefore still chosen under "Paid into" when a purchase
  // is turned into a sale.
  const auto counterBinding =
      kit::Binding<std::optional<Uuid>>{[this] { return draft_.counterAccountID; },
                                        [this](std::optional<Uuid> id) {
                                          draft_.counterAccountID = id;
                                          refresh();
                                        }};
  const TradeDraft::Context now = context();
  paidFromRow_ = new QWidget;
  paidFrom_ = new AccountPicker("Paid from", counterBinding, draft_.counterAccounts(now), {},
                                "This account\u2019s cash", store_);
  trade_sheet::paddedColumn(paidFromRow_)->addWidget(paidFrom_);
  otherSection_->addRow(paidFromRow_);
  paidIntoRow_ = new QWidget;
  paidInto_ = new AccountPicker("Paid into", counterBinding, draft_.counterAccounts(now), {},
                                "This account\u2019s cash", store_);
  trade_sheet::paddedColumn(paidIntoRow_)->addWidget(paidInto_);
  otherSection_->addRow(paidIntoRow_);

  categoryRow_ = new QWidget;
  QVBoxLayout* categoryColumn = trade_sheet::paddedColumn(categoryRow_);
  // Choosing a category affects no other row, so only the notes are brought up to date. The
  // options are income categories alone, the kind a dividend is booked under.
  category_ = new CategoryMenu({[this] { return draft_.categoryID; },
                                [this](std::optional<Uuid> id) {
                                  draft_.categoryID = id;
                                  refreshNotes();
                                }},
                               TradeDraft::incomeCategories(store_.categories()),
                               store_.mostUsedCategoryIDs(), std::string("Select"),
                               CategoryKind::income, &store_);
  categoryColumn->addWidget(trade_sheet::titledLine(
      new KitLabel(kit::interfaceText("Category"), Step::body, ColorToken::ink), category_, 0));
  categoryNote_ = new kit::MissingNote<Field>(Field::category);
  categoryColumn->addWidget(categoryNote_);
  otherSection_->addRow(categoryRow_);

  auto* memoRow = new QWidget;
  memo_ = new QLineEdit(QString::fromStdString(draft_.memo));
  memo_->setPlaceholderText(kit::interfaceText("Note"));
  memo_->setAccessibleName(kit::interfaceText("Note"));
  trade_sheet::paddedColumn(memoRow)->addWidget(memo_);
  otherSection_->addRow(memoRow);
  connect(memo_, &QLineEdit::textChanged, this,
          [this](const QString& typed) { draft_.memo = typed.toStdString(); });
}

// A widget is shown again after being hidden, so `appeared_` limits the read to the first time.
// Reading here and not in the constructor lets the sheet be built without waiting; until the
// answer comes the draft has no security to name.
void TradeEditorView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (appeared_) return;
  appeared_ = true;
  // The future is kept in the member, so the end of the read, with the list already merged, can be
  // waited for.
  securitiesLoad_ = deliverTo(
      this, store_.investments().investmentData(), [this](std::optional<InvestmentData> data) {
        // Securities made here meanwhile stay listed.
        std::vector<Security> read = data ? std::move(data->securities) : std::vector<Security>();
        // The answer may have been put together before a security made in this sheet was stored.
        // With A and B read and C made here, the list becomes A, B, C; if C was read too, its id
        // is found and it is not added twice. After a failed read `read` starts empty, and those
        // made here are still kept.
        for (const Security& made : draft_.securities) {
          const bool listed = std::any_of(read.begin(), read.end(),
                                          [&made](const Security& s) { return s.id == made.id; });
          if (!listed) read.push_back(made);
        }
        draft_.securities = std::move(read);
        // With the list in place the chosen id can resolve to a security, whose currency then
        // replaces the account's in reading the amount and offering accounts.
        refresh();
      });
}

// Sets the segment as well, for callers other than the control itself. Units, other account and
// category stay in the draft, so switching to dividend and back loses nothing typed.
void TradeEditorView::setKind(TradeKind kind) {
  draft_.kind = kind;
  kind_->setChosenIndex(trade_sheet::kindIndex(kind));
  refresh();
}

// Adds to the list before choosing the id, so that the refresh finds the security and takes its
// currency. The list may still be unread at this time; the merge in `showEvent()` keeps the entry.
void TradeEditorView::adoptSecurity(const Security& security) {
  draft_.securities.push_back(security);
  draft_.securityID = security.id;
  refresh();
}

// Brings every widget in line with the draft and can be run at any time after the form is built.
// It never writes the text of the units or amount field, so it can run at each keystroke without
// moving the cursor or starting another `textChanged`.
void TradeEditorView::refresh() {
  const TradeDraft::Context now = context();
  const bool dividend = draft_.isDividend();
  const TradeKind kind = draft_.kind;
  if (stack_ != nullptr) stack_->setTitle(kit::interfaceText(trade_sheet::kindKey(kind)));
  unitsRow_->setVisible(!dividend);
  amountTitle_->setText(kit::interfaceText(trade_sheet::amountKey(kind)));
  amount_->setAccessibleName(amountTitle_->text());
  amountSection_->footer()->setText(kit::interfaceText(trade_sheet::footerKey(kind)));
  // A dividend may still hold units typed under another kind, so the price is ruled out by the
  // kind and not by an empty field. For 3 units and 100.00 the row reads 33.33; with either text
  // unreadable it is hidden.
  const std::optional<UnitPrice> price = dividend ? std::nullopt : draft_.pricePerUnit(now);
  priceRow_->setVisible(price.has_value());
  if (price) price_->setText(QString::fromStdString(trade_sheet::impliedPriceText(*price)));
  // Worked out after each change because the list follows the trade's currency and leaves out its
  // own account. Both pickers get it, the hidden one included, so a change of kind finds it ready.
  const std::vector<Account> counters = draft_.counterAccounts(now);
  paidFrom_->setAccounts(counters);
  paidInto_->setAccounts(counters);
  paidFromRow_->setVisible(kind == TradeKind::buy);
  paidIntoRow_->setVisible(kind == TradeKind::sell);
  categoryRow_->setVisible(dividend);
  // The footer speaks of a transfer from another account, which a dividend does not have.
  otherSection_->footer()->setVisible(!dividend);
  security_->refresh();
  account_->refresh();
  paidFrom_->refresh();
  paidInto_->refresh();
  category_->refresh();
  // The notes come after the rows, and the tab order closes the refresh.
  refreshNotes();
  refreshTabOrder();
}

// Only the field of the last refusal can show a message, and only while its own test still fails.
// After "Type how many units." a typed 5 clears the note under the units; an amount also missing
// stays unmarked until the next save.
void TradeEditorView::refreshNotes() {
  const TradeDraft::Context now = context();
  for (kit::MissingNote<Field>* note :
       {securityNote_, accountNote_, unitsNote_, amountNote_, categoryNote_}) {
    const Field field = note->field();
    const bool still = missing_ && missing_->field == field && draft_.isStillMissing(field, now);
    note->follow(missing_, still ? std::optional<Field>(field) : std::nullopt);
  }
}

void TradeEditorView::refreshTabOrder() {
  // Guards against a refresh before the toolbar is built: both buttons at the end of the chain
  // must exist, and `save_` is the later of the two.
  if (save_ == nullptr) return;
  // Follows the form from top to bottom. Rows hidden for the current kind stay in the chain, since
  // Qt passes over hidden widgets when Tab is pressed. The three segments match the three trade
  // kinds, so a new kind needs its segment added here.
  std::vector<QWidget*> order{kind_->segment(0),
                              kind_->segment(1),
                              kind_->segment(2),
                              security_->picker(),
                              account_->picker(),
                              date_->button(),
                              units_,
                              amount_,
                              paidFrom_->picker(),
                              paidInto_->picker(),
                              category_,
                              memo_};
  if (delete_ != nullptr) order.push_back(delete_);
  order.push_back(cancel_);
  order.push_back(save_);
  // Qt takes the order in pairs: for a, b, c the calls are (a, b) and (b, c), each starting where
  // the one before ended.
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Save and Delete are switched together because either write would collide with the other. Cancel
// stays usable, so the sheet can be left while an answer is awaited.
void TradeEditorView::setBusy(bool busy) {
  busy_ = busy;
  save_->setEnabled(!busy);
  if (delete_ != nullptr) delete_->setEnabled(!busy);
}

// Checks the draft against a fresh context, then either marks the first problem or starts the
// write. It can be called without the button, so it tests `busy_` itself.
QFuture<void> TradeEditorView::save() {
  if (busy_) return trade_sheet::nothingToWait();
  std::variant<Trade, TradeDraft::Refusal> built = draft_.trade(context());
  if (const auto* refused = std::get_if<TradeDraft::Refusal>(&built)) {
    // The notes and the jump both read `missing_`, so it is set first. No write has started,
    // `busy_` stays false and the next press checks everything again.
    missing_ = TradeDraft::Missing::after(missing_, refused->field, refused->message);
    refreshNotes();
    goesToMissing_->update(missing_);
    return trade_sheet::nothingToWait();
  }
  setBusy(true);
  return deliverTo(this, store_.investments().saveTrade(std::get<Trade>(std::move(built))),
                   [this](bool saved) {
                     // Ends the busy state before looking at the answer. If the store refused, the
                     // form stays open with its values, and another press writes under the same
                     // trade id.
                     setBusy(false);
                     if (saved) kit::dismissSheet(this);
                   });
}

void TradeEditorView::askToDelete() {
  // An open confirmation blocks a second one, and a running write blocks both. A new trade has
  // nothing stored to delete.
  if (!draft_.editing() || confirmation_ || busy_) return;
  confirmation_ = new kit::DestructiveConfirmation(
      window(), kit::interfaceText("Delete this trade?"),
      kit::interfaceText("The transfer or dividend it wrote goes too. This cannot be undone."),
      kit::interfaceText("Delete"));
  confirmation_->setObjectName(QStringLiteral("deleteTradeConfirmation"));
  // `accepted` comes only from the confirming choice and starts the deletion, while `finished`
  // comes after either choice. Clearing the pointer there lets the question be asked again after
  // it was turned down.
  connect(confirmation_, &QDialog::accepted, this, [this] { deleteTrade(); });
  connect(confirmation_, &QDialog::finished, this, [this] { confirmation_ = nullptr; });
  // `open()` returns at once and leaves the event loop running, so the result arrives through the
  // signals above and not as a return value.
  confirmation_->open();
}

QFuture<void> TradeEditorView::deleteTrade() {
  // Tested again although `askToDelete()` has done so: the state can change while the question is
  // open, and a save started meanwhile must not meet a deletion.
  if (!draft_.editing() || busy_) return trade_sheet::nothingToWait();
  setBusy(true);
  return deliverTo(this, store_.investments().deleteTrade(draft_.editing()->id),
                   [this](bool deleted) {
                     // A failed deletion gives the buttons back and keeps the sheet open, with the
                     // trade still in the draft.
                     setBusy(false);
                     if (deleted) kit::dismissSheet(this);
                   });
}

}  // namespace coffer
