/*
 * Shows one transaction as a column of cards and opens the sheets that edit it. The page is first
 * drawn from the seed row; a keyed task then reads the saved transaction, its trade, receipt
 * lines, attachments and products, take() stores what came back, and rebuild() draws the cards
 * anew from those members. Session changes start another reading, while a change of the ledger's
 * rows just redraws. The edit, category, product and items sheets share one slot, sheet_, so a
 * second one does not open over the first.
 */
#include "app/details/transaction_detail_view.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/category_editor_sheet.h"
#include "app/documents/documents_card.h"
#include "app/editor/status_presentation.h"
#include "app/editor/transaction_editor_view.h"
#include "app/investments/trade_editor_view.h"
#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/model/transaction_detail_reads.h"
#include "app/navigation/navigator.h"
#include "app/receipts/product_detail_view.h"
#include "app/receipts/receipt_items_view.h"
#include "app/support/late_answer.h"

namespace coffer {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

namespace {

QString shownText(const std::string& value) { return QString::fromStdString(value); }

// Makes a widget without a parent and hands its layout back through `layout`; the caller has to
// place the widget in a layout or card, which then owns it.
QWidget* detailColumn(int spacing, QVBoxLayout** layout) {
  auto* widget = new QWidget;
  auto* made = new QVBoxLayout(widget);
  made->setContentsMargins(0, 0, 0, 0);
  made->setSpacing(spacing);
  *layout = made;
  return widget;
}

// A label and its value across the width.
QWidget* detailLine(kit::KitLabel* label, QWidget* value) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(16);
  // The label wraps and takes the spare width, while the value keeps its natural width, so a long
  // name breaks into lines instead of squeezing the amount.
  label->setWordWrap(true);
  line->addWidget(label, 1, Qt::AlignVCenter);
  line->addWidget(value, 0, Qt::AlignVCenter);
  return row;
}

kit::KitLabel* detailLabel(const QString& label) {
  return new kit::KitLabel(label, Step::callout, ColorToken::inkSecondary);
}

// A small capsule of a symbol and a title; a button when it acts.
class DetailChip : public kit::RowButton {
 public:
  DetailChip(const std::string& symbol, const QString& title, ColorToken token) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 2, 8, 2);
    line->setSpacing(4);
    line->addWidget(new kit::SymbolMark(symbol, 11, token), 0, Qt::AlignVCenter);
    label_ = new kit::KitLabel(title, Step::caption, token);
    line->addWidget(label_, 0, Qt::AlignVCenter);
    // The title is drawn by a child label, not set as the button's own text, so the button is
    // given its accessible name here.
    setAccessibleName(title);
    // Maximum keeps the capsule from growing past its content when the row has room to spare.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  }
  kit::KitLabel* label() const noexcept { return label_; }

 private:
  kit::KitLabel* label_;
};

}  // namespace

// Builds the parts that stay for the view's life, the top line with the title and edit button and
// the scroll area; rebuild() fills in the rest. It starts no reading itself: showEvent does that,
// or a session change that comes earlier.
TransactionDetailView::TransactionDetailView(CofferStore& store, Navigator& navigator,
                                             TransactionRowItem seed, kit::Density density,
                                             QWidget* parent)
    : QWidget(parent),
      store_(store),
      navigator_(navigator),
      seed_(std::move(seed)),
      density_(density),
      task_([this](const Key&, RunTicket ticket) { run(std::move(ticket)); }) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* top = new QHBoxLayout;
  const int padding = density_ == kit::Density::compact ? 24 : 20;
  top->setContentsMargins(padding, padding, padding, 0);
  title_ = new kit::KitLabel(QString(), Step::title2, ColorToken::ink);
  title_->setAccessibleName(QString());
  top->addWidget(title_, 1);
  edit_ = new kit::PillButton(kit::interfaceText("Edit transaction"), kit::PillButton::Kind::glass);
  edit_->setAccessibleName(edit_->text());
  connect(edit_, &QAbstractButton::clicked, this, [this] { edit(); });
  auto* editKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
  // The shortcut works while the focus is in this view or one of its children, so Ctrl+E elsewhere
  // in the window is left alone.
  editKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(editKey, &QShortcut::activated, this, [this] {
    // The shortcut belongs to the view, so hiding the button does not switch it off; the check
    // keeps it quiet for valuations, whose button is hidden.
    if (edit_->isVisible()) edit();
  });
  top->addWidget(edit_);
  outer->addLayout(top);

  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll_, 1);

  // Generation and revision together form the task's key, so a change of either asks for the
  // transaction again.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision || change == SessionChange::generation) {
      task_.update({store_.generation(), store_.revision()});
    }
  });
  connect(&store_.ledgerArea(), &LedgerArea::changed, this, [this](LedgerChange change) {
    // Title, tint, status and tags come from the store's row, so a redraw is enough here and no
    // reading is started.
    if (change == LedgerChange::allRows) rebuild();
  });
  // Comes last, since it uses title_, edit_ and scroll_ made above. Nothing has been read yet, so
  // the cards show what the seed or the store's row offers.
  rebuild();
}

// The body runs before the members are destroyed and before Qt deletes the child widgets, so an
// open sheet is dismissed while the view is still whole.
TransactionDetailView::~TransactionDetailView() {
  if (sheet_) sheet_->reject();
}

void TransactionDetailView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Each show hands the current key over, which covers both the first reading and changes made
  // while the view was hidden.
  task_.update({store_.generation(), store_.revision()});
}

void TransactionDetailView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The cards' words are looked up when they are built, so a new language needs new cards.
  if (event->type() == QEvent::LanguageChange) rebuild();
}

// The store's present row wins over the seed, so an edited payee or status shows up; the seed
// stands in when the list does not hold the id. The answer is a copy and stays valid when the
// store's list changes.
TransactionRowItem TransactionDetailView::row() const {
  for (const TransactionRowItem& each : store_.allRows()) {
    if (each.id == seed_.id) return each;
  }
  return seed_;
}

std::vector<CategoryMovement> TransactionDetailView::categoryMovements() const {
  return TransactionDetailValues::categoryMovements(transaction_);
}

std::vector<std::pair<Uuid, Money>> TransactionDetailView::accountMovements() const {
  return TransactionDetailValues::accountMovements(transaction_);
}

CurrencyCode TransactionDetailView::itemsCurrency() const {
  return TransactionDetailValues::itemsCurrency(transaction_, seed_.amount);
}

// The key may be the same as at the last reading, so the task is cancelled before it is given the
// key again.
void TransactionDetailView::reload() {
  task_.cancel();
  task_.update({store_.generation(), store_.revision()});
}

void TransactionDetailView::run(RunTicket ticket) {
  // Counts readings started; answers_ counts those that reached take(), including ones that
  // changed nothing.
  ++runs_;
  // The ticket travels with the request, and the answer is bound to this view as its receiver.
  deliverTo(this, readTransactionDetail(store_, seed_.id), std::move(ticket),
            [this](TransactionDetailReading reading) { take(reading); });
}

void TransactionDetailView::take(const TransactionDetailReading& reading) {
  ++answers_;
  // Without an open space the reading says nothing about the transaction, so the page keeps what
  // it shows.
  if (!reading.spaceOpen) return;
  if (reading.missing) {
    // The transaction is gone. Clearing the navigator's row lets TransactionDetailPane drop this
    // view, so nothing is redrawn here.
    navigator_.setTransactionDetail(std::nullopt);
    return;
  }
  if (reading.transaction) {
    transaction_ = reading.transaction;
    // Worked out afresh for every transaction read, since an edit can change its categories. One
    // entry on a valuation category is enough, and the search stops there.
    isValuation_ = false;
    for (const Entry& entry : transaction_->entries) {
      if (entry.categoryID && store_.valuationCategoryIDs().contains(*entry.categoryID)) {
        isValuation_ = true;
        break;
      }
    }
  }
  // A part the reading does not carry keeps its earlier value, whereas a list that is present but
  // empty does clear the old one.
  if (reading.trade) trade_ = *reading.trade;
  if (reading.lines) lines_ = *reading.lines;
  if (reading.attachments) attachments_ = *reading.attachments;
  if (reading.products) products_ = *reading.products;
  // Drawn once after the parts are stored, so the cards do not mix old and new values from one
  // reading.
  rebuild();
}

// Chooses the editor by what was read: none for a valuation, the trade editor for a trade, and
// otherwise the transaction editor once its draft has arrived. The trade is tested first, so no
// draft is requested for it.
void TransactionDetailView::edit() {
  if (isValuation_) return;
  if (trade_) {
    present(
        new TradeEditorView(store_, trade_, trade_->kind, trade_->securityID, trade_->accountID));
    return;
  }
  // The edit outlives nothing: a page gone before the draft is read opens
  // nothing.
  deliverTo(this, Navigator::editTransaction(seed_.id, store_),
            [this](Navigator::DraftPointer draft) {
              if (!draft) return;
              auto* editor = new TransactionEditorView(store_, std::move(draft));
              // Lets the editor open the same items sheet that reviewItems() uses.
              editor->setItemsSheetPresenter(presentReceiptItems);
              present(editor);
            });
}

// The category is looked up by id at the click, so the sheet gets the store's current copy, and
// one removed since the page was drawn opens nothing.
void TransactionDetailView::openCategory(const Uuid& categoryID) {
  for (const Category& category : store_.categories()) {
    if (category.id != categoryID) continue;
    present(new CategoryEditorSheet(store_, category, CategoryEditorScopes::Full{},
                                    [](const Category&) {}));
    return;
  }
}

void TransactionDetailView::openProduct(const Product& product) {
  present(new ProductDetailView(store_, {}, false, product, &navigator_));
}

void TransactionDetailView::reviewItems() {
  // presentReceiptItems makes and shows its own sheet, bypassing present(), so the slot is tested
  // before the call; otherwise a second sheet would open and replace the pointer to the first.
  if (sheet_) return;
  sheet_ = presentReceiptItems(store_, ItemsSubject::saved(seed_.id), itemsCurrency(), this);
}

// Takes over `content` in either case: it goes into a new sheet, or is deleted when a sheet is
// already open. Callers can therefore build their editor without asking first, and must not use it
// after a refusal.
void TransactionDetailView::present(QWidget* content) {
  if (sheet_) {
    content->deleteLater();
    return;
  }
  sheet_ = new kit::SheetHost(content, this);
  // Qt deletes the host when it closes, so no caller has to.
  sheet_->setAttribute(Qt::WA_DeleteOnClose);
  sheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  sheet_->present();
}

// Replaces the whole page instead of updating cards one by one. The order matters: forget pointers
// into the old page, detach the documents card, take the old page out, build and set the new one,
// and delete the old one last.
void TransactionDetailView::rebuild() {
  const TransactionRowItem shown = row();
  title_->setText(shownText(shown.payee));
  title_->setAccessibleName(shownText(shown.payee));
  edit_->setVisible(!isValuation_);

  // These lists point at widgets of the old page, and the builders append to them; left uncleared
  // they would hold dead pointers and each row twice. The single pointers below are reset because
  // their cards may not be built this time.
  accountRows_.clear();
  categoryRows_.clear();
  facts_.clear();
  tagChips_.clear();
  itemRows_.clear();
  itemsTotals_.clear();
  valuation_ = nullptr;
  investments_ = nullptr;
  tags_ = nullptr;
  items_ = nullptr;
  nothingYet_ = nullptr;
  itemsCount_ = nullptr;
  itemsButton_ = nullptr;
  categoriesLabel_ = nullptr;
  // The documents card keeps its open sheet across reloads.
  if (documents_ != nullptr) documents_->setParent(nullptr);

  // takeWidget passes ownership here. Left in place, the old page would be deleted on the spot by
  // setWidget further down.
  QWidget* old = scroll_->takeWidget();
  page_ = new QWidget;
  column_ = new QVBoxLayout(page_);
  const bool compact = density_ == kit::Density::compact;
  const int padding = compact ? 24 : 20;
  column_->setContentsMargins(padding, padding, padding, padding);
  column_->setSpacing(compact ? 16 : 28);
  // Wraps content in a card and appends it to the column, so the order of the calls below is the
  // order on the page.
  const auto card = [this](QWidget* content) {
    auto* made = new kit::Card(content, density_);
    column_->addWidget(made);
    return made;
  };
  card(buildHeaderCard());
  // For a valuation the note stands right under the header, and the documents card is left out.
  if (isValuation_) valuation_ = card(buildValuationNote());
  card(buildMovementsCard());
  card(buildFactsCard());
  if (!shown.tags.empty()) tags_ = card(buildTagsCard());
  if (!isValuation_) {
    if (documents_ == nullptr) {
      // Made once, then carried from page to page; later rebuilds only hand it the new attachments
      // and transaction.
      documents_ = new DocumentsCard(store_, seed_.id, attachments_, transaction_);
    } else {
      documents_->setAttachments(attachments_, transaction_);
    }
    // Adding it to the column gives the detached card a parent again.
    column_->addWidget(documents_);
  } else if (documents_ != nullptr) {
    // The transaction has turned out to be a valuation. The card was detached above and has no
    // parent to delete it, so it is disposed of here.
    documents_->deleteLater();
    documents_ = nullptr;
  }
  // The condition is a category, not receipt lines: a transfer between two accounts has no items
  // card, while a purchase without lines gets one that says so.
  if (!categoryMovements().empty()) items_ = card(buildItemsCard());
  // Takes up the spare height, so a short page keeps its cards together at the top.
  column_->addStretch(1);
  scroll_->setWidget(page_);
  // Deferred, because a signal from a widget on the old page may have led here and its handler has
  // yet to return.
  if (old != nullptr) old->deleteLater();
}

QWidget* TransactionDetailView::buildHeaderCard() {
  const TransactionRowItem shown = row();
  auto* widget = new QWidget;
  auto* line = new QHBoxLayout(widget);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(16);
  // The tint is resolved for the appearance in force now, so the circle keeps that colour until
  // the next rebuild.
  line->addWidget(new kit::CategoryIconCircle(
                      shown.symbolName, resolvedKitColor(shown.tint, kit::appearanceFor(this)),
                      false, density_),
                  0, Qt::AlignVCenter);
  line->addStretch(1);
  // Until the transaction has been read there are no movements, and the row's own amount stands
  // here.
  header_ =
      new kit::AmountText(TransactionDetailValues::headerAmount(categoryMovements(), shown.amount),
                          kit::AmountText::Size::hero, true);
  line->addWidget(header_, 0, Qt::AlignVCenter);
  return widget;
}

QWidget* TransactionDetailView::buildValuationNote() {
  QVBoxLayout* layout = nullptr;
  QWidget* widget = detailColumn(8, &layout);
  auto* note = new kit::KitLabel(
      kit::interfaceText("Tallyfern works this out from your investments: what they are worth "
                         "less what you put in. Change a price or a trade and it follows."),
      Step::body, ColorToken::inkSecondary);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* open =
      new kit::PillButton(kit::interfaceText("Open Investments"), kit::PillButton::Kind::glass);
  open->setAccessibleName(open->text());
  // Leaves the page for the investments, since edit() does nothing for a valuation.
  connect(open, &QAbstractButton::clicked, this,
          [this] { navigator_.show(Destination::investments); });
  investments_ = open;
  layout->addWidget(open, 0, Qt::AlignLeft);
  return widget;
}

QWidget* TransactionDetailView::buildMovementsCard() {
  QVBoxLayout* layout = nullptr;
  QWidget* widget = detailColumn(16, &layout);
  const auto accounts = accountMovements();
  const auto categories = categoryMovements();
  // One account reads "Account"; two, or none before the transaction is read, read "Accounts".
  accountsLabel_ = new kit::SectionLabel(accounts.size() == 1 ? kit::interfaceText("Account")
                                                              : kit::interfaceText("Accounts"));
  layout->addWidget(accountsLabel_);
  const auto accountName = [this](const Uuid& id) {
    const std::optional<std::string> name = store_.accountName(id);
    return name ? shownText(*name) : kit::interfaceText("Unknown");
  };
  for (const auto& [account, amount] : accounts) {
    MovementRow shown{.name = detailLabel(accountName(account)),
                      .amount = new kit::AmountText(amount, kit::AmountText::Size::small, true)};
    layout->addWidget(detailLine(shown.name, shown.amount));
    accountRows_.push_back(shown);
  }
  // A transaction without categories, such as a transfer, ends after its accounts, and
  // categoriesLabel_ stays null.
  if (categories.empty()) return widget;
  layout->addSpacing(4);
  categoriesLabel_ = new kit::SectionLabel(
      categories.size() == 1 ? kit::interfaceText("Category") : kit::interfaceText("Categories"));
  layout->addWidget(categoriesLabel_);
  const auto& known = store_.categories();
  for (const CategoryMovement& movement : categories) {
    QVBoxLayout* rowLayout = nullptr;
    QWidget* rowWidget = detailColumn(4, &rowLayout);
    const std::optional<std::string> name = store_.categoryName(movement.id);
    const QString title = name ? shownText(*name) : kit::interfaceText("Uncategorized");
    MovementRow shown{
        .name = detailLabel(title),
        .amount = new kit::AmountText(movement.amount, kit::AmountText::Size::small, true)};
    QWidget* line = detailLine(shown.name, shown.amount);
    // A row opens if its category is in the store's list, the same list openCategory() searches. A
    // name alone is not enough; such a row is drawn as a plain line.
    const bool opens = std::any_of(known.begin(), known.end(),
                                   [&](const Category& c) { return c.id == movement.id; });
    if (opens) {
      auto* button = new kit::RowButton;
      auto* inside = new QHBoxLayout(button);
      inside->setContentsMargins(0, 0, 0, 0);
      inside->setSpacing(8);
      inside->addWidget(line, 1);
      inside->addWidget(new kit::SymbolMark("chevron.right", 11, ColorToken::inkTertiary));
      button->setAccessibleName(title);
      // Copied, because `movement` refers into a local list that is gone by the time of the click.
      const Uuid id = movement.id;
      connect(button, &QAbstractButton::clicked, this, [this, id] { openCategory(id); });
      shown.button = button;
      rowLayout->addWidget(button);
    } else {
      rowLayout->addWidget(line);
    }
    // With a single account the chip would repeat what the list above already says. With two or
    // more it tells which account each category's money moved on.
    if (accounts.size() >= 2) {
      auto* chip = new DetailChip("building.columns", accountName(movement.accountID),
                                  ColorToken::inkSecondary);
      // A disabled chip that takes no focus serves as a plain label and stays out of the tab
      // order.
      chip->setEnabled(false);
      chip->setFocusPolicy(Qt::NoFocus);
      shown.accountChip = chip->label();
      rowLayout->addWidget(chip, 0, Qt::AlignLeft);
    }
    layout->addWidget(rowWidget);
    // Stored as a copy, so the button and the chip have to be filled in before this point.
    categoryRows_.push_back(shown);
  }
  return widget;
}

// Finds a value by its label in the interface language, as it was added. Null means the fact is
// not on the page, such as a payee the store has no name for.
kit::KitLabel* TransactionDetailView::fact(const QString& label) const {
  for (const auto& [name, value] : facts_) {
    if (name == label) return value;
  }
  return nullptr;
}

QWidget* TransactionDetailView::buildFactsCard() {
  QVBoxLayout* layout = nullptr;
  QWidget* widget = detailColumn(16, &layout);
  const TransactionRowItem shown = row();
  // Adds one line and records its value label for fact(); `beside` is an optional mark set in
  // front of the value.
  const auto add = [&](const QString& label, const QString& value, QWidget* beside = nullptr) {
    auto* valueLabel = new kit::KitLabel(value, Step::body, ColorToken::ink);
    QWidget* valueWidget = valueLabel;
    if (beside != nullptr) {
      valueWidget = new QWidget;
      auto* line = new QHBoxLayout(valueWidget);
      line->setContentsMargins(0, 0, 0, 0);
      line->setSpacing(8);
      line->addWidget(beside);
      line->addWidget(valueLabel);
    }
    layout->addWidget(detailLine(detailLabel(label), valueWidget));
    facts_.emplace_back(label, valueLabel);
  };
  // The date comes from the saved transaction once read and from the seed before that, while the
  // status below follows the store's row.
  add(kit::interfaceText("Date"),
      shownText(fullLabel(transaction_ ? transaction_->date : seed_.date)));
  const kit::StatusDot dot = kit::StatusDot::of(shown.status);
  add(kit::interfaceText("Status"), shownText(statusName(shown.status)),
      new kit::SymbolMark(std::string(dot.symbol), 10, dot.color));
  if (transaction_) {
    if (const std::optional<std::string> payee = store_.payeeName(transaction_->payeeID)) {
      add(kit::interfaceText("Payee"), shownText(*payee));
    }
    if (transaction_->memo && !transaction_->memo->empty()) {
      // The description can be long, so it gets the full width below its label instead of going
      // through `add`. That is why it is entered in facts_ by hand further down.
      QVBoxLayout* memoLayout = nullptr;
      QWidget* memo = detailColumn(4, &memoLayout);
      memoLayout->addWidget(detailLabel(kit::interfaceText("Description")));
      auto* value = new kit::KitLabel(shownText(*transaction_->memo), Step::body, ColorToken::ink);
      value->setWordWrap(true);
      memoLayout->addWidget(value);
      layout->addWidget(memo);
      facts_.emplace_back(kit::interfaceText("Description"), value);
    }
  }
  return widget;
}

QWidget* TransactionDetailView::buildTagsCard() {
  QVBoxLayout* layout = nullptr;
  QWidget* widget = detailColumn(12, &layout);
  layout->addWidget(new kit::SectionLabel(kit::interfaceText("Tags")));
  // The tags sit in one line that scrolls sideways without a visible bar, so many tags do not make
  // the card taller.
  auto* strip = new QScrollArea;
  strip->setFrameShape(QFrame::NoFrame);
  strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->viewport()->setAutoFillBackground(false);
  auto* chips = new QWidget;
  auto* line = new QHBoxLayout(chips);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  for (const std::string& tag : row().tags) {
    auto* chip = new kit::KitLabel(shownText(tag), Step::caption, ColorToken::inkSecondary);
    chip->setContentsMargins(12, 4, 12, 4);
    chip->setProperty("capsule", true);
    line->addWidget(chip);
    tagChips_.push_back(chip);
  }
  line->addStretch(1);
  strip->setWidget(chips);
  strip->setWidgetResizable(true);
  // Measured after the chips are in, as the height comes from them; a scroll area left to itself
  // would take a height unrelated to its content.
  strip->setFixedHeight(chips->sizeHint().height());
  layout->addWidget(strip);
  return widget;
}

QWidget* TransactionDetailView::buildItemsCard() {
  QVBoxLayout* layout = nullptr;
  QWidget* widget = detailColumn(16, &layout);
  layout->addWidget(new kit::SectionLabel(kit::interfaceText("Items")));
  // Read once for the whole card and used for the price inside the quantity text, which is plain
  // text and cannot hide its amount by itself.
  const bool hides = kit::hidesAmounts(this);
  if (lines_.empty()) {
    nothingYet_ =
        new kit::KitLabel(kit::interfaceText("Nothing yet"), Step::body, ColorToken::inkSecondary);
    layout->addWidget(nothingYet_);
  } else {
    auto* summary = new QWidget;
    auto* line = new QHBoxLayout(summary);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    itemsCount_ =
        new kit::KitLabel(kit::interfaceText("{count, plural, one {# item} other {# items}}",
                                             {{"count", static_cast<std::int64_t>(lines_.size())}}),
                          Step::callout, ColorToken::inkSecondary);
    line->addWidget(itemsCount_);
    line->addStretch(1);
    // One figure per currency, the transaction's own first; lines in two currencies give two
    // figures side by side.
    for (const Money& total : TransactionDetailValues::itemsTotals(lines_, itemsCurrency())) {
      auto* figure = new kit::AmountText(total, kit::AmountText::Size::small);
      itemsTotals_.push_back(figure);
      line->addWidget(figure);
    }
    layout->addWidget(summary);
    const auto& known = store_.categories();
    for (const ReceiptLineItem& item : lines_) {
      ItemRow shown;
      QVBoxLayout* rowLayout = nullptr;
      QWidget* rowWidget = detailColumn(4, &rowLayout);
      auto* first = new QHBoxLayout;
      first->setSpacing(12);
      shown.text = new kit::KitLabel(shownText(item.rawText), Step::body, ColorToken::ink);
      shown.text->setWordWrap(true);
      first->addWidget(shown.text, 1);
      // Exactly one piece is the plain case and shows no quantity; two pieces show "x2", and half
      // a kilogram shows its weight with the price per kilogram.
      if (item.quantityMilli != ReceiptLineItem::unitMilli) {
        shown.quantity =
            new kit::KitLabel(shownText(TransactionDetailValues::lineQuantityText(item, hides)),
                              Step::caption, ColorToken::inkSecondary);
        first->addWidget(shown.quantity);
      }
      shown.total = new kit::AmountText(item.lineTotal, kit::AmountText::Size::small);
      first->addWidget(shown.total);
      rowLayout->addLayout(first);

      auto* second = new QHBoxLayout;
      second->setSpacing(8);
      const std::optional<std::string> name = store_.categoryName(item.categoryID);
      const QString categoryTitle = name ? shownText(*name) : kit::interfaceText("Uncategorized");
      const auto found = std::find_if(known.begin(), known.end(),
                                      [&](const Category& c) { return c.id == item.categoryID; });
      DetailChip* category = nullptr;
      // A category in the store's list gives a chip that opens its editor; otherwise the chip is
      // greyed, disabled and skipped by the keyboard.
      if (found != known.end()) {
        category = new DetailChip(found->symbolName, categoryTitle, ColorToken::ink);
        const Uuid id = item.categoryID;
        connect(category, &QAbstractButton::clicked, this, [this, id] { openCategory(id); });
      } else {
        category = new DetailChip("circle.fill", categoryTitle, ColorToken::inkTertiary);
        category->setEnabled(false);
        category->setFocusPolicy(Qt::NoFocus);
      }
      shown.category = category;
      second->addWidget(category);
      // end() stands for both cases without a product to show: the line names none, or the one it
      // names was not among the products read.
      const auto product = item.productID ? products_.find(*item.productID) : products_.end();
      if (product != products_.end()) {
        auto* chip =
            new DetailChip("shippingbox", shownText(product->second.name), ColorToken::accent);
        // Copied into the handler, since a later reading can replace products_ while the chip
        // still exists.
        const Product opened = product->second;
        connect(chip, &QAbstractButton::clicked, this, [this, opened] { openProduct(opened); });
        shown.product = chip;
        second->addWidget(chip);
      } else if (item.kind != ReceiptLineKind::adjustment) {
        // A line without a product offers to link one, which is done in the sheet for the whole
        // receipt. Adjustment lines get no such chip.
        auto* chip = new DetailChip("shippingbox", kit::interfaceText("Link to a product"),
                                    ColorToken::inkTertiary);
        connect(chip, &QAbstractButton::clicked, this, [this] { reviewItems(); });
        shown.product = chip;
        second->addWidget(chip);
      }
      second->addStretch(1);
      rowLayout->addLayout(second);
      layout->addWidget(rowWidget);
      itemRows_.push_back(shown);
    }
  }
  // Stands outside the branch above, so the items sheet can also be opened while the receipt has
  // no lines yet.
  auto* button = new account_screens::ActionRow(kit::interfaceText("Items on this receipt"),
                                                "list.bullet.rectangle", ColorToken::accent);
  connect(button, &QAbstractButton::clicked, this, [this] { reviewItems(); });
  itemsButton_ = button;
  layout->addWidget(button);
  return widget;
}

}  // namespace coffer
