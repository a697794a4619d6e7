/*
 * Puts a tree view of transaction lines inside a glass card and keeps its selection in step with a
 * binding held elsewhere. Changes by the user go from the view through takeSelection to the
 * binding; changes from outside, and new content, come back through refreshSelection. The syncing_
 * flag separates the two directions: it is set while the code itself alters the model or the
 * selection, so that those signals are not taken for the user's. Keys, double clicks and menu
 * requests become calls of the hooks the screen has set, and an unset hook leaves the action
 * without effect.
 */
#include "app/ledger/ledger_day_list.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/navigation/navigator.h"

namespace coffer {

namespace {

constexpr int kSideMargin = 32;
constexpr int kBottomMargin = 24;
constexpr double kCardPadding = 4;

}  // namespace

LedgerDayList::LedgerDayList(CofferStore& store, kit::Binding<std::set<Uuid>> selection,
                             QWidget* parent)
    : QWidget(parent),
      selection_(std::move(selection)),
      rows_(new LedgerDayRows(store, this)),
      delegate_(new LedgerDayDelegate(*rows_, this)),
      view_(new QTreeView),
      card_(new kit::GlassCard(kit::GlassTone::clear, kCardPadding)),
      presenter_(&kit::execMenuPresenter()) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kSideMargin, 0, kSideMargin, kBottomMargin);
  outer->addWidget(card_);
  auto* inner = new QVBoxLayout;
  inner->addWidget(view_);
  card_->setContentLayout(inner);

  view_->setModel(rows_);
  view_->setItemDelegate(delegate_);
  view_->setHeaderHidden(true);
  view_->setRootIsDecorated(false);
  view_->setItemsExpandable(false);
  view_->setIndentation(0);
  // Headings and rows differ in height, so the view must not take one line's height for all.
  view_->setUniformRowHeights(false);
  view_->setAllColumnsShowFocus(true);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Items, not pixels: the view then measures only the lines it shows.
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  view_->setAutoFillBackground(false);
  view_->viewport()->setAutoFillBackground(false);
  QPalette clear = view_->palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  clear.setColor(QPalette::AlternateBase, Qt::transparent);
  view_->setPalette(clear);
  // The filter sees key presses before the tree view does, so Return, Delete and the menu keys can
  // be taken here and the rest left to the view.
  view_->installEventFilter(this);
  view_->setAccessibleName(kit::interfaceText("Transactions"));

  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { takeSelection(); });
  connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (!index.data(LedgerDayRole::isHeading).toBool()) openFor(selectedIDs());
  });
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = view_->indexAt(at);
    if (!index.isValid() || index.data(LedgerDayRole::isHeading).toBool()) return;
    // The menu is for the whole selection, not for the line under the pointer. For a scroll area
    // the requested point is already in viewport coordinates, hence the mapping from the viewport.
    showMenu(view_->viewport()->mapToGlobal(at), false);
  });
}

// Both lambdas hold the navigator by reference, so it has to live as long as the binding is used.
// A selection that came from this list returns through the signal equal to what is selected, and
// refreshSelection stops there.
LedgerDayList::LedgerDayList(CofferStore& store, Navigator& navigator, QWidget* parent)
    : LedgerDayList(store,
                    kit::Binding<std::set<Uuid>>{[&navigator] { return navigator.selection(); },
                                                 [&navigator](std::set<Uuid> ids) {
                                                   navigator.setSelection(std::move(ids));
                                                 }},
                    parent) {
  connect(&navigator, &Navigator::selectionChanged, this, &LedgerDayList::refreshSelection);
}

void LedgerDayList::setRows(std::vector<TransactionRowItem> rows, bool groupsByDay) {
  syncing_ = true;
  rows_->setHidesAmounts(kit::hidesAmounts(this));
  rows_->setRows(std::move(rows), groupsByDay);
  syncing_ = false;
  refreshSelection();
}

void LedgerDayList::setListing(std::shared_ptr<const LedgerListing> listing,
                               LedgerDayRows::Order order, bool groupsByDay,
                               std::vector<TransactionRowItem> known, LedgerDayRows::Fetch fetch) {
  // The row at the top, or under the heading at the top.
  std::optional<Uuid> top;
  bool headingAbove = false;
  // The place is read before the model is reset, since the old line numbers mean nothing
  // afterwards. An id is kept rather than a number, as the new order may put the row elsewhere.
  const QModelIndex shownTop = view_->indexAt(QPoint(1, 1));
  if (shownTop.isValid()) {
    int at = shownTop.row();
    headingAbove = rows_->line(at).isHeading();
    if (headingAbove) ++at;
    if (at < rows_->rowCount() && !rows_->line(at).isHeading())
      top = rows_->idAt(static_cast<std::size_t>(rows_->line(at).row));
  }
  syncing_ = true;
  rows_->setHidesAmounts(kit::hidesAmounts(this));
  rows_->setListing(std::move(listing), std::move(order), groupsByDay, std::move(known),
                    std::move(fetch));
  syncing_ = false;
  if (top) {
    int line = rows_->lineOf(*top);
    if (line > 0 && headingAbove && rows_->line(line - 1).isHeading()) --line;
    if (line >= 0) view_->scrollTo(rows_->index(line), QAbstractItemView::PositionAtTop);
  }
  refreshSelection();
}

void LedgerDayList::updateRows(std::vector<TransactionRowItem> rows,
                               std::optional<LedgerDayRows::DayBalance> balance) {
  // Lines taken out of the model leave the view's selection and signal it. With syncing_ set that
  // signal is ignored, so the binding keeps its ids and refreshSelection can select them again.
  syncing_ = true;
  rows_->setHidesAmounts(kit::hidesAmounts(this));
  rows_->updateRows(std::move(rows), std::move(balance));
  syncing_ = false;
  refreshSelection();
}

void LedgerDayList::setMenus(RowMenu one, SeveralMenu several) {
  rowMenu_ = std::move(one);
  severalMenu_ = std::move(several);
}

std::set<Uuid> LedgerDayList::selectedIDs() const {
  std::set<Uuid> ids;
  for (const QItemSelectionRange& range : view_->selectionModel()->selection()) {
    for (int at = range.top(); at <= range.bottom(); ++at) {
      const auto& line = rows_->line(at);
      if (!line.isHeading()) ids.insert(rows_->idAt(static_cast<std::size_t>(line.row)));
    }
  }
  return ids;
}

std::vector<Uuid> LedgerDayList::selectedIDsInOrder() const {
  std::vector<int> lines;
  for (const QItemSelectionRange& range : view_->selectionModel()->selection()) {
    for (int at = range.top(); at <= range.bottom(); ++at) {
      if (!rows_->line(at).isHeading()) lines.push_back(at);
    }
  }
  // Ranges come in the order they were selected, not in list order. Sorting and then dropping
  // equal neighbours gives each line once, even if ranges overlap.
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  std::vector<Uuid> ids;
  ids.reserve(lines.size());
  for (int at : lines) ids.push_back(rows_->idAt(static_cast<std::size_t>(rows_->line(at).row)));
  return ids;
}

void LedgerDayList::takeSelection() {
  if (syncing_) return;
  selection_.set(selectedIDs());
}

void LedgerDayList::focusRows() {
  if (!view_->currentIndex().isValid() && rows_->rowCount() > 0)
    view_->selectionModel()->setCurrentIndex(rows_->index(0), QItemSelectionModel::NoUpdate);
  view_->setFocus(Qt::OtherFocusReason);
}

void LedgerDayList::refreshSelection() {
  const std::set<Uuid> wanted = selection_.get();
  if (wanted == selectedIDs()) return;
  std::vector<int> lines;
  // Ids that are not listed have no line and are passed over. They stay in the binding, because
  // syncing_ keeps the smaller selection from being written back.
  for (const Uuid& id : wanted) {
    const int at = rows_->lineOf(id);
    if (at >= 0) lines.push_back(at);
  }
  std::sort(lines.begin(), lines.end());
  // Runs of neighbouring lines make one range each.
  QItemSelection chosen;
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t end = i;
    while (end + 1 < lines.size() && lines[end + 1] == lines[end] + 1) ++end;
    chosen.select(rows_->index(lines[i]), rows_->index(lines[end]));
    i = end + 1;
  }
  syncing_ = true;
  view_->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
  // The arrow keys start from the current index, so it moves to the first selected line unless it
  // is already on a selected one.
  if (!lines.empty() && !view_->selectionModel()->isSelected(view_->currentIndex())) {
    view_->selectionModel()->setCurrentIndex(rows_->index(lines.front()),
                                             QItemSelectionModel::NoUpdate);
  }
  syncing_ = false;
}

std::optional<std::vector<kit::MenuEntry>> LedgerDayList::menuFor(const std::set<Uuid>& ids) const {
  if (ids.size() == 1) {
    // In a listing rowWithID finds a row once its full values are held, so one still being fetched
    // gives no menu.
    const TransactionRowItem* row = rows_->rowWithID(*ids.begin());
    if (row == nullptr || !rowMenu_) return std::nullopt;
    return rowMenu_(*row);
  }
  if (ids.size() >= 2 && severalMenu_) return severalMenu_(ids);
  return std::nullopt;
}

void LedgerDayList::openFor(const std::set<Uuid>& ids) {
  if (ids.size() != 1 || !open_) return;
  if (const TransactionRowItem* row = rows_->rowWithID(*ids.begin())) {
    const TransactionRowItem chosen = *row;  // the action may replace the rows
    open_(chosen);
  }
}

void LedgerDayList::showMenu(const QPoint& global, bool fromKeyboard) {
  const auto entries = menuFor(selectedIDs());
  if (!entries || entries->empty()) return;
  kit::BuiltMenu built = kit::buildMenu(*entries);
  presenter_->present(*built.menu, {global, nullptr, fromKeyboard});
}

bool LedgerDayList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the number pad carries KeypadModifier and counts as plain.
    const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (!plain) break;
        openFor(selectedIDs());
        return true;
      case Qt::Key_Delete:
      case Qt::Key_Backspace:
        if (!plain) break;
        if (delete_) {
          const std::vector<Uuid> ids = selectedIDsInOrder();
          if (!ids.empty()) delete_(ids);
        }
        // The key is taken even when no hook is set or nothing is selected, so it does not go on
        // to the view.
        return true;
      case Qt::Key_Menu:
      case Qt::Key_F10: {
        if (key->key() == Qt::Key_F10 && key->modifiers() != Qt::ShiftModifier) break;
        QRect at = view_->visualRect(view_->currentIndex());
        // Without a current line to point at, the menu opens at the top left corner of the
        // viewport.
        if (!at.isValid()) at = QRect(QPoint(0, 0), QSize(1, 1));
        showMenu(view_->viewport()->mapToGlobal(at.center()), true);
        return true;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool LedgerDayList::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    // The new setting goes in first, because forgetMadeTexts announces the lines and whoever reads
    // them again should get texts made with it.
    rows_->setHidesAmounts(kit::hidesAmounts(this));
    rows_->forgetMadeTexts();
    view_->viewport()->update();
  }
  return QWidget::event(event);
}

}  // namespace coffer
