/*
 * Lists the tags as painted rows and edits one of them in a sheet. The list joins two things that
 * arrive separately, the store's tags and the use counts that the store answers later, and
 * rebuilds its rows when either changes. Counting is asked for when the list is shown or when the
 * revision moves while it is visible, and is cancelled when it hides. A pressed row hands its id
 * to a callback that looks up the tag and presents the editor over the window. The editor runs one
 * write at a time and closes itself when that write succeeds.
 */
#include "app/lists/tag_list_view.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/accounts/color_index_picker.h"
#include "app/categories/category_tree_rows.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/kit/tiled_rows.h"
#include "app/lists/list_screen.h"
#include "app/model/coffer_store.h"
#include "app/navigation/place_pages.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer {

using account_screens::ActionRow;
using kit::ColorToken;
using kit::KitLabel;
using TagLook = CategoryPickRowLook;

// In the English pattern a count of 1 gives "On 1 transaction", while 0 and 5 both take the plural
// branch.
QString tagUsesText(std::int64_t uses) {
  return kit::interfaceText("{count, plural, one {On # transaction} other {On # transactions}}",
                            {{"count", uses}});
}

namespace tag_rows {

// Serves names, descriptions and sizes to Qt and to accessibility; the delegate paints straight
// from the rows and asks for none of these roles.
class Model final : public kit::KeyedRowsModel<TagRows::Row, &TagRows::Row::id> {
 public:
  using KeyedRowsModel::KeyedRowsModel;

 private:
  QVariant rowData(const TagRows::Row& row, int role) const override {
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row.name;
    if (role == Qt::AccessibleDescriptionRole) return tagUsesText(row.uses);
    if (role == Qt::SizeHintRole) return QSize(0, TagLook::kHeight);
    if (role == kit::kRowKeyRole) return QString::fromStdString(row.id.uuidString());
    return {};
  }
};

class Delegate final : public QStyledItemDelegate {
 public:
  explicit Delegate(TagRows* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The row number indexes the same vector the model holds, so the view must keep serving rows()
    // from that model.
    const TagRows::Row& row = view_->rows()[static_cast<std::size_t>(index.row())];
    TagLook::Content content{.title = row.name, .colorIndex = row.colorIndex};
    content.trailing = tagUsesText(row.uses);
    // The focus mark needs both the view's focus and the current row, so it disappears when focus
    // moves elsewhere although the current row stays.
    const bool focused = view_->hasFocus() && view_->currentIndex() == index;
    // The size hint has a width of 0, so the row is stretched over the viewport; only its top and
    // height come from the item.
    const QRect rect(0, option.rect.top(), view_->viewport()->width(), option.rect.height());
    TagLook::paint(*painter, rect, content, 0, focused, kit::appearanceFor(view_));
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {0, TagLook::kHeight};
  }

 private:
  TagRows* view_;
};

}  // namespace tag_rows

// The model and the delegate are children of the view, which deletes them. Uniform sizes hold
// because each row reports the same fixed height.
TagRows::TagRows(std::function<void(const Uuid&)> open, QWidget* parent)
    : QListView(parent), model_(new tag_rows::Model(this)), open_(std::move(open)) {
  setModel(model_);
  setItemDelegate(new tag_rows::Delegate(this));
  setUniformItemSizes(true);
  kit::setUpTiledRows(*this, {.scrollStep = TagLook::kHeight / 2});
}

void TagRows::setRows(std::vector<Row> rows) {
  model_->setRows(std::move(rows));
  // Gives the keyboard a row to act on once there is one. A current row that is still valid is
  // kept, and an empty list leaves none.
  if (!currentIndex().isValid() && model_->rowCount(QModelIndex()) > 0)
    setCurrentIndex(model_->index(0, 0));
  viewport()->update();
}

const std::vector<TagRows::Row>& TagRows::rows() const { return model_->rows(); }

// Handles the release without the base class, so the row opens through the callback and
// QListView's own clicked signal is not sent. A release below the last row or with another button
// is accepted but does nothing.
void TagRows::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  event->accept();
  if (!index.isValid() || event->button() != Qt::LeftButton) return;
  setCurrentIndex(index);
  if (open_) open_(rows()[static_cast<std::size_t>(index.row())].id);
}

void TagRows::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  // The keypad flag is masked out because Enter on the number pad carries it; with Shift or Ctrl
  // held, the key goes to QListView instead.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && current.isValid() &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
       event->key() == Qt::Key_Space)) {
    if (open_) open_(rows()[static_cast<std::size_t>(current.row())].id);
    return;
  }
  QListView::keyPressEvent(event);
}

// The revision given to the task only says when to count, so the callback ignores its value and
// passes on the ticket.
TagListView::TagListView(CofferStore& store, QWidget* parent)
    : QWidget(parent),
      store_(store),
      task_([this](const std::int64_t&, RunTicket ticket) { count(std::move(ticket)); }) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(kit::kFormContentMargin, 8, kit::kFormContentMargin, 8);
  column->setSpacing(0);
  empty_ = new KitLabel(
      kit::interfaceText("No tags yet. Type them on a transaction, separated by commas."),
      kit::TypeRamp::Step::body, ColorToken::inkSecondary);
  empty_->setTextFormat(Qt::PlainText);
  empty_->setWordWrap(true);
  empty_->setContentsMargins(20, 12, 20, 12);
  kit::glassRow(empty_);
  column->addWidget(empty_);
  // Looks the tag up in the store at the moment of the press, so the editor starts from the stored
  // tag; an id no longer there opens nothing.
  rows_ = new TagRows([this](const Uuid& id) {
    for (const Tag& tag : store_.tags()) {
      if (tag.id == id) {
        edit(tag);
        return;
      }
    }
  });
  rows_->setAccessibleName(kit::interfaceText("Tags"));
  column->addWidget(rows_, 1);
  column->addStretch(0);

  stack_ = new kit::SheetStack(content, this);
  stack_->setTitle(kit::interfaceText("Tags"));
  // Made here but placed or deleted at the first show, when it is known whether this view has a
  // toolbar of its own.
  done_ = kit::SheetDoneButton::make(kit::ScreenPresentation::sheet,
                                     [this] { kit::dismissSheet(this); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::tags) refresh();
          });
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    // A hidden list skips the revision; showEvent passes in the latest one when it comes back.
    if (change == SessionChange::revision && isVisible()) task_.update(store_.revision());
  });
  // Fills the rows before any count has arrived, so they start with 0 uses.
  refresh();
}

TagListView::~TagListView() {
  // The sheet is presented over the window, not inside this view, so it has to be closed when the
  // view goes. The pointer is null if the sheet has already gone.
  if (sheet_) sheet_->reject();
}

void TagListView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Runs once, as later shows must neither add the button again nor touch a deleted one. Without
  // an own stack, doneButton() returns null from here on.
  if (!placed_) {
    placed_ = true;
    if (stack_->hasOwnStack()) {
      stack_->addToolbarItem(done_, kit::ToolbarPlacement::confirmation);
      done_->show();
    } else {
      delete done_;
      done_ = nullptr;
    }
  }
  task_.update(store_.revision());
}

void TagListView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Nobody sees the counts now; the next show hands the revision in again.
  task_.cancel();
}

void TagListView::count(RunTicket ticket) {
  // Only the flag is reset. The previous counts stay in the rows until the new ones arrive, so
  // they don't drop to 0 in between.
  counted_ = false;
  deliverTo(this, store_.tagUseCounts(), std::move(ticket), [this](Uses uses) {
    // Replaced, never merged: a tag no transaction carries drops out.
    uses_ = std::move(uses);
    counted_ = true;
    refresh();
  });
}

// Gives 0 both for an unused tag and before the first answer; hasCounts() tells the two apart.
std::int64_t TagListView::usesOf(const Uuid& id) const {
  const auto found = uses_.find(id);
  return found == uses_.end() ? 0 : found->second;
}

// Joins the store's tags, in their stored order, with the counts by id. Either the note or the
// rows are visible, never both.
void TagListView::refresh() {
  const std::vector<Tag>& tags = store_.tags();
  std::vector<TagRows::Row> shown;
  shown.reserve(tags.size());
  for (const Tag& tag : tags)
    shown.push_back({tag.id, QString::fromStdString(tag.name), tag.colorIndex, usesOf(tag.id)});
  empty_->setVisible(tags.empty());
  rows_->setVisible(!tags.empty());
  rows_->setRows(std::move(shown));
}

kit::SheetHost* TagListView::edit(const Tag& tag) {
  // One editor at a time: an earlier one is rejected first, and what was typed there is not saved.
  // The new editor gets the count as it stands now and does not follow later ones.
  if (sheet_) sheet_->reject();
  sheet_ = presentTagEditor(this, store_, tag, usesOf(tag.id));
  return sheet_;
}

// The colour is read from tag_, not from the parameter, which has been moved from by then; this
// relies on tag_ being declared before colorIndex_.
TagEditorView::TagEditorView(CofferStore& store, Tag tag, std::int64_t uses, QWidget* parent)
    : QWidget(parent),
      store_(store),
      tag_(std::move(tag)),
      uses_(uses),
      colorIndex_(tag_.colorIndex) {
  form_ = new kit::Form;
  kit::FormSection* first = form_->addSection();
  auto* nameRow = new QWidget;
  auto* nameColumn = new QVBoxLayout(nameRow);
  nameColumn->setContentsMargins(20, 8, 20, 8);
  nameColumn->setSpacing(4);
  name_ = new QLineEdit(QString::fromStdString(tag_.name));
  name_->setPlaceholderText(kit::interfaceText("Name"));
  name_->setAccessibleName(kit::interfaceText("Name"));
  nameColumn->addWidget(name_);
  nameNote_ = new kit::MissingNote<NameField>(NameField::name);
  nameColumn->addWidget(nameNote_);
  joinNote_ = new KitLabel(QString(), kit::TypeRamp::Step::caption, ColorToken::inkSecondary);
  joinNote_->setTextFormat(Qt::PlainText);
  joinNote_->setWordWrap(true);
  nameColumn->addWidget(joinNote_);
  usesLine_ =
      new KitLabel(tagUsesText(uses_), kit::TypeRamp::Step::caption, ColorToken::inkSecondary);
  usesLine_->setTextFormat(Qt::PlainText);
  nameColumn->addWidget(usesLine_);
  first->addRow(nameRow);

  kit::FormSection* color = form_->addSection(kit::interfaceText("Color"));
  // The picker keeps no colour of its own here: it reads through the first function and writes
  // through setColorIndex(), which refreshes it.
  colors_ = new ColorIndexPicker(kit::Binding<std::int64_t>{
      [this] { return colorIndex_; }, [this](std::int64_t index) { setColorIndex(index); }});
  color->addRow(colors_);

  kit::FormSection* removal = form_->addSection();
  delete_ = new ActionRow(kit::interfaceText("Delete tag"), "trash", ColorToken::negative);
  removal->addRow(account_screens::rowFor(delete_));
  connect(delete_, &QAbstractButton::clicked, this, [this] { askToDelete(); });
  kit::formChrome(form_);

  stack_ = new kit::SheetStack(form_, this);
  // The title keeps the stored name while another is being typed.
  stack_->setTitle(QString::fromStdString(tag_.name));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence::Cancel);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  // Passing the unchanged value back makes the note check again whether the name is empty, without
  // moving the form; refresh() then looks for a tag to join.
  connect(name_, &QLineEdit::textChanged, this, [this] {
    setMissing(missing_);
    refresh();
  });
  // Return reaches save() even while the Save button is disabled, so save() checks the flags
  // itself.
  connect(name_, &QLineEdit::returnPressed, this, [this] { save(); });
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::tags) refresh();
          });
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  setFocusProxy(name_);

  goesToMissing_ = std::make_unique<kit::GoesToMissing<NameField>>(*form_, nullptr);
  goesToMissing_->setField(NameField::name, nameRow, name_);
  setMissing(std::nullopt);
  refresh();
}

// The join note, the missing note and save() all use this form of the name, so a name of spaces
// counts as empty in each.
std::string TagEditorView::trimmedName() const {
  return std::string(text::trimmed(name_->text().toStdString()));
}

std::optional<Tag> TagEditorView::joinedTag() const {
  return store_.tagJoinedBy(trimmedName(), tag_.id);
}

void TagEditorView::setColorIndex(std::int64_t index) {
  colorIndex_ = index;
  colors_->refresh();
}

// The note is updated on each call, but the form goes to the field only when the value differs.
// The comparison must come before the move, which overwrites the old value.
void TagEditorView::setMissing(std::optional<MissingField<NameField>> missing) {
  const bool changed = missing != missing_;
  missing_ = std::move(missing);
  const bool stillMissing = trimmedName().empty();
  nameNote_->follow(missing_, stillMissing ? std::optional(NameField::name) : std::nullopt);
  if (changed) goesToMissing_->update(missing_);
}

void TagEditorView::refresh() {
  const std::optional<Tag> other = joinedTag();
  joinNote_->setVisible(other.has_value());
  if (other) {
    joinNote_->setText(kit::interfaceText(
        "There is already a tag called {name}. Saving joins the two.", {{"name", other->name}}));
  }
  // done_ stays set after a successful write, so neither button comes back to life while the sheet
  // is closing.
  const bool busy = saving_ || deleting_ || done_;
  save_->setEnabled(!busy);
  delete_->setEnabled(!busy);
}

QFuture<void> TagEditorView::save() {
  if (saving_ || deleting_ || done_) return QtFuture::makeReadyFuture();
  const std::string name = trimmedName();
  if (name.empty()) {
    setMissing(MissingField<NameField>::after(missing_, NameField::name,
                                              localizedInAppLanguage("Give it a name.")));
    return QtFuture::makeReadyFuture();
  }
  // Set before the write starts, so a second Return or a deletion meanwhile returns at the guard
  // above.
  saving_ = true;
  refresh();
  const Tag saved{.id = tag_.id, .name = name, .colorIndex = colorIndex_};
  return deliverTo(this, store_.saveTag(saved), [this](bool done) {
    saving_ = false;
    // Must be set before refresh(). With a result of false all three flags are clear and the
    // buttons work again; with true they stay disabled.
    done_ = done;
    refresh();
    // A failure is shown by the store's alert; what was typed stays.
    if (done) kit::dismissSheet(this);
  });
}

// Returns null while a write runs or after one succeeded, and the open box when asked twice, so
// two confirmations never stack up.
kit::DestructiveConfirmation* TagEditorView::askToDelete() {
  if (!delete_->isEnabled()) return nullptr;
  if (confirmation_) return confirmation_;
  auto* box = new kit::DestructiveConfirmation(
      this, kit::interfaceText("Delete this tag?"),
      kit::interfaceText("The transactions keep everything else. This cannot be undone."),
      kit::interfaceText("Delete tag"));
  // Cancel gets the focus so that a stray key press does not confirm the deletion.
  box->cancelButton()->setFocus();
  connect(box, &QDialog::accepted, this, [this] { confirmDeletion(); });
  confirmation_ = box;
  box->open();
  return box;
}

QFuture<void> TagEditorView::confirmDeletion() {
  // Checked again because this can be called without the dialog, and the flags may have changed
  // since it opened.
  if (saving_ || deleting_ || done_) return QtFuture::makeReadyFuture();
  deleting_ = true;
  refresh();
  return deliverTo(this, store_.deleteTag(tag_.id), [this](bool done) {
    deleting_ = false;
    done_ = done;
    refresh();
    if (done) kit::dismissSheet(this);
  });
}

// A null presenter is allowed and leaves the host without a parent window. The name field gets the
// focus once the sheet is up, ready for typing.
kit::SheetHost* presentTagEditor(QWidget* presenter, CofferStore& store, Tag tag,
                                 std::int64_t uses) {
  auto* editor = new TagEditorView(store, std::move(tag), uses);
  auto* host = new kit::SheetHost(editor, presenter != nullptr ? presenter->window() : nullptr);
  host->sheetChrome();
  host->present();
  editor->nameField()->setFocus();
  return host;
}

void addTagListPlace(PlacePages& pages) {
  pages.add(Destination::tags, [](const PageObjects& objects) -> QWidget* {
    // Without a store there are no tags to list, so the place yields no widget.
    if (objects.store == nullptr) return nullptr;
    return new TagListView(*objects.store);
  });
}

}  // namespace coffer
