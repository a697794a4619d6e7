/*
 * Offers join partners from two indexes: recent_, built from the store's rows at once, and
 * everything_, filled by a read of the ledger after a query is typed. A change of the search goes
 * through queryChanged(), which may start the read, and on to applyQuery(), which picks the index,
 * fills the model and chooses between the list and the empty label. The read's answer ends in
 * applyQuery() too, so the results grow without another keystroke. A click or activation leads to
 * pick(), which hands the pair over and closes the sheet.
 */
#include "app/ledger/merge_partner_picker.h"

#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row.h"
#include "app/kit/transaction_row_model.h"
#include "app/ledger/ledger_screens_internal.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

namespace {

// The standard row on a rounded tile of `surface`, the tile inset from
// both sides.
class PartnerRowDelegate final : public kit::TransactionRowDelegate {
 public:
  PartnerRowDelegate(kit::Density density, QWidget* view)
      : kit::TransactionRowDelegate(density, true, view), view_(view) {}

  static int sideInset(kit::Density density) { return density == kit::Density::compact ? 24 : 20; }
  static double radius(kit::Density density) { return density == kit::Density::compact ? 16 : 20; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const auto* item = index.data(kit::TransactionRowRole::item).value<const TransactionRowItem*>();
    if (item == nullptr) return;
    const int inset = sideInset(density());
    // The 3 pixels taken off above and below are the 6 that sizeHint() adds, so the row inside
    // keeps the height the base class asked for and neighbouring tiles stand 6 apart.
    const QRectF tile = QRectF(option.rect).adjusted(inset, 3, -inset, -3);
    const kit::KitAppearance appearance = kit::appearanceFor(view_);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(tile, radius(density()), radius(density()));
    painter->fillPath(shape, kit::tokenColor(ColorToken::surface, appearance));
    // The wash marks the current row by its focus, since the list has selection switched off.
    if (option.state & QStyle::State_HasFocus) {
      painter->fillPath(shape, kit::tokenColor(ColorToken::accentWash, appearance));
    }
    paintRow(*painter, *item, std::nullopt, tile, kit::hidesAmounts(view_), appearance);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // As wide as the list: the row fits what room there is.
    const QSize size = kit::TransactionRowDelegate::sizeHint(option, index);
    return {1, size.height() + 6};
  }

 private:
  QWidget* view_;
};

}  // namespace

MergePartnerPicker::MergePartnerPicker(CofferStore& store, Uuid anchorID,
                                       std::function<void(std::vector<Uuid>)> onPicked,
                                       kit::Density density, QWidget* parent)
    : QWidget(parent),
      store_(store),
      anchorID_(anchorID),
      onPicked_(std::move(onPicked)),
      recent_(store.allRows()),
      reads_([this](const int&, RunTicket ticket) {
        // Holds readEverything() back until the answer is in, so a second read does not start
        // beside the first.
        reading_ = true;
        deliverTo(this, store_.filteredRows(TransactionFilter{}), ticket,
                  [this](std::optional<std::vector<TransactionRowItem>> rows) {
                    reading_ = false;
                    // There are no rows both when the read failed and when no space is open; the
                    // environment tells the two apart. Without a space an empty index counts as
                    // everything read, so typed queries find nothing and no further read starts.
                    if (rows) {
                      everything_.emplace(std::move(*rows));
                      readFailed_ = false;
                    } else if (store_.environment()) {
                      // A failed read: said so, and tried again at the next query.
                      readFailed_ = true;
                    } else {
                      everything_.emplace();
                    }
                    applyQuery();
                  });
      }) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  search_ = new QLineEdit;
  search_->setPlaceholderText(kit::interfaceText("Search payee, category or description"));
  search_->setAccessibleName(kit::interfaceText("Search payee, category or description"));
  search_->setClearButtonEnabled(true);
  auto* searchRow = new QHBoxLayout;
  searchRow->setContentsMargins(PartnerRowDelegate::sideInset(density), 4,
                                PartnerRowDelegate::sideInset(density), 0);
  searchRow->addWidget(search_);
  column->addLayout(searchRow);

  failure_ = new KitLabel(
      kit::interfaceText(
          "The rest of the ledger could not be loaded, so only recent transactions are "
          "searched. Change the search to try again."),
      Step::callout, ColorToken::negative);
  failure_->setWordWrap(true);
  failure_->setContentsMargins(PartnerRowDelegate::sideInset(density), 0,
                               PartnerRowDelegate::sideInset(density), 0);
  failure_->hide();
  column->addWidget(failure_);

  pages_ = new QStackedWidget;
  list_ = new QListView;
  list_->setFrameShape(QFrame::NoFrame);
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setAccessibleName(kit::interfaceText("Choose a transaction to join"));
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setResizeMode(QListView::Adjust);
  // The list lies on the sheet's ground.
  QPalette clear = list_->palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  list_->setPalette(clear);
  list_->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
  list_->viewport()->setAutoFillBackground(false);
  list_->setAutoFillBackground(false);
  model_ = new kit::TransactionRowModel(density, true, this);
  list_->setModel(model_);
  list_->setItemDelegate(new PartnerRowDelegate(density, list_));
  empty_ =
      new KitLabel(kit::interfaceText("Nothing here can be joined to it. Transfers and reconciled "
                                      "transactions cannot be joined."),
                   Step::callout, ColorToken::inkSecondary);
  empty_->setWordWrap(true);
  empty_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  empty_->setContentsMargins(PartnerRowDelegate::sideInset(density), 12,
                             PartnerRowDelegate::sideInset(density), 0);
  pages_->addWidget(list_);
  pages_->addWidget(empty_);
  column->addWidget(pages_, 1);
  kit::sheetBackground(page);

  stack_ = new kit::SheetStack(page, this);
  stack_->setTitle(kit::interfaceText("Choose a transaction to join"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  kit::setSheetSize(this, kit::SheetSize::picker);
  kit::sheetFrame(this, 460, 520);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Focus given to the sheet lands in the search field. The tab order is set once the widgets are
  // placed in the sheet, because setTabOrder() needs them in one window.
  setFocusProxy(search_);
  setTabOrder(search_, list_);
  setTabOrder(list_, cancel_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(search_, &QLineEdit::textChanged, this, [this] { queryChanged(); });
  auto activate = [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    pick(model_->rows()[static_cast<std::size_t>(index.row())].id);
  };
  connect(list_, &QAbstractItemView::clicked, this, activate);
  connect(list_, &QAbstractItemView::activated, this, activate);
  connect(&store_.ledgerArea(), &LedgerArea::changed, this, [this](LedgerChange change) {
    // Only a change of the store's loaded rows rebuilds recent_; the query is applied again so
    // that an open sheet follows it.
    if (change != LedgerChange::allRows) return;
    recent_ = JoinPartnerIndex(store_.allRows());
    applyQuery();
  });
  applyQuery();
}

MergePartnerPicker::~MergePartnerPicker() = default;

void MergePartnerPicker::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A sheet hidden and shown again does not start over. With an empty search readEverything()
  // returns at once, so opening the sheet reads nothing by itself.
  if (shownOnce_) return;
  shownOnce_ = true;
  readEverything();
}

void MergePartnerPicker::queryChanged() {
  // From "" to "c" the emptiness changes and the read is asked for; from "c" to "ca" it is not,
  // unless readFailed_ is set. Clearing the field passes the test below too, but readEverything()
  // turns an empty search away.
  const bool empty = search_->text().isEmpty();
  // Emptiness changing, or any change after a failed read, asks again.
  if (empty != queryWasEmpty_ || (readFailed_ && !empty)) {
    queryWasEmpty_ = empty;
    readEverything();
  }
  // Applied without waiting: until the read ends the query runs over recent_.
  applyQuery();
}

void MergePartnerPicker::readEverything() {
  if (search_->text().isEmpty() || everything_ || reading_) return;
  // A number not used before gives a retry a key of its own instead of the failed run's key.
  reads_.update(++readNumber_);
}

std::vector<TransactionRowItem> MergePartnerPicker::candidates() const { return model_->rows(); }

void MergePartnerPicker::applyQuery() {
  const std::string query = search_->text().toStdString();
  // An empty query shows the recent rows even after the whole ledger has been read.
  const JoinPartnerIndex& source = !query.empty() && everything_ ? *everything_ : recent_;
  std::vector<TransactionRowItem> rows;
  for (std::size_t i : source.candidates(anchorID_, query)) rows.push_back(source.rows()[i]);
  // Noted before the rows are moved into the model.
  const bool none = rows.empty();
  model_->setRows(std::move(rows));
  pages_->setCurrentWidget(none ? static_cast<QWidget*>(empty_) : list_);
  // An empty query needs only the recent rows, so the failure is hidden then, though readFailed_
  // stays set for the next typed query.
  failure_->setVisible(readFailed_ && !query.empty());
}

void MergePartnerPicker::pick(const Uuid& id) {
  // An identifier that is not among the rows offered now does nothing, so the callback gets no
  // partner the query has filtered out.
  for (const TransactionRowItem& row : model_->rows()) {
    if (row.id != id) continue;
    // Handed over before the sheet closes, as closing may delete it. The loop is left afterwards
    // and does not go on over rows the callback may have changed.
    onPicked_({anchorID_, id});
    kit::dismissSheet(this);
    return;
  }
}

}  // namespace coffer
