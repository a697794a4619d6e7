/*
 * Rows go through three steps here: the model takes them matched by key, the delegate measures and
 * paints them, and the view asks for a height that is the sum of all of them. Measuring and
 * painting are separate code that must agree on margins, type steps and which lines a row has, or
 * text is cut off or gaps open. Each model change therefore asks for a new layout. Mouse, key and
 * menu events find the row under the pointer or the current one and pass a copy of it to the
 * callbacks.
 */
#include "app/currencies/rate_rows.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/tiled_rows.h"
#include "app/kit/type_ramp.h"

namespace coffer {

using kit::ColorToken;
using RowStep = kit::TypeRamp::Step;

namespace {

// Both the painter and rowHeight() use kRateRowTop and kRateLineGap, so a change here moves the
// text and the row height together.
constexpr int kRateRowSide = 20;
constexpr int kRateRowTop = 10;
constexpr int kRateLineGap = 2;

int rateLineHeight(RowStep step) { return QFontMetrics(kit::TypeRamp::font(step)).height(); }

}  // namespace

// The key tells the base model which old and new rows are the same one, so it has to be unique
// within the list.
void RateRowsModel::setRows(std::vector<RateRow> rows) {
  replaceRows(rows_, std::move(rows), [](const RateRow& row) { return row.key; });
}

// A flat list has no children: answering 0 under a valid parent keeps views from treating rows as
// branches.
int RateRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant RateRowsModel::data(const QModelIndex& index, int role) const {
  // checkIndex() also turns away another model's index and a row past the end, which makes the
  // unchecked subscript below valid.
  if (!index.isValid() ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const RateRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(row.title);
    // Empty parts leave no stray comma: title "A / B", no middle, detail "1.08" and a badge read
    // as "A / B, 1.08, Today".
    case Qt::AccessibleTextRole: {
      std::string text = row.title;
      for (const std::string* part : {&row.middle, &row.detail}) {
        if (!part->empty()) text += ", " + *part;
      }
      QString spoken = QString::fromStdString(text);
      if (row.badge) spoken += QStringLiteral(", ") + kit::interfaceText("Today");
      return spoken;
    }
    case kit::kRowKeyRole:
      return QString::fromStdString(row.key);
    default:
      return {};
  }
}

// With line heights of 20, 17 and 14 for body, callout and caption, a row with all three lines is
// 20 + 20 + 2 + 17 + 2 + 14 = 75 high; without the middle line it is 56. A link counts its title
// alone, because paint() stops after it.
int RateRowDelegate::rowHeight(const RateRow& row) {
  if (row.kind == RateRow::Kind::link) return 2 * kRateRowTop + rateLineHeight(RowStep::body);
  int height = 2 * kRateRowTop + rateLineHeight(RowStep::body);
  if (!row.middle.empty()) height += kRateLineGap + rateLineHeight(RowStep::callout);
  if (!row.detail.empty()) height += kRateLineGap + rateLineHeight(RowStep::caption);
  return height;
}

QSize RateRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  // The cast is unchecked, so the delegate works only directly on a RateRowsModel; a proxy model
  // in between would break it.
  const auto& rows = static_cast<const RateRowsModel*>(index.model())->rows();
  return {option.rect.width(), rowHeight(rows[static_cast<std::size_t>(index.row())])};
}

void RateRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const auto& rows = static_cast<const RateRowsModel*>(index.model())->rows();
  const RateRow& row = rows[static_cast<std::size_t>(index.row())];
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  const auto color = [&look](ColorToken token) { return kit::tokenColor(token, look); };
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // The wash marks the current row only while the list has the keyboard focus.
  if (view != nullptr && view->hasFocus() && view->currentIndex() == index) {
    QPainterPath wash;
    wash.addRoundedRect(kit::glassRowTileRect(option.rect).adjusted(1, 1, -1, -1), 14, 14);
    painter->fillPath(wash, color(ColorToken::accentWash));
  }
  // A point's lines stand in from the pair's.
  const int indent = row.nested ? 16 : 0;
  QRectF content =
      QRectF(option.rect).adjusted(kRateRowSide + indent, kRateRowTop, -kRateRowSide, -kRateRowTop);
  // Returns the bottom of the drawn line, from which the next one is placed. It reads content by
  // reference, so moving the left edge of content later also moves the text.
  const auto text = [&](const QString& shown, RowStep step, ColorToken token, double top,
                        double right) {
    const QFont font = kit::TypeRamp::font(step);
    const QFontMetricsF metrics(font);
    painter->setFont(font);
    painter->setPen(color(token));
    const QRectF box(content.left(), top, right - content.left(), metrics.height());
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(shown, Qt::ElideRight, box.width()));
    return box.bottom();
  };
  // The edge the text must stop at moves left as things are drawn. With content ending at 300, the
  // chevron takes 288 to 300 and leaves 280; a badge 40 wide then takes 240 to 280 and leaves 232.
  double right = content.right();
  if (row.kind == RateRow::Kind::pair) {
    const QRectF chevron(content.right() - 12, content.top() + 4, 12, 12);
    kit::SymbolCatalog::paint(*painter, row.open ? "chevron.down" : "chevron.right", chevron,
                              color(ColorToken::inkTertiary));
    right = chevron.left() - 8;
  }
  if (row.kind == RateRow::Kind::link) {
    const QRectF symbol(content.left(), content.top() + 3, 16, 16);
    kit::SymbolCatalog::paint(*painter, "chart.line.uptrend.xyaxis", symbol,
                              color(ColorToken::accent));
    content.setLeft(symbol.right() + 10);
    text(QString::fromStdString(row.title), RowStep::body, ColorToken::accent, content.top(),
         right);
    // This early return needs its own restore() to match the save() above.
    painter->restore();
    return;
  }
  if (row.badge) {
    const QString today = kit::interfaceText("Today");
    const QFont font = kit::TypeRamp::font(RowStep::caption);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(today);
    painter->setFont(font);
    painter->setPen(color(ColorToken::inkSecondary));
    painter->drawText(QRectF(right - width, content.top(), width, metrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, today);
    right -= width + 8;
  }
  double top =
      text(QString::fromStdString(row.title), RowStep::body, ColorToken::ink, content.top(), right);
  if (!row.middle.empty())
    top = text(QString::fromStdString(row.middle), RowStep::callout, ColorToken::inkSecondary,
               top + kRateLineGap, right);
  if (!row.detail.empty())
    text(QString::fromStdString(row.detail), RowStep::caption, ColorToken::inkSecondary,
         top + kRateLineGap, right);
  painter->restore();
}

RateRowsList::RateRowsList(QWidget* parent) : QListView(parent), model_(new RateRowsModel(this)) {
  setModel(model_);
  kit::setUpTiledRows(*this, {.height = kit::TiledRows::Height::growsWithRows});
  setItemDelegate(new RateRowDelegate(this));
  setResizeMode(QListView::Adjust);
  setFocusPolicy(Qt::StrongFocus);
  // A transparent base lets the tile behind the list show through.
  QPalette clear = palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  setPalette(clear);
  // These two signals have the same signature and can share a loop; the others differ and are
  // connected one by one.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(model_, signal, this, [this] { updateGeometry(); });
  connect(model_, &QAbstractItemModel::rowsMoved, this, [this] { updateGeometry(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
  // Changed data can alter the height with the row count unchanged, as when a detail line appears.
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { updateGeometry(); });
}

int RateRowsList::rowOf(const std::string& key) const {
  const auto& rows = model_->rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

// The pointer leads into the model's own vector and is valid only until the rows are replaced.
const RateRow* RateRowsList::rowAt(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  return &model_->rows()[static_cast<std::size_t>(index.row())];
}

QSize RateRowsList::sizeHint() const {
  int height = 0;
  for (const RateRow& row : model_->rows()) height += RateRowDelegate::rowHeight(row);
  const QMargins margins = contentsMargins();
  return {QListView::sizeHint().width(), height + margins.top() + margins.bottom()};
}

// The full height is also the minimum, so a layout cannot squeeze the list into scrolling; the
// width may shrink freely.
QSize RateRowsList::minimumSizeHint() const { return {0, sizeHint().height()}; }

void RateRowsList::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  if (const RateRow* row = rowAt(index); row != nullptr && onActivate) {
    setCurrentIndex(index);
    // The callback may replace the rows, which would leave the pointer dangling, so it gets a
    // copy.
    const RateRow copy = *row;
    onActivate(copy);
  }
}

void RateRowsList::keyPressEvent(QKeyEvent* event) {
  const RateRow* row = rowAt(currentIndex());
  // Enter on the numeric keypad carries KeypadModifier, which is masked out here; with Ctrl, Shift
  // or Alt held the key goes to QListView instead.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (row != nullptr && plain) {
    const RateRow copy = *row;
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        if (onActivate) onActivate(copy);
        return;
      case Qt::Key_Delete:
        if (onDelete) onDelete(copy);
        return;
      default:
        break;
    }
  }
  QListView::keyPressEvent(event);
}

void RateRowsList::contextMenuEvent(QContextMenuEvent* event) {
  // A menu asked for by keyboard belongs to the current row, wherever the pointer happens to be.
  QModelIndex index =
      event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
  const RateRow* row = rowAt(index);
  if (row == nullptr || !onMenu) return;
  setCurrentIndex(index);
  const RateRow copy = *row;
  onMenu(copy, event->globalPos());
}

}  // namespace coffer
