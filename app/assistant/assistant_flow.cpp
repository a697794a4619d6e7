/*
 * Places child items in wrapping lines. One walk over the children's ideal sizes yields both the
 * total size and each frame, and the layout class runs it to measure at a given width, to measure
 * unbounded and to place, so measuring and placing follow the same rules. The layout owns the
 * items in its list until takeAt hands them out. Empty items are skipped both when sizes are
 * gathered and when frames are dealt out, and the two skips must match.
 */
#include "app/assistant/assistant_flow.h"

#include <QWidget>
#include <algorithm>
#include <limits>

namespace coffer {

AssistantFlowPlacement assistantFlowPlacement(const std::vector<QSize>& sizes, int spacing,
                                              std::optional<int> width, QPoint origin) {
  // The sums run in long long because an unbounded width stands as the largest int, and adding the
  // origin or a child's width to that would overflow an int.
  const long long available = width ? *width : std::numeric_limits<int>::max();
  const long long minX = origin.x();
  const long long maxX = minX + available;
  long long x = minX;
  long long y = origin.y();
  long long lineHeight = 0;
  long long widest = 0;
  AssistantFlowPlacement placement;
  placement.frames.reserve(sizes.size());
  for (const QSize& size : sizes) {
    // With width 100 and spacing 8, children 40, 52 and 30 wide go like this: the second starts at
    // 48 and ends on 100, so it stays; the third would start at 108 and wraps.
    if (x > minX && x + size.width() > maxX) {
      y += lineHeight + spacing;
      x = minX;
      lineHeight = 0;
    }
    placement.frames.emplace_back(static_cast<int>(x), static_cast<int>(y), size.width(),
                                  size.height());
    x += size.width() + spacing;
    lineHeight = std::max<long long>(lineHeight, size.height());
    // x already includes the gap after this child, which is taken off again so that a line's last
    // gap never counts as width.
    widest = std::max(widest, x - spacing - minX);
  }
  placement.size = QSize(static_cast<int>(std::min(available, widest)),
                         static_cast<int>(y - origin.y() + lineHeight));
  return placement;
}

AssistantFlowLayout::AssistantFlowLayout(int spacing, QWidget* parent)
    : QLayout(parent), spacing_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

// takeAt returns null once the list is empty, which ends the loop.
AssistantFlowLayout::~AssistantFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void AssistantFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int AssistantFlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* AssistantFlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* AssistantFlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations AssistantFlowLayout::expandingDirections() const { return {}; }

bool AssistantFlowLayout::hasHeightForWidth() const { return true; }

std::vector<QSize> AssistantFlowLayout::childSizes() const {
  std::vector<QSize> sizes;
  sizes.reserve(items_.size());
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    sizes.push_back(item->sizeHint());
  }
  return sizes;
}

int AssistantFlowLayout::heightForWidth(int width) const {
  return assistantFlowPlacement(childSizes(), spacing_, width).size.height();
}

QSize AssistantFlowLayout::sizeHint() const {
  return assistantFlowPlacement(childSizes(), spacing_, std::nullopt).size;
}

QSize AssistantFlowLayout::minimumSize() const {
  // As narrow as the widest chip, so that a narrow window wraps rather than
  // cutting one.
  int widest = 0;
  for (const QSize& size : childSizes()) widest = std::max(widest, size.width());
  return {widest, heightForWidth(widest)};
}

void AssistantFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const std::vector<QSize> sizes = childSizes();
  const AssistantFlowPlacement placement =
      assistantFlowPlacement(sizes, spacing_, rect.width(), rect.topLeft());
  // Counts only the items that are not empty, since frames has no entry for the others; indexing
  // by position in items_ would shift every frame after an empty item.
  std::size_t next = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    item->setGeometry(placement.frames[next++]);
  }
}

}  // namespace coffer
