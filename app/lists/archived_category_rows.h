// The rows of the archived categories, painted by a delegate: each its
// circle untinted, the name in the secondary ink and "Unarchive" at its end.
// A press on "Unarchive", or Return, Enter or Space on the current row,
// hands the category to the screen. The list is as tall as its rows, so the
// page scrolls rather than the list.
#pragma once

#include <QListView>
#include <QRect>
#include <functional>
#include <vector>

#include "core/categories/category.h"

namespace coffer {

namespace archived_category_rows {
class Model;
}

class ArchivedCategoryRows : public QListView {
  Q_OBJECT

 public:
  explicit ArchivedCategoryRows(std::function<void(const Category&)> unarchive,
                                QWidget* parent = nullptr);

  void setCategories(std::vector<Category> categories);
  const std::vector<Category>& categories() const;

  // Where a row's "Unarchive" takes the pointer, in the viewport.
  QRect unarchiveRect(const QModelIndex& index) const;
  static int rowHeight();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void unarchiveAt(const QModelIndex& index);

  archived_category_rows::Model* model_;
  std::function<void(const Category&)> unarchive_;
};

}  // namespace coffer
