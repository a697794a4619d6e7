/*
 * Paints the rows of the category pickers and runs the foldable tree view built from them. A tree,
 * the set of open branches and a few callbacks are flattened by `categoryTreeLines` into a list of
 * lines, which `showLines` decorates with figures, hands to the model and mirrors in the
 * selection. Each change of state here ends in `showLines`, so the lines are worked out afresh
 * rather than patched. Mouse and keys go back out through `pick_`, or through the `open_` binding
 * for folding. Both the single row widget and the tree's delegate draw through one `paint`, which
 * keeps them looking alike.
 */
#include "app/categories/category_tree_rows.h"

#include <QHBoxLayout>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStringList>
#include <QStyledItemDelegate>

#include "app/kit/category_icon_circle.h"
#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/tiled_rows.h"
#include "app/kit/type_ramp.h"

namespace coffer {

using kit::ColorToken;
using Look = CategoryPickRowLook;

namespace {

// Used both for drawing the chevron and for its hit area, so a change here moves both.
constexpr double kChevronSide = 10;
// The chevron's column before a main category, and the step in of a
// subcategory.
constexpr int kChevronColumn = 18;
// Added to the chevron's column, not used in its place: a subcategory steps in by 18 + 30 = 48.
constexpr int kChildIndent = 30;

// Made on the first call and then kept for the life of the process, so painting many rows does not
// build a font each time. A type scale that changed later would not reach it.
const QFont& titleFont() {
  static const QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::body);
  return font;
}

const QFont& strongTitleFont() {
  static const QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::bodyStrong);
  return font;
}

const QFont& captionFont() {
  static const QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::caption);
  return font;
}

// True with no modifier, or with the keypad's alone, which Qt sets for the keypad's Enter. The
// modifiers are compared whole, so Shift+Return or Ctrl+Return does not pass.
bool focusKey(const QKeyEvent* event) {
  return event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
}

}  // namespace

// Works inwards from both ends of the tile: `x` moves right past each leading mark, `textRight`
// moves left past each trailing text, and the title gets what remains between them. The title
// therefore has to be drawn last. The painter's state is saved and restored, so the caller's pen,
// font and hints are untouched.
void CategoryPickRowLook::paint(QPainter& painter, const QRect& rowRect, const Content& content,
                                int indent, bool focused, const kit::KitAppearance& appearance) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  kit::paintGlassRowTile(painter, rowRect, appearance);
  const QRectF tile = kit::glassRowTileRect(rowRect);
  // Laid after the tile and before the content, so it tints the glass without covering the text.
  if (focused) {
    QPainterPath wash;
    wash.addRoundedRect(tile, kit::kGlassRowRadius, kit::kGlassRowRadius);
    painter.fillPath(wash, kit::tokenColor(ColorToken::accentWash, appearance));
  }
  // With padding 12 and an indent of 18 the content starts 30 from the tile's edge; a tick then
  // moves it on by 22 + 12, to 64.
  double x = tile.left() + kPadding + indent;
  const double right = tile.right() - kPadding;
  const double middle = tile.center().y();
  // Tests whether a tick is wanted at all; `*content.tick` then says whether it is filled. An
  // optional holding false still draws the ring.
  if (content.tick) {
    const QRectF tick(x, middle - kTickSide / 2.0, kTickSide, kTickSide);
    kit::SymbolCatalog::paint(
        painter, *content.tick ? "checkmark.circle.fill" : "circle", tick,
        kit::tokenColor(*content.tick ? ColorToken::accent : ColorToken::inkTertiary, appearance));
    x += kTickSide + kSpacing;
  }
  // Tested first because a command has a symbol but no colour. Of the other rows, symbol and
  // colour give a circle, a colour alone gives a dot, and a symbol without a colour draws nothing
  // and leaves `x` where it is.
  if (content.isCommand) {
    const double side = 16;
    kit::SymbolCatalog::paint(painter, content.symbol, QRectF(x, middle - side / 2, side, side),
                              kit::tokenColor(ColorToken::accent, appearance));
    x += side + kSpacing;
  } else if (!content.symbol.empty() && content.colorIndex) {
    const double side = kit::CategoryIconCircle::metrics(kit::kDefaultDensity).side;
    kit::CategoryIconCircle::paint(painter, QRectF(x, middle - side / 2, side, side),
                                   content.symbol,
                                   kit::paletteColor(*content.colorIndex, appearance), false,
                                   kit::kDefaultDensity, appearance);
    x += side + kSpacing;
  } else if (content.colorIndex) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::paletteColor(*content.colorIndex, appearance));
    painter.drawEllipse(QRectF(x, middle - kDotSide / 2.0, kDotSide, kDotSide));
    x += kDotSide + kSpacing;
  }
  double textRight = right;
  if (!content.figure.isEmpty()) {
    const QFont& font = titleFont();
    const double width = QFontMetrics(font).horizontalAdvance(content.figure);
    painter.setFont(font);
    painter.setPen(kit::tokenColor(ColorToken::ink, appearance));
    painter.drawText(QRectF(textRight - width, tile.top(), width, tile.height()),
                     Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, content.figure);
    textRight -= width + kSpacing;
  }
  if (content.isChosen) {
    const QRectF check(right - kCheckSide, middle - kCheckSide / 2.0, kCheckSide, kCheckSide);
    kit::SymbolCatalog::paint(painter, "checkmark", check,
                              kit::tokenColor(ColorToken::accent, appearance));
    textRight = check.left() - kSpacing;
  }
  // Placed against `textRight`, so it ends to the left of whatever was drawn at the trailing edge
  // before it.
  if (!content.trailing.isEmpty()) {
    const QFont& font = captionFont();
    const QFontMetrics metrics(font);
    const double width = metrics.horizontalAdvance(content.trailing);
    painter.setFont(font);
    painter.setPen(kit::tokenColor(ColorToken::inkTertiary, appearance));
    painter.drawText(QRectF(textRight - width, tile.top(), width, tile.height()),
                     Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, content.trailing);
    textRight -= width + kSpacing;
  }
  const QFont& font = content.strongTitle ? strongTitleFont() : titleFont();
  // Long trailing text can push `textRight` past `x`; the clamp then gives the title an empty box
  // rather than a negative width.
  const double width = std::max(0.0, textRight - x);
  painter.setFont(font);
  painter.setPen(
      kit::tokenColor(content.isCommand ? ColorToken::accent : ColorToken::ink, appearance));
  // The cast drops the fraction, so the elided text is measured against a width no greater than
  // its box.
  const QString shown =
      QFontMetrics(font).elidedText(content.title, Qt::ElideRight, static_cast<int>(width));
  if (content.note.isEmpty()) {
    const QRectF textBox(x, tile.top(), width, tile.height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
  } else {
    const QFontMetrics titleMetrics(font);
    const QFontMetrics noteMetrics(captionFont());
    constexpr double gap = 2;
    // Title and note are centred as one block. With heights of 20 and 15 the block is 37 tall, so
    // it starts 18.5 above the middle and the note starts 22 below that.
    const double height = titleMetrics.height() + gap + noteMetrics.height();
    const double top = middle - height / 2;
    painter.drawText(QRectF(x, top, width, titleMetrics.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    painter.setFont(captionFont());
    painter.setPen(kit::tokenColor(ColorToken::inkSecondary, appearance));
    painter.drawText(QRectF(x, top + titleMetrics.height() + gap, width, noteMetrics.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     noteMetrics.elidedText(content.note, Qt::ElideRight, static_cast<int>(width)));
  }
  painter.restore();
}

// An empty `action` leaves the click unconnected. The check mark is painted from
// `content_.isChosen`, not from the button's checked state; the call to `setChosen` brings the two
// into line.
CategoryPickRow::CategoryPickRow(QString title, std::optional<std::string> symbol,
                                 std::optional<std::int64_t> colorIndex, bool isChosen,
                                 std::function<void()> action, QWidget* parent)
    : kit::PressableArea(parent) {
  content_.title = std::move(title);
  content_.symbol = symbol.value_or(std::string());
  content_.colorIndex = colorIndex;
  content_.isChosen = isChosen;
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setCheckable(false);
  setAccessibleName(content_.title);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setChosen(isChosen);
  if (action) connect(this, &QAbstractButton::clicked, this, [action] { action(); });
}

// The colour is left out on purpose: `paint` draws a command's symbol in the accent. The flag is
// set after construction, before the new row can have been painted.
CategoryPickRow* CategoryPickRow::command(const QString& title, std::string symbol,
                                          std::function<void()> action, QWidget* parent) {
  auto* row =
      new CategoryPickRow(title, std::move(symbol), std::nullopt, false, std::move(action), parent);
  row->content_.isCommand = true;
  return row;
}

// The accessible name is a copy of the title and the size hint measures it, so both have to follow
// a new title along with the repaint.
void CategoryPickRow::setTitle(QString title) {
  content_.title = std::move(title);
  setAccessibleName(content_.title);
  updateGeometry();
  update();
}

void CategoryPickRow::setChosen(bool chosen) {
  content_.isChosen = chosen;
  // Announced as a selected choice while chosen; nothing extra otherwise.
  setCheckable(chosen);
  // Has to come after `setCheckable`: a button that is not checkable ignores `setChecked(true)`.
  setChecked(chosen);
  update();
}

// Room for the check mark is counted whether or not the row is chosen, so choosing it does not
// change the width it asks for. A title 100 wide gives 188 plus twice the tile's side inset.
QSize CategoryPickRow::sizeHint() const {
  const int text = QFontMetrics(titleFont()).horizontalAdvance(content_.title);
  return {2 * (kit::kGlassRowSideInset + Look::kPadding) + 26 + Look::kSpacing + text +
              Look::kSpacing + Look::kCheckSide,
          Look::kHeight};
}

// Narrower than most titles need: a layout may squeeze the row, and `paint` then elides the title.
QSize CategoryPickRow::minimumSizeHint() const { return {120, Look::kHeight}; }

void CategoryPickRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Look::paint(painter, rect(), content_, 0, hasFocus(), kit::appearanceFor(this));
}

// Return and Enter go through `click()`, so they run the same action as the mouse. A disabled row
// swallows them; other keys are left to the base class.
void CategoryPickRow::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusKey(event)) {
    if (isEnabled()) click();
    return;
  }
  kit::PressableArea::keyPressEvent(event);
}

// A main category with two subcategories gives one line while folded and three while unfolded; its
// `childCount` is 2 either way. The order is the tree's own. An empty `isChosen` means nothing is
// chosen.
std::vector<CategoryTreeLine> categoryTreeLines(
    const CategoryTree& tree, bool isSearching, const std::set<Uuid>& open,
    const std::function<bool(const Uuid&)>& isChosen,
    const std::function<QString(const Category&)>& note) {
  std::vector<CategoryTreeLine> lines;
  auto lineOf = [&isChosen, &note](const Category& category, int depth) {
    CategoryTreeLine line{category.id,
                          QString::fromStdString(category.name),
                          category.symbolName,
                          category.colorIndex,
                          depth,
                          isChosen && isChosen(category.id)};
    if (note) line.note = note(category);
    return line;
  };
  for (const CategoryTree::Branch& branch : tree.branches) {
    CategoryTreeLine main = lineOf(branch.category, 0);
    main.hasChildren = !branch.children.empty();
    main.childCount = static_cast<int>(branch.children.size());
    // A branch without children never counts as unfolded, even when `open` holds its id or a
    // search is on. Code that steps from an unfolded branch to the next row relies on this.
    main.isUnfolded = main.hasChildren && (isSearching || open.contains(branch.id()));
    lines.push_back(std::move(main));
    // Read from the stored line, since `main` has just been moved from.
    if (!lines.back().isUnfolded) continue;
    for (const Category& child : branch.children) lines.push_back(lineOf(child, 1));
  }
  return lines;
}

namespace category_rows {

// The rows shown, keyed by category id.
class LineModel final : public kit::KeyedListModel {
 public:
  using KeyedListModel::KeyedListModel;

  // The one source of the row height: the view's `rowHeight` returns it, and the delegate and the
  // view's size hint ask there.
  int height = Look::kHeight;
  // Announced before a branch's count; empty: no count.
  QString countLabel;

  const std::vector<CategoryTreeLine>& lines() const noexcept { return lines_; }
  // Replaces the rows by key, so each line needs an id of its own. Pointers got from `line` must
  // not be kept across this call.
  void setLines(std::vector<CategoryTreeLine> lines) {
    replaceRows(lines_, std::move(lines), [](const CategoryTreeLine& line) { return line.id; });
  }
  // Null for an invalid index, one of another model, or a row past the end, so callers can test
  // the pointer alone.
  const CategoryTreeLine* line(const QModelIndex& index) const {
    if (!index.isValid() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
      return nullptr;
    return &lines_[static_cast<std::size_t>(index.row())];
  }

  // The list is flat: a row has no rows under it, and depth is just a value in the line.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const CategoryTreeLine* at = line(index);
    if (at == nullptr) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole:
        return at->title;
      // Joins what a sighted user reads beside the title. A note "Home", a figure "120", the label
      // "Subcategories: " and three children give "Home, 120, Subcategories: 3". The number
      // follows the label directly, so the label brings its own space.
      case Qt::AccessibleDescriptionRole: {
        QStringList parts;
        if (!at->note.isEmpty()) parts << at->note;
        if (!at->figure.isEmpty()) parts << at->figure;
        if (!countLabel.isEmpty() && at->childCount > 0)
          parts << countLabel + QString::number(at->childCount);
        if (parts.isEmpty()) return {};
        return parts.join(QStringLiteral(", "));
      }
      case Qt::SizeHintRole:
        return QSize(0, height);
      case CategoryTreeRows::kIdentifierRole:
        return QString::fromLatin1(CategoryTreeRows::kAccessibleIdentifier);
      case kit::kRowKeyRole:
        return QString::fromStdString(at->id.uuidString());
      default:
        return {};
    }
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return line(index) != nullptr ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

 private:
  std::vector<CategoryTreeLine> lines_;
};

// Paints a row across the whole view: its tile, the content stepped in by
// depth, the chevron of a branch, dimmed while pressed.
class LineDelegate final : public QStyledItemDelegate {
 public:
  // The view is also the delegate's parent and so deletes it, which is why a plain pointer back is
  // enough.
  explicit LineDelegate(CategoryTreeRows* view) : QStyledItemDelegate(view), view_(view) {}

  // A main category without children gets the chevron's column too, so its title lines up with
  // those of branches: 18 for any main category, 48 for a subcategory.
  static int indentOf(const CategoryTreeLine& line) {
    return line.depth > 0 ? kChevronColumn + kChildIndent : kChevronColumn;
  }
  // The row's rectangle across the view's width.
  QRect rowRect(const QRect& itemRect) const {
    return {0, itemRect.top(), view_->viewport()->width(), itemRect.height()};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The cast relies on the view holding a `LineModel` directly. With a proxy model in between,
    // the index would belong to the proxy and the cast would be wrong.
    const auto* line = static_cast<const LineModel*>(index.model())->line(index);
    if (line == nullptr) return;
    const kit::KitAppearance look = kit::appearanceFor(view_);
    const QRect row = rowRect(option.rect);
    painter->save();
    // Applies until the painter is restored, so the chevron drawn at the end dims with the rest of
    // the row.
    if (view_->pressedIndex() == index) painter->setOpacity(kit::Motion::kPressableDimmedOpacity);
    Look::Content content{line->title, line->symbol, line->colorIndex, line->isChosen, false};
    // The note and the count are painted in the list look alone; other trees still announce a note
    // if a line has one.
    if (view_->hasListLook()) {
      content.strongTitle = true;
      content.note = line->note;
      if (line->childCount > 0) content.trailing = view_->locale().toString(line->childCount);
    }
    content.figure = line->figure;
    const bool focused = view_->hasFocus() && view_->currentIndex() == index;
    Look::paint(*painter, row, content, indentOf(*line), focused, look);
    // Drawn into the column that `indentOf` leaves free before the content. `chevronRect` works
    // out the same position for clicks, so the two have to change together.
    if (line->hasChildren && line->depth == 0) {
      const QRectF tile = kit::glassRowTileRect(row);
      const QRectF chevron(tile.left() + Look::kPadding, tile.center().y() - kChevronSide / 2,
                           kChevronSide, kChevronSide);
      kit::SymbolCatalog::paint(*painter, line->isUnfolded ? "chevron.down" : "chevron.right",
                                chevron, kit::tokenColor(ColorToken::inkSecondary, look));
    }
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {0, view_->rowHeight()};
  }

 private:
  CategoryTreeRows* view_;
};

}  // namespace category_rows

// Model and delegate are children of the view and go with it. `setModel` has to run before
// `showLines`, because it creates the selection model that `syncSelection` writes to.
CategoryTreeRows::CategoryTreeRows(CategoryTree tree, bool isSearching,
                                   kit::Binding<std::set<Uuid>> open,
                                   std::function<bool(const Uuid&)> isChosen,
                                   std::function<void(const Uuid&)> pick, QWidget* parent)
    : QListView(parent),
      tree_(std::move(tree)),
      model_(new category_rows::LineModel(this)),
      delegate_(new category_rows::LineDelegate(this)),
      searching_(isSearching),
      open_(std::move(open)),
      isChosen_(std::move(isChosen)),
      pick_(std::move(pick)) {
  setModel(model_);
  setItemDelegate(delegate_);
  // The view may take one row's height for all, so the look has to change for every row at once,
  // as `setListLook` does.
  setUniformItemSizes(true);
  setResizeMode(QListView::Adjust);
  // Picks are the caller's; the view's selection only mirrors what is chosen
  // for assistive technologies.
  kit::setUpTiledRows(*this, {.scrollStep = Look::kHeight / 2});
  setMouseTracking(false);
  showLines();
}

CategoryTreeRows::~CategoryTreeRows() = default;

// Leaves `open` alone, so ending a search brings back the folding from before it, with any folding
// done meanwhile.
void CategoryTreeRows::setTree(CategoryTree tree, bool isSearching) {
  tree_ = std::move(tree);
  searching_ = isSearching;
  showLines();
}

void CategoryTreeRows::refreshChosen() {
  showLines();
  viewport()->update();
}

// Reads `open` and the callbacks anew on each call; a change made to them elsewhere shows after
// the next call. Without a getter on the binding every branch starts folded, unless a search is
// on.
void CategoryTreeRows::showLines() {
  const std::set<Uuid> open = open_.get ? open_.get() : std::set<Uuid>{};
  std::vector<CategoryTreeLine> lines =
      categoryTreeLines(tree_, searching_, open, isChosen_, note_);
  // Filled in before the lines reach the model, so that the rows it receives are complete.
  if (figure_) {
    for (CategoryTreeLine& line : lines) line.figure = figure_(line.id);
  }
  model_->setLines(std::move(lines));
  // Comes after `setLines`, because the selection is built from the new rows' indexes.
  syncSelection();
  // In this mode the height follows the number of rows, which folding or a search may just have
  // changed.
  if (fitsRows_) updateGeometry();
}

// The model's height is set before the lines are shown, and the layout is scheduled again because
// the rows grow from 44 to 56. The scroll step follows as half a row, 28 instead of 22.
void CategoryTreeRows::setListLook(std::function<QString(const Category&)> note,
                                   QString countLabel) {
  listLook_ = true;
  note_ = std::move(note);
  countLabel_ = std::move(countLabel);
  model_->height = Look::kTallHeight;
  model_->countLabel = countLabel_;
  verticalScrollBar()->setSingleStep(Look::kTallHeight / 2);
  showLines();
  scheduleDelayedItemsLayout();
}

int CategoryTreeRows::rowHeight() const noexcept { return model_->height; }

void CategoryTreeRows::setFigures(std::function<QString(const Uuid&)> figure) {
  figure_ = std::move(figure);
  showLines();
}

// Goes through `showLines`, so it reads the notes, the chosen state and the folding again as well.
void CategoryTreeRows::refreshFigures() {
  showLines();
  viewport()->update();
}

// The scroll bar goes because the view asks for its full height; `sizeHint` and `minimumSizeHint`
// switch on the same flag.
void CategoryTreeRows::setFitsRows(bool fits) {
  fitsRows_ = fits;
  setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setSizePolicy(QSizePolicy::Expanding, fits ? QSizePolicy::Fixed : QSizePolicy::Expanding);
  updateGeometry();
}

// Counts the rows shown, not the whole tree: five rows of 44 give 220 plus the margins, and
// folding a branch of two takes 88 off.
QSize CategoryTreeRows::sizeHint() const {
  if (!fitsRows_) return QListView::sizeHint();
  const QMargins margins = contentsMargins();
  return {QListView::sizeHint().width(), static_cast<int>(model_->lines().size()) * rowHeight() +
                                             margins.top() + margins.bottom()};
}

// The full height is also the least height, so a layout cannot cut off rows that no scroll bar
// would reach.
QSize CategoryTreeRows::minimumSizeHint() const {
  if (!fitsRows_) return QListView::minimumSizeHint();
  return {0, sizeHint().height()};
}

// Writes straight to the selection model, so several rows can be selected whatever the view's
// selection mode is. When nothing is chosen the empty selection clears the old one. It does not
// call `pick_`.
void CategoryTreeRows::syncSelection() {
  QItemSelection chosen;
  const auto& lines = model_->lines();
  for (std::size_t row = 0; row < lines.size(); ++row) {
    if (!lines[row].isChosen) continue;
    const QModelIndex index = model_->index(static_cast<int>(row));
    chosen.select(index, index);
  }
  selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
}

const std::vector<CategoryTreeRows::ShownRow>& CategoryTreeRows::shownRows() const {
  return model_->lines();
}

// Null for an index of another model as well as an invalid one. The pointer holds until the rows
// are next replaced, so copy the line before running anything that may do that.
const CategoryTreeLine* CategoryTreeRows::lineAt(const QModelIndex& index) const {
  return index.isValid() && index.model() == model_ ? model_->line(index) : nullptr;
}

bool CategoryTreeRows::isBranch(const QModelIndex& index) const {
  const CategoryTreeLine* line = lineAt(index);
  return line != nullptr && line->depth == 0 && line->hasChildren;
}

// A press on the chevron reports no row, so folding a branch does not dim it.
QModelIndex CategoryTreeRows::pressedIndex() const {
  return chevronPress_ ? QModelIndex() : QModelIndex(pressed_);
}

// Takes a copy of the set, changes it and writes it back whole. During a search the rows stay as
// they are, but the change is kept and shows once the search ends. If the binding lacks a getter
// or a setter, nothing is stored.
void CategoryTreeRows::setUnfoldedByUser(const Uuid& mainID, bool unfolded) {
  if (open_.get && open_.set) {
    std::set<Uuid> open = open_.get();
    if (unfolded) {
      open.insert(mainID);
    } else {
      open.erase(mainID);
    }
    open_.set(std::move(open));
  }
  // While searching every branch stays unfolded, whatever `open` holds.
  if (!searching_) showLines();
}

// Walks the rows shown, so the cost grows with their number, and a subcategory in a folded branch
// is not found.
QModelIndex CategoryTreeRows::indexOf(const Uuid& id) const {
  const auto& lines = model_->lines();
  for (std::size_t row = 0; row < lines.size(); ++row) {
    if (lines[row].id == id) return model_->index(static_cast<int>(row));
  }
  return {};
}

// Wider than the chevron as drawn and as tall as the tile, to be easier to hit. With the tile's
// left edge at 16 the chevron starts at 28 and the area runs from 24 to 42.
QRect CategoryTreeRows::chevronRect(const QModelIndex& index) const {
  if (!isBranch(index)) return {};
  const QRectF tile = kit::glassRowTileRect(delegate_->rowRect(visualRect(index)));
  const double x = tile.left() + Look::kPadding;
  return QRectF(x - 4, tile.top(), kChevronSide + 8, tile.height()).toAlignedRect();
}

// Remembers the row and whether the chevron was hit; the action waits for the release. The index
// is persistent, so it follows its row if rows come or go while the button is held. The base class
// is not called.
void CategoryTreeRows::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  pressed_ = index;
  chevronPress_ = index.isValid() && chevronRect(index).contains(event->position().toPoint());
  if (index.isValid()) {
    setCurrentIndex(index);
    viewport()->update(visualRect(index));
  }
  event->accept();
}

void CategoryTreeRows::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // Copied and cleared before anything else, so that the repaint shows the row undimmed and an
  // action that re-enters the view finds no press pending.
  const QPersistentModelIndex pressed = pressed_;
  const bool chevron = chevronPress_;
  pressed_ = QPersistentModelIndex();
  chevronPress_ = false;
  event->accept();
  // Acts if the left button comes up over the row it went down on; otherwise the press is dropped
  // and the view repainted to lift the dimming.
  if (!index.isValid() || QModelIndex(pressed) != index || event->button() != Qt::LeftButton) {
    viewport()->update();
    return;
  }
  viewport()->update(visualRect(index));
  const CategoryTreeLine line = *lineAt(index);  // the action may change the rows
  // Decided by where the press began: dragging off the chevron but staying on the row still folds,
  // and does not pick.
  if (chevron) {
    setUnfoldedByUser(line.id, !line.isUnfolded);
    return;
  }
  if (pick_) pick_(line.id);
}

// The second press of a quick pair counts as an ordinary one, so two fast clicks on a chevron
// unfold the branch and fold it again.
void CategoryTreeRows::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

// Handles the keys for picking and folding on the current row. Keys with other modifiers, or
// pressed with no current row, go to the list view, as do those not named here, such as Up and
// Down.
void CategoryTreeRows::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  const CategoryTreeLine* line = lineAt(current);
  if (!focusKey(event) || line == nullptr) {
    QListView::keyPressEvent(event);
    return;
  }
  const CategoryTreeLine at = *line;  // the action may change the rows
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (pick_) pick_(at.id);
      return;
    case Qt::Key_Right:
    case Qt::Key_Plus:
      if (isBranch(current) && !at.isUnfolded) {
        setUnfoldedByUser(at.id, true);
        return;
      }
      // On an unfolded branch: to its first subcategory.
      if (isBranch(current) && event->key() == Qt::Key_Right) {
        // The next row exists and is a subcategory, because a branch counts as unfolded only when
        // it has children.
        setCurrentIndex(model_->index(current.row() + 1));
      }
      // Returns even when nothing was done, so the list view does not give the key a meaning of
      // its own.
      return;
    case Qt::Key_Left:
    case Qt::Key_Minus:
      if (isBranch(current) && (at.isUnfolded || searching_)) {
        setUnfoldedByUser(at.id, false);
        return;
      }
      // On a subcategory: to its main category.
      if (at.depth > 0 && event->key() == Qt::Key_Left) {
        // Climbs to the nearest row of depth 0. With a main category at row 3 and its children at
        // 4 to 6, Left on row 6 goes to row 3.
        int row = current.row();
        while (row > 0 && model_->lines()[static_cast<std::size_t>(row)].depth > 0) --row;
        setCurrentIndex(model_->index(row));
      }
      return;
    // Swallowed, so the list view does not take it as typed text for its keyboard search.
    case Qt::Key_Asterisk:
      return;
    default:
      break;
  }
  QListView::keyPressEvent(event);
}

// The field and its row are made without a parent; they get one through `column`, and the field
// belongs to the widget that layout is set on. The returned pointer is for connecting to the
// field, not for deleting it.
QLineEdit* addBrowserSearch(QVBoxLayout& column, const QString& placeholder) {
  auto* search = new QLineEdit;
  search->setPlaceholderText(placeholder);
  search->setAccessibleName(placeholder);
  search->setClearButtonEnabled(true);
  auto* row = new QHBoxLayout;
  const int side = kit::kFormContentMargin + kit::kGlassRowSideInset;
  row->setContentsMargins(side, 4, side, 4);
  row->addWidget(search);
  column.addLayout(row);
  return search;
}

}  // namespace coffer
