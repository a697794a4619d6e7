// A grid of equal cells: as many columns of at least `cell` points as fit,
// `gap` apart, each item centred in its cell; rows `gap` apart. Hidden items
// take no place. Its height follows the width it is given.
#pragma once

#include <QLayout>
#include <climits>
#include <vector>

namespace coffer::kit {

class CellGridLayout final : public QLayout {
 public:
  // The size hint asks for one row of at most `preferredColumns` items.
  CellGridLayout(int cell, int gap, int preferredColumns = INT_MAX);
  ~CellGridLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

  // The columns a content width holds; empty columns stay at the end of a
  // row that could hold more.
  int columns(int width) const { return width < cell_ ? 1 : (width + gap_) / (cell_ + gap_); }

 private:
  int shownCount() const;
  // Lays the items out in `rect` when `apply`; the height they take.
  int place(const QRect& rect, bool apply) const;

  int cell_;
  int gap_;
  int preferredColumns_;
  std::vector<QLayoutItem*> items_;
};

}  // namespace coffer::kit
