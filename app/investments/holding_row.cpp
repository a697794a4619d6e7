/*
 * Turns holdings into the texts and colours of list rows, then measures and paints those rows as
 * tiles. The list hands the holdings and the hiding flag to the model; the delegate asks the model
 * for a finished row at each paint and only lays it out. Row texts are not cached: they are worked
 * out again on each request from the holding, the flag and the interface locale. Spoken and
 * painted text come from the same row, so they agree. A row is opened by its holding's id, not by
 * its position.
 */
#include "app/investments/holding_row.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/investments/gain_text.h"
#include "app/kit/amount_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "core/investments/investment_texts.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

namespace {

// Stands between the two lines of a column and also, sideways, between a gain and its percentage.
constexpr double kLineSpacing = 4;
constexpr double kColumnGap = 12;

// While hidden, the text is made from the currency and locale alone, so no digit of the amount
// reaches the row, its accessible text or its measured width.
HoldingRow::Figure amountFigure(const Money& money, bool isSigned, bool hidden,
                                const std::string& localeID) {
  HoldingRow::Figure figure;
  figure.text =
      hidden ? hiddenAmountText(money.currency, localeID)
             : kit::drawableAmountText(QString::fromStdString(formatted(money, localeID, isSigned)))
                   .toStdString();
  figure.color = kit::amountFigureColor(money, isSigned, false, hidden);
  return figure;
}

}  // namespace

// A holding with cost 1,000, value 1,100 and unrealised gain 100 shows 1,100 as its amount, 100
// with a sign as its gain, and the percentage of 100 on 1,000.
HoldingRow HoldingRow::of(const Holding& holding, bool hidesAmounts, const std::string& localeID) {
  HoldingRow row;
  row.name = holding.security.name;
  row.position = hidesAmounts ? holding.quantity.formatted(interfaceDecimalSeparator())
                              : positionText(holding);
  // A sold position leaves here with neither amount nor percentage, which moves its gain up to the
  // first line when painted.
  if (!isHeld(holding)) {
    row.gain = amountFigure(holding.realized, true, hidesAmounts, localeID);
    return row;
  }
  // The cost stands in for a missing value, so a held row always has an amount even when no gain
  // follows.
  row.amount = amountFigure(holding.value.value_or(holding.cost), false, hidesAmounts, localeID);
  if (holding.unrealized) {
    row.gain = amountFigure(*holding.unrealized, true, hidesAmounts, localeID);
    if (const auto text = GainText::percentText(*holding.unrealized, holding.cost, hidesAmounts)) {
      // The colour follows the basis points, not the gain itself: -250 is drawn as negative, while
      // 0 or no result counts as positive.
      const bool loss = Portfolio::basisPoints(*holding.unrealized, holding.cost).value_or(0) < 0;
      row.percent = Figure{*text, loss ? ColorToken::negative : ColorToken::positive};
    }
  }
  return row;
}

// The id given here as the key is the same text that data() returns for kRowKeyRole.
void HoldingRowsModel::setHoldings(std::vector<Holding> holdings) {
  replaceRows(holdings_, std::move(holdings), [](const Holding& holding) { return holding.id(); });
}

void HoldingRowsModel::setHidesAmounts(bool hidden) {
  // An unchanged flag announces nothing; a changed one marks every row, since each may show an
  // amount.
  if (hidden == hidesAmounts_) return;
  hidesAmounts_ = hidden;
  announceChanged(std::vector<bool>(holdings_.size(), true));
}

// The index is not checked, so callers must pass one from 0 up to, but not including, the number
// of holdings.
HoldingRow HoldingRowsModel::row(int index) const {
  return HoldingRow::of(holdings_[static_cast<std::size_t>(index)], hidesAmounts_,
                        interfaceLocale().getName());
}

int HoldingRowsModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is itself a row and has no children.
  return parent.isValid() ? 0 : static_cast<int>(holdings_.size());
}

QVariant HoldingRowsModel::data(const QModelIndex& index, int role) const {
  // Keeps the subscript below within the holdings.
  if (!index.isValid() ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const Holding& holding = holdings_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(holding.security.name);
    case Qt::AccessibleTextRole: {
      // Built from the drawn row, so hidden amounts are not read out either. The parts are joined
      // by commas, except the percentage, which follows its gain after a space.
      const HoldingRow shown = row(index.row());
      std::string text = shown.name + ", " + shown.position;
      if (shown.amount) text += ", " + shown.amount->text;
      if (shown.gain) text += ", " + shown.gain->text;
      if (shown.percent) text += " " + shown.percent->text;
      return QString::fromStdString(text);
    }
    case kit::kRowKeyRole:
      return QString::fromStdString(holding.id());
    default:
      return {};
  }
}

struct HoldingRowDelegate::Fonts {
  QFont name = kit::TypeRamp::style(Step::bodyStrong, kit::kDefaultDensity).font;
  QFont caption = kit::TypeRamp::style(Step::caption, kit::kDefaultDensity).font;
  QFont amount = kit::TypeRamp::style(Step::amountMedium, kit::kDefaultDensity).font;
  QFont gain = kit::TypeRamp::style(Step::amountSmall, kit::kDefaultDensity).font;
  // The metrics must stay declared after the fonts, because members are initialised in declaration
  // order.
  QFontMetricsF nameMetrics{name}, captionMetrics{caption}, amountMetrics{amount},
      gainMetrics{gain};
  double nameLine() const { return std::ceil(nameMetrics.height()); }
  double captionLine() const { return std::ceil(captionMetrics.height()); }
  double amountLine() const { return std::ceil(amountMetrics.height()); }
  // The gain and its percentage share this line in two fonts, so the taller one sets its height.
  double gainLine() const { return std::ceil(std::max(gainMetrics.height(), captionLine())); }
};

HoldingRowDelegate::HoldingRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent), fonts_(std::make_unique<Fonts>()) {}

// Defined here because the unique_ptr can destroy Fonts only where that type is complete.
HoldingRowDelegate::~HoldingRowDelegate() = default;

// The gap is cut from the top of the row: row 3 at y 200 and 64 high gives a tile from 212, 52
// high. sizeHint() adds the same gap, so every tile keeps the full tileHeight().
QRect HoldingRowDelegate::tileRect(const QRect& rowRect, int row) {
  return rowRect.adjusted(0, row > 0 ? kGap : 0, 0, 0);
}

// The taller column decides, whatever a row shows, so rows stay equal. Columns of 40 and 44 give
// 44 + 2 * 4 = 52.
int HoldingRowDelegate::tileHeight() const {
  const Fonts& f = *fonts_;
  const double leading = f.nameLine() + kLineSpacing + f.captionLine();
  const double trailing = f.amountLine() + kLineSpacing + f.gainLine();
  return static_cast<int>(std::ceil(std::max(leading, trailing))) + 2 * kInset;
}

QSize HoldingRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  return {option.rect.width(), tileHeight() + (index.row() > 0 ? kGap : 0)};
}

void HoldingRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const Fonts& f = *fonts_;
  // The cast is unchecked: the index must come straight from a HoldingRowsModel, not from a proxy
  // model.
  const auto* model = static_cast<const HoldingRowsModel*>(index.model());
  const HoldingRow row = model->row(index.row());
  const auto* view = qobject_cast<const HoldingList*>(option.widget);
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  auto color = [&look](ColorToken token) { return kit::tokenColor(token, look); };
  const QRectF tile = tileRect(option.rect, index.row());
  const QRectF content = tile.adjusted(kInset, kInset, -kInset, -kInset);

  // The trailing column: the amount (when held) over the gain line.
  const QString amountText = row.amount ? QString::fromStdString(row.amount->text) : QString();
  const QString gainText = row.gain ? QString::fromStdString(row.gain->text) : QString();
  const QString percentText = row.percent ? QString::fromStdString(row.percent->text) : QString();
  const double amountWidth = std::ceil(f.amountMetrics.horizontalAdvance(amountText));
  const double percentWidth =
      row.percent ? std::ceil(f.captionMetrics.horizontalAdvance(percentText)) : 0;
  const double gainWidth = std::ceil(f.gainMetrics.horizontalAdvance(gainText)) +
                           (row.percent ? kLineSpacing + percentWidth : 0);
  const double trailing = std::max(amountWidth, gainWidth);
  // The figures take their full width first and the name gets the rest: with 300 to fill and 84 of
  // figures, 300 - 84 - 12 = 204. In a very narrow view the width stops at 0 instead of going
  // negative.
  const double leadingWidth =
      std::max(0.0, content.width() - trailing - (trailing > 0 ? kColumnGap : 0));

  // The restore() closing this method pairs with this call, so nothing between them may return
  // early.
  kit::beginTilePaint(*painter, view, index, tile, color(ColorToken::accentWash));
  const QRectF name(content.left(), content.top(), leadingWidth, f.nameLine());
  kit::drawTileLine(*painter, name, f.name, f.nameMetrics, color(ColorToken::ink),
                    QString::fromStdString(row.name), Qt::AlignLeft);
  const QRectF position(content.left(), name.bottom() + kLineSpacing, leadingWidth,
                        f.captionLine());
  kit::drawTileLine(*painter, position, f.caption, f.captionMetrics,
                    color(ColorToken::inkSecondary), QString::fromStdString(row.position),
                    Qt::AlignLeft);

  double y = content.top();
  if (row.amount) {
    const QRectF amount(content.right() - amountWidth, y, amountWidth, f.amountLine());
    painter->setFont(f.amount);
    painter->setPen(color(row.amount->color));
    painter->drawText(amount, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, amountText);
    y = amount.bottom() + kLineSpacing;
  }
  if (row.gain) {
    // Laid out from the right edge inwards: with the edge at 300 and a percentage 30 wide, the
    // gain ends at 300 - 30 - 4 = 266. Without a percentage it ends at the edge.
    double right = content.right();
    if (row.percent) {
      const QRectF percent(right - percentWidth, y, percentWidth, f.gainLine());
      kit::drawTileLine(*painter, percent, f.caption, f.captionMetrics, color(row.percent->color),
                        percentText, Qt::AlignRight);
      right = percent.left() - kLineSpacing;
    }
    const double width = std::ceil(f.gainMetrics.horizontalAdvance(gainText));
    const QRectF gain(right - width, y, width, f.gainLine());
    painter->setFont(f.gain);
    painter->setPen(color(row.gain->color));
    painter->drawText(gain, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, gainText);
  }
  painter->restore();
}

HoldingList::HoldingList(std::function<void(const std::string&)> open, QWidget* parent)
    : kit::TileList(parent),
      model_(new HoldingRowsModel(this)),
      delegate_(new HoldingRowDelegate(this)),
      open_(std::move(open)) {
  setObjectName(QStringLiteral("holdingList"));
  setRows(model_, delegate_);
}

void HoldingList::setHoldings(std::vector<Holding> holdings) {
  // The flag goes first, so that new rows never appear with the previous hiding state.
  model_->setHidesAmounts(kit::hidesAmounts(this));
  model_->setHoldings(std::move(holdings));
}

bool HoldingList::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    model_->setHidesAmounts(kit::hidesAmounts(this));
    // Needed because setHidesAmounts() does nothing when the flag is unchanged, as on a change of
    // language, though the texts differ.
    viewport()->update();
  }
  return QListView::event(event);
}

QRect HoldingList::tileRect(const QRect& rowRect, int row) const {
  return HoldingRowDelegate::tileRect(rowRect, row);
}

void HoldingList::openAt(const QModelIndex& index) {
  // Calling an empty std::function would throw.
  if (!index.isValid() || !open_) return;
  open_(model_->holdings()[static_cast<std::size_t>(index.row())].id());
}

}  // namespace coffer
