// The set-up a list view of painted tile rows shares: no frame, no edit
// triggers, no sideways scrolling, and its rows drawn on the sheet's ground
// rather than on a base of the view's own.
#pragma once

class QListView;

namespace coffer::kit {

struct TiledRows {
  // Scrolls by pixels, `scrollStep` a wheel step (0 keeps Qt's), and a
  // scroll puts the keyboard away; or grows with its rows, never scrolling
  // itself (its container scrolls).
  enum class Height { scrolls, growsWithRows };
  Height height = Height::scrolls;
  int scrollStep = 0;
  // The pointing hand over the rows: a row acts on a click.
  bool pointsAtRows = true;
};

// Also sets no selection; a view that keeps one sets its own after.
void setUpTiledRows(QListView& view, const TiledRows& rows);

// Marks a list standing as one row of a form's section that paints the
// glass tile under each of its rows itself (paintGlassRowTile), so the form
// lays no tile under the list as a whole (form_style.cpp).
void paintsOwnRowTiles(QListView& view);

}  // namespace coffer::kit
