/*
 * Draws a month chart and runs its scrub selection. The view maps the pointer and the keys to a
 * category, stores the selection as a month text, and paints the ticks, labels and rule around the
 * Qt plot. The chart around it feeds the view through callbacks that reach the derived class's
 * virtual methods, builds the amount axis and swaps the plot for a sentence when there is nothing
 * to measure. Because of those virtual calls, the data is first drawn in finishSetup, not in the
 * base constructor.
 */
#include "app/reports/month_chart.h"

#include <QAccessible>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/chart_value_axis.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/reports/chart_draw_in.h"
#include "app/reports/month_axis_label.h"
#include "core/money/amount_text.h"

namespace coffer {

namespace {

// Room between the plot and the read-out above it, and the month labels
// under it.
constexpr double kReadoutSpacing = 4;
constexpr double kTickLength = 4;
constexpr double kLabelGap = 6;

QFont tickFont() { return kit::TypeRamp::font(kit::TypeRamp::Step::caption); }

}  // namespace

// One static sink serves the charts that were given none, so the pointer a chart keeps to it stays
// valid for the chart's whole life.
kit::FeedbackSink& silentChartFeedback() {
  static kit::NoFeedbackSink sink;
  return sink;
}

QString markValueText(const Money& money, bool hidesAmounts, const icu::Locale& locale) {
  if (hidesAmounts) return kit::interfaceText("Hidden");
  return QString::fromStdString(formatted(money, locale.getName()));
}

MonthChartView::MonthChartView(QChart* chart, QWidget* parent)
    : QChartView(chart, parent), kit::PaintedPieces(QAccessible::Chart) {
  setRenderHint(QPainter::Antialiasing);
  setFrameShape(QFrame::NoFrame);
  setBackgroundBrush(Qt::NoBrush);
  setAttribute(Qt::WA_TranslucentBackground);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("background: transparent"));
  setMouseTracking(true);
  // Mouse moves arrive at the viewport of a scroll area, so tracking is needed there as well;
  // without it a month would be selected only while a button is held.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setRubberBand(QChartView::NoRubberBand);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chart->setBackgroundVisible(false);
  chart->setPlotAreaBackgroundVisible(false);
  chart->legend()->hide();
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  const QFontMetricsF metrics(tickFont());
  // The month labels are drawn under the plot, in room kept for them.
  chart->setMargins(QMargins(0, 4, 4, static_cast<int>(std::ceil(metrics.height() + kLabelGap))));
}

void MonthChartView::setCategories(std::vector<QString> categories) {
  categories_ = std::move(categories);
  // Forgetting the locale name forces the labels to be made again. Their count alone would not
  // reveal other months in a list of the same length.
  labelsLocale_.clear();
  refreshReadout();
  viewport()->update();
}

QRectF MonthChartView::plotRect() const { return chart()->mapRectToScene(chart()->plotArea()); }

std::optional<int> MonthChartView::categoryAt(const QPointF& point) const {
  if (categories_.empty()) return std::nullopt;
  const QRectF plot = plotRect();
  // The plot area is known in scene coordinates, so the point is taken there before the two are
  // compared.
  const QPointF scene = mapToScene(point.toPoint());
  if (scene.x() < plot.left() || scene.x() > plot.right() || plot.width() <= 0) {
    return std::nullopt;
  }
  const double width = plot.width() / static_cast<double>(categories_.size());
  const int category = static_cast<int>((scene.x() - plot.left()) / width);
  // The right edge itself counts as inside but divides to one past the end: with 6 categories over
  // 600 units, x = 600 gives 6, which is held to 5.
  return std::clamp(category, 0, static_cast<int>(categories_.size()) - 1);
}

double MonthChartView::categoryCentre(int category) const {
  const QRectF plot = plotRect();
  // The floor of 1 avoids a division by zero without categories. With 6 categories over 600 units
  // starting at 0, category 2 is centred at 2.5 * 600 / 6 = 250.
  const double count = static_cast<double>(std::max<std::size_t>(categories_.size(), 1));
  return plot.left() + (category + 0.5) * plot.width() / count;
}

const std::vector<QString>& MonthChartView::labels() const {
  const icu::Locale locale = kit::environmentLocale(this);
  const std::string name = locale.getName();
  // Painting asks for the labels repeatedly, so they and the widest width are kept until the
  // locale or the categories change. The members are mutable because this happens in const
  // methods.
  if (labelsLocale_ != name || labels_.size() != categories_.size()) {
    labels_.clear();
    labels_.reserve(categories_.size());
    const QFontMetricsF metrics(tickFont());
    widestLabel_ = 0;
    for (const QString& category : categories_) {
      labels_.push_back(monthAxisLabel(category, locale));
      widestLabel_ = std::max(widestLabel_, metrics.horizontalAdvance(labels_.back()));
    }
    labelsLocale_ = name;
  }
  return labels_;
}

std::vector<int> MonthChartView::ticks() const {
  const int count = static_cast<int>(categories_.size());
  if (count == 0) return {};
  // Labels that would collide at this width are thinned.
  labels();
  const double categoryWidth = plotRect().width() / count;
  // The 8 is the gap kept between neighbouring labels: a widest label of 32 in categories 25 wide
  // gives 40 / 25 = 1.6, so every second month is ticked. A plot without width falls back to a
  // stride of the whole count, which leaves one tick.
  const int stride =
      categoryWidth > 0 ? static_cast<int>(std::ceil((widestLabel_ + 8) / categoryWidth)) : count;
  return monthAxisMarks(count, desiredTicks_, std::max(stride, 1));
}

void MonthChartView::setMarkSource(std::function<std::vector<MarkAccessibility>()> source) {
  markSource_ = std::move(source);
}

std::vector<kit::PaintedPiece> MonthChartView::accessiblePieces() const {
  std::vector<kit::PaintedPiece> pieces;
  if (!markSource_) return pieces;
  const QRectF plot = plotRect();
  const double count = static_cast<double>(std::max<std::size_t>(categories_.size(), 1));
  const std::optional<int> selected = selectedCategory();
  for (const MarkAccessibility& mark : markSource_()) {
    // A mark that belongs to no category is given the whole plot as its rectangle; the others get
    // the column of their month, at full plot height.
    QRectF column = plot;
    if (mark.category >= 0) {
      column.setLeft(plot.left() + mark.category * plot.width() / count);
      column.setWidth(plot.width() / count);
    }
    // Several marks can share a month, such as one per line of a chart, and all of them count as
    // selected.
    const bool chosen = selected && mark.category == *selected;
    pieces.push_back({.role = QAccessible::StaticText,
                      .name = mark.label,
                      .value = mark.value,
                      .rect = mapFromScene(column).boundingRect(),
                      .focused = chosen && hasFocus(),
                      .selected = chosen});
  }
  return pieces;
}

void MonthChartView::setSelectedMonth(std::optional<QString> month) {
  // Pointer moves within one month end here, so they neither redraw nor send the signal again.
  if (month == selectedMonth_) return;
  // Only the strips of the rule that goes and the one that comes are drawn
  // again; the read-out draws itself.
  const auto updateRule = [this] {
    if (const std::optional<int> category = selectedCategory()) {
      const QPoint at = mapFromScene(QPointF(categoryCentre(*category), 0));
      viewport()->update(QRect(at.x() - 3, 0, 7, viewport()->height()));
    }
  };
  // The strip is found through the current selection, so it must be asked for on both sides of the
  // assignment: first for the old rule, then for the new one. Its 7 pixels reach 3 to either side
  // of the rule.
  updateRule();
  selectedMonth_ = std::move(month);
  updateRule();
  refreshReadout();
  // The first mark of the month is told to assistive technologies.
  if (const std::optional<int> category = selectedCategory();
      category && hasFocus() && markSource_) {
    const std::vector<MarkAccessibility> marks = markSource_();
    const auto found = std::ranges::find(marks, *category, &MarkAccessibility::category);
    if (found != marks.end()) {
      QAccessibleEvent event(this, QAccessible::Focus);
      // The child number is the mark's place in the source's list. This holds because
      // accessiblePieces adds one piece per mark in that same order; skipping or sorting marks
      // there would announce the wrong one.
      event.setChild(static_cast<int>(found - marks.begin()));
      QAccessible::updateAccessibility(&event);
    }
  }
  emit selectedMonthChanged(selectedMonth_);
}

std::optional<int> MonthChartView::selectedCategory() const {
  // The selection is kept as a month and not as an index, so it follows its month when the
  // categories change. A month that is no longer among them yields none here while the stored text
  // remains.
  if (!selectedMonth_) return std::nullopt;
  const auto found = std::find(categories_.begin(), categories_.end(), *selectedMonth_);
  if (found == categories_.end()) return std::nullopt;
  return static_cast<int>(found - categories_.begin());
}

void MonthChartView::setReadoutSource(std::function<ScrubReadout::Content(int)> source) {
  readoutSource_ = std::move(source);
  refreshReadout();
}

void MonthChartView::refreshReadout() {
  const std::optional<int> category = selectedCategory();
  // Without a category or a source the read-out is deleted and its pointer cleared, since the
  // pointer being null is how the rest of the code knows there is none.
  if (!category || !readoutSource_) {
    delete readout_;
    readout_ = nullptr;
    return;
  }
  ScrubReadout::Content content = readoutSource_(*category);
  if (!readout_) {
    readout_ = new ScrubReadout(std::move(content.title), std::move(content.lines), this);
  } else {
    readout_->setContent(std::move(content.title), std::move(content.lines));
  }
  // Placed after its content is set, because the size depends on the text, and before it is shown,
  // so that it does not appear at an old position first.
  placeReadout();
  readout_->show();
  readout_->raise();
}

void MonthChartView::placeReadout() {
  const std::optional<int> category = selectedCategory();
  if (!readout_ || !category) return;
  readout_->adjustSize();
  const QSize size = readout_->sizeHint().expandedTo(readout_->minimumSizeHint());
  const QPoint centre = mapFromScene(QPointF(categoryCentre(*category), plotRect().top()));
  const int spacing = static_cast<int>(kReadoutSpacing);
  // Held inside the chart's width; above the plot where there is room.
  int left = std::clamp(centre.x() - size.width() / 2, 0, std::max(0, width() - size.width()));
  // The top is held at 0 when the room above the plot is too small, which lets the read-out reach
  // down into the plot; the check below deals with that. The sideways hold works alike: in a chart
  // 300 wide, a read-out of 120 centred on 290 starts at 180, not 230.
  const int top = std::max(0, centre.y() - spacing - size.height());
  // Where it would cover the month's own marks, it stands beside them: after
  // the month where it fits, else before it.
  const std::optional<double> markTop =
      markTopSource_ ? markTopSource_(*category) : std::optional<double>();
  // The mark's top is in scene coordinates and is mapped to the view first. With top 0, height 50
  // and spacing 4, a mark starting at 40 would be covered, as 54 is more than 40.
  if (markTop && top + size.height() + spacing > mapFromScene(QPointF(0, *markTop)).y()) {
    const double slot = plotRect().width() / static_cast<double>(categories_.size());
    const int half = static_cast<int>(std::ceil(slot / 2));
    const int after = centre.x() + half + spacing;
    const int before = centre.x() - half - spacing - size.width();
    // When neither side has room, the centred position from above stands and the marks are covered
    // after all.
    if (after + size.width() <= width()) {
      left = after;
    } else if (before >= 0) {
      left = before;
    }
  }
  readout_->setGeometry(QRect(QPoint(left, top), size));
}

void MonthChartView::setMarkTopSource(std::function<std::optional<double>(int)> source) {
  markTopSource_ = std::move(source);
  // A read-out already on show is moved at once, as the new source may put the marks elsewhere.
  placeReadout();
}

void MonthChartView::mouseMoveEvent(QMouseEvent* event) {
  const std::optional<int> category = categoryAt(event->position());
  // Leaving the plot's width clears the selection even while the pointer is still over the view.
  setSelectedMonth(category ? std::optional(categories_[static_cast<std::size_t>(*category)])
                            : std::nullopt);
  event->accept();
}

void MonthChartView::mousePressEvent(QMouseEvent* event) {
  // Taking the focus lets the arrow keys carry on from the month clicked.
  setFocus(Qt::MouseFocusReason);
  mouseMoveEvent(event);
}

void MonthChartView::leaveEvent(QEvent* event) {
  QChartView::leaveEvent(event);
  setSelectedMonth(std::nullopt);
}

void MonthChartView::keyPressEvent(QKeyEvent* event) {
  const int count = static_cast<int>(categories_.size());
  const std::optional<int> current = selectedCategory();
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
      if (count == 0) break;
      const int step = event->key() == Qt::Key_Left ? -1 : 1;
      // With nothing selected, Right starts at the first month and Left at the last. At either end
      // the step is held, without wrapping round.
      const int next =
          current ? std::clamp(*current + step, 0, count - 1) : (step > 0 ? 0 : count - 1);
      setSelectedMonth(categories_[static_cast<std::size_t>(next)]);
      event->accept();
      return;
    }
    case Qt::Key_Escape:
      // Escape is used up only when there is a selection to clear; otherwise it goes on to the
      // base class, so that a surrounding window can still act on it.
      if (selectedMonth_) {
        setSelectedMonth(std::nullopt);
        event->accept();
        return;
      }
      break;
    default:
      break;
  }
  QChartView::keyPressEvent(event);
}

void MonthChartView::resizeEvent(QResizeEvent* event) {
  // The base class fits the chart to the new size first, because the placement that follows
  // measures the plot area.
  QChartView::resizeEvent(event);
  placeReadout();
}

void MonthChartView::drawBackground(QPainter* painter, const QRectF& rect) {
  QChartView::drawBackground(painter, rect);
  // These rules go in the background so that the series are painted over them. The foreground uses
  // the same ticks, which keeps labels and rules aligned.
  const QRectF plot = plotRect();
  const kit::KitAppearance look = kit::appearanceFor(this);
  painter->save();
  painter->setPen(QPen(kit::tokenColor(kit::ColorToken::hairline, look), 1));
  for (int tick : ticks()) {
    const double x = categoryCentre(tick);
    painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  painter->restore();
}

void MonthChartView::drawForeground(QPainter* painter, const QRectF& rect) {
  QChartView::drawForeground(painter, rect);
  const QRectF plot = plotRect();
  const kit::KitAppearance look = kit::appearanceFor(this);
  painter->save();
  painter->setFont(tickFont());
  const QFontMetricsF metrics(tickFont());
  // The reference stays good through the loop: asking for the ticks goes through the same labels,
  // which are not rebuilt while locale and categories are unchanged.
  const std::vector<QString>& texts = labels();
  for (int tick : ticks()) {
    const double x = categoryCentre(tick);
    painter->setPen(QPen(kit::tokenColor(kit::ColorToken::separator, look), 1));
    painter->drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + kTickLength));
    const QString& label = texts[static_cast<std::size_t>(tick)];
    const double width = metrics.horizontalAdvance(label);
    painter->setPen(kit::tokenColor(kit::ColorToken::inkSecondary, look));
    // Text is placed by its baseline, so the ascent is added to bring the top of the letters to
    // the gap under the plot.
    painter->drawText(QPointF(x - width / 2, plot.bottom() + kLabelGap + metrics.ascent()), label);
  }
  if (const std::optional<int> category = selectedCategory()) {
    const double x = categoryCentre(*category);
    painter->setPen(QPen(kit::tokenColor(kit::ColorToken::inkTertiary, look), 1));
    painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  painter->restore();
}

double MonthChart::chartHeight(kit::Density density) noexcept {
  return density == kit::Density::comfortable ? kComfortableHeight : kCompactHeight;
}

bool MonthChart::measures(const std::vector<std::int64_t>& amounts) noexcept {
  // An empty list measures nothing, just like a list of zeros, while a single negative amount is
  // enough to measure.
  return std::ranges::any_of(amounts, [](std::int64_t amount) { return amount != 0; });
}

MonthChart::MonthChart(int index, QVariant replayOn, kit::MoneyChart kind,
                       std::optional<int> desiredTicks, kit::Density density,
                       kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      index_(index),
      kind_(kind),
      density_(density),
      replayOn_(std::move(replayOn)),
      feedback_(feedback ? feedback : &silentChartFeedback()),
      chart_(new QChart),
      view_(new MonthChartView(chart_)),
      desiredTicks_(desiredTicks) {
  view_->setDesiredTickCount(desiredTicks);
  // Setting these sources during construction calls no virtual method: nothing is selected yet, so
  // the view returns before using them. That matters because the derived part does not exist at
  // this point.
  view_->setReadoutSource([this](int category) { return readoutAt(category); });
  view_->setMarkTopSource([this](int category) -> std::optional<double> {
    const std::optional<double> peak = markPeakAt(category);
    // There is no axis before the first refresh, and one without a span would divide by zero
    // below.
    if (!peak || valueAxis_ == nullptr || valueAxis_->max() <= valueAxis_->min()) {
      return std::nullopt;
    }
    const QRectF plot = chart_->mapRectToScene(chart_->plotArea());
    // The share of the axis under the peak, turned into a height from the plot's bottom: on an
    // axis from -100 to 300, a peak of 200 gives 300 / 400 = 0.75. The scene's y grows downwards,
    // hence the subtraction.
    const double share = (*peak - valueAxis_->min()) / (valueAxis_->max() - valueAxis_->min());
    return plot.bottom() - std::clamp(share, 0.0, 1.0) * plot.height();
  });
  connect(view_, &MonthChartView::selectedMonthChanged, this,
          [this](const std::optional<QString>& month) { selectionChanged(month); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(static_cast<int>(chartHeight(density_)));
}

MonthChart::~MonthChart() {
  // The marks are the derived chart's; it is gone by now.
  view_->setMarkSource({});
}

// Reaches the derived class's amounts, series and marks through virtual calls, so its data and
// series must be in place before this runs.
void MonthChart::finishSetup(std::vector<QString> categories) {
  // Remembered so that event can tell whether the hidden state has changed since the axis was last
  // built.
  hidesAmountsShown_ = hidesAmounts();
  view_->setCategories(std::move(categories));
  refreshAxis();
  drawIn_ = new ChartDrawIn(
      index_, replayOn_, [this](double progress) { plot(progress); }, view_, this);
  layout()->addWidget(drawIn_);
  empty_ =
      new kit::KitLabel(QString(), kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary);
  empty_->setWordWrap(true);
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The plot and the sentence share the layout, and refreshEmpty shows one or the other.
  layout()->addWidget(empty_);
  refreshEmpty();
  refreshAccessibility();
}

void MonthChart::dataChanged(std::vector<QString> categories) {
  // This may ask the derived class for a read-out straight away, so its new data must be stored
  // before dataChanged is called and must match these categories.
  view_->setCategories(std::move(categories));
  refreshAxis();
  refreshEmpty();
  if (drawIn_) drawIn_->rebuild();
  // The read-out was already renewed with the categories, but was placed against the old amount
  // axis; now that the axis is new it is placed again.
  view_->refreshReadout();
  refreshAccessibility();
  view_->viewport()->update();
}

void MonthChart::setReplayOn(const QVariant& replayOn) {
  // An equal key stops here and leaves the selection alone. The draw-in is used without a check,
  // so finishSetup must have run.
  if (!drawIn_->setReplayOn(replayOn)) return;
  replayOn_ = replayOn;
  setSelectedMonth(std::nullopt);
}

void MonthChart::setFillsHeight(bool fills) {
  fillsHeight_ = fills;
  if (fills) {
    // The fixed height had set both the minimum and the maximum, so both are changed here. The
    // compact height remains as the least the chart accepts.
    setMinimumHeight(static_cast<int>(kCompactHeight));
    setMaximumHeight(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  } else {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(chartHeight(density_)));
  }
}

const std::optional<QString>& MonthChart::selectedMonth() const { return view_->selectedMonth(); }

void MonthChart::setSelectedMonth(std::optional<QString> month) {
  view_->setSelectedMonth(std::move(month));
}

bool MonthChart::hidesAmounts() const { return kit::hidesAmounts(this); }

bool MonthChart::isEmpty() const { return !measures(axisValues()); }

// A chart that does not override this keeps its read-out above the plot or at the top edge, even
// over its marks.
std::optional<double> MonthChart::markPeakAt(int) const { return std::nullopt; }

icu::Locale MonthChart::locale() const { return kit::environmentLocale(this); }

void MonthChart::selectionChanged(const std::optional<QString>& month) {
  if (month == played_) return;
  if (const auto feedback = scrubFeedback(played_, month)) feedback_->play(*feedback);
  // Clearing plays nothing but is still recorded, so returning to the same month after leaving the
  // chart plays the feedback again.
  played_ = month;
}

void MonthChart::refreshAxis() {
  const CurrencyCode currency = axisCurrency();
  const kit::ValueAxisScale scale = kit::ValueAxisScale::forAmounts(axisValues(), currency);
  const std::string localeName = locale().getName();
  valueAxis_ = kit::setValueAxis(
      *chart_, plottedSeries(), scale, kit::valueAxisMarks(kind_, hidesAmounts()),
      [currency, localeName](std::int64_t minor) {
        return QString::fromStdString(kit::amountTickLabel(minor, currency, localeName));
      },
      kit::appearanceFor(this));
  // The amounts are read whole or not at all (a short chart would cut them).
  valueAxis_->setTruncateLabels(false);
  // With nothing to measure no axis is made up either.
  const bool anything = !isEmpty();
  valueAxis_->setVisible(anything);
  valueAxis_->setGridLineVisible(anything);
}

void MonthChart::refreshEmpty() {
  // The sentence is created after the draw-in, so once it exists the draw-in used below does too.
  if (!empty_) return;
  const bool empty = isEmpty();
  empty_->setText(empty ? emptyText() : QString());
  empty_->setVisible(empty);
  drawIn_->setVisible(!empty);
}

void MonthChart::refreshAccessibility() {
  // The callback asks for the marks anew at each use, so it follows later data, whereas the
  // description below is a fixed text and has to be made again whenever data or hiding changes.
  view_->setMarkSource([this] { return markAccessibility(); });
  QStringList marks;
  for (const MarkAccessibility& mark : markAccessibility()) {
    marks << mark.label + QStringLiteral(": ") + mark.value;
  }
  view_->setAccessibleDescription(marks.join(QStringLiteral("; ")));
}

bool MonthChart::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == kit::amountFiguresRefreshEvent() || event->type() == QEvent::Show) {
    // Comparing with the remembered state avoids rebuilding the axis at each showing. The draw-in
    // is left alone, so hiding or revealing amounts does not replay it.
    if (hidesAmounts() != hidesAmountsShown_) {
      hidesAmountsShown_ = hidesAmounts();
      refreshAxis();
      refreshAccessibility();
      view_->refreshReadout();
    }
  }
  return handled;
}

}  // namespace coffer
