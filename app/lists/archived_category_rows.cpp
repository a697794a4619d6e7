/*
 * Shows archived categories as a list whose rows and buttons are painted, not built from widgets.
 * The model keeps the categories and answers the data roles, the delegate reads each row back
 * through the view's categories(), and the view turns clicks and keys into a call of the callback
 * it was given. Painting and hit testing share unarchiveRect(), so the button drawn is also the
 * area that takes the click. Unarchiving removes no row here: the rows change through
 * setCategories().
 */
#include "app/lists/archived_category_rows.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <utility>

#include "app/categories/category_tree_rows.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/theme.h"
#include "app/kit/tiled_rows.h"
#include "app/kit/type_ramp.h"

namespace coffer {

namespace {

using Look = CategoryPickRowLook;

constexpr int kButtonPadding = 12;
constexpr int kButtonHeight = 32;

QString unarchiveText() { return kit::interfaceText("Unarchive"); }

}  // namespace

namespace archived_category_rows {

class Model final : public kit::KeyedRowsModel<Category, &Category::id> {
 public:
  using KeyedRowsModel::KeyedRowsModel;

 private:
  QVariant rowData(const Category& row, int role) const override {
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
      return QString::fromStdString(row.name);
    // The painted button is no widget of its own, so the row's description is what names the
    // action to a screen reader.
    if (role == Qt::AccessibleDescriptionRole) return unarchiveText();
    if (role == Qt::SizeHintRole) return QSize(0, ArchivedCategoryRows::rowHeight());
    if (role == kit::kRowKeyRole) return QString::fromStdString(row.id.uuidString());
    return {};
  }
};

class Delegate final : public QStyledItemDelegate {
 public:
  explicit Delegate(ArchivedCategoryRows* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The model is set on the view with no sorting or filtering proxy between, so the index's row
    // is also the position in this vector.
    const Category& row = view_->categories()[static_cast<std::size_t>(index.row())];
    const kit::KitAppearance look = kit::appearanceFor(view_);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Takes the viewport's width and not the option's, because unarchiveRect() also measures from
    // the viewport's right edge.
    const QRect rowRect(0, option.rect.top(), view_->viewport()->width(), option.rect.height());
    kit::paintGlassRowTile(*painter, rowRect, look);
    const QRectF tile = kit::glassRowTileRect(rowRect);
    const double middle = tile.center().y();
    double x = tile.left() + Look::kPadding;
    const double side = kit::CategoryIconCircle::metrics(kit::kDefaultDensity).side;
    kit::CategoryIconCircle::paint(*painter, QRectF(x, middle - side / 2, side, side),
                                   row.symbolName, kit::paletteColor(row.colorIndex, look), false,
                                   kit::kDefaultDensity, look);
    x += side + Look::kSpacing;

    const QRectF button = view_->unarchiveRect(index);
    const bool focused = view_->hasFocus() && view_->currentIndex() == index;
    QPainterPath capsule;
    // The pen of width 1 is centred on its path, so an inset of 0.5 keeps the whole stroke inside
    // the button. The radius is half the height, 32 / 2 = 16, for round ends.
    capsule.addRoundedRect(button.adjusted(0.5, 0.5, -0.5, -0.5), button.height() / 2,
                           button.height() / 2);
    // Marks the row that Return, Enter or Space would act on, hence only while the list has the
    // focus.
    if (focused) painter->fillPath(capsule, kit::tokenColor(kit::ColorToken::accentWash, look));
    painter->setPen(QPen(kit::tokenColor(kit::ColorToken::hairline, look), 1));
    painter->drawPath(capsule);
    painter->setFont(kit::TypeRamp::font(kit::TypeRamp::Step::bodyStrong));
    painter->setPen(kit::tokenColor(kit::ColorToken::accent, look));
    painter->drawText(button, Qt::AlignCenter | Qt::TextSingleLine, unarchiveText());

    painter->setFont(kit::TypeRamp::font(kit::TypeRamp::Step::body));
    painter->setPen(kit::tokenColor(kit::ColorToken::inkSecondary, look));
    // The name gets what the circle and the button leave. With x at 60 and the button's left edge
    // at 300, that is 300 - 8 - 60 = 232, and a longer name is elided.
    const QRectF name(x, tile.top(), button.left() - 8 - x, tile.height());
    painter->drawText(
        name, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
        painter->fontMetrics().elidedText(QString::fromStdString(row.name), Qt::ElideRight,
                                          static_cast<int>(name.width())));
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {0, ArchivedCategoryRows::rowHeight()};
  }

 private:
  ArchivedCategoryRows* view_;
};

}  // namespace archived_category_rows

ArchivedCategoryRows::ArchivedCategoryRows(std::function<void(const Category&)> unarchive,
                                           QWidget* parent)
    : QListView(parent),
      model_(new archived_category_rows::Model(this)),
      unarchive_(std::move(unarchive)) {
  setModel(model_);
  setItemDelegate(new archived_category_rows::Delegate(this));
  setUniformItemSizes(true);
  kit::setUpTiledRows(*this,
                      {.height = kit::TiledRows::Height::growsWithRows, .pointsAtRows = false});
}

void ArchivedCategoryRows::setCategories(std::vector<Category> categories) {
  model_->setRows(std::move(categories));
  // sizeHint() depends on the number of rows, so the layout around the list must ask for it again.
  // Below, the first row becomes current if none is, which gives the keyboard a row to act on.
  updateGeometry();
  if (!currentIndex().isValid() && model_->rowCount(QModelIndex()) > 0) {
    setCurrentIndex(model_->index(0));
  }
}

const std::vector<Category>& ArchivedCategoryRows::categories() const { return model_->rows(); }

int ArchivedCategoryRows::rowHeight() { return Look::kHeight + 8; }

// Must measure with the font that the delegate draws the text in. A text 70 wide gives a button of
// 70 + 2 * 12 = 94, and in a row 60 high it starts (60 - 32) / 2 = 14 below the row's top. An
// invalid index gives an empty rectangle, which contains no point, so a click outside the rows
// does nothing.
QRect ArchivedCategoryRows::unarchiveRect(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  const QRect row = visualRect(index);
  const QFontMetrics metrics(kit::TypeRamp::font(kit::TypeRamp::Step::bodyStrong));
  const int width = metrics.horizontalAdvance(unarchiveText()) + 2 * kButtonPadding;
  const int right = viewport()->width() - kit::kGlassRowSideInset - Look::kPadding;
  return QRect(right - width, row.top() + (row.height() - kButtonHeight) / 2, width, kButtonHeight);
}

QSize ArchivedCategoryRows::sizeHint() const {
  const QMargins margins = contentsMargins();
  return {QListView::sizeHint().width(),
          static_cast<int>(categories().size()) * rowHeight() + margins.top() + margins.bottom()};
}

// The least height equals the preferred one, so a layout does not squeeze the list below its rows.
// The width may shrink freely.
QSize ArchivedCategoryRows::minimumSizeHint() const { return {0, sizeHint().height()}; }

void ArchivedCategoryRows::unarchiveAt(const QModelIndex& index) {
  // The current index is invalid while the list is empty, and a key press passes it on unchecked.
  if (!index.isValid()) return;
  setCurrentIndex(index);
  // The answer may change the rows: hand on a copy.
  const Category category = categories()[static_cast<std::size_t>(index.row())];
  if (unarchive_) unarchive_(category);
}

void ArchivedCategoryRows::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const QPoint at = event->position().toPoint();
  const QModelIndex index = indexAt(at);
  if (event->button() == Qt::LeftButton && unarchiveRect(index).contains(at)) unarchiveAt(index);
}

void ArchivedCategoryRows::keyPressEvent(QKeyEvent* event) {
  // Enter on the numeric keypad arrives with KeypadModifier set, so that one is ignored. With
  // another modifier, such as Control, the key goes to QListView instead.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                event->key() == Qt::Key_Space)) {
    unarchiveAt(currentIndex());
    return;
  }
  QListView::keyPressEvent(event);
}

}  // namespace coffer
