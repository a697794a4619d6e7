/*
 * Draws the rows of a category checklist and rebuilds the whole column from the caller's binding
 * after each change. A row is a snapshot: its name, tick and default mark are fixed when it is
 * made, so a change of state means a new row. toggle(), the two setters and writes from the
 * browser all end in refresh(), which reads the binding again, so the binding must be written
 * first. Only the "See all…" row is made once and stays, below the others.
 */
#include "app/categories/category_checklist.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/categories/category_browser.h"
#include "app/categories/category_picking.h"
#include "app/categories/category_tree_rows.h"
#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_host.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

namespace coffer {

using kit::ColorToken;

namespace {

constexpr int kPadding = 12;
constexpr int kCheckSide = 18;

}  // namespace

// The default mark needs the tick: a row asked to show the default without being chosen shows
// neither. The checked state and the description are for assistive technologies; painting goes by
// chosen_ and default_.
CategoryChecklistRow::CategoryChecklistRow(Category category, QString name, bool isChosen,
                                           bool isDefault, QWidget* parent)
    : kit::PressableArea(parent),
      category_(std::move(category)),
      name_(std::move(name)),
      chosen_(isChosen),
      default_(isChosen && isDefault) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCheckable(true);
  setChecked(chosen_);
  setAccessibleName(name_);
  if (chosen_) {
    setAccessibleDescription(default_ ? kit::interfaceText("Default") + QStringLiteral(", ") +
                                            kit::interfaceText("Selected")
                                      : kit::interfaceText("Selected"));
  }
}

QSize CategoryChecklistRow::sizeHint() const {
  const QFontMetrics body(kit::TypeRamp::font(kit::TypeRamp::Step::body));
  const QFontMetrics caption(kit::TypeRamp::font(kit::TypeRamp::Step::caption));
  // The sum mirrors paintEvent(). A plain row needs both side insets, 2 * 12 of padding, 16 for
  // the symbol, 16 of spacing, the name and a gap of 8: 64 plus the insets and the name. A tick
  // adds 18, the default mark its text and 16 more. Change one method and the other has to follow.
  int width = 2 * (kit::kGlassRowSideInset + kPadding) + kSymbolSide + kSpacing +
              body.horizontalAdvance(name_) + 8;
  if (default_) width += caption.horizontalAdvance(kit::interfaceText("Default")) + kSpacing;
  if (chosen_) width += kCheckSide;
  return {width, kHeight};
}

// Narrower than most names need: paintEvent() shortens the name, so a long one does not force the
// list wider.
QSize CategoryChecklistRow::minimumSizeHint() const { return {120, kHeight}; }

void CategoryChecklistRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  kit::paintGlassRowTile(painter, rect(), look);
  const QRectF tile = kit::glassRowTileRect(rect());
  // The wash lies over the tile but under symbol and text, so it has to be painted at this point.
  if (hasFocus()) {
    QPainterPath wash;
    wash.addRoundedRect(tile, kit::kGlassRowRadius, kit::kGlassRowRadius);
    painter.fillPath(wash, kit::tokenColor(ColorToken::accentWash, look));
  }
  const double middle = tile.center().y();
  // x moves right past the symbol and right moves left past each mark; the name gets what remains
  // between them.
  double x = tile.left() + kPadding;
  double right = tile.right() - kPadding;
  kit::SymbolCatalog::paint(painter, category_.symbolName,
                            QRectF(x, middle - kSymbolSide / 2.0, kSymbolSide, kSymbolSide),
                            kit::paletteColor(category_.colorIndex, look));
  x += kSymbolSide + kSpacing;
  if (chosen_) {
    const QRectF check(right - kCheckSide, middle - kCheckSide / 2.0, kCheckSide, kCheckSide);
    kit::SymbolCatalog::paint(painter, "checkmark.circle.fill", check,
                              kit::tokenColor(ColorToken::accent, look));
    right = check.left() - kSpacing;
    if (default_) {
      const QFont caption = kit::TypeRamp::font(kit::TypeRamp::Step::caption);
      const QString text = kit::interfaceText("Default");
      const double width = QFontMetricsF(caption).horizontalAdvance(text);
      painter.setFont(caption);
      painter.setPen(kit::tokenColor(ColorToken::inkSecondary, look));
      const QRectF box(right - width, tile.top(), width, tile.height());
      painter.drawText(box, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, text);
      right = box.left() - kSpacing;
    }
  }
  const QFont body = kit::TypeRamp::font(kit::TypeRamp::Step::body);
  painter.setFont(body);
  painter.setPen(kit::tokenColor(ColorToken::ink, look));
  // At least 8 points between the name and what follows it.
  const QRectF nameBox(x, tile.top(), std::max(0.0, right + kSpacing - 8 - x), tile.height());
  // With a tick, right stands 16 before the check circle, so the name's box ends 8 before it. In a
  // very narrow row the box width stops at 0 instead of turning negative.
  painter.drawText(
      nameBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
      QFontMetrics(body).elidedText(name_, Qt::ElideRight, static_cast<int>(nameBox.width())));
}

void CategoryChecklistRow::keyPressEvent(QKeyEvent* event) {
  // Enter on the number pad arrives with KeypadModifier, so that one is let through too. Return
  // with Shift, Control or another modifier goes to the base class.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
    // The click runs the checklist's toggle(), which replaces this row. It is deleted only later,
    // by the event loop, so returning from here still works on a live object.
    click();
    return;
  }
  kit::PressableArea::keyPressEvent(event);
}

CategoryChecklist::CategoryChecklist(kit::Binding<std::vector<Uuid>> chosen,
                                     std::vector<Category> options, std::vector<Uuid> mostUsed,
                                     bool marksDefault, CofferStore* store, QWidget* parent)
    : QWidget(parent),
      chosen_(std::move(chosen)),
      options_(std::move(options)),
      mostUsed_(std::move(mostUsed)),
      marksDefault_(marksDefault),
      store_(store),
      column_(new QVBoxLayout(this)) {
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  // Made before the first refresh(), which inserts the category rows above it and ends the tab
  // order at it.
  seeAll_ = CategoryPickRow::command(kit::interfaceText("See all…"), "list.bullet.indent",
                                     [this] { browse(); });
  column_->addWidget(seeAll_);
  refresh();
}

void CategoryChecklist::setOptions(std::vector<Category> options) {
  options_ = std::move(options);
  refresh();
}

void CategoryChecklist::setMostUsed(std::vector<Uuid> mostUsed) {
  mostUsed_ = std::move(mostUsed);
  refresh();
}

void CategoryChecklist::refresh() {
  // The row that had the focus keeps it where it moved to.
  std::optional<Uuid> focused;
  // Looked up before the rows are hidden, because hiding a widget takes its focus away.
  for (CategoryChecklistRow* row : rows_) {
    if (row->hasFocus()) focused = row->category().id;
  }
  for (CategoryChecklistRow* row : rows_) {
    // The row may be the very one whose clicked signal is running, so it is not deleted on the
    // spot. Hiding it keeps it from showing beside its replacement until then.
    column_->removeWidget(row);
    row->hide();
    row->deleteLater();
  }
  rows_.clear();
  const std::vector<Uuid> chosen = chosen_.get();
  // The tree is built only for the display names; an id it has no name for falls back to the
  // category's own name.
  const CategoryTree tree = CategoryTree::fromCategories(options_);
  int position = 0;
  QWidget* previous = nullptr;
  for (const ChecklistRow& each : checklistRows(options_, chosen, mostUsed_)) {
    const std::string name = tree.displayName(each.category.id).value_or(each.category.name);
    // The default is the first chosen id. With B, A chosen, B carries the mark; untick B and A
    // carries it. The test for an empty list must come before front().
    const bool isDefault = marksDefault_ && !chosen.empty() && chosen.front() == each.category.id;
    auto* row = new CategoryChecklistRow(each.category, QString::fromStdString(name), each.isChosen,
                                         isDefault);
    connect(row, &QAbstractButton::clicked, this, [this, id = each.category.id] { toggle(id); });
    // Counting from 0 puts the rows in order and pushes "See all…" down.
    column_->insertWidget(position++, row);
    if (previous != nullptr) QWidget::setTabOrder(previous, row);
    previous = row;
    rows_.push_back(row);
    // The focus follows the category, not the position. If the category has no row any more, no
    // new row takes the focus.
    if (focused && *focused == each.category.id) row->setFocus();
  }
  if (previous != nullptr) QWidget::setTabOrder(previous, seeAll_);
}

void CategoryChecklist::toggle(const Uuid& id) {
  std::vector<Uuid> chosen = chosen_.get();
  toggleChoice(chosen, id);
  chosen_.set(std::move(chosen));
  refresh();
}

void CategoryChecklist::browse() {
  if (browserSheet_) return;
  const QPointer<CategoryChecklist> self(this);
  // The browser gets the options as they are now; a later setOptions() does not reach one already
  // open. Its writes pass through the checklist so that the rows here follow each tick, and are
  // dropped once the checklist is gone. Reading uses a copy of the binding and needs no checklist.
  auto* browser = new CategoryBrowser(
      CategoryTree::fromCategories(options_),
      kit::Binding<std::vector<Uuid>>{[binding = chosen_] { return binding.get(); },
                                      [self](std::vector<Uuid> ids) {
                                        if (!self) return;
                                        self->chosen_.set(std::move(ids));
                                        self->refresh();
                                      }},
      store_);
  browserSheet_ = presentCategoryBrowser(browser, this);
  // Cleared on closing, not on destruction, so that browse() can open a new sheet right away.
  connect(browserSheet_, &QDialog::finished, this, [this] { browserSheet_.clear(); });
}

CategoryBrowser* CategoryChecklist::browser() const {
  return browserSheet_ ? qobject_cast<CategoryBrowser*>(browserSheet_->content()) : nullptr;
}

}  // namespace coffer
