#include "app/categories/category_tree_rows.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include "app/kit/category_icon_circle.h"
#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/keyboard_dismissal.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

namespace coffer {

using kit::ColorToken;
using Look = CategoryPickRowLook;

namespace {

constexpr double kChevronSide = 10;
// The chevron's column before a main category, and the step in of a
// subcategory.
constexpr int kChevronColumn = 18;
constexpr int kChildIndent = 30;

const QFont& titleFont() {
  static const QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::body);
  return font;
}

bool focusKey(const QKeyEvent* event) {
  return event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
}

}  // namespace

void CategoryPickRowLook::paint(QPainter& painter, const QRect& rowRect, const Content& content,
                                int indent, bool focused, const kit::KitAppearance& appearance) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  kit::paintGlassRowTile(painter, rowRect, appearance);
  const QRectF tile = kit::glassRowTileRect(rowRect);
  if (focused) {
    QPainterPath wash;
    wash.addRoundedRect(tile, kit::kGlassRowRadius, kit::kGlassRowRadius);
    painter.fillPath(wash, kit::tokenColor(ColorToken::accentWash, appearance));
  }
  double x = tile.left() + kPadding + indent;
  const double right = tile.right() - kPadding;
  const double middle = tile.center().y();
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
  }
  double textRight = right;
  if (content.isChosen) {
    const QRectF check(right - kCheckSide, middle - kCheckSide / 2.0, kCheckSide, kCheckSide);
    kit::SymbolCatalog::paint(painter, "checkmark", check,
                              kit::tokenColor(ColorToken::accent, appearance));
    textRight = check.left() - kSpacing;
  }
  painter.setFont(titleFont());
  painter.setPen(
      kit::tokenColor(content.isCommand ? ColorToken::accent : ColorToken::ink, appearance));
  const QRectF textBox(x, tile.top(), std::max(0.0, textRight - x), tile.height());
  const QString shown =
      QFontMetrics(titleFont())
          .elidedText(content.title, Qt::ElideRight, static_cast<int>(textBox.width()));
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
  painter.restore();
}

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

CategoryPickRow* CategoryPickRow::command(const QString& title, std::string symbol,
                                          std::function<void()> action, QWidget* parent) {
  auto* row =
      new CategoryPickRow(title, std::move(symbol), std::nullopt, false, std::move(action), parent);
  row->content_.isCommand = true;
  return row;
}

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
  setChecked(chosen);
  update();
}

QSize CategoryPickRow::sizeHint() const {
  const int text = QFontMetrics(titleFont()).horizontalAdvance(content_.title);
  return {2 * (kit::kGlassRowSideInset + Look::kPadding) + 26 + Look::kSpacing + text +
              Look::kSpacing + Look::kCheckSide,
          Look::kHeight};
}

QSize CategoryPickRow::minimumSizeHint() const { return {120, Look::kHeight}; }

void CategoryPickRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Look::paint(painter, rect(), content_, 0, hasFocus(), kit::appearanceFor(this));
}

void CategoryPickRow::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusKey(event)) {
    if (isEnabled()) click();
    return;
  }
  kit::PressableArea::keyPressEvent(event);
}

namespace category_rows {

// The tree as a two-level item model: the branches at the top, each with
// its children. A child's internal id is its branch's row plus one.
class TreeModel final : public QAbstractItemModel {
 public:
  explicit TreeModel(QObject* parent) : QAbstractItemModel(parent) {}

  const CategoryTree& tree() const noexcept { return tree_; }
  void setTree(CategoryTree tree) {
    beginResetModel();
    tree_ = std::move(tree);
    endResetModel();
  }
  void setIsChosen(std::function<bool(const Uuid&)> isChosen) { isChosen_ = std::move(isChosen); }

  const Category* category(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    if (index.internalId() == 0)
      return &tree_.branches[static_cast<std::size_t>(index.row())].category;
    return &tree_.branches[index.internalId() - 1].children[static_cast<std::size_t>(index.row())];
  }
  bool hasChildren(const QModelIndex& parent) const override {
    if (!parent.isValid()) return !tree_.branches.empty();
    if (parent.internalId() != 0) return false;
    return !tree_.branches[static_cast<std::size_t>(parent.row())].children.empty();
  }

  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) {
      return row < static_cast<int>(tree_.branches.size()) ? createIndex(row, 0, quintptr(0))
                                                           : QModelIndex();
    }
    if (parent.internalId() != 0) return {};
    const auto& children = tree_.branches[static_cast<std::size_t>(parent.row())].children;
    return row < static_cast<int>(children.size())
               ? createIndex(row, 0, static_cast<quintptr>(parent.row()) + 1)
               : QModelIndex();
  }
  QModelIndex parent(const QModelIndex& child) const override {
    if (!child.isValid() || child.internalId() == 0) return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
  }
  int rowCount(const QModelIndex& parent) const override {
    if (!parent.isValid()) return static_cast<int>(tree_.branches.size());
    if (parent.internalId() != 0) return 0;
    return static_cast<int>(tree_.branches[static_cast<std::size_t>(parent.row())].children.size());
  }
  int columnCount(const QModelIndex&) const override { return 1; }
  QVariant data(const QModelIndex& index, int role) const override {
    const Category* c = category(index);
    if (c == nullptr) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole:
        return QString::fromStdString(c->name);
      case Qt::SizeHintRole:
        return QSize(0, Look::kHeight);
      case CategoryTreeRows::kIdentifierRole:
        return QString::fromLatin1(CategoryTreeRows::kAccessibleIdentifier);
      default:
        return {};
    }
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }
  bool chosen(const QModelIndex& index) const {
    const Category* c = category(index);
    return c != nullptr && isChosen_ && isChosen_(c->id);
  }

 private:
  CategoryTree tree_;
  std::function<bool(const Uuid&)> isChosen_;
};

}  // namespace category_rows

CategoryTreeRows::CategoryTreeRows(CategoryTree tree, bool isSearching,
                                   kit::Binding<std::set<Uuid>> open,
                                   std::function<bool(const Uuid&)> isChosen,
                                   std::function<void(const Uuid&)> pick, QWidget* parent)
    : QTreeView(parent),
      model_(new category_rows::TreeModel(this)),
      searching_(isSearching),
      open_(std::move(open)),
      isChosen_(std::move(isChosen)),
      pick_(std::move(pick)) {
  model_->setIsChosen(isChosen_);
  setModel(model_);
  header()->hide();
  setIndentation(0);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(true);
  setExpandsOnDoubleClick(false);
  setAnimated(false);
  setAllColumnsShowFocus(true);
  // Picks are the caller's; the view's selection only mirrors what is chosen
  // for assistive technologies.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalScrollBar()->setSingleStep(Look::kHeight / 2);
  setMouseTracking(false);
  // The rows' tiles stand on the sheet's ground (the kit's style sheet).
  setProperty("kitTiledRows", true);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  viewport()->setBackgroundRole(QPalette::NoRole);
  kit::setScrollDismissesKeyboard(this, true);
  viewport()->setCursor(Qt::PointingHandCursor);
  setTree(std::move(tree), isSearching);
}

CategoryTreeRows::~CategoryTreeRows() = default;

const CategoryTree& CategoryTreeRows::tree() const { return model_->tree(); }

void CategoryTreeRows::setTree(CategoryTree tree, bool isSearching) {
  searching_ = isSearching;
  model_->setTree(std::move(tree));
  applyFolding();
  syncSelection();
}

void CategoryTreeRows::refreshChosen() {
  syncSelection();
  viewport()->update();
}

void CategoryTreeRows::applyFolding() {
  const std::set<Uuid> open = open_.get ? open_.get() : std::set<Uuid>{};
  const int count = model_->rowCount(QModelIndex());
  if (searching_) {
    expandAll();
    return;
  }
  for (int row = 0; row < count; ++row) {
    const QModelIndex index = model_->index(row, 0, QModelIndex());
    if (!model_->hasChildren(index)) continue;
    setExpanded(index, open.contains(idAt(index)));
  }
}

void CategoryTreeRows::syncSelection() {
  QItemSelection chosen;
  const int count = model_->rowCount(QModelIndex());
  for (int row = 0; row < count; ++row) {
    const QModelIndex index = model_->index(row, 0, QModelIndex());
    if (model_->chosen(index)) chosen.select(index, index);
    const int children = model_->rowCount(index);
    for (int c = 0; c < children; ++c) {
      const QModelIndex child = model_->index(c, 0, index);
      if (model_->chosen(child)) chosen.select(child, child);
    }
  }
  selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
}

bool CategoryTreeRows::isBranch(const QModelIndex& index) const {
  return index.isValid() && !index.parent().isValid() && model_->hasChildren(index);
}

Uuid CategoryTreeRows::idAt(const QModelIndex& index) const {
  const Category* c = model_->category(index);
  return c != nullptr ? c->id : Uuid();
}

int CategoryTreeRows::indentOf(const QModelIndex& index) const {
  return index.parent().isValid() ? kChevronColumn + kChildIndent : kChevronColumn;
}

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
  if (searching_) return;
  const QModelIndex index = indexOf(mainID);
  if (isBranch(index)) setExpanded(index, unfolded);
}

QModelIndex CategoryTreeRows::indexOf(const Uuid& id) const {
  const auto& branches = model_->tree().branches;
  for (std::size_t b = 0; b < branches.size(); ++b) {
    const QModelIndex top = model_->index(static_cast<int>(b), 0, QModelIndex());
    if (branches[b].category.id == id) return top;
    for (std::size_t c = 0; c < branches[b].children.size(); ++c) {
      if (branches[b].children[c].id == id) return model_->index(static_cast<int>(c), 0, top);
    }
  }
  return {};
}

QRect CategoryTreeRows::chevronRect(const QModelIndex& index) const {
  if (!isBranch(index)) return {};
  const QRectF tile = kit::glassRowTileRect(visualRect(index));
  const double x = tile.left() + Look::kPadding;
  return QRectF(x - 4, tile.top(), kChevronSide + 8, tile.height()).toAlignedRect();
}

std::vector<CategoryTreeRows::ShownRow> CategoryTreeRows::shownRows() const {
  std::vector<ShownRow> rows;
  const int count = model_->rowCount(QModelIndex());
  for (int row = 0; row < count; ++row) {
    const QModelIndex index = model_->index(row, 0, QModelIndex());
    const Category* c = model_->category(index);
    const bool unfolded = isExpanded(index);
    const bool children = model_->hasChildren(index);
    rows.push_back({c->id, QString::fromStdString(c->name), 0, model_->chosen(index), children,
                    children && unfolded});
    if (!children || !unfolded) continue;
    for (int r = 0; r < model_->rowCount(index); ++r) {
      const QModelIndex child = model_->index(r, 0, index);
      const Category* k = model_->category(child);
      rows.push_back(
          {k->id, QString::fromStdString(k->name), 1, model_->chosen(child), false, false});
    }
  }
  return rows;
}

void CategoryTreeRows::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const Category* c = model_->category(index);
  if (c == nullptr) return;
  const kit::KitAppearance look = kit::appearanceFor(this);
  const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
  painter->save();
  if (pressed_.isValid() && QModelIndex(pressed_) == index && !chevronPress_) {
    painter->setOpacity(kit::Motion::kPressableDimmedOpacity);
  }
  Look::Content content{QString::fromStdString(c->name), c->symbolName, c->colorIndex,
                        model_->chosen(index), false};
  const bool focused = hasFocus() && currentIndex() == index;
  Look::paint(*painter, row, content, indentOf(index), focused, look);
  if (isBranch(index)) {
    const QRectF tile = kit::glassRowTileRect(row);
    const QRectF chevron(tile.left() + Look::kPadding, tile.center().y() - kChevronSide / 2,
                         kChevronSide, kChevronSide);
    kit::SymbolCatalog::paint(*painter, isExpanded(index) ? "chevron.down" : "chevron.right",
                              chevron, kit::tokenColor(ColorToken::inkSecondary, look));
  }
  painter->restore();
}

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
  const QPersistentModelIndex pressed = pressed_;
  const bool chevron = chevronPress_;
  pressed_ = QPersistentModelIndex();
  chevronPress_ = false;
  event->accept();
  if (!index.isValid() || QModelIndex(pressed) != index || event->button() != Qt::LeftButton) {
    viewport()->update();
    return;
  }
  viewport()->update(visualRect(index));
  if (chevron) {
    setUnfoldedByUser(idAt(index), !isExpanded(index));
    return;
  }
  if (pick_) pick_(idAt(index));
}

void CategoryTreeRows::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CategoryTreeRows::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  if (!focusKey(event) || !current.isValid()) {
    QTreeView::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (pick_) pick_(idAt(current));
      return;
    case Qt::Key_Right:
    case Qt::Key_Plus:
      if (isBranch(current) && !isExpanded(current)) {
        setUnfoldedByUser(idAt(current), true);
        return;
      }
      break;
    case Qt::Key_Left:
    case Qt::Key_Minus:
      if (isBranch(current) && (isExpanded(current) || searching_)) {
        setUnfoldedByUser(idAt(current), false);
        return;
      }
      break;
    case Qt::Key_Asterisk:
      return;
    default:
      break;
  }
  QTreeView::keyPressEvent(event);
}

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
