// A list view of painted tile rows that opens a row: a click on a row's
// tile, or Return, Enter or Space on the current row; the arrows move
// between rows. The gap above a tile belongs to no row.
#pragma once

#include <QListView>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QRect>
#include <QSize>

class QAbstractItemDelegate;
class QAbstractItemModel;
class QColor;
class QFont;
class QFontMetricsF;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QRectF;
class QString;

namespace coffer::kit {

class TileList : public QListView {
  Q_OBJECT

 public:
  // The row under a press, dimmed while held; invalid otherwise.
  QModelIndex pressedIndex() const { return pressed_; }
  // Opens the row at `index`, as a click does; nothing for an invalid one.
  virtual void openAt(const QModelIndex& index) = 0;

  // As tall as its rows, as the delegate sizes them.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  explicit TileList(QWidget* parent = nullptr);
  // Shows `model` through `delegate` as rows that grow the list rather than
  // scroll it: no frame, selection or editing, on the ground behind it, its
  // height hint following the rows.
  void setRows(QAbstractItemModel* model, QAbstractItemDelegate* delegate);

  // Where the tile of `row` stands in its visual rect.
  virtual QRect tileRect(const QRect& rowRect, int row) const = 0;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPersistentModelIndex pressed_;
};

// Starts painting the tile of `index` in `view`: saves the painter, turns
// antialiasing on, dims the row while pressed and washes it in `wash` while
// it is current in the focused list. The caller restores the painter.
void beginTilePaint(QPainter& painter, const TileList* view, const QModelIndex& index,
                    const QRectF& tile, const QColor& wash);

// One line of `shown` in `box`, centred up and down, elided at its end.
void drawTileLine(QPainter& painter, const QRectF& box, const QFont& font,
                  const QFontMetricsF& metrics, const QColor& pen, const QString& shown,
                  Qt::Alignment alignment = Qt::AlignLeft);

}  // namespace coffer::kit
