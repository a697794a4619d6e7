// What the list screens share: the scrolled page of titled sections they lay
// their rows in, and the placing of their toolbar actions, which stand in
// the sheet's bar as a sheet and in a row over the page as a place (where
// the window shows no bar of theirs).
#pragma once

#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

#include "app/kit/sheet_frame.h"
#include "core/categories/category.h"

class QVBoxLayout;
class QHBoxLayout;

namespace coffer {

namespace kit {
class KitLabel;
}

namespace list_screens {

// A titled group of rows; without a title, only its rows.
class ListSection : public QWidget {
  Q_OBJECT

 public:
  explicit ListSection(const QString& title, QWidget* parent = nullptr);
  void addRow(QWidget* row);
  kit::KitLabel* header() const noexcept { return header_; }

 private:
  QVBoxLayout* rows_;
  kit::KitLabel* header_ = nullptr;
};

// The page: sections top to bottom, scrolled, in the form chrome.
class ListPage : public QScrollArea {
  Q_OBJECT

 public:
  explicit ListPage(QWidget* parent = nullptr);
  ListSection* addSection(const QString& title = {});
  void addWidget(QWidget* widget);

 private:
  QVBoxLayout* column_;
};

// A wrapped line in `caption` and the secondary ink, shown as written.
kit::KitLabel* noteLabel(const QString& text);

// The actions of a screen's toolbar, placed once the screen knows how it
// is shown (call `place` when it is first shown).
class ScreenActions {
 public:
  // `placeRow` is hidden as a sheet.
  ScreenActions(kit::SheetStack& stack, QWidget& placeRow);
  void add(QWidget* item, kit::ToolbarPlacement placement);
  void place();
  bool isPlaced() const noexcept { return placed_; }

 private:
  kit::SheetStack& stack_;
  QWidget& placeRow_;
  std::vector<std::pair<QWidget*, kit::ToolbarPlacement>> items_;
  bool placed_ = false;
};

// The row over the page a place's actions stand in.
QWidget* actionRow();

}  // namespace list_screens

}  // namespace coffer
