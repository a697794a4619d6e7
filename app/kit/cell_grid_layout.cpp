/*
 * Arranges items in equal cells, wrapping to a new row when the width is used up. Measuring and
 * placing share one routine, place, so the height reported for a width is the one setGeometry then
 * fills. Items that report themselves empty are skipped in every count, and those after them close
 * up.
 */
#include "app/kit/cell_grid_layout.h"

#include <algorithm>

namespace coffer::kit {

CellGridLayout::CellGridLayout(int cell, int gap, int preferredColumns)
    : cell_(cell), gap_(gap), preferredColumns_(std::max(1, preferredColumns)) {
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; takeAt shortens the list until it returns null, which ends the loop.
CellGridLayout::~CellGridLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void CellGridLayout::addItem(QLayoutItem* item) { items_.push_back(item); }

QLayoutItem* CellGridLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* CellGridLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = items_[static_cast<std::size_t>(index)];
  items_.erase(items_.begin() + index);
  return item;
}

int CellGridLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  return place(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

QSize CellGridLayout::sizeHint() const {
  const QMargins m = contentsMargins();
  const int columns = std::max(1, std::min(preferredColumns_, shownCount()));
  const int width = columns * cell_ + (columns - 1) * gap_ + m.left() + m.right();
  // This width holds exactly the columns chosen above, so the height comes out as one row.
  return {width, heightForWidth(width)};
}

QSize CellGridLayout::minimumSize() const {
  const QMargins m = contentsMargins();
  // One row: the height follows the width given.
  return {cell_ + m.left() + m.right(), (shownCount() > 0 ? cell_ : 0) + m.top() + m.bottom()};
}

void CellGridLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  place(rect.marginsRemoved(contentsMargins()), true);
}

int CellGridLayout::shownCount() const {
  return static_cast<int>(
      std::count_if(items_.begin(), items_.end(), [](QLayoutItem* i) { return !i->isEmpty(); }));
}

int CellGridLayout::place(const QRect& rect, bool apply) const {
  const int n = columns(rect.width());
  // Spare width is shared among the cells: with cell 30 and gap 10, a width of 100 holds 2 columns
  // of 45 each.
  const double cellWidth = (rect.width() - gap_ * (n - 1)) / static_cast<double>(n);
  int shown = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    if (apply) {
      const int column = shown % n;
      const int line = shown / n;
      const QSize size = item->sizeHint();
      const double left = rect.x() + column * (cellWidth + gap_);
      const int x = static_cast<int>(left + (cellWidth - size.width()) / 2);
      const int y = rect.y() + line * (cell_ + gap_) + (cell_ - size.height()) / 2;
      item->setGeometry(QRect(QPoint(x, y), size));
    }
    ++shown;
  }
  // Rounds up, so a part-filled row counts: 5 items in 2 columns make 3 lines, 110 high with cell
  // 30 and gap 10.
  const int lines = (shown + n - 1) / n;
  return lines == 0 ? 0 : lines * cell_ + (lines - 1) * gap_;
}

}  // namespace coffer::kit
