// The line-wrapping layout of the assistant's chips: children at their ideal
// size, left to right, a new line when the next would pass the right edge
// (strictly: one that ends on the edge stays), lines top-aligned and as high
// as their tallest child. The first child of a line never moves down, so one
// wider than the whole width stands alone and overflows. It reports the
// narrower of the width offered and its widest line, unlike the kit's rows
// that take the whole width they are offered.
#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace coffer {

struct AssistantFlowPlacement {
  QSize size;
  // Each child's frame, in order.
  std::vector<QRect> frames;
};

// The walk over children of these ideal sizes: measured with `width` (none
// for unbounded), placed from `origin`.
AssistantFlowPlacement assistantFlowPlacement(const std::vector<QSize>& sizes, int spacing,
                                              std::optional<int> width, QPoint origin = {});

class AssistantFlowLayout : public QLayout {
 public:
  explicit AssistantFlowLayout(int spacing, QWidget* parent = nullptr);
  ~AssistantFlowLayout() override;

  int flowSpacing() const noexcept { return spacing_; }

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  std::vector<QSize> childSizes() const;

  int spacing_;
  QList<QLayoutItem*> items_;
};

}  // namespace coffer
