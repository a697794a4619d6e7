/*
 * Applies the shared settings of a tiled list, with one branch for a list that scrolls and one for
 * a list that grows to its full height.
 */
#include "app/kit/tiled_rows.h"

#include <QListView>
#include <QScrollBar>

#include "app/kit/keyboard_dismissal.h"

namespace coffer::kit {

void setUpTiledRows(QListView& view, const TiledRows& rows) {
  view.setSelectionMode(QAbstractItemView::NoSelection);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.setFrameShape(QFrame::NoFrame);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (rows.height == TiledRows::Height::scrolls) {
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (rows.scrollStep > 0) view.verticalScrollBar()->setSingleStep(rows.scrollStep);
    setScrollDismissesKeyboard(&view, true);
  } else {
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed makes a layout give the list exactly the height of its size hint.
    view.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // The kit's style sheet draws such views without a background.
  view.setProperty("kitTiledRows", true);
  view.setAutoFillBackground(false);
  // The viewport is a widget of its own and would fill its background even when the view does not.
  view.viewport()->setAutoFillBackground(false);
  view.viewport()->setBackgroundRole(QPalette::NoRole);
  if (rows.pointsAtRows) view.viewport()->setCursor(Qt::PointingHandCursor);
}

}  // namespace coffer::kit
