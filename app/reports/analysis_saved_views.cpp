/*
 * Shows the model's saved questions in two places: a menu that reopens one, and a sheet that
 * renames and deletes them. Choosing a view in the menu hands its choices to the model, while the
 * save and manage items only emit signals. In the sheet a click or key on a row becomes a
 * callback, which records the pending step in the editing state and opens a dialog. Accepting the
 * dialog writes through the model and rejecting it clears the step. Rows are never edited in
 * place: they are refilled when the model reports that its views changed.
 */
#include "app/reports/analysis_saved_views.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/text_field_alert.h"
#include "app/kit/theme.h"
#include "app/kit/tiled_rows.h"
#include "app/kit/type_ramp.h"
#include "app/reports/analysis_vocabulary.h"

namespace coffer {

void openSavedView(AnalysisModel& model, const SavedView& view) {
  // The braces fill the argument by position, so the order here must follow the order of its
  // fields.
  model.apply({view.universe, view.dimension, view.statistic, view.filter});
}

std::string savedViewDetail(const SavedView& view) {
  return label(view.universe) + " · " + label(view.statistic);
}

std::vector<kit::MenuEntry> savedViewsMenuEntries(AnalysisModel& model,
                                                  std::function<void()> askName,
                                                  std::function<void()> manage) {
  std::vector<kit::MenuEntry> entries;
  // Each command keeps its own copy of the view, so it does not depend on the model's list staying
  // as it is. The model is held by reference and must outlive the entries. Two views give five
  // entries (two names, divider, save, manage); no views give just the save item.
  for (const SavedView& view : model.views()) {
    // The name as the user typed it, never looked up.
    entries.push_back(kit::MenuCommand{QString::fromStdString(view.name), "",
                                       [&model, view] { openSavedView(model, view); }});
  }
  if (!model.views().empty()) entries.push_back(kit::MenuSeparator{});
  entries.push_back(
      kit::MenuCommand{kit::interfaceText("Save this view…"), "", std::move(askName)});
  if (!model.views().empty()) {
    entries.push_back(
        kit::MenuCommand{kit::interfaceText("Manage saved views…"), "", std::move(manage)});
  }
  return entries;
}

// Copies the view, so the rename can finish even if the row it came from is replaced meanwhile.
void SavedViewsEditing::startRenaming(const SavedView& view) {
  newName_ = view.name;
  renaming_ = view;
}

QFuture<void> SavedViewsEditing::confirmRename(AnalysisModel& model) {
  if (!renaming_) return QtFuture::makeReadyFuture();
  // Taking the view out empties renaming_ before the write starts, so a second confirm gets a
  // finished future and writes nothing. Everything but the name is kept, the id included.
  SavedView renamed = *std::exchange(renaming_, std::nullopt);
  renamed.name = newName_;
  return model.storeView(std::move(renamed));
}

QFuture<void> SavedViewsEditing::confirmDelete(AnalysisModel& model) {
  if (!removing_) return QtFuture::makeReadyFuture();
  // As with renaming, the pending view is cleared as it is handed over, so one confirmation
  // deletes once.
  return model.deleteView(*std::exchange(removing_, std::nullopt));
}

namespace {

// The button's face: the bookmark, then "Saved views".
QWidget* savedViewsFace() {
  auto* face = new QWidget;
  auto* row = new QHBoxLayout(face);
  row->setContentsMargins(10, 4, 10, 4);
  row->setSpacing(6);
  row->addWidget(new kit::SymbolMark("bookmark", 14, kit::ColorToken::goldText));
  row->addWidget(new kit::KitLabel(kit::interfaceText("Saved views"), kit::TypeRamp::Step::callout,
                                   kit::ColorToken::goldText));
  return face;
}

}  // namespace

SavedViewsMenu::SavedViewsMenu(AnalysisModel& model, QWidget* parent, kit::MenuPresenter& presenter)
    : kit::PopUpMenuButton({}, savedViewsFace(), parent, presenter) {
  setObjectName(QStringLiteral("SavedViewsMenu"));
  setAccessibleName(kit::interfaceText("Saved views"));
  // Given as a function, so each call lists the views the model holds at that moment. It refers to
  // the model, which must outlive the button.
  setEntries([this, &model] {
    return savedViewsMenuEntries(
        model, [this] { emit namingRequested(); }, [this] { emit managingRequested(); });
  });
}

namespace saved_view_rows {

using RowStep = kit::TypeRamp::Step;

constexpr int kSide = 20;
constexpr int kTop = 10;
constexpr int kLineGap = 2;

int lineHeight(RowStep step) { return QFontMetrics(kit::TypeRamp::font(step)).height(); }
// Both margins, the two text lines and the gap between them, but never under 44. Lines of 17 and
// 13 give 20 + 17 + 2 + 13 = 52; lines of 12 and 9 give 43, raised to 44. The model and the
// delegate both use this, so the two size hints agree on the height.
int rowHeight() {
  return std::max(44,
                  2 * kTop + lineHeight(RowStep::body) + kLineGap + lineHeight(RowStep::caption));
}

class Model final : public kit::KeyedListModel {
 public:
  using KeyedListModel::KeyedListModel;

  void setViews(std::vector<SavedView> views) {
    // Rows are matched by id, not by name, so a renamed view keeps its key and two views may share
    // a name.
    replaceRows(views_, std::move(views), [](const SavedView& view) { return view.id; });
  }
  const std::vector<SavedView>& views() const noexcept { return views_; }

  int rowCount(const QModelIndex& parent) const override {
    // The list is flat: a row has no children.
    return parent.isValid() ? 0 : static_cast<int>(views_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Turns away indexes of another model or past the last row, so the lookup below stays within
    // the vector.
    if (!index.isValid() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
      return {};
    const SavedView& view = views_[static_cast<std::size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole:
        return QString::fromStdString(view.name);
      // Serves two readers: assistive technologies, and the delegate, which paints it as the
      // second line.
      case Qt::AccessibleDescriptionRole:
        return QString::fromStdString(savedViewDetail(view));
      case Qt::SizeHintRole:
        return QSize(0, rowHeight());
      case kit::kRowKeyRole:
        return QString::fromStdString(view.id.uuidString());
      default:
        return {};
    }
  }

 private:
  std::vector<SavedView> views_;
};

class Delegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), rowHeight()};
  }

  // Takes both texts from the model's roles, so what is drawn is also what is read aloud. The
  // painter is shared with other rows, hence the save and restore around the changes.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const kit::KitAppearance look = kit::appearanceFor(option.widget);
    const auto color = [&look](kit::ColorToken token) { return kit::tokenColor(token, look); };
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The current row is marked only while the list has focus, to show where the keys will act.
    if (view != nullptr && view->hasFocus() && view->currentIndex() == index) {
      QPainterPath wash;
      wash.addRoundedRect(kit::glassRowTileRect(option.rect).adjusted(1, 1, -1, -1), 14, 14);
      painter->fillPath(wash, color(kit::ColorToken::accentWash));
    }
    const QRectF content = QRectF(option.rect).adjusted(kSide, kTop, -kSide, -kTop);
    double top = content.top();
    // Draws one line at top, cut with an ellipsis if too wide, then moves top below it, so the
    // calls must run from top to bottom. In a 52-high row starting at 0, with lines of 17 and 13,
    // the name fills 10 to 27 and the detail 29 to 42, which leaves the bottom margin of 10.
    const auto line = [&](const QString& text, RowStep step, kit::ColorToken token) {
      const QFont font = kit::TypeRamp::font(step);
      const QFontMetricsF metrics(font);
      painter->setFont(font);
      painter->setPen(color(token));
      const QRectF box(content.left(), top, content.width(), metrics.height());
      painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        metrics.elidedText(text, Qt::ElideRight, box.width()));
      top = box.bottom() + kLineGap;
    };
    line(index.data(Qt::DisplayRole).toString(), RowStep::body, kit::ColorToken::ink);
    line(index.data(Qt::AccessibleDescriptionRole).toString(), RowStep::caption,
         kit::ColorToken::inkSecondary);
    painter->restore();
  }
};

}  // namespace saved_view_rows

SavedViewRows::SavedViewRows(QWidget* parent)
    : QListView(parent), model_(new saved_view_rows::Model(this)) {
  setModel(model_);
  setItemDelegate(new saved_view_rows::Delegate(this));
  // Holds because rowHeight does not depend on the row; a row of another height would break it.
  setUniformItemSizes(true);
  kit::setUpTiledRows(*this, {});
  setFocusPolicy(Qt::StrongFocus);
}

void SavedViewRows::setViews(std::vector<SavedView> views) {
  model_->setViews(std::move(views));
  // Runs after the model is filled, so the first row exists. It gives the keys a row to act on at
  // once, and leaves a current row that is still valid alone.
  if (!currentIndex().isValid() && model_->rowCount(QModelIndex()) > 0)
    setCurrentIndex(model_->index(0, 0));
  viewport()->update();
}

const std::vector<SavedView>& SavedViewRows::views() const { return model_->views(); }

QString SavedViewRows::detailOf(int row) const {
  return model_->index(row, 0).data(Qt::AccessibleDescriptionRole).toString();
}

// The pointer leads into the model's vector and lasts only until the next setViews. Callers copy
// the view before running a callback, since that callback may lead to a refill.
const SavedView* SavedViewRows::viewAt(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  return &model_->views()[static_cast<std::size_t>(index.row())];
}

// Replaces the list's own release handling. The row under the release point counts; empty space
// gives an invalid index and so does nothing.
void SavedViewRows::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  if (const SavedView* view = viewAt(index); view != nullptr && onActivate) {
    setCurrentIndex(index);
    const SavedView copy = *view;
    onActivate(copy);
  }
}

void SavedViewRows::keyPressEvent(QKeyEvent* event) {
  const SavedView* view = viewAt(currentIndex());
  // Enter on the number pad carries the keypad modifier, which is masked out so that it counts as
  // plain. With Shift, Ctrl or Alt held, the key goes to QListView instead.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (view != nullptr && plain) {
    const SavedView copy = *view;
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        if (onActivate) onActivate(copy);
        return;
      case Qt::Key_Delete:
      case Qt::Key_Backspace:
        if (onDelete) onDelete(copy);
        return;
      default:
        break;
    }
  }
  QListView::keyPressEvent(event);
}

void SavedViewRows::contextMenuEvent(QContextMenuEvent* event) {
  // A right click means the row under the pointer, while a menu opened from the keyboard has no
  // such row and takes the current one.
  const QModelIndex index =
      event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
  const SavedView* view = viewAt(index);
  if (view == nullptr || !onMenu) return;
  setCurrentIndex(index);
  const SavedView copy = *view;
  onMenu(copy, event->globalPos());
}

SavedViewsList::SavedViewsList(AnalysisModel& model, QWidget* parent, kit::MenuPresenter& presenter)
    : QWidget(parent), model_(model), presenter_(presenter) {
  setObjectName(QStringLiteral("SavedViewsList"));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(kit::kFormContentMargin, 8, kit::kFormContentMargin, 8);
  column->setSpacing(0);
  empty_ = new kit::KitLabel(kit::interfaceText("No saved views."), kit::TypeRamp::Step::body,
                             kit::ColorToken::inkSecondary);
  empty_->setWordWrap(true);
  empty_->setContentsMargins(20, 12, 20, 12);
  kit::glassRow(empty_);
  column->addWidget(empty_);
  rows_ = new SavedViewRows;
  rows_->setAccessibleName(kit::interfaceText("Saved views"));
  rows_->onActivate = [this](const SavedView& view) { startRenaming(view); };
  rows_->onDelete = [this](const SavedView& view) { askToDelete(view); };
  rows_->onMenu = [this](const SavedView& view, const QPoint& at) {
    kit::BuiltMenu built = kit::buildMenu(menuEntries(view));
    presenter_.present(*built.menu, {at, nullptr});
  };
  column->addWidget(rows_, 1);

  stack_ = new kit::SheetStack(content, this);
  stack_->setTitle(kit::interfaceText("Saved views"));
  // Made here, but placed in the toolbar or deleted only at the first show.
  done_ = kit::SheetDoneButton::make(kit::ScreenPresentation::sheet,
                                     [this] { kit::dismissSheet(this); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // Other kinds of change leave the rows alone. Using this as the context ends the connection with
  // the list.
  connect(&model_, &AnalysisModel::changed, this, [this](AnalysisChange change) {
    if (change == AnalysisChange::views) refresh();
  });
  // A default QFuture counts as cancelled, so a finished one stands in until the first write.
  lastWrite_ = QtFuture::makeReadyFuture();
  refresh();
}

// The members still exist while this body runs, so the rejected handlers can clear editing_. The
// pointers are null if a dialog is already gone.
SavedViewsList::~SavedViewsList() {
  // Closing the sheet drops what it was doing.
  if (renameAlert_) renameAlert_->reject();
  if (deleteConfirmation_) deleteConfirmation_->reject();
}

void SavedViewsList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A list can be shown many times, but the button must be placed or deleted just once. After
  // deletion done_ is null, which doneButton passes on.
  if (placed_) return;
  placed_ = true;
  if (stack_->hasOwnStack()) {
    stack_->addToolbarItem(done_, kit::ToolbarPlacement::confirmation);
    done_->show();
  } else {
    delete done_;
    done_ = nullptr;
  }
}

// Exactly one of the note and the rows is visible.
void SavedViewsList::refresh() {
  const bool none = model_.views().empty();
  empty_->setVisible(none);
  rows_->setVisible(!none);
  rows_->setViews(model_.views());
}

std::vector<kit::MenuEntry> SavedViewsList::menuEntries(const SavedView& view) {
  return {
      kit::MenuCommand{kit::interfaceText("Rename"), "pencil",
                       [this, view] { startRenaming(view); }},
      kit::MenuCommand{kit::interfaceText("Delete"), "trash", [this, view] { askToDelete(view); }}};
}

kit::TextFieldAlert* SavedViewsList::startRenaming(const SavedView& view) {
  // Must come before the new rename is recorded: rejecting the old alert runs cancelRename, which
  // would otherwise clear the view just set. Going from view A to view B, A is dropped first and
  // then B is stored.
  if (renameAlert_) renameAlert_->reject();
  editing_.startRenaming(view);
  auto* alert = new kit::TextFieldAlert(this, kit::interfaceText("Rename view"),
                                        kit::interfaceText("Name"), kit::interfaceText("Save"),
                                        QString::fromStdString(editing_.newName()));
  renameAlert_ = alert;
  // Each edit is kept in editing_, where confirmRename reads it. If nothing is typed, the name it
  // started from is stored again.
  connect(alert, &kit::TextFieldAlert::textEdited, this,
          [this](const QString& text) { editing_.setNewName(text.toStdString()); });
  connect(alert, &QDialog::accepted, this, [this] { lastWrite_ = editing_.confirmRename(model_); });
  // "Cancel", Escape or any other way of closing it.
  connect(alert, &QDialog::rejected, this, [this] { editing_.cancelRename(); });
  // Returns without waiting for an answer, so the outcome arrives through the connections above,
  // which must already be in place.
  alert->open();
  return alert;
}

kit::DestructiveConfirmation* SavedViewsList::askToDelete(const SavedView& view) {
  // The same order as in startRenaming: the old confirmation's cancelDelete must run before the
  // new view is recorded.
  if (deleteConfirmation_) deleteConfirmation_->reject();
  editing_.askToDelete(view);
  auto* confirmation = new kit::DestructiveConfirmation(
      this, kit::interfaceText("Delete this saved view?"),
      kit::interfaceText("The question goes; nothing in your transactions changes."),
      kit::interfaceText("Delete"));
  deleteConfirmation_ = confirmation;
  // Replaces the future of any earlier write, so lastWrite follows just the latest one.
  connect(confirmation, &QDialog::accepted, this,
          [this] { lastWrite_ = editing_.confirmDelete(model_); });
  connect(confirmation, &QDialog::rejected, this, [this] { editing_.cancelDelete(); });
  confirmation->open();
  return confirmation;
}

}  // namespace coffer
