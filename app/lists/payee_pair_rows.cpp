/*
 * Lists pairs of payees that may be duplicates and reports the user's choice for a pair through a
 * callback. The view owns a model of the rows and a delegate that paints them. The delegate and
 * the mouse handler both take an action's place from actionRect(), so what is drawn and what can
 * be pressed coincide. The keyboard's place is the view's current index together with action_, and
 * the two have to move together. Every row has the same height, worked out from the caption font,
 * and sizeHint() multiplies it by the number of rows.
 */
#include "app/lists/payee_pair_rows.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QStyledItemDelegate>
#include <utility>

#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/tiled_rows.h"
#include "app/kit/type_ramp.h"

namespace coffer {

namespace {

// From the tile's edge to the content.
constexpr int kPadding = 12;
// Space added above and below a pair's column, and between its lines.
constexpr int kColumnInset = 4;
constexpr int kLineSpacing = 4;
constexpr int kReasonTop = 6;
constexpr int kActionHeight = 44;
constexpr int kSymbolSide = 16;
constexpr int kSymbolGap = 10;
// Between two pairs' tiles.
constexpr int kPairGap = 8;

int captionHeight() {
  return QFontMetrics(kit::TypeRamp::font(kit::TypeRamp::Step::caption)).height();
}

// Offset from a row's top to its first action. With a caption 16 high it is 4 + 6 + 16 + 4 = 30.
int firstActionTop() { return kColumnInset + kReasonTop + captionHeight() + kLineSpacing; }

}  // namespace

namespace payee_pair_rows {

class Model final : public kit::KeyedListModel {
 public:
  using KeyedListModel::KeyedListModel;

  // Rows are told apart by the pair's id, the same value data() gives for kRowKeyRole.
  void setRows(std::vector<PayeePairRows::Row> rows) {
    replaceRows(rows_, std::move(rows),
                [](const PayeePairRows::Row& row) { return row.pair.id(); });
  }
  const std::vector<PayeePairRows::Row>& rows() const noexcept { return rows_; }
  // Answer for Qt::SizeHintRole. It is 0 until the view fills it from rowHeight(), which happens
  // before the model is set on the view.
  int height = 0;

  // The list is flat: a valid parent is itself a row, and rows have no children.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // checkIndex() also refuses an index of another model or a row past the end, which keeps the
    // subscript below in range.
    if (!index.isValid() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
      return {};
    const PayeePairRows::Row& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row.reason;
    // The actions are only painted and have no widgets of their own, so assistive technology
    // learns of them through this one joined description.
    if (role == Qt::AccessibleDescriptionRole)
      return QStringList{row.keepFirst, row.keepSecond, row.decline}.join(QStringLiteral(", "));
    if (role == Qt::SizeHintRole) return QSize(0, height);
    if (role == kit::kRowKeyRole) return QString::fromStdString(row.pair.id());
    return {};
  }

 private:
  std::vector<PayeePairRows::Row> rows_;
};

// Reads the rows, the geometry and the keyboard's place straight from the view instead of through
// model roles, so it works only inside a PayeePairRows.
class Delegate final : public QStyledItemDelegate {
 public:
  explicit Delegate(PayeePairRows* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const PayeePairRows::Row& row = view_->rows()[static_cast<std::size_t>(index.row())];
    const kit::KitAppearance look = kit::appearanceFor(view_);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The tile spans the viewport and stops kPairGap short of the row's bottom. That strip belongs
    // to the row's height but stays unpainted, and it is what separates two pairs.
    const QRect tileRow(0, option.rect.top(), view_->viewport()->width(),
                        option.rect.height() - kPairGap);
    kit::paintGlassRowTile(*painter, tileRow, look);
    const QRectF tile = kit::glassRowTileRect(tileRow);

    painter->setFont(kit::TypeRamp::font(kit::TypeRamp::Step::caption));
    painter->setPen(kit::tokenColor(kit::ColorToken::inkTertiary, look));
    const QRectF reason(tile.left() + kPadding, option.rect.top() + kColumnInset + kReasonTop,
                        tile.width() - 2 * kPadding, captionHeight());
    painter->drawText(reason, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(row.reason, Qt::ElideRight,
                                                        static_cast<int>(reason.width())));

    // The wash marks one action at most: the view must have the focus, this must be the current
    // row, and the action must equal currentAction().
    const bool focused = view_->hasFocus() && view_->currentIndex() == index;
    for (int each = 0; each < PayeePairRows::kActionCount; ++each) {
      const auto action = static_cast<PayeePairRows::Action>(each);
      const QRectF area = view_->actionRect(index, action);
      if (focused && view_->currentAction() == action) {
        QPainterPath wash;
        wash.addRoundedRect(area.adjusted(1, 1, -1, -1), 10, 10);
        painter->fillPath(wash, kit::tokenColor(kit::ColorToken::accentWash, look));
      }
      const bool declines = action == PayeePairRows::Action::decline;
      const QColor color =
          kit::tokenColor(declines ? kit::ColorToken::inkSecondary : kit::ColorToken::ink, look);
      // A merge action's text starts after the symbol, 12 + 16 + 10 = 38 from the area's left
      // edge. The decline action has no symbol and starts at 12.
      QRectF text = area.adjusted(kPadding, 0, -kPadding, 0);
      if (!declines) {
        const QRectF mark(text.left(), area.center().y() - kSymbolSide / 2.0, kSymbolSide,
                          kSymbolSide);
        kit::SymbolCatalog::paint(*painter, "arrow.triangle.merge", mark, color);
        text.setLeft(mark.right() + kSymbolGap);
      }
      painter->setFont(kit::TypeRamp::font(kit::TypeRamp::Step::body));
      painter->setPen(color);
      painter->drawText(
          text, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
          painter->fontMetrics().elidedText(PayeePairRows::actionText(row, action), Qt::ElideRight,
                                            static_cast<int>(text.width())));
    }
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {0, view_->rowHeight()};
  }

 private:
  PayeePairRows* view_;
};

}  // namespace payee_pair_rows

PayeePairRows::PayeePairRows(std::function<void(const PayeeDuplicatePair&, Action)> act,
                             QWidget* parent)
    : QListView(parent), model_(new payee_pair_rows::Model(this)), act_(std::move(act)) {
  // The height is stored before setModel(), so the view never meets a model that answers 0 for its
  // size hint.
  model_->height = rowHeight();
  setModel(model_);
  setItemDelegate(new payee_pair_rows::Delegate(this));
  setUniformItemSizes(true);
  kit::setUpTiledRows(*this, {.height = kit::TiledRows::Height::growsWithRows});
}

// The size hint depends on the row count, so the layout is told to ask again. The keyboard's place
// is set only when no row is current and there is one to stand on. If a current row survives the
// replacement, its action is kept too.
void PayeePairRows::setRows(std::vector<Row> rows) {
  model_->setRows(std::move(rows));
  updateGeometry();
  if (!currentIndex().isValid() && model_->rowCount(QModelIndex()) > 0) {
    setCurrentIndex(model_->index(0));
    action_ = Action::keepFirst;
  }
}

const std::vector<PayeePairRows::Row>& PayeePairRows::rows() const { return model_->rows(); }

QString PayeePairRows::actionText(const Row& row, Action action) {
  switch (action) {
    case Action::keepFirst:
      return row.keepFirst;
    case Action::keepSecond:
      return row.keepSecond;
    case Action::decline:
      return row.decline;
  }
  // Reached only by a value outside the three enumerators.
  return row.decline;
}

// Must add up to what paint() and actionRect() lay out. With a caption 16 high: 30 to the first
// action, 3 * 44 for the actions, 2 * 4 between them, 4 below and 8 for the gap, 182 in all.
int PayeePairRows::rowHeight() const {
  return firstActionTop() + kActionCount * kActionHeight + (kActionCount - 1) * kLineSpacing +
         kColumnInset + kPairGap;
}

// The enumerator's value is the action's line on the tile, so the order in the enum is the order
// on screen. With the first action at 30, decline (2) starts at 30 + 2 * 48 = 126 below the row's
// top. An invalid index gives an empty rectangle.
QRect PayeePairRows::actionRect(const QModelIndex& index, Action action) const {
  if (!index.isValid()) return {};
  const QRect row = visualRect(index);
  const int top =
      row.top() + firstActionTop() + static_cast<int>(action) * (kActionHeight + kLineSpacing);
  return QRect(kit::kGlassRowSideInset, top, viewport()->width() - 2 * kit::kGlassRowSideInset,
               kActionHeight);
}

QSize PayeePairRows::sizeHint() const {
  const QMargins margins = contentsMargins();
  return {QListView::sizeHint().width(),
          static_cast<int>(rows().size()) * rowHeight() + margins.top() + margins.bottom()};
}

// The full height is also the minimum, so a layout can't squeeze the list until it has to scroll
// by itself. The width may shrink to nothing.
QSize PayeePairRows::minimumSizeHint() const { return {0, sizeHint().height()}; }

// Only a left release inside an action counts; one on the reason, between two actions or in the
// gap below a tile does nothing. The current row and action move to the pressed one before the
// callback runs, so the keyboard carries on from there.
void PayeePairRows::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const QPoint at = event->position().toPoint();
  const QModelIndex index = indexAt(at);
  if (!index.isValid() || event->button() != Qt::LeftButton) return;
  for (int each = 0; each < kActionCount; ++each) {
    const auto action = static_cast<Action>(each);
    if (!actionRect(index, action).contains(at)) continue;
    setCurrentIndex(index);
    action_ = action;
    viewport()->update();
    // The answer may change the rows: hand on a copy.
    const PayeeDuplicatePair pair = rows()[static_cast<std::size_t>(index.row())].pair;
    if (act_) act_(pair, action);
    return;
  }
}

// Treats the actions of all rows as one line of positions, row * 3 + action. From the first action
// of row 1, position 3, a step of -1 gives 2: row 0 and its last action. A step past either end is
// dropped, so the walk doesn't wrap around.
void PayeePairRows::step(int by) {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return;
  const int at = current.row() * kActionCount + static_cast<int>(action_) + by;
  const int count = model_->rowCount(QModelIndex());
  if (at < 0 || at >= count * kActionCount) return;
  action_ = static_cast<Action>(at % kActionCount);
  setCurrentIndex(model_->index(at / kActionCount));
  viewport()->update();
}

void PayeePairRows::keyPressEvent(QKeyEvent* event) {
  // The keypad modifier is masked out so that Enter and the arrows on the numeric keypad count as
  // plain keys.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const QModelIndex current = currentIndex();
  // Up and Down never reach QListView, even at the ends of the list: its own handling would move
  // by whole rows and leave action_ behind.
  if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
    step(event->key() == Qt::Key_Up ? -1 : 1);
    return;
  }
  if (plain && current.isValid() &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
       event->key() == Qt::Key_Space)) {
    // Copied for the same reason as on a mouse release: the callback may call setRows() and
    // replace the row this pair lives in.
    const PayeeDuplicatePair pair = rows()[static_cast<std::size_t>(current.row())].pair;
    if (act_) act_(pair, action_);
    return;
  }
  QListView::keyPressEvent(event);
}

// The wash depends on hasFocus(), so the viewport is repainted whenever the focus comes or goes.
void PayeePairRows::focusInEvent(QFocusEvent* event) {
  QListView::focusInEvent(event);
  viewport()->update();
}

void PayeePairRows::focusOutEvent(QFocusEvent* event) {
  QListView::focusOutEvent(event);
  viewport()->update();
}

}  // namespace coffer
