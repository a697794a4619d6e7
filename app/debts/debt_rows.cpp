/*
 * Holds the debt lines in a flat model and paints each as a tile, with the name over the detail
 * and the owed amount at the right. `DebtList` owns both the model and the delegate and feeds
 * them: lines come in through `setLines`, and the hidden-amounts flag is taken from the kit there
 * and again on refresh events. Amounts are not stored as text but formatted whenever they are
 * read, so painting and accessibility follow the current flag and locale.
 */
#include "app/debts/debt_rows.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/kit/amount_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

namespace {

constexpr double kDebtLineSpacing = 4;
constexpr double kDebtColumnGap = 12;

}  // namespace

// The account id is the key, so a debt is matched with its earlier row even when its name, detail
// or amount has changed.
void DebtRowsModel::setLines(std::vector<DebtLine> lines) {
  replaceRows(lines_, std::move(lines), [](const DebtLine& line) { return line.id; });
}

void DebtRowsModel::setHidesAmounts(bool hidden) {
  if (hidden == hidesAmounts_) return;
  hidesAmounts_ = hidden;
  // The lines are the same as before and do not hold the flag, so every row is announced as
  // changed by hand.
  announceChanged(std::vector<bool>(lines_.size(), true));
}

// `row` must be a valid row, as it is not checked here. Painting and the accessible text both come
// through here, so a hidden amount is not read aloud either.
std::string DebtRowsModel::owedText(int row) const {
  const Money& owed = lines_[static_cast<std::size_t>(row)].owed;
  const std::string locale = interfaceLocale().getName();
  if (hidesAmounts_) return hiddenAmountText(owed.currency, locale);
  return kit::drawableAmountText(QString::fromStdString(formatted(owed, locale))).toStdString();
}

// A flat list: rows have no children, so a valid parent has none to count.
int DebtRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant DebtRowsModel::data(const QModelIndex& index, int role) const {
  // `checkIndex` also refuses an index of another model or one past the end, before its row is
  // used to reach into `lines_`.
  if (!index.isValid() ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const DebtLine& line = lines_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(line.name);
    case Qt::AccessibleTextRole:
      return QString::fromStdString(line.name + ", " + line.detail + ", " + owedText(index.row()));
    case kit::kRowKeyRole:
      return QString::fromStdString(line.id.uuidString());
    default:
      return {};
  }
}

// The fonts are declared before the metrics because members are initialized in that order and the
// metrics are built from them. Line heights are rounded up to whole pixels.
struct DebtRowDelegate::Fonts {
  QFont name = kit::TypeRamp::style(Step::bodyStrong, kit::kDefaultDensity).font;
  QFont caption = kit::TypeRamp::style(Step::caption, kit::kDefaultDensity).font;
  QFont amount = kit::TypeRamp::style(Step::amountMedium, kit::kDefaultDensity).font;
  QFontMetricsF nameMetrics{name}, captionMetrics{caption}, amountMetrics{amount};
  double nameLine() const { return std::ceil(nameMetrics.height()); }
  double captionLine() const { return std::ceil(captionMetrics.height()); }
  double amountLine() const { return std::ceil(amountMetrics.height()); }
};

DebtRowDelegate::DebtRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent), fonts_(std::make_unique<Fonts>()) {}

// Defined here, where `Fonts` is complete, since `unique_ptr` cannot delete a type that is only
// declared.
DebtRowDelegate::~DebtRowDelegate() = default;

// The gap is part of the row but not of its tile. A second row at y 100, 60 high, gives a tile at
// y 112, 48 high; the first row's tile fills its row.
QRect DebtRowDelegate::tileRect(const QRect& rowRect, int row) {
  return rowRect.adjusted(0, row > 0 ? kGap : 0, 0, 0);
}

// The taller side decides. With a name line of 20, a caption of 16 and an amount of 24, the left
// side needs 20 + 4 + 16 = 40, and the insets make it 48.
int DebtRowDelegate::tileHeight() const {
  const Fonts& f = *fonts_;
  const double leading = f.nameLine() + kDebtLineSpacing + f.captionLine();
  return static_cast<int>(std::ceil(std::max(leading, f.amountLine()))) + 2 * kInset;
}

// Must add the same gap that `tileRect` takes off, or the tiles after the first would lose height:
// a tile of 48 asks for 60 there.
QSize DebtRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  return {option.rect.width(), tileHeight() + (index.row() > 0 ? kGap : 0)};
}

void DebtRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const Fonts& f = *fonts_;
  // The cast is unchecked, so the delegate works only on a view set directly on a `DebtRowsModel`,
  // with no proxy between.
  const auto* model = static_cast<const DebtRowsModel*>(index.model());
  const DebtLine& line = model->lines()[static_cast<std::size_t>(index.row())];
  const auto* view = qobject_cast<const DebtList*>(option.widget);
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  auto color = [&look](ColorToken token) { return kit::tokenColor(token, look); };
  const QRectF tile = tileRect(option.rect, index.row());
  const QRectF content = tile.adjusted(kInset, kInset, -kInset, -kInset);

  const QString amountText = QString::fromStdString(model->owedText(index.row()));
  const double amountWidth = std::ceil(f.amountMetrics.horizontalAdvance(amountText));
  // The amount keeps its full width and the texts get what is left: 300 wide with an amount of 80
  // leaves 208. Never below zero, however narrow the row.
  const double leadingWidth = std::max(0.0, content.width() - amountWidth - kDebtColumnGap);

  kit::beginTilePaint(*painter, view, index, tile, color(ColorToken::accentWash));
  const QRectF name(content.left(), content.top(), leadingWidth, f.nameLine());
  kit::drawTileLine(*painter, name, f.name, f.nameMetrics, color(ColorToken::ink),
                    QString::fromStdString(line.name), Qt::AlignLeft);
  const QRectF detail(content.left(), name.bottom() + kDebtLineSpacing, leadingWidth,
                      f.captionLine());
  kit::drawTileLine(*painter, detail, f.caption, f.captionMetrics, color(ColorToken::inkSecondary),
                    QString::fromStdString(line.detail), Qt::AlignLeft);
  // The amount on the first line's baseline side, neither signed nor a problem.
  const QRectF amount(content.right() - amountWidth, content.top(), amountWidth, f.amountLine());
  painter->setFont(f.amount);
  painter->setPen(color(kit::amountFigureColor(line.owed, false, false, false)));
  painter->drawText(amount, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, amountText);
  // Closes the painter state begun by `beginTilePaint`, so the font and pen set here do not carry
  // over to the next row.
  painter->restore();
}

DebtList::DebtList(std::function<void(const Uuid&)> open, QWidget* parent)
    : kit::TileList(parent),
      model_(new DebtRowsModel(this)),
      delegate_(new DebtRowDelegate(this)),
      open_(std::move(open)) {
  setObjectName(QStringLiteral("debtList"));
  setRows(model_, delegate_);
}

void DebtList::setLines(std::vector<DebtLine> lines) {
  // The flag goes first, so that the new rows are read with their amounts already hidden or shown
  // as they should be.
  model_->setHidesAmounts(kit::hidesAmounts(this));
  model_->setLines(std::move(lines));
  viewport()->update();
}

// The repaint is asked for even when the flag is unchanged, because `setHidesAmounts` then
// announces nothing while a new language can still change how amounts are written.
bool DebtList::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    model_->setHidesAmounts(kit::hidesAmounts(this));
    viewport()->update();
  }
  return QListView::event(event);
}

QRect DebtList::tileRect(const QRect& rowRect, int row) const {
  return DebtRowDelegate::tileRect(rowRect, row);
}

// Does nothing for an invalid index or when the list was made without a function to call.
void DebtList::openAt(const QModelIndex& index) {
  if (!index.isValid() || !open_) return;
  open_(model_->lines()[static_cast<std::size_t>(index.row())].id);
}

}  // namespace coffer
