/*
 * Shows one pair: the rate that applies today, a chart, the history, and the ways to add, edit and
 * delete rates. The page is bound to the pair's id; redraw looks the pair up again among the
 * store's rates and fills the widgets, or shows a notice when the pair is gone. Changes go out
 * through sheets and store calls and never touch the page's copy of the pair, which is renewed
 * when the currencies area signals a change of rates. The pointers to the current sheet and
 * confirmation keep a second one from opening over the first.
 */
#include "app/currencies/rate_pair_view.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <chrono>

#include "app/currencies/rate_form.h"
#include "app/currencies/rate_lines.h"
#include "app/currencies/rate_rows.h"
#include "app/kit/chart_axes.h"
#include "app/kit/chart_value_axis.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/support/late_answer.h"
#include "core/support/app_language.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using PairStep = kit::TypeRamp::Step;

namespace {

// A future that has already finished, for calls that find nothing to start.
QFuture<void> pairPageDone() { return QtFuture::makeReadyFuture(); }

kit::RowButton* pairPageButton(const char* symbol, const QString& title, ColorToken token) {
  auto* button = new kit::RowButton;
  // The visible title is a child label, so the button needs the name itself for assistive
  // technology.
  button->setAccessibleName(title);
  auto* line = new QHBoxLayout(button);
  line->setContentsMargins(20, 10, 20, 10);
  line->setSpacing(10);
  line->addWidget(new kit::SymbolMark(symbol, 16, token), 0, Qt::AlignVCenter);
  line->addWidget(new KitLabel(title, PairStep::body, token), 1, Qt::AlignVCenter);
  return button;
}

// Gives the day's place on the chart in milliseconds since the epoch, the unit a QDateTimeAxis
// works in. Each day maps to one fixed moment, so rates of the same day share a position.
qint64 chartMoment(const CalendarDate& date) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(noonDate(date).time_since_epoch())
      .count();
}

}  // namespace

RatePairView::RatePairView(CofferStore& store, std::string pairID, RateFetchSetting* fetching,
                           RateNavigation navigation, kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      pairID_(std::move(pairID)),
      fetching_(fetching),
      navigation_(std::move(navigation)),
      feedback_(feedback) {
  setObjectName(QStringLiteral("ratePairView"));
  form_ = new kit::Form;
  kit::FormSection* applies = form_->addSection(kit::interfaceText("Applies today"));
  auto* column = new QWidget;
  auto* lines = new QVBoxLayout(column);
  lines->setContentsMargins(20, 10, 20, 10);
  lines->setSpacing(2);
  current_ = new KitLabel(QString(), PairStep::amountMedium, ColorToken::ink);
  currentDetail_ = new KitLabel(QString(), PairStep::caption, ColorToken::inkSecondary);
  // Takes the place of the two labels above when no rate applies today; redraw switches between
  // them.
  stale_ = new KitLabel(kit::interfaceText("These rates are dated after today or are over a year "
                                           "old. Add today’s rate."),
                        PairStep::body, ColorToken::inkSecondary);
  stale_->setWordWrap(true);
  auto* priority = new KitLabel(kit::interfaceText("Your own rate takes priority over a "
                                                   "downloaded one, even a more recent one."),
                                PairStep::caption, ColorToken::inkSecondary);
  priority->setWordWrap(true);
  lines->addWidget(current_);
  lines->addWidget(currentDetail_);
  lines->addWidget(stale_);
  lines->addSpacing(6);
  lines->addWidget(priority);
  applies->addRow(column);

  // Kept as a member because redraw hides the section as a whole when there are too few points to
  // draw.
  chartSection_ = form_->addSection();
  chart_ = new QChartView;
  chart_->setRenderHint(QPainter::Antialiasing);
  // The plot keeps about 160 points beside the axes' labels.
  chart_->setFixedHeight(208);
  // Frame and background are removed here, and drawChart hides the chart's own background, so the
  // form's surface shows through.
  chart_->setFrameShape(QFrame::NoFrame);
  chart_->setStyleSheet(QStringLiteral("background: transparent"));
  auto* chartRow = new QWidget;
  auto* chartLine = new QHBoxLayout(chartRow);
  chartLine->setContentsMargins(12, 8, 12, 8);
  chartLine->addWidget(chart_);
  chartSection_->addRow(chartRow);

  kit::FormSection* historySection = form_->addSection(kit::interfaceText("History"));
  history_ = new RateRowsList;
  history_->setObjectName(QStringLiteral("rateHistory"));
  history_->setAccessibleName(kit::interfaceText("History"));
  historySection->addRow(history_);
  // The row hands over the rate as saved, so the sheet edits that one and not the value turned to
  // the pair's direction.
  history_->onActivate = [this](const RateRow& row) {
    if (row.rate) editRate(*row.rate);
  };
  history_->onDelete = [this](const RateRow& row) {
    if (row.rate) askToDeleteRate(*row.rate);
  };
  history_->onMenu = [this](const RateRow& row, const QPoint& at) {
    // A row without a rate has nothing to edit or delete, so it gets no menu.
    if (!row.rate) return;
    kit::BuiltMenu menu = kit::buildMenu(historyMenu(*row.rate));
    kit::execMenuPresenter().present(*menu.menu, {at, nullptr});
  };

  kit::FormSection* actions = form_->addSection();
  add_ =
      pairPageButton("plus", kit::interfaceText("Add a rate for another day"), ColorToken::accent);
  deletePair_ =
      pairPageButton("trash", kit::interfaceText("Delete this pair"), ColorToken::negative);
  actions->addRow(add_);
  actions->addRow(deletePair_);
  kit::formChrome(form_);

  // Shares the layout with the form; redraw shows exactly one of the two.
  notFound_ = new QWidget;
  auto* empty = new QVBoxLayout(notFound_);
  empty->addStretch(1);
  empty->addWidget(new kit::SymbolMark("arrow.left.arrow.right", 40, ColorToken::inkTertiary), 0,
                   Qt::AlignHCenter);
  auto* gone =
      new KitLabel(kit::interfaceText("No rates for this pair"), PairStep::title3, ColorToken::ink);
  gone->setHeading(true);
  empty->addWidget(gone, 0, Qt::AlignHCenter);
  empty->addStretch(1);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(form_);
  outer->addWidget(notFound_);

  connect(add_, &QAbstractButton::clicked, this, &RatePairView::addRate);
  connect(deletePair_, &QAbstractButton::clicked, this, &RatePairView::askToDeletePair);
  connect(&store_.currenciesArea(), &CurrenciesArea::changed, this,
          [this](CurrenciesChange change) {
            // Other changes in the currencies area are ignored, which spares rebuilding the rows
            // and the chart for them.
            if (change == CurrenciesChange::rates) redraw();
          });
  // Comes after all widgets exist, since redraw touches most of them. It also sets the pair, so a
  // caller can ask for the title right after construction.
  redraw();
}

QString RatePairView::title() const {
  if (!pair_) return QString();
  return QString::fromStdString(pair_->base.code() + " / " + pair_->quote.code());
}

void RatePairView::redraw() {
  // Cleared first, so that a pair whose rates were all deleted does not linger when the search
  // below finds nothing.
  pair_.reset();
  for (RatePairs::Pair& pair : RatePairs::pairs(store_.rates(), store_.today())) {
    if (pair.id == pairID_) {
      // Moved out of a temporary list, so the page holds its own copy and no reference into the
      // store.
      pair_ = std::move(pair);
      break;
    }
  }
  form_->setVisible(pair_.has_value());
  notFound_->setVisible(!pair_.has_value());
  if (!pair_) {
    // Empties the hidden history too, so no row keeps offering a rate that is gone.
    history_->setRows({});
    return;
  }
  const CalendarDate& today = store_.today();
  if (pair_->current) {
    current_->setText(QString::fromStdString(rateLine(*pair_->current, false)));
    currentDetail_->setText(QString::fromStdString(sourceWord(pair_->current->source) + " \u00B7 " +
                                                   fullLabel(pair_->current->date)));
  }
  // Without a current rate the labels still hold their earlier text, so hiding them is what keeps
  // an outdated rate off the page.
  current_->setVisible(pair_->current.has_value());
  currentDetail_->setVisible(pair_->current.has_value());
  stale_->setVisible(!pair_->current.has_value());

  std::vector<RateRow> rows;
  rows.reserve(pair_->history.size());
  for (const RatePairs::Point& point : pair_->history) {
    const PointLines lines = historyPointLines(*pair_, point, today);
    // Shows the rate in the pair's direction but carries point.rate, the saved one, which editing
    // and deleting need for its id.
    rows.push_back(RateRow{RateRow::Kind::point, "point:" + point.rate.id.uuidString(), pair_->id,
                           lines.rate, std::string(), lines.detail, lines.today, false, false,
                           point.rate});
  }
  history_->setRows(std::move(rows));
  // A line needs two points. With fewer, the section is hidden and the chart is left as it was.
  chartSection_->setVisible(pair_->history.size() >= 2);
  if (pair_->history.size() >= 2) drawChart();
}

// Builds a new chart each time instead of updating the old one. Expects the pair to be set, which
// redraw has checked before calling.
void RatePairView::drawChart() {
  const kit::KitAppearance look = kit::appearanceFor(this);
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setBackgroundVisible(false);
  chart->setMargins(QMargins(0, 0, 0, 0));
  auto* line = new QLineSeries;
  auto* typed = new QScatterSeries;
  auto* others = new QScatterSeries;
  std::vector<FXRate> oriented;
  // The history runs newest first, so it is walked backwards to append the points from the oldest
  // to the newest.
  for (auto point = pair_->history.rbegin(); point != pair_->history.rend(); ++point) {
    const auto x = static_cast<qreal>(chartMoment(point->rate.date));
    const qreal y = kit::plottedValue(point->oriented);
    // Each point goes on the line and on one of two marker series, so that the marker's colour
    // tells a typed rate from the others. The value is the oriented one; mixing directions would
    // make the line jump between a rate and its inverse.
    line->append(x, y);
    (point->rate.source == FXRate::Source::typed ? typed : others)->append(x, y);
    oriented.push_back(point->oriented);
  }
  line->setPen(QPen(kit::tokenColor(ColorToken::teal, look), 2));
  for (auto [series, token] :
       {std::pair{typed, ColorToken::teal}, std::pair{others, ColorToken::inkTertiary}}) {
    series->setColor(kit::tokenColor(token, look));
    series->setBorderColor(kit::tokenColor(token, look));
    series->setMarkerSize(7);
  }
  chart->addSeries(line);
  chart->addSeries(typed);
  chart->addSeries(others);
  auto* dates = new QDateTimeAxis;
  chart->setLocale(kit::interfaceQLocale(publishedLanguage(), systemLocale()));
  chart->setLocalizeNumbers(true);
  dates->setFormat(QStringLiteral("d MMM"));
  dates->setTickCount(4);
  dates->setLabelsFont(kit::TypeRamp::font(PairStep::caption));
  dates->setLabelsColor(kit::tokenColor(ColorToken::inkSecondary, look));
  dates->setGridLineVisible(false);
  // Qt attaches an axis only to series that are already in the same chart, so the series and the
  // axis are added before the loop below.
  chart->addAxis(dates, Qt::AlignBottom);
  for (QAbstractSeries* series :
       {static_cast<QAbstractSeries*>(line), static_cast<QAbstractSeries*>(typed),
        static_cast<QAbstractSeries*>(others)})
    series->attachAxis(dates);
  // Computed from the same oriented rates that were plotted, so that the axis range fits the
  // points.
  const kit::ValueAxisScale scale = kit::ValueAxisScale::forRates(oriented);
  const std::string locale = interfaceLocale().getName();
  // The marks keep only the decimals their step needs.
  std::int64_t dropped = 0;
  // Counts the trailing zeros of the step, up to the scale's decimals so that the number shown
  // cannot go below zero. A step of 2500 with 4 decimals drops two and leaves 2 decimals with a
  // factor of 100; a mark at 7500 becomes 75 and reads as 0.75.
  for (std::int64_t step = scale.step(); dropped < scale.decimals() && step % 10 == 0; step /= 10)
    ++dropped;
  const std::int64_t shown = scale.decimals() - dropped;
  const std::int64_t factor = powerOfTen(dropped);
  kit::setValueAxis(
      *chart, {line, typed, others}, scale, kit::ValueAxisMarks::leading,
      [shown, factor, locale](std::int64_t value) {
        // The division loses nothing as long as the marks are multiples of the step. The values it
        // uses are captured by copy, so the function can outlive this call.
        return QString::fromStdString(RateEntry::text(value / factor, shown, locale));
      },
      look);
  // setChart hands the previous chart back to the caller, so it has to be deleted here or it would
  // leak on every redraw. It is fetched first because the view gives only the new one afterwards.
  QChart* old = chart_->chart();
  chart_->setChart(chart);
  delete old;
  chart_->setAccessibleName(kit::interfaceText("Rate"));
}

std::vector<kit::MenuEntry> RatePairView::historyMenu(const FXRate& rate) {
  // Each command holds its own copy of the rate, because the row behind the reference may be
  // replaced before the command runs.
  return {kit::MenuCommand{kit::interfaceText("Edit"), "pencil", [this, rate] { editRate(rate); }},
          kit::MenuCommand{kit::interfaceText("Delete"), "trash",
                           [this, rate] { askToDeleteRate(rate); }}};
}

kit::SheetHost* RatePairView::present(QWidget* sheet) {
  // Hosted on the window and not on this page, so the sheet is not confined to the page's area.
  auto* host = new kit::SheetHost(sheet, window());
  host->sheetChrome();
  host->present();
  return host;
}

void RatePairView::editRate(const FXRate& rate) {
  // Editing and adding exclude each other, so at most one of these sheets is open.
  if (editing_ || adding_) return;
  editing_ = present(new RateEditSheet(store_, rate, feedback_));
}

void RatePairView::addRate() {
  // The new rate takes its codes from the pair, so there is nothing to add to while the pair is
  // not found.
  if (!pair_ || editing_ || adding_) return;
  adding_ = present(
      new RateAddSheet(store_, pair_->base.code(), pair_->quote.code(), fetching_, feedback_));
}

void RatePairView::askToDeleteRate(const FXRate& rate) {
  // One confirmation at a time, whether for a single rate or for the pair.
  if (deleting_ || deletingPair_) return;
  deleting_ = new kit::DestructiveConfirmation(
      window(), kit::interfaceText("Delete this rate?"),
      kit::interfaceText("From that day on, amounts use the previous rate. If there is none, they "
                         "are not converted."),
      kit::interfaceText("Delete"));
  deleting_->setObjectName(QStringLiteral("deleteRateConfirmation"));
  // open() returns at once and the answer comes later, so the lambda keeps a copy of the rate
  // instead of the reference.
  connect(deleting_, &QDialog::accepted, this, [this, rate] { deleteRate(rate); });
  deleting_->open();
}

void RatePairView::askToDeletePair() {
  if (!pair_ || deleting_ || deletingPair_) return;
  // The rates as they stand when asked are the ones deleted.
  std::vector<FXRate> rates = pairStoredRates(store_.rates(), *pair_);
  deletingPair_ = new kit::DestructiveConfirmation(
      window(), kit::interfaceText("Delete every rate for this pair?"),
      kit::interfaceText("This deletes all {count,number,integer} rates. Amounts in these "
                         "currencies will not be converted until you add a new rate.",
                         {{"count", static_cast<std::int64_t>(rates.size())}}),
      kit::interfaceText("Delete the pair"));
  deletingPair_->setObjectName(QStringLiteral("deletePairConfirmation"));
  // The list is moved only after the dialog's text has used its size, so the count shown is the
  // number of rates passed on. A rate added while the dialog is open is not among them.
  connect(deletingPair_, &QDialog::accepted, this,
          [this, rates = std::move(rates)] { deletePairRates(rates); });
  deletingPair_->open();
}

QFuture<void> RatePairView::deleteRate(const FXRate& rate) {
  // Nothing is left to do on completion: the page redraws when the currencies area signals the
  // change.
  return deliverTo(this, store_.deleteRate(rate.id), [] {});
}

QFuture<void> RatePairView::deletePairRates(std::vector<FXRate> rates) {
  // A second call while a deletion is under way starts nothing and gets a finished future, which
  // says nothing about the first one's result.
  if (deletingPairNow_) return pairPageDone();
  deletingPairNow_ = true;
  std::vector<Uuid> ids;
  ids.reserve(rates.size());
  for (const FXRate& rate : rates) ids.push_back(rate.id);
  return deliverTo(this, store_.deleteRates(std::move(ids)), [this](bool deleted) {
    // Reset on success and failure alike, so a failed deletion can be tried again. It comes before
    // the pop, which may end the life of this page.
    deletingPairNow_ = false;
    // A failure is the app model's to report; the page stays.
    if (deleted && navigation_.pop) navigation_.pop();
  });
}

}  // namespace coffer
