/*
 * Turns a press and release on one row, or a plain key on the current row, into a call of
 * openAt(), which the subclass supplies along with tileRect(). The persistent pressed_ index links
 * the press, the release and the dimming in beginTilePaint(). The list does not scroll; its height
 * hint is the sum of its rows and is announced again whenever the model changes.
 */
#include "app/kit/tile_list.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QMargins>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRectF>
#include <QString>

#include "app/kit/density_motion.h"
#include "app/kit/tiled_rows.h"

namespace coffer::kit {

TileList::TileList(QWidget* parent) : QListView(parent) {}

void TileList::setRows(QAbstractItemModel* model, QAbstractItemDelegate* delegate) {
  // The view takes ownership of neither the model nor the delegate, so both must outlive their use
  // here.
  setModel(model);
  setItemDelegate(delegate);
  setUpTiledRows(*this, {.height = TiledRows::Height::growsWithRows});
  setResizeMode(QListView::Adjust);
  setFocusPolicy(Qt::StrongFocus);
  QPalette clear = palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  setPalette(clear);
  // A layout keeps the old hint until updateGeometry() tells it to ask again. Changed data counts
  // too, as it can alter a row's height.
  const auto resized = [this] { updateGeometry(); };
  connect(model, &QAbstractItemModel::rowsInserted, this, resized);
  connect(model, &QAbstractItemModel::rowsRemoved, this, resized);
  connect(model, &QAbstractItemModel::rowsMoved, this, resized);
  connect(model, &QAbstractItemModel::modelReset, this, resized);
  connect(model, &QAbstractItemModel::dataChanged, this, resized);
}

QSize TileList::sizeHint() const {
  int height = 0;
  const int count = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
  // Three rows of 68 give 204 before margins; without a model only the margins remain.
  for (int row = 0; row < count; ++row) height += sizeHintForRow(row);
  const QMargins margins = contentsMargins();
  return {QListView::sizeHint().width(), height + margins.top() + margins.bottom()};
}

// The width may shrink to nothing, but the height may not, since hidden rows could not be scrolled
// to.
QSize TileList::minimumSizeHint() const { return {0, sizeHint().height()}; }

void TileList::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  QModelIndex index = indexAt(at);
  if (index.isValid() && !tileRect(visualRect(index), index.row()).contains(at))
    index = QModelIndex();
  // Persistent, so it follows its row if the model inserts or moves rows during the press, and
  // turns invalid if the row is removed.
  pressed_ = index;
  if (index.isValid()) setCurrentIndex(index);
  viewport()->update();
  event->accept();
}

void TileList::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  const QModelIndex pressed = pressed_;
  // Cleared before openAt() runs, so the row is no longer dimmed whatever opening it does.
  pressed_ = QPersistentModelIndex();
  viewport()->update();
  event->accept();
  if (event->button() != Qt::LeftButton || !index.isValid() || index != pressed) return;
  openAt(index);
}

// Qt delivers the second press of two quick clicks as a double click; without this its release
// would find no pressed row.
void TileList::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TileList::keyPressEvent(QKeyEvent* event) {
  // Enter on the number pad carries the keypad modifier, which must not count as a modifier here.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && currentIndex().isValid() &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
       event->key() == Qt::Key_Space)) {
    openAt(currentIndex());
    return;
  }
  QListView::keyPressEvent(event);
}

void beginTilePaint(QPainter& painter, const TileList* view, const QModelIndex& index,
                    const QRectF& tile, const QColor& wash) {
  // Saved before the null check, so the caller's restore matches in every case.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (view == nullptr) return;
  if (view->pressedIndex() == index) painter.setOpacity(Motion::kPressableDimmedOpacity);
  if (view->hasFocus() && view->currentIndex() == index) {
    QPainterPath path;
    path.addRoundedRect(tile.adjusted(1, 1, -1, -1), 10, 10);
    painter.fillPath(path, wash);
  }
}

void drawTileLine(QPainter& painter, const QRectF& box, const QFont& font,
                  const QFontMetricsF& metrics, const QColor& pen, const QString& shown,
                  Qt::Alignment alignment) {
  painter.setFont(font);
  painter.setPen(pen);
  painter.drawText(box, alignment | Qt::AlignVCenter | Qt::TextSingleLine,
                   metrics.elidedText(shown, Qt::ElideRight, box.width()));
}

}  // namespace coffer::kit
