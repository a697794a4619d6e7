/*
 * Lists statement rows with a tick and turns a click or key press into a request, leaving the row
 * itself unchanged. A left-button release reaches the delegate's editorEvent and Space, Return or
 * Enter reaches the view's keyPressEvent; both work out the opposite tick and hand it to the
 * model's setData, which emits toggleRequested. The tick on screen moves once the caller answers
 * with setSelected or new rows. The view takes its height from the delegate's rowHeight, so the
 * two must agree on how tall a row is.
 */
#include "app/importexport/statement_preview_list.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/kit/amount_text.h"
#include "app/kit/design_tokens.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "core/money/amount_text.h"

namespace coffer {

namespace statement_preview_parts {

constexpr int kRowInset = 8;
constexpr double kSymbolSide = 18;
constexpr double kGap = 12;

}  // namespace statement_preview_parts

// The delegate paints from the row structs, not from these roles; the check state read here is
// what the click and key handlers invert.
QVariant StatementPreviewModel::rowData(const StatementPreviewRow& row, int role) const {
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(row.payee);
    case Qt::CheckStateRole:
      return row.isSelected ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleTextRole:
      return QString::fromStdString(row.payee + ", " + row.date);
    case kit::kRowKeyRole:
      return QString::number(row.index);
    default:
      return {};
  }
}

void StatementPreviewModel::setSelected(std::size_t position, bool selected) {
  // `position` is a place in rows_, while toggleRequested sends the row's own `index`, so a caller
  // must not mix the two. A place past the end or an unchanged tick ends here without a repaint.
  if (position >= rows_.size() || rows_[position].isSelected == selected) return;
  rows_[position].isSelected = selected;
  const QModelIndex at = index(static_cast<int>(position));
  emit dataChanged(at, at, {Qt::CheckStateRole});
}

Qt::ItemFlags StatementPreviewModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
         Qt::ItemNeverHasChildren;
}

bool StatementPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // checkIndex confirms that the index belongs to this model and lies within its rows, which the
  // unchecked rows_ lookup below relies on.
  if (role != Qt::CheckStateRole || !index.isValid() ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return false;
  const StatementPreviewRow& row = rows_[static_cast<std::size_t>(index.row())];
  // Qt::Checked is 2, so a partial state (1) counts as unticked.
  const bool wanted = value.toInt() == Qt::Checked;
  // Nothing reads `row` after the signal: a directly connected slot may replace the rows and leave
  // the reference dangling. The true returned next means the request was taken, not that the tick
  // has changed.
  if (wanted != row.isSelected) emit toggleRequested(row.index);
  return true;
}

// Fonts and their metrics are built once per delegate rather than at each paint. The metrics are
// initialised from body and caption, so those two must stay declared first.
struct StatementPreviewDelegate::Fonts {
  QFont body = kit::TypeRamp::style(kit::TypeRamp::Step::body, kit::kDefaultDensity).font;
  QFont caption = kit::TypeRamp::style(kit::TypeRamp::Step::caption, kit::kDefaultDensity).font;
  QFontMetricsF bodyMetrics{body}, captionMetrics{caption};
};

StatementPreviewDelegate::StatementPreviewDelegate(QObject* parent)
    : QStyledItemDelegate(parent), fonts_(std::make_unique<Fonts>()) {}

// Defined here because the header only declares Fonts, and unique_ptr needs the complete type to
// delete it.
StatementPreviewDelegate::~StatementPreviewDelegate() = default;

int StatementPreviewDelegate::rowHeight() const {
  return static_cast<int>(std::ceil(
             std::max(fonts_->bodyMetrics.height(), statement_preview_parts::kSymbolSide))) +
         2 * statement_preview_parts::kRowInset;
}

QSize StatementPreviewDelegate::sizeHint(const QStyleOptionViewItem& option,
                                         const QModelIndex&) const {
  return {option.rect.width(), rowHeight()};
}

void StatementPreviewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  using namespace statement_preview_parts;
  const Fonts& f = *fonts_;
  // The cast is unchecked, so the view must hold a StatementPreviewModel directly; a proxy model
  // in between would break it.
  const auto* model = static_cast<const StatementPreviewModel*>(index.model());
  const StatementPreviewRow& row = model->rows()[static_cast<std::size_t>(index.row())];
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  const QRectF content = QRectF(option.rect).adjusted(16, 0, -16, 0);
  // The painter is shared between rows, so the hint, fonts and pens set below must be undone; a
  // return added before restore() would leak them.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Selection is switched off in the view, so this wash is what marks the row that Space or Return
  // will act on. It covers the full row, not just the inset content.
  if (option.state & QStyle::State_HasFocus) {
    QColor wash = kit::tokenColor(kit::ColorToken::accent, look);
    wash.setAlphaF(0.12);
    painter->fillRect(option.rect, wash);
  }
  const kit::ColorToken tick = row.isSelected ? kit::ColorToken::accent : kit::ColorToken::ink;
  const QRectF symbol(content.left(), content.center().y() - kSymbolSide / 2, kSymbolSide,
                      kSymbolSide);
  kit::SymbolCatalog::icon(row.isSelected ? "checkmark.circle.fill" : "circle",
                           QSize(static_cast<int>(kSymbolSide), static_cast<int>(kSymbolSide)),
                           kit::tokenColor(tick, look))
      .paint(painter, symbol.toRect());

  const bool hidden = kit::hidesAmounts(option.widget);
  const std::string locale = kit::environmentLocale(option.widget).getName();
  const QString amount = kit::drawableAmountText(
      QString::fromStdString(hidden ? hiddenAmountText(row.amount.currency, locale)
                                    : formatted(row.amount, locale, true)));
  // Boxes are laid out from the right: the amount gets its full width, the date at most 40% of the
  // content, and the payee what is left. With content from 16 to 316, an amount 80 wide and a date
  // 70 wide, the amount starts at 236, the date at 154, and the payee runs from 44 to 142.
  const double amountWidth = std::ceil(f.bodyMetrics.horizontalAdvance(amount));
  const QString date = QString::fromStdString(row.date);
  const double dateWidth =
      std::min(std::ceil(f.captionMetrics.horizontalAdvance(date)), content.width() * 0.4);
  const QRectF amountBox(content.right() - amountWidth, content.top(), amountWidth,
                         content.height());
  const QRectF dateBox(amountBox.left() - kGap - dateWidth, content.top(), dateWidth,
                       content.height());
  // In a narrow row the space left for the payee can come out negative, hence the floor of zero.
  const QRectF payeeBox(symbol.right() + 10, content.top(),
                        std::max(0.0, dateBox.left() - kGap - symbol.right() - 10),
                        content.height());
  painter->setFont(f.body);
  painter->setPen(kit::tokenColor(tick, look));
  painter->drawText(payeeBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    f.bodyMetrics.elidedText(QString::fromStdString(row.payee), Qt::ElideRight,
                                             payeeBox.width()));
  painter->setFont(f.caption);
  painter->setPen(kit::tokenColor(
      row.isDuplicate || row.isTotal ? kit::ColorToken::caution : kit::ColorToken::inkSecondary,
      look));
  painter->drawText(dateBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                    f.captionMetrics.elidedText(date, Qt::ElideRight, dateBox.width()));
  painter->setFont(f.body);
  painter->setPen(kit::tokenColor(kit::amountFigureColor(row.amount, true, false, hidden), look));
  painter->drawText(amountBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, amount);
  painter->restore();
}

bool StatementPreviewDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                           const QStyleOptionViewItem&, const QModelIndex& index) {
  // Acting on the release alone keeps a press and its release from flipping the tick twice. The
  // position is not looked at, so the whole row is the target, not just the symbol.
  if (event->type() != QEvent::MouseButtonRelease) return false;
  if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
  const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

StatementPreviewList::StatementPreviewList(QWidget* parent)
    : QListView(parent),
      model_(new StatementPreviewModel(this)),
      delegate_(new StatementPreviewDelegate(this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  setSelectionMode(QAbstractItemView::NoSelection);
  // This stops text editors from opening; mouse events still reach the delegate's editorEvent.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Holds because rowHeight ignores the index. A row of another height would be laid out wrongly.
  setUniformItemSizes(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(kit::interfaceText("Preview"));
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  QPalette clear = palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  setPalette(clear);
  // The vertical policy is Fixed, so the layout must be told when the row count changes sizeHint.
  // A changed tick leaves the height alone and needs no such call.
  const auto resized = [this] { updateGeometry(); };
  connect(model_, &QAbstractItemModel::rowsInserted, this, resized);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, resized);
  connect(model_, &QAbstractItemModel::modelReset, this, resized);
}

QSize StatementPreviewList::sizeHint() const {
  // With rows 34 high, 5 rows ask for 170 and 40 rows for 12 * 34 = 408; an empty list asks for no
  // height.
  const int shown = std::min(model_->rowCount(), kShownRows);
  return {QListView::sizeHint().width(), shown * delegate_->rowHeight()};
}

// The minimum height equals the preferred one, so a layout cannot squeeze the shown rows, while
// the width may shrink freely.
QSize StatementPreviewList::minimumSizeHint() const { return {0, sizeHint().height()}; }

void StatementPreviewList::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  // Without a current row these keys go on to QListView like the rest.
  if (current.isValid() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                            event->key() == Qt::Key_Enter)) {
    const bool checked = current.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model_->setData(current, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return;
  }
  QListView::keyPressEvent(event);
}

}  // namespace coffer
