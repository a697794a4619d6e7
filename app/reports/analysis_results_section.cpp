/*
 * Shows the analysis model's answer as a count line, a tag line and a card of rows, and opens the
 * transactions behind a chosen row. A change in the model leads to a refresh, which builds new
 * lines and hands them to the list. The list view works out row height, wording and spoken text,
 * and its item model and delegate ask it for them, so drawing, accessibility and layout agree. A
 * click or key press travels back through a callback to the section, which narrows the question to
 * that row, passes the filter on and then dismisses.
 */
#include "app/reports/analysis_results_section.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/interface_text.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/reports/analysis_vocabulary.h"
#include "core/money/amount_text.h"

namespace coffer {

TransactionFilter rowTransactions(const GroupedQuery& query, const GroupedRow& row) {
  return row.key.narrowedFilter(query);
}

namespace analysis_result_rows {

using ResultStep = kit::TypeRamp::Step;
using kit::ColorToken;

// Paint and rowHeight share these gaps, so the reserved height follows the drawing when one of
// them changes. kTop is applied both above and below the content.
constexpr int kTop = 12;
constexpr int kLineGap = 2;
constexpr int kColumnGap = 8;

int lineHeight(ResultStep step) { return QFontMetrics(kit::TypeRamp::font(step)).height(); }

// The section takes this same padding off the left and right of the card, so the delegate has to
// put it back around the text.
int side(kit::Density density) { return static_cast<int>(kit::Card::innerPadding(density)); }

// A count arrives as a text, and only isCount sets it apart. A kind with nothing to draw still
// gets a font, because paint builds its metrics before it checks for an empty value.
ResultStep valueStep(const AnalysisResultLine& line) {
  switch (line.value.kind) {
    case AnalysisRowValue::Kind::amount:
      return ResultStep::amountSmall;
    case AnalysisRowValue::Kind::text:
      return line.isCount ? ResultStep::amountSmall : ResultStep::body;
    case AnalysisRowValue::Kind::note:
    case AnalysisRowValue::Kind::none:
      break;
  }
  return ResultStep::caption;
}

// The order matters: an amount takes its colour from the kit, which is told whether amounts are
// hidden, and a note is secondary ink before any tone is looked at. The tone therefore tints
// texts, and neutral ends as plain ink.
ColorToken valueColor(const AnalysisResultLine& line, bool hidden) {
  if (line.value.kind == AnalysisRowValue::Kind::amount && line.value.money)
    return kit::amountFigureColor(*line.value.money, false, false, hidden);
  if (line.value.kind == AnalysisRowValue::Kind::note) return ColorToken::inkSecondary;
  switch (line.value.tone) {
    case ChangeTone::favourable:
      return ColorToken::positive;
    case ChangeTone::unfavourable:
      return ColorToken::negative;
    case ChangeTone::neutral:
      break;
  }
  return ColorToken::ink;
}

// Holds the lines behind the list. It keeps a pointer to the view because spoken text and row
// height are worked out there; the view is also its parent and so deletes it.
class Model final : public kit::KeyedListModel {
 public:
  explicit Model(AnalysisResultRows* view) : KeyedListModel(view), view_(view) {}

  void setLines(std::vector<AnalysisResultLine> lines) {
    // The id, not the position, identifies a line to the base model, so a group whose figures
    // change between two answers keeps its key.
    replaceRows(lines_, std::move(lines), [](const AnalysisResultLine& line) { return line.id; });
  }
  const std::vector<AnalysisResultLine>& lines() const noexcept { return lines_; }

  int rowCount(const QModelIndex& parent) const override {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // checkIndex also turns away an index of another model or one past the end, which keeps the
    // vector access below in range.
    if (!index.isValid() ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
      return {};
    const AnalysisResultLine& line = lines_[static_cast<std::size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole:
        return QString::fromStdString(line.name);
      case Qt::AccessibleTextRole:
        return view_->spokenText(index.row());
      case Qt::SizeHintRole:
        return QSize(0, view_->rowHeight());
      case kit::kRowKeyRole:
        return QString::fromStdString(line.id);
      default:
        return {};
    }
  }

 private:
  AnalysisResultRows* view_;
  std::vector<AnalysisResultLine> lines_;
};

// Draws a row from the view's lines rather than through index.data, since fonts and colours depend
// on the kind, tone and isCount, which no role carries. The index's row must therefore exist in
// the current lines.
class Delegate final : public QStyledItemDelegate {
 public:
  explicit Delegate(AnalysisResultRows* view) : QStyledItemDelegate(view), view_(view) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), view_->rowHeight()};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int row = index.row();
    const AnalysisResultLine& line = view_->lines()[static_cast<std::size_t>(row)];
    const kit::KitAppearance look = kit::appearanceFor(view_);
    const auto color = [&look](ColorToken token) { return kit::tokenColor(token, look); };
    const bool hidden = kit::hidesAmounts(view_);
    // The painter is shared with the other rows, so the matching restore at the end keeps the
    // fonts, pens and antialiasing set below from reaching the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The pressed look reaches the card's edges.
    const QRect whole(0, option.rect.top(), view_->viewport()->width(), option.rect.height());
    // One wash at most is filled, and the pressed row wins. The base paint is not called and the
    // list selects nothing, so this focus wash is what marks the current row for keyboard users.
    if (view_->pressedRow() == row) {
      painter->fillRect(whole, color(ColorToken::accentWash));
    } else if (view_->hasFocus() && view_->currentIndex() == index) {
      QPainterPath wash;
      wash.addRoundedRect(QRectF(whole).adjusted(4, 1, -4, -1), 10, 10);
      painter->fillPath(wash, color(ColorToken::accentWash));
    }
    const int inset = side(view_->density());
    const QRectF content = QRectF(whole).adjusted(inset, kTop, -inset, -kTop);

    // The right column first: the name takes what is left.
    const QString value = view_->valueText(row);
    const QString caption = view_->captionText(row);
    const QFont valueFont = kit::TypeRamp::font(valueStep(line));
    const QFont captionFont = kit::TypeRamp::font(ResultStep::caption);
    const QFontMetricsF valueMetrics(valueFont);
    const QFontMetricsF captionMetrics(captionFont);
    double rightWidth =
        std::max(value.isEmpty() ? 0.0 : valueMetrics.horizontalAdvance(value),
                 caption.isEmpty() ? 0.0 : captionMetrics.horizontalAdvance(caption));
    // A long value may not crowd out the name. In a content width of 300, a value 250 wide is cut
    // to 180, which leaves 300 - 180 - 8 = 112 for the name.
    rightWidth = std::min(rightWidth, content.width() * 0.6);
    // Value and caption are centred as one block, and the gap counts only when both are there.
    // Heights of 20 and 14 make 20 + 2 + 14 = 36, so drawing starts 18 above the centre; a caption
    // alone makes 14 and starts 7 above it.
    const double rightHeight =
        (value.isEmpty() ? 0.0 : valueMetrics.height()) +
        (caption.isEmpty() ? 0.0 : captionMetrics.height() + (value.isEmpty() ? 0 : kLineGap));
    double top = content.center().y() - rightHeight / 2;
    const double rightLeft = content.right() - rightWidth;
    if (!value.isEmpty()) {
      painter->setFont(valueFont);
      painter->setPen(color(valueColor(line, hidden)));
      const QRectF box(rightLeft, top, rightWidth, valueMetrics.height());
      painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                        valueMetrics.elidedText(value, Qt::ElideLeft, box.width()));
      top = box.bottom() + kLineGap;
    }
    if (!caption.isEmpty()) {
      painter->setFont(captionFont);
      painter->setPen(color(ColorToken::inkSecondary));
      const QRectF box(rightLeft, top, rightWidth, captionMetrics.height());
      painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                        captionMetrics.elidedText(caption, Qt::ElideRight, box.width()));
    }

    // The width is held at zero or more for very narrow rows: a content width of 10 with a right
    // column of 6 would otherwise give 10 - 6 - 8 = -4.
    const double leftWidth = std::max(0.0, rightLeft - kColumnGap - content.left());
    const QFont nameFont = kit::TypeRamp::font(ResultStep::body);
    const QFontMetricsF nameMetrics(nameFont);
    // The left block has two lines in each row and is centred by itself, so a single value on the
    // right sits level with the middle of both.
    const double leftHeight = nameMetrics.height() + kLineGap + captionMetrics.height();
    top = content.center().y() - leftHeight / 2;
    painter->setFont(nameFont);
    painter->setPen(color(ColorToken::ink));
    const QRectF nameBox(content.left(), top, leftWidth, nameMetrics.height());
    painter->drawText(
        nameBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        nameMetrics.elidedText(QString::fromStdString(line.name), Qt::ElideRight, nameBox.width()));
    painter->setFont(captionFont);
    painter->setPen(color(ColorToken::inkSecondary));
    const QRectF countBox(content.left(), nameBox.bottom() + kLineGap, leftWidth,
                          captionMetrics.height());
    painter->drawText(countBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      captionMetrics.elidedText(QString::fromStdString(line.observations),
                                                Qt::ElideRight, countBox.width()));
    painter->restore();
  }

 private:
  AnalysisResultRows* view_;
};

}  // namespace analysis_result_rows

// Sets the list up to lie in a page as plain content: it is as tall as its rows instead of
// scrolling, lets the card behind show through, and leaves highlighting to the delegate.
AnalysisResultRows::AnalysisResultRows(kit::Density density, QWidget* parent)
    : QListView(parent), density_(density), model_(new analysis_result_rows::Model(this)) {
  setModel(model_);
  setItemDelegate(new analysis_result_rows::Delegate(this));
  // Lets the view measure one row for all, which holds because rowHeight does not depend on the
  // row. A height that varied with the text would need this turned off.
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setResizeMode(QListView::Adjust);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  viewport()->setBackgroundRole(QPalette::NoRole);
  viewport()->setCursor(Qt::PointingHandCursor);
  QPalette clear = palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  setPalette(clear);
  // The fixed height comes from sizeHint, which depends on the number of rows, and a layout does
  // not ask again unless told. Without this, added rows would be cut off and removed ones would
  // leave a gap. modelReset has a different signature, so it cannot share the loop.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(model_, signal, this, [this] { updateGeometry(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
}

// The press is kept as a row number, which may mean another group once the lines change. Dropping
// it means that a press begun before a refresh opens nothing on release.
void AnalysisResultRows::setLines(std::vector<AnalysisResultLine> lines) {
  pressed_ = -1;
  model_->setLines(std::move(lines));
  // Gives the keyboard a row to start from, since Return does nothing without a current index. A
  // current row that is still valid stays.
  if (!currentIndex().isValid() && model_->rowCount(QModelIndex()) > 0)
    setCurrentIndex(model_->index(0, 0));
  viewport()->update();
}

const std::vector<AnalysisResultLine>& AnalysisResultRows::lines() const { return model_->lines(); }

// The right column reserves the taller of the amount and body fonts, so the height is the same
// whatever the statistic. With heights of 20 for body, 14 for caption and 22 for amounts, the
// columns need 36 and 38, and the row is 2 * 12 + 38 = 62. Small fonts still give 44.
int AnalysisResultRows::rowHeight() const {
  using analysis_result_rows::kLineGap;
  using analysis_result_rows::lineHeight;
  using Step = kit::TypeRamp::Step;
  const int left = lineHeight(Step::body) + kLineGap + lineHeight(Step::caption);
  const int right = std::max(lineHeight(Step::amountSmall), lineHeight(Step::body)) + kLineGap +
                    lineHeight(Step::caption);
  return std::max(44, 2 * analysis_result_rows::kTop + std::max(left, right));
}

// Hiding and locale are read at each call, and both painting and spokenText come through here, so
// the drawn and the spoken value follow the setting together. A row out of range, or an amount
// without money, gives an empty string, which callers treat as nothing to show.
QString AnalysisResultRows::valueText(int row) const {
  if (row < 0 || row >= static_cast<int>(lines().size())) return {};
  const AnalysisRowValue& value = lines()[static_cast<std::size_t>(row)].value;
  switch (value.kind) {
    case AnalysisRowValue::Kind::none:
      return {};
    case AnalysisRowValue::Kind::amount: {
      if (!value.money) return {};
      const bool hidden = kit::hidesAmounts(this);
      if (value.unit)
        return kit::drawableAmountText(
            QString::fromStdString(perUnitPriceText(*value.money, *value.unit, hidden)));
      const std::string locale = kit::environmentLocale(this).getName();
      return kit::drawableAmountText(
          QString::fromStdString(hidden ? hiddenAmountText(value.money->currency, locale)
                                        : formatted(*value.money, locale)));
    }
    case AnalysisRowValue::Kind::text:
    case AnalysisRowValue::Kind::note:
      return QString::fromStdString(value.text);
  }
  return {};
}

QString AnalysisResultRows::captionText(int row) const {
  if (row < 0 || row >= static_cast<int>(lines().size())) return {};
  const auto& caption = lines()[static_cast<std::size_t>(row)].value.caption;
  return caption ? QString::fromStdString(*caption) : QString();
}

// Empty parts are skipped so that no stray comma is read out: a row without value and caption
// gives just "Groceries, 1 observation".
QString AnalysisResultRows::spokenText(int row) const {
  if (row < 0 || row >= static_cast<int>(lines().size())) return {};
  const AnalysisResultLine& line = lines()[static_cast<std::size_t>(row)];
  QStringList parts{QString::fromStdString(line.name), QString::fromStdString(line.observations)};
  for (const QString& part : {valueText(row), captionText(row)}) {
    if (!part.isEmpty()) parts.push_back(part);
  }
  return parts.join(QStringLiteral(", "));
}

// Asks for room for all rows at once, as there are no scroll bars: five rows of 62 make 310 plus
// the margins. An empty list asks for its margins alone.
QSize AnalysisResultRows::sizeHint() const {
  const QMargins margins = contentsMargins();
  return {QListView::sizeHint().width(),
          static_cast<int>(lines().size()) * rowHeight() + margins.top() + margins.bottom()};
}

// The width may shrink to nothing because texts are elided, but the height may not, since rows cut
// off could not be scrolled to.
QSize AnalysisResultRows::minimumSizeHint() const { return {0, sizeHint().height()}; }

bool AnalysisResultRows::event(QEvent* event) {
  // This event leaves the lines as they are, so the model announces nothing and the repaint has to
  // be asked for here. It still goes on to the base class.
  if (event->type() == kit::amountFiguresRefreshEvent()) viewport()->update();
  return QListView::event(event);
}

// The base class is not called, so a press does not move the current row; that waits for the
// release. Other buttons are accepted too, which keeps them from the parent widgets, but they mark
// no row.
void AnalysisResultRows::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  pressed_ = index.isValid() ? index.row() : -1;
  viewport()->update();
}

// A row opens only when the left button is released on the row it was pressed on: pressing row 2
// and letting go over row 3 just clears the pressed look. The validity check is needed because an
// invalid index has row -1, which equals the value for no press.
void AnalysisResultRows::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  const int pressed = std::exchange(pressed_, -1);
  viewport()->update();
  event->accept();
  if (event->button() != Qt::LeftButton || !index.isValid() || index.row() != pressed) return;
  setCurrentIndex(index);
  if (onOpen) {
    // The row is copied because the callback leads to showing other transactions and dismissing
    // the screen, either of which may replace or destroy the lines while the row is still in use.
    const GroupedRow row = lines()[static_cast<std::size_t>(index.row())].row;
    onOpen(row);
  }
}

void AnalysisResultRows::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  // Enter on the numeric keypad carries the keypad modifier, which must not count as a key
  // combination.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && current.isValid() &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
       event->key() == Qt::Key_Space)) {
    if (onOpen) {
      const GroupedRow row = lines()[static_cast<std::size_t>(current.row())].row;
      onOpen(row);
    }
    // These keys end here even when no callback is set, so the list's own handling of them does
    // not run. Other keys, such as the arrows that move the current row, go to the base class.
    return;
  }
  QListView::keyPressEvent(event);
}

// The widgets are made first, then the model is listened to, and the last call fills them from
// whatever the model already holds. The model is kept by reference and must outlive the section.
// Labels and card are created without a parent and get one when the layout takes them in.
AnalysisResultsSection::AnalysisResultsSection(
    AnalysisModel& model, std::function<void(TransactionFilter)> showTransactions,
    std::function<void()> dismiss, kit::Density density, QWidget* parent)
    : QWidget(parent),
      model_(model),
      showTransactions_(std::move(showTransactions)),
      dismiss_(std::move(dismiss)) {
  setObjectName(QStringLiteral("AnalysisResultsSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  count_ = new kit::SectionLabel(QString());
  column->addWidget(count_);
  tags_ = new kit::KitLabel(QString(), kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  tags_->setWordWrap(true);
  column->addWidget(tags_);
  rows_ = new AnalysisResultRows(density);
  rows_->setAccessibleName(kit::interfaceText("Results"));
  rows_->onOpen = [this](const GroupedRow& row) { openTransactions(row); };
  card_ = new kit::Card(rows_, density);
  // The rows reach the card's edges and pad their content back themselves.
  const int padding = static_cast<int>(kit::Card::innerPadding(density));
  card_->layout()->setContentsMargins(0, padding, 0, padding);
  column->addWidget(card_);
  // Takes up spare height, so that the labels and the card stay at the top.
  column->addStretch(1);

  // The listed changes are those that the labels and lines are built from. The dimension is not
  // among them, as its effect arrives with the next rows. A model change that touches several of
  // them refreshes once for each.
  connect(&model_, &AnalysisModel::changed, this, [this](AnalysisChange change) {
    switch (change) {
      case AnalysisChange::universe:
      case AnalysisChange::statistic:
      case AnalysisChange::filter:
      case AnalysisChange::rows:
      case AnalysisChange::universeTotal:
      case AnalysisChange::tagCoverage:
        refresh();
        break;
      default:
        break;
    }
  });
  refresh();
}

// Statistic and flows are the model's present choices, applied to the rows it holds now, so a new
// statistic can reword the list before the next answer is in. Today is read once, so that the rows
// of one pass share the same day.
std::vector<AnalysisResultLine> AnalysisResultsSection::linesOf(const AnalysisModel& model) {
  std::vector<AnalysisResultLine> lines;
  lines.reserve(model.rows().size());
  const CalendarDate today = model.store().today();
  for (const GroupedRow& row : model.rows()) {
    lines.push_back(AnalysisResultLine{
        .id = row.key.id,
        .row = row,
        .name = groupLabel(row.key),
        .observations = observationsText(row.count()),
        .value = analysisRowValue(row, model.statistic(), model.filter().flows, today),
        .isCount = model.statistic() == GroupStatistic::count});
  }
  return lines;
}

// A label without a line is hidden, not just emptied, so that it leaves no blank space in the
// column. The rows are replaced in either case, and an empty answer empties the list.
void AnalysisResultsSection::refresh() {
  const auto count =
      analysisCountLine(model_.universe(), model_.universeTotal(), model_.rows().size());
  count_->setText(count ? QString::fromStdString(*count) : QString());
  count_->setAccessibleName(count_->text());
  count_->setVisible(count.has_value());
  const auto tags = analysisTagLine(model_.tagCoverage());
  tags_->setText(tags ? QString::fromStdString(*tags) : QString());
  tags_->setVisible(tags.has_value());
  rows_->setLines(linesOf(model_));
}

// The filter is built before either callback runs, from the full question rather than the stored
// filter, so it carries the recurrent payees that query adds. Dismissing comes last because it may
// close the screen this section belongs to; nothing should use the members after it. Either
// callback may be unset.
void AnalysisResultsSection::openTransactions(const GroupedRow& row) {
  TransactionFilter filter = rowTransactions(model_.query(), row);
  if (showTransactions_) showTransactions_(std::move(filter));
  if (dismiss_) dismiss_();
}

}  // namespace coffer
