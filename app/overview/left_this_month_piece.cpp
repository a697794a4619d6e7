/*
 * Shows what is left of the month's income after its spending, with a row of monthly bars
 * underneath. New figures are compared with the ones held, stored, and turned into widgets by a
 * rebuild that throws the old content away and makes the loading, failed or shown state afresh.
 * The bars reduce their months once, on construction, to amounts and fills in basis points; the
 * geometry is worked out from those whenever it is asked for. Language and amount-display changes
 * arrive as events and lead to a later rebuild.
 */
#include "app/overview/left_this_month_piece.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/display_labels.h"
#include "app/overview/piece_chrome.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer {

namespace left_this_month_parts {

// Clamps before the cast, which could not hold a larger value: 2^63 comes back as 2^63 − 1.
std::int64_t held(__int128 value) noexcept {
  if (value > std::numeric_limits<std::int64_t>::max()) {
    return std::numeric_limits<std::int64_t>::max();
  }
  if (value < std::numeric_limits<std::int64_t>::min()) {
    return std::numeric_limits<std::int64_t>::min();
  }
  return static_cast<std::int64_t>(value);
}

// Widened before the sign is changed, because the lowest int64, −2^63, has no positive counterpart
// in 64 bits.
__int128 magnitude(std::int64_t value) noexcept {
  const __int128 wide = value;
  return wide < 0 ? -wide : wide;
}

QFont monthFont(bool current) {
  QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::caption);
  if (current) font.setWeight(QFont::DemiBold);
  return font;
}

// The figure with the pill beside it, or under it when both do not fit
// side by side: the pill keeps its natural size.
class FigureRow : public QWidget {
 public:
  // The pill may be null, and the figure then has the row to itself. figureWidth is asked again at
  // each resize, so whatever it refers to must live as long as the row.
  FigureRow(QWidget* figure, QWidget* pill, std::function<int()> figureWidth)
      : figure_(figure), pill_(pill), figureWidth_(std::move(figureWidth)) {
    box_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(8);
    box_->addWidget(figure_, 1, Qt::AlignTop);
    if (pill_) box_->addWidget(pill_, 0, Qt::AlignTop | Qt::AlignLeft);
  }

  bool isStacked() const noexcept { return box_->direction() == QBoxLayout::TopToBottom; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (!pill_) return;
    // With a figure of 180, the spacing of 8 and a pill of 90, the row needs 278 points: at 278
    // they stand side by side, at 277 the pill goes underneath.
    const bool fits = width() >= figureWidth_() + box_->spacing() + pill_->sizeHint().width();
    const auto direction = fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Changing the direction invalidates the layout, so a resize that keeps the arrangement leaves
    // it alone.
    if (box_->direction() != direction) box_->setDirection(direction);
  }

 private:
  QWidget* figure_;
  QWidget* pill_;
  std::function<int()> figureWidth_;
  QBoxLayout* box_;
};

}  // namespace left_this_month_parts

// The subtraction is done in 128 bits, where two int64 amounts cannot overflow, and only the
// result is clamped. It takes the minuend's currency without looking at the subtrahend's.
Money heldDifference(const Money& minuend, const Money& subtrahend) {
  return Money(left_this_month_parts::held(static_cast<__int128>(minuend.minorUnits) -
                                           static_cast<__int128>(subtrahend.minorUnits)),
               minuend.currency);
}

// Needs two passes, as no bar can be scaled before the largest magnitude is known. Months that
// leave 500, −250 and 1,000 give a peak of 1,000 and fills of 5,000, 2,500 and 10,000; the sign is
// not in the fill and shows only through barToken.
std::vector<MonthBars::Column> MonthBars::columns(const std::vector<MonthFlow>& months) {
  std::vector<Column> made;
  made.reserve(months.size());
  __int128 peak = 0;
  for (const MonthFlow& flow : months) {
    made.push_back({flow.month, heldDifference(flow.income, flow.expense), 0, false});
    peak = std::max(peak, left_this_month_parts::magnitude(made.back().left.minorUnits));
  }
  // When every month leaves zero the peak is 0, which would divide by zero below; with 1 in its
  // place all fills come out as 0. A peak of 1 stays as it is.
  if (peak < 2) peak = 1;
  for (Column& column : made) {
    // The product needs the 128 bits too, since a magnitude near the int64 limit times 10,000 does
    // not fit in 64. The division rounds down: 1 against a peak of 3 gives 3,333.
    const __int128 share = left_this_month_parts::magnitude(column.left.minorUnits) * 10'000 / peak;
    column.fill = static_cast<std::int64_t>(std::min<__int128>(share, 10'000));
  }
  // The current month is known by its position, not by its date, so the months must arrive with it
  // last.
  if (!made.empty()) made.back().isCurrent = true;
  return made;
}

// The order of the tests matters: a current month below zero keeps the accent colour.
kit::ColorToken MonthBars::barToken(const Column& column) noexcept {
  if (column.isCurrent) return kit::ColorToken::blueAccent;
  if (column.left.minorUnits < 0) return kit::ColorToken::negative;
  return kit::ColorToken::ink;
}

MonthBars::MonthBars(std::vector<MonthFlow> months, QWidget* parent)
    : QWidget(parent), columns_(columns(months)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAccessibleName(QString());
}

QString MonthBars::pillText() const {
  if (columns_.empty()) return {};
  return QString::fromStdString(sentenceAmount(columns_.back().left, this));
}

// Measured in the heavier font of the current month and used for every column, so all bars stand
// on the same line.
double MonthBars::labelHeight() const {
  return QFontMetricsF(left_this_month_parts::monthFont(true)).height();
}

double MonthBars::pillHeight() const {
  return QFontMetricsF(pillFont()).height() + 2 * Difference::kVerticalInset;
}

// Three months ask for 3 × 22 + 2 × 16 = 98 points of width. The max keeps an empty row from
// asking for a negative one.
QSize MonthBars::sizeHint() const {
  const int n = static_cast<int>(columns_.size());
  const int width = n * kBarWidth + std::max(0, n - 1) * kSpacing;
  const double height =
      pillHeight() + kStackSpacing + 4 * kMinimumBar + kStackSpacing + labelHeight();
  return {width, static_cast<int>(std::ceil(height))};
}

// No width is demanded, because barRects narrows the bars once the columns get thinner than
// kBarWidth.
QSize MonthBars::minimumSizeHint() const {
  const double height = pillHeight() + kStackSpacing + kMinimumBar + kStackSpacing + labelHeight();
  return {0, static_cast<int>(std::ceil(height))};
}

// Columns share the width equally and each bar is centred in its own. At a width of 212 with three
// months a column is (212 − 32) / 3 = 60 wide, columns start at 0, 76 and 152, and the 22-point
// bars at 19, 95 and 171.
std::vector<QRectF> MonthBars::barRects() const {
  std::vector<QRectF> bars;
  const std::size_t n = columns_.size();
  if (n == 0) return bars;
  const double columnWidth =
      std::max(0.0, (width() - kSpacing * static_cast<double>(n - 1)) / static_cast<double>(n));
  const double label = labelHeight();
  for (std::size_t i = 0; i < n; ++i) {
    const Column& column = columns_[i];
    const double x = static_cast<double>(i) * (columnWidth + kSpacing);
    const double bottom = height() - label - kStackSpacing;
    double top = 0;
    // Only the current column gives up the strip at the top where its pill is drawn; the others
    // may reach the top edge.
    if (column.isCurrent) top = pillHeight() + kStackSpacing;
    const double area = std::max(0.0, bottom - top);
    // In an area of 100 a fill of 500 would be 5 points tall and is raised to 8, so a month that
    // left nothing still has a visible bar.
    const double bar =
        std::max<double>(kMinimumBar, area * static_cast<double>(column.fill) / 10'000);
    const double barWidth = std::min<double>(kBarWidth, columnWidth);
    bars.emplace_back(x + (columnWidth - barWidth) / 2, bottom - bar, barWidth, bar);
  }
  return bars;
}

void MonthBars::paintEvent(QPaintEvent*) {
  // Past this point there is at least one column, which both n - 1 and bars.back() rely on.
  if (columns_.empty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance appearance = kit::appearanceFor(this);
  const std::vector<QRectF> bars = barRects();
  const icu::Locale locale = interfaceLocale();
  const double label = labelHeight();
  const std::size_t n = columns_.size();
  // Must stay the same formula as in barRects, or the month names drift away from their bars.
  const double columnWidth =
      std::max(0.0, (width() - kSpacing * static_cast<double>(n - 1)) / static_cast<double>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const Column& column = columns_[i];
    painter.fillPath(kit::capsuleShape(bars[i]), kit::tokenColor(barToken(column), appearance));
    const double x = static_cast<double>(i) * (columnWidth + kSpacing);
    // Half a gap is added on each side, so neighbouring boxes touch without overlapping and a long
    // month name gets the most room.
    const QRectF labelBox(x - kSpacing / 2.0, height() - label, columnWidth + kSpacing, label);
    painter.setFont(left_this_month_parts::monthFont(column.isCurrent));
    painter.setPen(kit::tokenColor(
        column.isCurrent ? kit::ColorToken::ink : kit::ColorToken::inkSecondary, appearance));
    painter.drawText(labelBox, Qt::AlignCenter | Qt::TextSingleLine,
                     QString::fromStdString(monthName(column.month, true, locale)));
  }
  // The current month's pill keeps its natural size, centred over its
  // column but never past the edges.
  const QFont font = pillFont();
  const QString text = pillText();
  const double pillWidth =
      QFontMetricsF(font).horizontalAdvance(text) + 2 * Difference::kHorizontalInset;
  const double centre = bars.back().center().x();
  // In a width of 200, a pill of 80 centred on 180 would start at 140 and is moved back to 120.
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a
  // pill wider than the widget starts at 0.
  const double left = std::clamp(centre - pillWidth / 2, 0.0, std::max(0.0, width() - pillWidth));
  const QRectF pill(left, 0, pillWidth, pillHeight());
  QColor accent = kit::tokenColor(kit::ColorToken::blueAccent, appearance);
  QColor fill = accent;
  // Multiplied by the accent's own alpha, so a translucent accent gives a proportionally fainter
  // fill.
  fill.setAlphaF(static_cast<float>(accent.alphaF() * kPillOpacity));
  painter.fillPath(kit::capsuleShape(pill), fill);
  painter.setFont(font);
  painter.setPen(accent);
  painter.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, text);
}

// Missing details leave the flow empty, which rebuild reads as loading or failed depending on
// isLoaded.
LeftThisMonthFigures LeftThisMonthFigures::of(const OverviewPanelFigures& figures) {
  LeftThisMonthFigures taken;
  taken.summary = figures.monthSoFar;
  if (figures.details) taken.flow = figures.details->flow;
  taken.months = figures.months;
  taken.isLoaded = figures.isLoaded;
  return taken;
}

LeftThisMonthPiece::LeftThisMonthPiece(Figures figures, QWidget* parent)
    : PieceCard({.tone = kit::GlassTone::clear}, parent),
      figures_(std::move(figures)),
      holder_(new QWidget) {
  // The holder stays as the card's body for good and only the content inside it is replaced. Its
  // layout has to exist before rebuild, which adds the content to it.
  holder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(holder_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setBody(holder_);
  rebuild();
}

void LeftThisMonthPiece::setFigures(Figures figures) {
  if (figures == figures_) return;
  figures_ = std::move(figures);
  rebuild();
}

// Reads the flow without a check, so it may be called only when there is one.
QString LeftThisMonthPiece::flowText() const {
  const OverviewDetails::Flow& flow = *figures_.flow;
  return kit::interfaceText("In {income} · out {expense}",
                            {{"income", sentenceAmount(flow.income, this)},
                             {"expense", sentenceAmount(flow.expense, this)}});
}

void LeftThisMonthPiece::rebuild() {
  rebuildCall_.done();
  // Deleting the content takes its child widgets and its layout entry along, so the pointers to
  // its parts are cleared at once. Callers must fetch those parts again after a rebuild. On the
  // first call there is nothing to delete.
  delete content_;
  content_ = new QWidget;
  spinner_ = nullptr;
  failed_ = nullptr;
  left_ = nullptr;
  flowLabel_ = nullptr;
  difference_ = nullptr;
  bars_ = nullptr;
  builtHidden_ = kit::hidesAmounts(this);
  const std::optional<OverviewDetails::Flow>& flow = figures_.flow;
  // Amounts in two currencies have no meaningful difference, so such a flow is handled like a
  // missing one.
  const bool readable = flow && flow->income.currency == flow->expense.currency;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  if (!readable) {
    state_ = figures_.isLoaded ? State::failed : State::loading;
    column->addStretch(1);
    if (state_ == State::loading) {
      spinner_ = new kit::BusyIndicator(kit::interfaceText("Left this month"));
      column->addWidget(spinner_, 0, Qt::AlignHCenter);
    } else {
      column->setSpacing(4);
      column->addWidget(new PieceEyebrow(kit::interfaceText("Left this month")), 0,
                        Qt::AlignHCenter);
      failed_ = new kit::KitLabel(kit::interfaceText("Could not be worked out"),
                                  kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
      failed_->setWordWrap(true);
      failed_->setAlignment(Qt::AlignHCenter);
      column->addWidget(failed_);
    }
    column->addStretch(1);
  } else {
    state_ = State::shown;
    column->setSpacing(8);
    auto* figure = new QWidget;
    auto* stack = new QVBoxLayout(figure);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    auto* eyebrow = new PieceEyebrow(kit::interfaceText("Left this month"));
    stack->addWidget(eyebrow);
    left_ = new kit::AmountText(heldDifference(flow->income, flow->expense),
                                kit::AmountText::Size::hero);
    stack->addWidget(left_);
    flowLabel_ =
        new kit::KitLabel(flowText(), kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
    flowLabel_->setWordWrap(true);
    stack->addWidget(flowLabel_);
    figure->setAccessibleName(eyebrow->text() + QStringLiteral(", ") + left_->accessibleName() +
                              QStringLiteral(", ") + flowLabel_->text());
    if (figures_.summary) {
      const std::optional<Measured<Money>> usual = figures_.summary->usualSoFar.measured();
      // Otherwise difference_ stays null and FigureRow gets no pill.
      if (usual && usual->value.minorUnits > 0) {
        difference_ = new Difference(figures_.summary->spent, usual->value, true,
                                     std::string(kDifferenceLabel));
      }
    }
    kit::KitLabel* flowLabel = flowLabel_;
    kit::AmountText* amount = left_;
    column->addWidget(
        new left_this_month_parts::FigureRow(figure, difference_, [eyebrow, flowLabel, amount] {
          // A wrapping label can hint at less than its text needs on one line, so the text itself
          // is measured.
          const int caption = static_cast<int>(
              std::ceil(QFontMetricsF(flowLabel->font()).horizontalAdvance(flowLabel->text())));
          return std::max({eyebrow->sizeHint().width(), amount->sizeHint().width(), caption});
        }));
    bars_ = new MonthBars(figures_.months);
    column->addWidget(bars_, 1);
  }
  holder_->layout()->addWidget(content_);
}

bool LeftThisMonthPiece::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    // A rebuild deletes child widgets, so it is put off rather than run while the event is being
    // delivered.
    rebuildCall_.schedule();
  }
  return PieceCard::event(event);
}

// Rebuilds at once instead of scheduling, so the first paint already follows the flag.
void LeftThisMonthPiece::showEvent(QShowEvent* event) {
  // Placed where amounts are hidden after it was made.
  if (builtHidden_ != kit::hidesAmounts(this)) rebuild();
  PieceCard::showEvent(event);
}

}  // namespace coffer
