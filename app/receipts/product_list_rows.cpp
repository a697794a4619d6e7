/*
 * Paints and drives a keyed list whose rows are drawn by a delegate rather than built from
 * widgets. setRows() hands the rows to the model, and the delegate reads the same vector back
 * through the view by row number, so model order and painted order are one. The "forget" button is
 * only a drawn circle and bar: forgetRect() gives its place to both the painting and the mouse
 * handling, which keeps what is seen and what is pressed together. Mouse and keyboard end in the
 * same two callbacks, which receive the row's key and not its index.
 */
#include "app/receipts/product_list_rows.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "app/kit/design_tokens.h"
#include "app/kit/interface_text.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/theme.h"
#include "app/kit/tiled_rows.h"
#include "app/kit/type_ramp.h"

namespace coffer {

namespace product_list_rows {

class Model final : public kit::KeyedRowsModel<ProductListRows::Row, &ProductListRows::Row::key> {
 public:
  using KeyedRowsModel::KeyedRowsModel;

 private:
  // Gives the view and assistive technology what the painting alone can't tell them. The spoken
  // text joins only the parts that are filled: title "Milk", no caption and figure "1.20" read as
  // "Milk, 1.20".
  QVariant rowData(const ProductListRows::Row& row, int role) const override {
    switch (role) {
      case Qt::DisplayRole:
        return row.title;
      case Qt::AccessibleTextRole: {
        QString text = row.title;
        if (!row.caption.isEmpty()) text += QStringLiteral(", ") + row.caption;
        if (!row.figure.isEmpty()) text += QStringLiteral(", ") + row.figure;
        return text;
      }
      case Qt::AccessibleDescriptionRole:
        // The button is paint and has no accessible object of its own, so the row's description
        // announces it.
        return row.forgettable ? kit::interfaceText("Forget this name") : QVariant();
      case Qt::SizeHintRole:
        return QSize(0, ProductListRows::kRowHeight);
      case kit::kRowKeyRole:
        return QString::fromStdString(row.key);
      default:
        return {};
    }
  }
};

namespace {

constexpr int kInset = 20;

class Delegate final : public QStyledItemDelegate {
 public:
  explicit Delegate(ProductListRows* view) : QStyledItemDelegate(view), view_(view) {}

  // Room is handed out from the right edge inwards: first the button, then the figure, and the
  // title and caption share what is left. In a 400-wide viewport the room runs from 20 to 380; a
  // figure 60 wide takes 320 to 380 and the title ends at 304, after the 16 gap.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const ProductListRows::Row& row = view_->rows()[static_cast<std::size_t>(index.row())];
    const kit::KitAppearance look = kit::appearanceFor(view_);
    // Spans the viewport from its left edge, whatever horizontal extent the option carries, so the
    // focus wash runs edge to edge.
    const QRectF rect(0, option.rect.top(), view_->viewport()->width(), option.rect.height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (view_->hasFocus() && view_->currentIndex() == index)
      painter->fillRect(rect, kit::tokenColor(kit::ColorToken::accentWash, look));
    const QFont body = kit::TypeRamp::font(kit::TypeRamp::Step::body);
    const QFont caption = kit::TypeRamp::font(kit::TypeRamp::Step::caption);
    const QFont figure = kit::TypeRamp::font(kit::TypeRamp::Step::amountSmall);
    const QFontMetricsF bodyMetrics(body), captionMetrics(caption), figureMetrics(figure);
    QRectF room = rect.adjusted(kInset, 0, -kInset, 0);
    if (row.forgettable) {
      const QRectF button = view_->forgetRect(index.row()).toRectF();
      const QColor red = kit::tokenColor(kit::ColorToken::negative, look);
      const QPointF centre = button.center();
      painter->setPen(QPen(red, 1.6));
      painter->setBrush(Qt::NoBrush);
      painter->drawEllipse(centre, 9, 9);
      painter->drawLine(centre - QPointF(4.5, 0), centre + QPointF(4.5, 0));
      room.setRight(button.left() - 8);
    }
    if (!row.figure.isEmpty()) {
      const double width = figureMetrics.horizontalAdvance(row.figure);
      painter->setFont(figure);
      painter->setPen(kit::tokenColor(
          row.figureMuted ? kit::ColorToken::inkSecondary : kit::ColorToken::ink, look));
      painter->drawText(QRectF(room.right() - width, room.top(), width, room.height()),
                        Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, row.figure);
      room.setRight(room.right() - width - 16);
    }
    // A long figure in a narrow view can use up more than the room, and the width must not go
    // negative before it is used for eliding.
    const double width = std::max(0.0, room.width());
    // Title and caption are centred as one block. With a body line of 17 and a caption of 13, the
    // block is 17 + 2 + 13 = 32 and starts 12 below the top of a 56-high row; without a caption
    // the title is centred alone.
    const double block =
        bodyMetrics.height() + (row.caption.isEmpty() ? 0 : 2 + captionMetrics.height());
    const double top = room.top() + (room.height() - block) / 2;
    painter->setFont(body);
    painter->setPen(kit::tokenColor(kit::ColorToken::ink, look));
    painter->drawText(QRectF(room.left(), top, width, bodyMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      bodyMetrics.elidedText(row.title, Qt::ElideRight, width));
    if (!row.caption.isEmpty()) {
      painter->setFont(caption);
      painter->setPen(kit::tokenColor(kit::ColorToken::inkSecondary, look));
      painter->drawText(
          QRectF(room.left(), top + bodyMetrics.height() + 2, width, captionMetrics.height()),
          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
          captionMetrics.elidedText(row.caption, Qt::ElideRight, width));
    }
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {0, ProductListRows::kRowHeight};
  }

 private:
  ProductListRows* view_;
};

}  // namespace

}  // namespace product_list_rows

// The delegate and the height both depend on kRowHeight, which is why uniform item sizes can be
// promised here. The closing fitHeight() gives a growing list zero height until rows arrive.
ProductListRows::ProductListRows(Action open, Action forget, bool growsWithRows, QWidget* parent)
    : QListView(parent),
      model_(new product_list_rows::Model(this)),
      open_(std::move(open)),
      forget_(std::move(forget)),
      grows_(growsWithRows) {
  setModel(model_);
  setItemDelegate(new product_list_rows::Delegate(this));
  setUniformItemSizes(true);
  kit::setUpTiledRows(*this, {.height = grows_ ? kit::TiledRows::Height::growsWithRows
                                               : kit::TiledRows::Height::scrolls,
                              .scrollStep = kRowHeight / 2});
  fitHeight();
}

void ProductListRows::setRows(std::vector<Row> rows) {
  model_->setRows(std::move(rows));
  // Keyboard actions need a current row, so the first one becomes current when there is none. The
  // parameter has been moved from by now and hides the accessor, hence `this->rows()`.
  if (!currentIndex().isValid() && !this->rows().empty()) setCurrentIndex(model_->index(0, 0));
  fitHeight();
  viewport()->update();
}

const std::vector<ProductListRows::Row>& ProductListRows::rows() const { return model_->rows(); }

int ProductListRows::rowOf(const std::string& key) const {
  for (std::size_t i = 0; i < rows().size(); ++i) {
    if (rows()[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

// In a 400-wide viewport the rectangle starts at 400 - 20 + 8 - 44 = 344 and ends at 388. It
// reaches 8 into the inset and covers the full row height, so the press target is much larger than
// the circle of radius 9 drawn at its centre.
QRect ProductListRows::forgetRect(int row) const {
  const QRect rect = visualRect(model_->index(row, 0));
  return {viewport()->width() - product_list_rows::kInset + 8 - kForgetWidth, rect.top(),
          kForgetWidth, rect.height()};
}

// A growing list takes exactly the height of its rows, 3 rows giving 168, and leaves scrolling to
// whatever holds it.
void ProductListRows::fitHeight() {
  if (!grows_) return;
  setFixedHeight(static_cast<int>(rows().size()) * kRowHeight);
}

// Handles the release without passing it to QListView, so the base class does not emit its own
// clicked signal for it. A press outside the rows or with another button is swallowed and does
// nothing.
void ProductListRows::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  event->accept();
  if (!index.isValid() || event->button() != Qt::LeftButton) return;
  const Row& row = rows()[static_cast<std::size_t>(index.row())];
  setCurrentIndex(index);
  // The callback may replace the rows, which would leave `row` dangling, so the key is copied
  // before either action runs.
  const std::string key = row.key;
  if (row.forgettable && forgetRect(index.row()).contains(event->position().toPoint())) {
    if (forget_) forget_(key);
    return;
  }
  if (open_) open_(key);
}

void ProductListRows::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  // Enter on the numeric keypad arrives with KeypadModifier set, so that one is masked out; with
  // Shift, Ctrl or another modifier the key goes to QListView.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && current.isValid()) {
    const Row& row = rows()[static_cast<std::size_t>(current.row())];
    const std::string key = row.key;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
         event->key() == Qt::Key_Space)) {
      if (open_) open_(key);
      return;
    }
    if (row.forgettable && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
      if (forget_) forget_(key);
      return;
    }
  }
  QListView::keyPressEvent(event);
}

}  // namespace coffer
