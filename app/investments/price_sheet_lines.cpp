/*
 * Turns the planned and skipped lines of a price sheet into display rows and shows them in a list
 * as tall as its content. PriceSheetLine::of settles the wording and value colour of a row, so the
 * model only stores and answers and the delegate only draws. Row height comes from the delegate's
 * fonts alone; the list multiplies it by the row count for its own size, so both must keep using
 * rowHeight().
 */
#include "app/investments/price_sheet_lines.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/display_labels.h"
#include "core/investments/investment_texts.h"
#include "core/support/interface_texts.h"
#include "core/support/overloaded.h"

namespace coffer {

namespace price_sheet_lines {
namespace {

constexpr double kLineGap = 2;
constexpr double kColumnGap = 12;
constexpr int kRowInset = 6;
// A fixed run of bullets, so its width gives no hint of the price it hides.
constexpr const char* kHiddenPrice = "\u2022\u2022\u2022\u2022";

std::string lineLabel(int line) {
  return localizedInAppLanguage("Line {number}", {{"number", std::to_string(line)}});
}

}  // namespace
}  // namespace price_sheet_lines

PriceSheetLine PriceSheetLine::of(const PriceSheetPlan::Row& row, bool hidesAmounts) {
  return {row.line, row.security.name, fullLabel(row.date),
          hidesAmounts ? std::string(price_sheet_lines::kHiddenPrice) : formatted(row.price, 2),
          kit::ColorToken::ink};
}

PriceSheetLine PriceSheetLine::of(const PriceSheetPlan::Skipped& skipped) {
  const std::string label = price_sheet_lines::lineLabel(skipped.line);
  return {skipped.line, skipped.text.empty() ? label : skipped.text, label,
          problemText(skipped.problem), kit::ColorToken::inkSecondary};
}

std::string PriceSheetLine::problemText(const PriceSheetPlan::Problem& problem) {
  using Problem = PriceSheetPlan::Problem;
  // The visit has no catch-all, so a new kind of problem does not compile until it is given its
  // sentence here.
  return std::visit(
      Overloaded{
          [](const Problem::OtherCurrency& other) {
            // The placeholders are named rather than positional, so a translation may put the two
            // currencies in either order.
            return localizedInAppLanguage(
                "In {found}, the investment is in {expected}",
                {{"found", other.found.code()}, {"expected", other.expected.code()}});
          },
          [](const Problem::UnknownSecurity&) {
            return localizedInAppLanguage("No investment with this ISIN, symbol or name");
          },
          [](const Problem::NoPrice&) { return localizedInAppLanguage("No price on the line"); },
          [](const Problem::UnreadableDate&) {
            return localizedInAppLanguage("The date cannot be read");
          },
      },
      problem.kind);
}

void PriceSheetLinesModel::setLines(std::vector<PriceSheetLine> lines) {
  // Rows are keyed by line number, the same key data() returns for kRowKeyRole; change the two
  // together.
  replaceRows(lines_, std::move(lines), [](const PriceSheetLine& line) { return line.line; });
}

int PriceSheetLinesModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is itself a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant PriceSheetLinesModel::data(const QModelIndex& index, int role) const {
  // An invalid index is turned away first because checkIndex logs what it rejects. Past this test
  // the row lies within lines_, which the unchecked subscript below relies on.
  if (!index.isValid() ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const PriceSheetLine& line = lines_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(line.title);
    case Qt::AccessibleTextRole:
      return QString::fromStdString(line.title + ", " + line.detail + ", " + line.value);
    case kit::kRowKeyRole:
      return QString::number(line.line);
    default:
      return {};
  }
}

// The metrics are built from the fonts, so the fonts must stay declared before them. Line heights
// are rounded up to whole pixels, so text is never given less room than it measures.
struct PriceSheetLineDelegate::Fonts {
  QFont title = kit::TypeRamp::style(kit::TypeRamp::Step::body, kit::kDefaultDensity).font;
  QFont detail = kit::TypeRamp::style(kit::TypeRamp::Step::caption, kit::kDefaultDensity).font;
  QFontMetricsF titleMetrics{title}, detailMetrics{detail};
  double titleLine() const { return std::ceil(titleMetrics.height()); }
  double detailLine() const { return std::ceil(detailMetrics.height()); }
};

PriceSheetLineDelegate::PriceSheetLineDelegate(QObject* parent)
    : QStyledItemDelegate(parent), fonts_(std::make_unique<Fonts>()) {}

// Defined here because the unique_ptr can only destroy Fonts where that type is complete.
PriceSheetLineDelegate::~PriceSheetLineDelegate() = default;

// The same for every row, whatever its text. With a title line of 20 and a detail line of 16, the
// stacked pair needs 20 + 2 + 16 = 38 and two title lines need 40, so the row is 40 plus an inset
// of 6 above and below, 52 in all.
int PriceSheetLineDelegate::rowHeight() const {
  // Room for the two lines of a long reason as well.
  const double lines =
      std::max(fonts_->titleLine() + price_sheet_lines::kLineGap + fonts_->detailLine(),
               2 * fonts_->titleLine());
  return static_cast<int>(std::ceil(lines)) + 2 * price_sheet_lines::kRowInset;
}

QSize PriceSheetLineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                       const QModelIndex&) const {
  return {option.rect.width(), rowHeight()};
}

void PriceSheetLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  const Fonts& f = *fonts_;
  // The cast is unchecked: this delegate may only serve a view set directly on a
  // PriceSheetLinesModel, with no proxy model between.
  const auto* model = static_cast<const PriceSheetLinesModel*>(index.model());
  const PriceSheetLine& line = model->lines()[static_cast<std::size_t>(index.row())];
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  const QRectF content =
      QRectF(option.rect)
          .adjusted(0, price_sheet_lines::kRowInset, 0, -price_sheet_lines::kRowInset);
  const QString value = QString::fromStdString(line.value);
  // A long reason takes at most three fifths of the row, on two lines.
  const double valueWidth = std::min(std::ceil(f.titleMetrics.horizontalAdvance(value)),
                                     std::floor(content.width() * 0.6));
  // The title and detail get what the value leaves. In a row 400 wide, a value measuring 300 is
  // cut to 240 and leaves 400 - 240 - 12 = 148; one measuring 50 leaves 338. A very narrow row
  // would go below zero, hence the floor.
  const double leadingWidth =
      std::max(0.0, content.width() - valueWidth - price_sheet_lines::kColumnGap);

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Draws one line, cut with an ellipsis at the box's width. It leaves its font and pen set on the
  // painter, so later drawing must set its own.
  auto text = [painter](const QRectF& box, const QFont& font, const QFontMetricsF& metrics,
                        const QColor& pen, const QString& shown, Qt::Alignment alignment) {
    painter->setFont(font);
    painter->setPen(pen);
    painter->drawText(box, alignment | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(shown, Qt::ElideRight, box.width()));
  };
  const QRectF title(content.left(), content.top(), leadingWidth, f.titleLine());
  text(title, f.title, f.titleMetrics, kit::tokenColor(kit::ColorToken::ink, look),
       QString::fromStdString(line.title), Qt::AlignLeft);
  const QRectF detail(content.left(), title.bottom() + price_sheet_lines::kLineGap, leadingWidth,
                      f.detailLine());
  text(detail, f.detail, f.detailMetrics, kit::tokenColor(kit::ColorToken::inkSecondary, look),
       QString::fromStdString(line.detail), Qt::AlignLeft);
  // Spans the full content height, not just the title line, so that a wrapped reason can use both
  // lines.
  const QRectF trailing(content.right() - valueWidth, content.top(), valueWidth, content.height());
  painter->setFont(f.title);
  painter->setPen(kit::tokenColor(line.valueColor, look));
  // Measured with the font and wrapping used to draw it, so the test below matches what would
  // appear.
  const QRectF needed =
      f.titleMetrics.boundingRect(trailing, Qt::AlignRight | Qt::TextWordWrap, value);
  // The half pixel absorbs rounding in the metrics. With 40 of height and lines of 20, two lines
  // fit and are wrapped; three need 60 and fall to the single elided line.
  if (needed.height() <= trailing.height() + 0.5) {
    painter->drawText(trailing, Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, value);
  } else {
    text(trailing, f.title, f.titleMetrics, kit::tokenColor(line.valueColor, look), value,
         Qt::AlignRight);
  }
  painter->restore();
}

PriceSheetLineList::PriceSheetLineList(QWidget* parent)
    : QListView(parent),
      model_(new PriceSheetLinesModel(this)),
      delegate_(new PriceSheetLineDelegate(this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // No scroll bars are needed, as sizeHint() makes room for all the rows.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setResizeMode(QListView::Adjust);
  // Holds only while the delegate gives every row the same height.
  setUniformItemSizes(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  viewport()->setBackgroundRole(QPalette::NoRole);
  QPalette clear = palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  setPalette(clear);
  const auto resized = [this] { updateGeometry(); };
  // The height follows the row count, so each signal that can change the count asks the layout to
  // measure again. A mere change of a row's content needs nothing, as row heights are constant.
  connect(model_, &QAbstractItemModel::rowsInserted, this, resized);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, resized);
  connect(model_, &QAbstractItemModel::modelReset, this, resized);
}

QSize PriceSheetLineList::sizeHint() const {
  const QMargins margins = contentsMargins();
  return {QListView::sizeHint().width(),
          model_->rowCount() * delegate_->rowHeight() + margins.top() + margins.bottom()};
}

// The width may shrink to nothing, but the height may not, or rows would be cut off with no way to
// scroll to them.
QSize PriceSheetLineList::minimumSizeHint() const { return {0, sizeHint().height()}; }

}  // namespace coffer
