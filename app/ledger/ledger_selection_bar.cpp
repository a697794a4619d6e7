/*
 * Shows a bar while the navigator's selection is not empty and runs commands on that selection.
 * The navigator owns the selection: commands read it when they run, and refresh brings the count,
 * buttons, shortcuts and visibility into line whenever it changes. The shortcuts hang on the bar's
 * parent, so they are made again when the parent changes and deleted by hand. Width decides
 * whether the items show titles or icons, which is checked again after every change of size,
 * density or selection.
 */
#include "app/ledger/ledger_selection_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QShortcut>
#include <QTimer>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/ledger/bulk_category_control.h"
#include "app/ledger/ledger_bar_button.h"
#include "app/ledger/ledger_screens_internal.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"

namespace coffer {

LedgerSelectionBar::LedgerSelectionBar(LedgerActions actions, kit::Density density, QWidget* parent)
    : kit::FloatingChrome(kit::VerticalEdge::bottom, parent),
      actions_(std::move(actions)),
      density_(density),
      row_(new QHBoxLayout(this)),
      count_(new kit::KitLabel(QString(), kit::TypeRamp::Step::caption,
                               kit::ColorToken::inkSecondary)),
      edit_(new LedgerBarButton("pencil", kit::interfaceText("Edit"))),
      join_(new LedgerBarButton("arrow.triangle.merge", kit::interfaceText("Join"))),
      category_(new BulkCategoryControl(*actions_.store, BulkCategoryPlan{},
                                        [navigator = QPointer<Navigator>(actions_.navigator)] {
                                          // The navigator is held weakly, so a callback that comes
                                          // after its end does nothing.
                                          if (navigator) navigator->clearSelection();
                                        })),
      status_(new LedgerBarButton("checkmark.circle", kit::interfaceText("Status"))),
      delete_(new LedgerBarButton("trash", kit::interfaceText("Delete"))),
      done_(new LedgerBarButton("", kit::interfaceText("Done"))),
      presenter_(&kit::execMenuPresenter()) {
  setAccessibleName(kit::interfaceText("Selection"));
  count_->setTextFormat(Qt::PlainText);
  // The count is never cut: the items give up their titles first.
  count_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  count_->setDensity(density_);
  delete_->setDestructive(true);
  row_->setSpacing(kSpacing);
  row_->addWidget(count_);
  row_->addStretch(1);
  for (LedgerBarButton* item : items()) row_->addWidget(item);
  // Runs once the items are in the row, because it ends by measuring them.
  setDensity(density_);

  connect(edit_, &QAbstractButton::clicked, this, &LedgerSelectionBar::edit);
  connect(join_, &QAbstractButton::clicked, this, &LedgerSelectionBar::join);
  connect(status_, &QAbstractButton::clicked, this, &LedgerSelectionBar::openStatusMenu);
  connect(delete_, &QAbstractButton::clicked, this, &LedgerSelectionBar::remove);
  connect(done_, &QAbstractButton::clicked, this, &LedgerSelectionBar::done);
  connect(actions_.navigator, &Navigator::selectionChanged, this, &LedgerSelectionBar::refresh);
  attachShortcuts();
  refresh();
}

// A shortcut already deleted with its host has left its pointer null, and deleting null does
// nothing.
LedgerSelectionBar::~LedgerSelectionBar() {
  // They belong to the screen, which may outlive the bar.
  delete editShortcut_.data();
  delete deleteShortcut_.data();
  delete doneShortcut_.data();
}

// This order is the order on screen. Layout, measuring and fitting all go through this list, so a
// new button has to be added here.
std::vector<LedgerBarButton*> LedgerSelectionBar::items() const {
  return {edit_, join_, category_, status_, delete_, done_};
}

int LedgerSelectionBar::padding(kit::Density density) noexcept {
  return density == kit::Density::compact ? 14 : 20;
}

void LedgerSelectionBar::setDensity(kit::Density density) {
  density_ = density;
  const int side = padding(density);
  // The margins are part of titlesWidth, so they must be set before fitLabels: compact takes 28
  // pixels of width for both sides, otherwise 40.
  row_->setContentsMargins(side, side, side, side);
  count_->setDensity(density);
  updateGeometry();
  fitLabels();
}

std::string LedgerSelectionBar::countText(std::int64_t count) {
  return localizedInAppLanguage("{count, number, integer} selected", {{"count", count}});
}

void LedgerSelectionBar::refresh() {
  const std::set<Uuid>& selection = actions_.navigator->selection();
  count_->setText(QString::fromStdString(countText(static_cast<std::int64_t>(selection.size()))));
  edit_->setVisible(selection.size() == 1);
  category_->setPlan(actions_.bulkPlan(selection));
  const bool present = !selection.empty();
  // The three shortcuts are made and replaced together, so one test stands for all of them.
  if (editShortcut_) {
    editShortcut_->setEnabled(present && selection.size() == 1);
    deleteShortcut_->setEnabled(present);
    doneShortcut_->setEnabled(present);
  }
  // Compared before present_ is overwritten. Going from no rows to one emits the signal, from one
  // to three does not, and back to none does.
  const bool changed = present != present_;
  present_ = present;
  // Without a parent it would become a window of its own: its placer shows it.
  if (parentWidget() != nullptr) setVisible(present);
  // Follows the visibility changes above, because hidden items are left out of the width.
  fitLabels();
  if (changed) emit presenceChanged(present);
}

void LedgerSelectionBar::edit() {
  const std::set<Uuid>& selection = actions_.navigator->selection();
  if (selection.size() == 1) actions_.edit(*selection.begin());
}

void LedgerSelectionBar::join() { actions_.joinListed(actions_.navigator->selection()); }

void LedgerSelectionBar::mark(TransactionStatus status) {
  // The task uses these guarded pointers and not the bar, which may be gone by then. The navigator
  // is also the timer's context, so the task is dropped if it dies first.
  const QPointer<Navigator> navigator(actions_.navigator);
  const QPointer<CofferStore> store(actions_.store);
  // The selection is read when the task runs, not when the item was chosen.
  QTimer::singleShot(0, actions_.navigator, [navigator, store, status] {
    if (!navigator || !store) return;
    const std::set<Uuid>& selection = navigator->selection();
    // The selection is cleared in the callback handed to deliverTo, not here, so the rows stay
    // selected until that runs.
    deliverTo(navigator.data(),
              store->markStatus(status, std::vector<Uuid>(selection.begin(), selection.end())),
              [shown = navigator.data()] { shown->clearSelection(); });
  });
}

void LedgerSelectionBar::remove() {
  if (actions_.confirmDelete) {
    actions_.confirmDelete(
        DeleteRequest::make(actions_.listedIDs(actions_.navigator->selection()), true));
  }
}

void LedgerSelectionBar::done() { actions_.navigator->clearSelection(); }

std::vector<kit::MenuEntry> LedgerSelectionBar::statusEntries() {
  std::vector<kit::MenuEntry> entries;
  // The entries are values that can outlive the bar, so each command checks that it still exists.
  const QPointer<LedgerSelectionBar> self(this);
  for (TransactionStatus status : offeredStatuses()) {
    entries.push_back(
        kit::MenuCommand{QString::fromStdString(statusWord(status)), "", [self, status] {
                           if (self) self->mark(status);
                         }});
  }
  return entries;
}

void LedgerSelectionBar::openStatusMenu() {
  kit::BuiltMenu built = kit::buildMenu(statusEntries());
  presenter_->present(
      *built.menu,
      {kit::dropPoint(*status_, *built.menu, kit::PopUpMenuButton::kDropGap), nullptr, true});
}

void LedgerSelectionBar::setMenuPresenter(kit::MenuPresenter& presenter) {
  // Kept by address, so the presenter must outlive its use here. The category control gets the
  // same one, so both menus open through it.
  presenter_ = &presenter;
  category_->setMenuPresenter(presenter);
}

// The width with every shown item at its title width, whatever form the items have now. Compact
// margins of 28, a count of 80 and two shown items of 60 and 50 give 218 plus three spacings.
int LedgerSelectionBar::titlesWidth() const {
  const QMargins margins = row_->contentsMargins();
  int width = margins.left() + margins.right() + count_->sizeHint().width();
  for (LedgerBarButton* item : items()) {
    // isHidden tells whether the item itself was hidden; isVisible would also be false for every
    // item while the bar is not on screen.
    if (!item->isHidden()) width += kSpacing + item->titleWidth();
  }
  // The stretch between the count and the items takes no room of its own.
  return width + kSpacing;
}

QSize LedgerSelectionBar::sizeHint() const {
  const QMargins margins = row_->contentsMargins();
  int height = count_->sizeHint().height();
  // Hidden items count as well, so the height stays put when Edit comes and goes.
  for (LedgerBarButton* item : items()) height = std::max(height, item->sizeHint().height());
  return {titlesWidth(), height + margins.top() + margins.bottom()};
}

// Measured with icons, except for Done. If the titles were the minimum, a layout could not make
// the bar narrow enough for the icon form to be used.
QSize LedgerSelectionBar::minimumSizeHint() const {
  const QMargins margins = row_->contentsMargins();
  int width = margins.left() + margins.right() + count_->sizeHint().width() + kSpacing;
  for (LedgerBarButton* item : items()) {
    if (!item->isHidden())
      width += kSpacing + (item == done_ ? item->titleWidth() : item->iconWidth());
  }
  return {width, sizeHint().height()};
}

void LedgerSelectionBar::fitLabels() {
  // With titles needing 520 pixels, a bar of 520 shows them and one of 519 switches to icons.
  iconsOnly_ = width() < titlesWidth();
  // Done has no symbol: it keeps its title.
  for (LedgerBarButton* item : items()) item->setIconOnly(iconsOnly_ && item != done_);
}

void LedgerSelectionBar::resizeEvent(QResizeEvent* event) {
  kit::FloatingChrome::resizeEvent(event);
  fitLabels();
}

bool LedgerSelectionBar::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange) {
    // The parent has already changed when this event arrives, so the shortcuts move to the new
    // host.
    attachShortcuts();
    // After the layout that took the bar has shown it.
    QTimer::singleShot(0, this, [this] {
      // Parent and presence are read when the task runs: the bar may have been taken out again, or
      // the selection changed, since the event.
      if (parentWidget() != nullptr) setVisible(present_);
    });
  }
  return kit::FloatingChrome::event(event);
}

void LedgerSelectionBar::attachShortcuts() {
  QWidget* host = parentWidget() != nullptr ? parentWidget() : this;
  // The second test matters when the old host took its shortcuts with it: they must be made again
  // even if the host pointer compares equal.
  if (host == shortcutHost_ && editShortcut_) return;
  delete editShortcut_.data();
  delete deleteShortcut_.data();
  delete doneShortcut_.data();
  shortcutHost_ = host;
  const auto make = [this, host](QKeySequence keys, void (LedgerSelectionBar::*action)()) {
    auto* shortcut = new QShortcut(keys, host);
    // Active while the focus is in the host or any of its children, which is why hosting them on
    // the parent lets the keys work outside the bar itself.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
    return shortcut;
  };
  editShortcut_ = make(QKeySequence(Qt::CTRL | Qt::Key_Return), &LedgerSelectionBar::edit);
  // Qt treats Return and the keypad's Enter as different keys, so both are listed.
  editShortcut_->setKeys(
      {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  deleteShortcut_ = make(QKeySequence(Qt::CTRL | Qt::Key_Delete), &LedgerSelectionBar::remove);
  deleteShortcut_->setKeys(
      {QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Backspace)});
  doneShortcut_ = make(QKeySequence(Qt::Key_Escape), &LedgerSelectionBar::done);
  // New shortcuts start enabled, and refresh may not run again until the selection changes, so
  // their state is set here.
  const bool present = !actions_.navigator->selection().empty();
  editShortcut_->setEnabled(present && actions_.navigator->selection().size() == 1);
  deleteShortcut_->setEnabled(present);
  doneShortcut_->setEnabled(present);
}

}  // namespace coffer
