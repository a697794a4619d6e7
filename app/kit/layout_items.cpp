/*
 * Both functions take the item at index 0 until none is left, emptying nested layouts on the way.
 */
#include "app/kit/layout_items.h"

#include <QLayout>
#include <QLayoutItem>
#include <QWidget>

namespace coffer::kit {

void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    if (QLayout* inner = item->layout()) clearLayout(inner);
    delete item;
  }
}

void clearLayoutLater(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    // A nested layout is its own item, so the delete below frees it.
    if (QLayout* inner = item->layout()) clearLayoutLater(inner);
    delete item;
  }
}

}  // namespace coffer::kit
