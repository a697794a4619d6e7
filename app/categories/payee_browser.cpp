/*
 * Shows the payees as a searchable list from which one is picked, or made when the typed name is
 * new. `PayeeRows` is the list itself: its model holds the rows, its delegate paints them, and
 * clicks and keys end in the `pick_` or `tick_` callback. `PayeeBrowser` puts a search field above
 * it and rebuilds the rows in `refresh()` after a change of text or of the store's payees. Picks
 * from the list, from Return in the search and from a newly made shop meet in `pick()`, which
 * reports the first one and closes the sheet.
 */
#include "app/categories/payee_browser.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <utility>

#include "app/categories/category_tree_rows.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/kit/tiled_rows.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/support/unicode_text.h"

namespace coffer {

using Look = CategoryPickRowLook;

namespace payee_rows {

// Rows are keyed by payee id, so a row can be told from another across reloads even when its name
// or position changes.
class Model final : public kit::KeyedRowsModel<PayeeRows::Row, &PayeeRows::Row::id> {
 public:
  using KeyedRowsModel::KeyedRowsModel;

  // `height` and `ticking` are set together by `PayeeRows::setTicking()`; the delegate reads the
  // height back through the view, so the size from either source agrees.
  int height = Look::kHeight;
  bool ticking = false;

 private:
  QVariant rowData(const PayeeRows::Row& row, int role) const override {
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row.name;
    if (role == Qt::AccessibleDescriptionRole) {
      QStringList parts;
      // A tick counts just in ticking mode; otherwise `isTicked` may be set without being
      // announced. A chosen row with the note "3 uses" is described as "Selected, 3 uses".
      if (row.isChosen || (ticking && row.isTicked)) parts << kit::interfaceText("Selected");
      if (!row.note.isEmpty()) parts << row.note;
      if (parts.isEmpty()) return {};
      return parts.join(QStringLiteral(", "));
    }
    // The width is left at 0 because the delegate paints across the whole viewport whatever width
    // the item asks for.
    if (role == Qt::SizeHintRole) return QSize(0, height);
    if (role == kit::kRowKeyRole) return QString::fromStdString(row.id.uuidString());
    return {};
  }
};

class Delegate final : public QStyledItemDelegate {
 public:
  explicit Delegate(PayeeRows* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // Reads the row straight from the view's vector, so the model's row numbers and that vector
    // must stay in step; `setRows()` replaces both at once.
    const PayeeRows::Row& row = view_->rows()[static_cast<std::size_t>(index.row())];
    Look::Content content{.title = row.name, .isChosen = row.isChosen};
    // The note and the tick are passed on in ticking mode alone, when the rows have the taller
    // height.
    if (view_->isTicking()) {
      content.strongTitle = true;
      content.note = row.note;
      content.tick = row.isTicked;
    }
    // Both conditions are needed: the view keeps a current row while the focus is elsewhere, as in
    // the search field, and no focus mark belongs there then.
    const bool focused = view_->hasFocus() && view_->currentIndex() == index;
    const QRect rect(0, option.rect.top(), view_->viewport()->width(), option.rect.height());
    Look::paint(*painter, rect, content, 0, focused, kit::appearanceFor(view_));
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {0, view_->rowHeight()};
  }

 private:
  PayeeRows* view_;
};

}  // namespace payee_rows

namespace {

// Spaces and tabs at either end; line breaks stay.
std::string_view withoutBlanks(std::string_view s) {
  // For "  corner shop\t" the first kept index is 2 and the last is 12, so 11 characters remain.
  // Text of blanks alone must return early, since both searches would give `npos`.
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

}  // namespace

PayeeRows::PayeeRows(std::function<void(const Uuid&)> pick, QWidget* parent)
    : QListView(parent), model_(new payee_rows::Model(this)), pick_(std::move(pick)) {
  setModel(model_);
  setItemDelegate(new payee_rows::Delegate(this));
  // Lets the view measure one row and use that size for the rest, which holds because
  // `rowHeight()` is the same for every row.
  setUniformItemSizes(true);
  kit::setUpTiledRows(*this, {.scrollStep = Look::kHeight / 2});
}

void PayeeRows::setRows(std::vector<Row> rows) {
  model_->setRows(std::move(rows));
  // When the list is sized to its rows, a new row count means a new size hint, and the layout has
  // to be told.
  if (fitsRows_) updateGeometry();
  // The current row stays where it was listed before; else the first.
  if (!currentIndex().isValid() && model_->rowCount(QModelIndex()) > 0) {
    setCurrentIndex(model_->index(0));
  }
}

const std::vector<PayeeRows::Row>& PayeeRows::rows() const { return model_->rows(); }

// An empty function turns ticking off again and brings back the lower rows.
void PayeeRows::setTicking(std::function<void(const Uuid&)> tick) {
  tick_ = std::move(tick);
  model_->ticking = static_cast<bool>(tick_);
  model_->height = tick_ ? Look::kTallHeight : Look::kHeight;
  verticalScrollBar()->setSingleStep(model_->height / 2);
  // The model sends no signal for a changed height, so the view must be told to lay out its rows
  // again.
  scheduleDelayedItemsLayout();
  updateGeometry();
}

int PayeeRows::rowHeight() const noexcept { return model_->height; }

QRect PayeeRows::tickRect(const QModelIndex& index) const {
  if (!tick_ || !index.isValid()) return {};
  const QRect row = visualRect(index);
  // Uses the viewport's width as the delegate does, so the area that reacts lies over the painted
  // tile. It starts at the tile's left edge and takes the full row height, not just the tick mark.
  const QRectF tile = kit::glassRowTileRect(QRect(0, row.top(), viewport()->width(), row.height()));
  return QRect(static_cast<int>(tile.left()), row.top(), Look::kPadding + Look::kTickColumn,
               row.height());
}

// In this mode the list is as tall as its rows and shows no scroll bar, leaving any scrolling to
// what surrounds it.
void PayeeRows::setFitsRows(bool fits) {
  fitsRows_ = fits;
  setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setSizePolicy(QSizePolicy::Expanding, fits ? QSizePolicy::Fixed : QSizePolicy::Expanding);
  updateGeometry();
}

QSize PayeeRows::sizeHint() const {
  if (!fitsRows_) return QListView::sizeHint();
  // With 3 rows of height 40 and margins of 1 above and below, the height would be 3 * 40 + 1 + 1
  // = 122.
  const QMargins margins = contentsMargins();
  return {QListView::sizeHint().width(),
          static_cast<int>(rows().size()) * rowHeight() + margins.top() + margins.bottom()};
}

QSize PayeeRows::minimumSizeHint() const {
  if (!fitsRows_) return QListView::minimumSizeHint();
  // The minimum height equals the full height, since rows squeezed out of view would have no
  // scroll bar to reach them; the width may shrink freely.
  return {0, sizeHint().height()};
}

void PayeeRows::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  event->accept();
  if (!index.isValid() || event->button() != Qt::LeftButton) return;
  // The id is copied out first, because a callback may replace the rows and leave a reference into
  // them dangling.
  const Uuid id = rows()[static_cast<std::size_t>(index.row())].id;
  setCurrentIndex(index);
  // The tick area is tested before the pick, so a click there toggles the row without choosing it.
  // With no tick callback `tickRect()` is empty, and the whole row picks.
  if (tick_ && tickRect(index).contains(event->position().toPoint())) {
    tick_(id);
    return;
  }
  if (pick_) pick_(id);
}

void PayeeRows::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  // Enter on the number pad carries the keypad modifier, which must not make it count as a
  // modified key.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && current.isValid() &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
       event->key() == Qt::Key_Space)) {
    const Uuid id = rows()[static_cast<std::size_t>(current.row())].id;
    // While ticking, Space ticks and Return or Enter picks; without ticking all three pick.
    if (tick_ && event->key() == Qt::Key_Space) {
      tick_(id);
    } else if (pick_) {
      pick_(id);
    }
    return;
  }
  // Arrow keys and the like, and combinations such as Ctrl+Return, keep the list's own handling.
  QListView::keyPressEvent(event);
}

PayeeBrowser::PayeeBrowser(CofferStore& store, std::optional<Uuid> selected,
                           std::optional<Uuid> excluding, std::function<void(const Uuid&)> onPick,
                           QWidget* parent)
    : QWidget(parent),
      store_(store),
      selected_(std::move(selected)),
      excluding_(std::move(excluding)),
      onPick_(std::move(onPick)),
      names_(store.payees()) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  search_ = addBrowserSearch(*column, kit::interfaceText("Search shops"));

  auto* list = new QVBoxLayout;
  list->setContentsMargins(kit::kFormContentMargin, 0, kit::kFormContentMargin, 0);
  list->setSpacing(0);
  // Starts without a title; `refresh()` fills in the typed name whenever the row is offered.
  newShop_ = CategoryPickRow::command(QString(), "plus", [this] { makeShop(); });
  list->addWidget(newShop_);
  list->addSpacing(8);
  rows_ = new PayeeRows([this](const Uuid& id) { pick(id); });
  rows_->setAccessibleName(kit::interfaceText("Shops"));
  list->addWidget(rows_, 1);
  footer_ =
      new kit::KitLabel(kit::interfaceText("Type a name to look for it, or to make a new shop."),
                        kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  footer_->setTextFormat(Qt::PlainText);
  footer_->setWordWrap(true);
  footer_->setContentsMargins(kit::kGlassRowSideInset + 8, 4, kit::kGlassRowSideInset, 8);
  list->addWidget(footer_);
  // Takes the room of an empty list, so the footer stays under the rows.
  list->addStretch(0);
  column->addLayout(list, 1);

  stack_ = new kit::SheetStack(page, this);
  stack_->setTitle(kit::interfaceText("Shops"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  kit::setSheetSize(this, kit::SheetSize::picker);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Lets `browser->setFocus()` in `presentPayeeBrowser()` land in the search field.
  setFocusProxy(search_);
  QWidget::setTabOrder(search_, newShop_);
  QWidget::setTabOrder(newShop_, rows_);
  QWidget::setTabOrder(rows_, cancel_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
  // Return in the search picks its one hit; with several it picks none.
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    if (rows_->rows().size() == 1) pick(rows_->rows().front().id);
  });
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change != CategoriesChange::payees) return;
            // Names are rebuilt before the refresh, because the filter returns positions in the
            // list they were built from. The size check in `refresh()` would miss a rename, which
            // leaves the count unchanged.
            names_ = PayeeNames(store_.payees());
            refresh();
          });
  refresh();
}

// Serves the search alone; the name of a new shop comes from `newName()`, which trims with a
// different helper.
std::string PayeeBrowser::filterText() const {
  return std::string(withoutBlanks(search_->text().toStdString()));
}

std::string PayeeBrowser::newName() const {
  return std::string(text::trimmed(search_->text().toStdString()));
}

bool PayeeBrowser::offersNewShop() const {
  const std::string name = newName();
  // The check takes no exclusion, so the excluded payee's own name is not offered as a new shop
  // even though that payee is not listed.
  return !name.empty() && !names_.sameName(name).has_value();
}

void PayeeBrowser::refresh() {
  const std::vector<Payee>& payees = store_.payees();
  std::vector<PayeeRows::Row> shown;
  // The names are folded per list; a list swapped without its signal yet
  // is read as it stands rather than indexed out of range.
  if (names_.size() != payees.size()) names_ = PayeeNames(payees);
  // Each index is a position in the store's list, which is why `names_` and `payees` must describe
  // the same list here.
  for (std::size_t i : names_.containing(filterText(), excluding_)) {
    const Payee& payee = payees[i];
    shown.push_back({payee.id, QString::fromStdString(payee.name),
                     selected_.has_value() && *selected_ == payee.id});
  }
  // Has to precede the next line, which moves `shown` away.
  rows_->setVisible(!shown.empty());
  rows_->setRows(std::move(shown));
  const bool offers = offersNewShop();
  newShop_->setVisible(offers);
  if (offers) {
    newShop_->setTitle(kit::interfaceText("New shop: {name}", {{"name", newName()}}));
  }
  newShop_->setEnabled(!making_);
  // Looks at the raw text, so a single space hides the hint although the filter is still empty.
  footer_->setVisible(search_->text().isEmpty());
}

void PayeeBrowser::pick(const Uuid& id) {
  // A double click, or a new shop's id arriving after a row was picked, would otherwise report a
  // second choice. The flag is set before the callback so that a nested call is stopped too.
  if (picked_) return;
  picked_ = true;
  if (onPick_) onPick_(id);
  kit::dismissSheet(this);
}

QFuture<void> PayeeBrowser::makeShop() {
  // One request at a time, and none for an empty or existing name; the caller gets a finished
  // future instead.
  if (making_ || !offersNewShop()) return QtFuture::makeReadyFuture();
  making_ = true;
  refresh();
  return deliverTo(this, store_.findOrCreatePayee(newName(), std::nullopt),
                   [this](std::optional<Uuid> id) {
                     making_ = false;
                     // An id goes through `pick()` like a click on a row. Without one the browser
                     // stays open with the typed text, and the refresh enables the command again.
                     if (id) {
                       pick(*id);
                       return;
                     }
                     refresh();
                   });
}

kit::SheetHost* presentPayeeBrowser(PayeeBrowser* browser, QWidget* over) {
  // Uses the top-level window around `over`, so callers may pass any widget inside it, or null for
  // a sheet without one.
  auto* sheet = new kit::SheetHost(browser, over != nullptr ? over->window() : nullptr);
  sheet->sheetChrome();
  sheet->present();
  browser->setFocus();
  return sheet;
}

}  // namespace coffer
