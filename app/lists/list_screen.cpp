/*
 * Provides the frame that list screens are assembled from: a scrolling page stacks sections, a
 * section stacks rows, and ScreenActions puts the screen's buttons where they belong. Buttons
 * added before place() are only remembered, because place() is what asks whether the screen has
 * its own stack; those added later are placed at once by the same choice. Widgets handed to a
 * page, a section or a row are adopted by it through its layout.
 */
#include "app/lists/list_screen.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/categories/category_tree_rows.h"
#include "app/kit/card.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"

namespace coffer::list_screens {

ListSection::ListSection(const QString& title, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  // An untitled section makes no header, so no gap is left above its rows.
  if (!title.isEmpty()) {
    header_ = new kit::SectionLabel(title);
    header_->setContentsMargins(kit::kGlassRowSideInset + 12, 0, 0, 0);
    column->addWidget(header_);
  }
  rows_ = new QVBoxLayout;
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  column->addLayout(rows_);
}

void ListSection::addRow(QWidget* row) { rows_->addWidget(row); }

ListPage::ListPage(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  column_ = new QVBoxLayout(body);
  column_->setContentsMargins(0, 8, 0, 24);
  column_->setSpacing(20);
  // This stretch has to remain the last item, as it pushes the sections to the top of a tall page.
  // addWidget therefore inserts at count - 1: with two sections and the stretch, count is 3 and
  // the new widget goes in at index 2.
  column_->addStretch(1);
  setWidget(body);
  kit::formChrome(this);
}

ListSection* ListPage::addSection(const QString& title) {
  auto* section = new ListSection(title);
  addWidget(section);
  return section;
}

void ListPage::addWidget(QWidget* widget) { column_->insertWidget(column_->count() - 1, widget); }

kit::KitLabel* noteLabel(const QString& text) {
  auto* label =
      new kit::KitLabel(text, kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setContentsMargins(kit::kGlassRowSideInset + 12, 4, kit::kGlassRowSideInset + 12, 4);
  return label;
}

// Both arguments are used again by add() and place(), so they must outlive this object.
ScreenActions::ScreenActions(kit::SheetStack& stack, QWidget& placeRow)
    : stack_(stack), placeRow_(placeRow) {}

void ScreenActions::add(QWidget* item, kit::ToolbarPlacement placement) {
  if (item == nullptr) return;
  items_.emplace_back(item, placement);
  if (!placed_) return;
  if (stack_.hasOwnStack()) {
    stack_.addToolbarItem(item, placement);
  } else {
    // The cast is unchecked: placeRow must carry a QHBoxLayout, as the widget from actionRow()
    // does.
    static_cast<QHBoxLayout*>(placeRow_.layout())->addWidget(item);
    placeRow_.show();
  }
  // Placed after the screen was shown: a new parent hides it.
  item->show();
}

void ScreenActions::place() {
  // A second call does nothing, so the items aren't added twice when a screen is shown again.
  if (placed_) return;
  placed_ = true;
  const bool sheet = stack_.hasOwnStack();
  // The row appears only when it will hold something; on a sheet the items go to the toolbar and
  // the row stays hidden.
  placeRow_.setVisible(!sheet && !items_.empty());
  auto* row = static_cast<QHBoxLayout*>(placeRow_.layout());
  for (auto& [item, placement] : items_) {
    if (sheet) {
      stack_.addToolbarItem(item, placement);
    } else {
      row->addWidget(item);
    }
    // Placed once the screen is shown: a new parent hides it.
    item->show();
  }
}

// The leading stretch pushes the items added after it to the far end of the row. The row starts
// hidden, and ScreenActions shows it once it has an item to hold.
QWidget* actionRow() {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(kit::kFormContentMargin, 8, kit::kFormContentMargin, 0);
  line->setSpacing(8);
  line->addStretch(1);
  row->hide();
  return row;
}

}  // namespace coffer::list_screens
