/*
 * Places child widgets on a grid of equal columns and fixed-height rows by first-fit packing. Each
 * widget carries its span as two dynamic properties, which shownSizes() reads back for every item
 * that isn't hidden. Both paths feed those sizes to pack(): heightForWidth() turns the rows used
 * into a height, and setGeometry() turns each slot into pixels. Measuring and placing agree
 * because they share the packing and the width inside the margins.
 */
#include "app/overview/panel_grid_layout.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace coffer {

namespace {

constexpr const char* kPanelColumnsProperty = "panelColumns";
constexpr const char* kPanelRowsProperty = "panelRows";

// Cells taken, one row of `columns` flags per grid row, grown on demand.
class Occupancy {
 public:
  explicit Occupancy(int columns) : columns_(columns) {}

  // Rows past the end haven't been grown yet, so reaching one proves the rest of the block free.
  // The caller keeps column + width within the grid, as only rows are bounds-checked.
  bool isFree(int row, int column, int width, int height) const {
    for (int y = row; y < row + height; ++y) {
      if (y >= static_cast<int>(cells_.size())) return true;
      for (int x = column; x < column + width; ++x) {
        if (cells_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) return false;
      }
    }
    return true;
  }

  void take(int row, int column, int width, int height) {
    // Grows only: a block ending above the last known row leaves the flags as they are.
    const auto needed = static_cast<std::size_t>(row + height);
    if (cells_.size() < needed) {
      cells_.resize(needed, std::vector<bool>(static_cast<std::size_t>(columns_), false));
    }
    for (int y = row; y < row + height; ++y) {
      for (int x = column; x < column + width; ++x) {
        cells_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
      }
    }
  }

 private:
  int columns_;
  std::vector<std::vector<bool>> cells_;
};

int clampedSpan(int value) { return value >= 2 ? 2 : 1; }

}  // namespace

// Only stores the span; a layout already holding the widget picks it up on its next pass.
void setPanelSize(QWidget* piece, PanelSize size) {
  piece->setProperty(kPanelColumnsProperty, size.columns);
  piece->setProperty(kPanelRowsProperty, size.rows);
}

PanelSize panelSize(const QWidget* piece) {
  PanelSize size;
  if (!piece) return size;
  const QVariant columns = piece->property(kPanelColumnsProperty);
  const QVariant rows = piece->property(kPanelRowsProperty);
  if (columns.isValid()) size.columns = std::max(1, columns.toInt());
  if (rows.isValid()) size.rows = std::max(1, rows.toInt());
  return size;
}

PanelGridLayout::PanelGridLayout(double spacing, double rowHeight, QWidget* parent)
    : QLayout(parent), spacing_(spacing), rowHeight_(rowHeight) {
  setContentsMargins(0, 0, 0, 0);
}

// takeAt() hands over ownership of the item and returns null once the list is empty, which ends
// the loop. The widgets themselves aren't deleted here.
PanelGridLayout::~PanelGridLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void PanelGridLayout::addPiece(QWidget* piece, PanelSize size) {
  // Spans are held to 1 or 2, so 0 becomes 1 and 5 becomes 2. They are set before the widget
  // joins, so the first measure already sees them.
  setPanelSize(piece, {clampedSpan(size.columns), clampedSpan(size.rows)});
  addWidget(piece);
}

int PanelGridLayout::columnCount(double width) noexcept {
  if (width >= 960) return 4;
  if (width >= 620) return 3;
  return 2;
}

std::vector<PanelGridLayout::Slot> PanelGridLayout::pack(std::span<const PanelSize> sizes,
                                                         double width) {
  const int columns = columnCount(width);
  Occupancy cells(columns);
  std::vector<Slot> placed;
  placed.reserve(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // A span wider than the grid would fit in no row and the search below would never end, hence
    // the cut.
    const int w = std::min(std::max(sizes[i].columns, 1), columns);
    const int h = std::max(sizes[i].rows, 1);
    // Some row always has room: below every taken cell all are free.
    for (int row = 0;; ++row) {
      int found = -1;
      for (int column = 0; column <= columns - w; ++column) {
        if (cells.isFree(row, column, w, h)) {
          found = column;
          break;
        }
      }
      if (found < 0) continue;
      cells.take(row, found, w, h);
      placed.push_back({static_cast<int>(i), found, row, w, h});
      break;
    }
  }
  return placed;
}

int PanelGridLayout::rowsUsed(std::span<const Slot> placed) noexcept {
  int used = 0;
  for (const Slot& slot : placed) used = std::max(used, slot.row + slot.rows);
  return used;
}

double PanelGridLayout::heightAt(std::span<const PanelSize> sizes, double width) const {
  const int used = rowsUsed(pack(sizes, width));
  // Gaps lie only between rows: 2 rows of 272 with spacing 16 give 560, and an empty grid gives 0.
  return rowHeight_ * used + spacing_ * std::max(used - 1, 0);
}

void PanelGridLayout::addItem(QLayoutItem* item) {
  items_.push_back(item);
  invalidate();
}

QLayoutItem* PanelGridLayout::itemAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

QLayoutItem* PanelGridLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = items_[static_cast<std::size_t>(index)];
  items_.erase(items_.begin() + index);
  invalidate();
  return item;
}

std::vector<PanelSize> PanelGridLayout::shownSizes(std::vector<QLayoutItem*>* items) const {
  std::vector<PanelSize> sizes;
  sizes.reserve(items_.size());
  for (QLayoutItem* item : items_) {
    // Skipped items take no slot, so later pieces move up. Sizes and items stay parallel, which
    // lets a slot's index find its item.
    if (item->isEmpty()) continue;
    sizes.push_back(panelSize(item->widget()));
    if (items) items->push_back(item);
  }
  return sizes;
}

int PanelGridLayout::heightForWidth(int width) const {
  const QMargins margins = contentsMargins();
  const double inner = width - margins.left() - margins.right();
  // Rounded up so that a fractional height isn't cut off.
  return static_cast<int>(std::ceil(heightAt(shownSizes(), inner))) + margins.top() +
         margins.bottom();
}

QSize PanelGridLayout::sizeHint() const {
  const QMargins margins = contentsMargins();
  const int width = static_cast<int>(kUnboundedWidth) + margins.left() + margins.right();
  return {width, heightForWidth(width)};
}

QSize PanelGridLayout::minimumSize() const {
  // Two columns of any width: the grid never refuses a narrow window.
  return {0, 0};
}

void PanelGridLayout::setGeometry(const QRect& rect) {
  // Must come first, since contentsRect() is derived from the rectangle stored here.
  QLayout::setGeometry(rect);
  const QRect bounds = contentsRect();
  std::vector<QLayoutItem*> items;
  const std::vector<PanelSize> sizes = shownSizes(&items);
  const double width = bounds.width();
  const int columns = columnCount(width);
  const double columnWidth = (width - (columns - 1) * spacing_) / columns;
  for (const Slot& slot : pack(sizes, width)) {
    const double left = bounds.x() + slot.column * (columnWidth + spacing_);
    const double top = bounds.y() + slot.row * (rowHeight_ + spacing_);
    const double right = left + slot.columns * columnWidth + (slot.columns - 1) * spacing_;
    const double bottom = top + slot.rows * rowHeight_ + (slot.rows - 1) * spacing_;
    // Edges are rounded, not widths, so errors don't add up. At width 700 with spacing 16 a column
    // is 222.67 wide: the three come out 223, 222 and 223, and the last still ends at 700.
    const int x = static_cast<int>(std::lround(left));
    const int y = static_cast<int>(std::lround(top));
    items[static_cast<std::size_t>(slot.index)]->setGeometry(QRect(
        x, y, static_cast<int>(std::lround(right)) - x, static_cast<int>(std::lround(bottom)) - y));
  }
}

}  // namespace coffer
