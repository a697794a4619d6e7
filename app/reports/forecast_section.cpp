/*
 * Shows the coming months in a card: a chart of two balance lines, the lowest month, a row for
 * each month and explanatory notes. The section creates a task that holds the forecast and the
 * horizon, and each change it signals runs rebuild, which empties the body and fills it again from
 * the task's forecast or failure. The chart is made anew each time, so it takes its months only at
 * construction. Amount refresh and language events schedule a rebuild too, and showing the section
 * rebuilds it if amounts were hidden or revealed since it was last built.
 */
#include "app/reports/forecast_section.h"

#include <QChart>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPen>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/choice_menu.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/reports/forecast_task.h"
#include "app/reports/month_axis_label.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer {

namespace {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

QString monthText(const ForecastMonth& month) {
  return QString::fromStdString(month.month.isoString());
}

// At least one minor unit: 1 counts, while 0 and negative amounts do not. The breakdown and the
// notes use this to leave out parts with nothing to tell.
bool counts(const Money& amount) { return amount.minorUnits >= 1; }

std::string amountText(const Money& amount, const icu::Locale& locale) {
  return formatted(amount, locale.getName());
}

// A column of widgets, `spacing` points apart, without margins.
QVBoxLayout* forecastColumn(QWidget* owner, int spacing) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

}  // namespace

ForecastChart::ForecastChart(std::vector<ForecastMonth> months, kit::Density density,
                             QWidget* parent)
    : MonthChart(kDrawInIndex, QVariant(), kit::MoneyChart::forecast, kDesiredTicks, density,
                 nullptr, parent),
      months_(std::move(months)),
      known_(new QLineSeries),
      usual_(new QLineSeries),
      zero_(new QLineSeries),
      monthAxis_(new QValueAxis) {
  const kit::KitAppearance look = kit::appearanceFor(this);
  QPen dashed(kit::tokenColor(ColorToken::inkTertiary, look), kLineWidth, Qt::CustomDashLine,
              Qt::FlatCap, Qt::MiterJoin);
  dashed.setMiterLimit(10);
  // Qt counts dashes in pen widths.
  dashed.setDashPattern({4 / kLineWidth, 3 / kLineWidth});
  known_->setName(kit::interfaceText("Known"));
  known_->setPen(dashed);
  usual_->setName(kit::interfaceText("With usual"));
  usual_->setPen(QPen(kit::tokenColor(ColorToken::teal, look), kLineWidth, Qt::SolidLine,
                      Qt::FlatCap, Qt::MiterJoin));
  zero_->setName(kit::interfaceText("Zero"));
  zero_->setPen(QPen(kit::tokenColor(ColorToken::hairline, look), 1));
  // The zero line is added first, so the two balance lines are drawn over it.
  chart()->addSeries(zero_);
  chart()->addSeries(known_);
  chart()->addSeries(usual_);
  monthAxis_->setLabelsVisible(false);
  monthAxis_->setGridLineVisible(false);
  monthAxis_->setLineVisible(false);
  chart()->addAxis(monthAxis_, Qt::AlignBottom);
  for (QLineSeries* series : {zero_, known_, usual_}) series->attachAxis(monthAxis_);
  // Points sit at 0, 1, 2 and so on, each in the middle of a slot one unit wide. Three months give
  // the range -0.5 to 2.5. With no months the count is taken as 1, which keeps the range from
  // shrinking to a single value.
  const double count = static_cast<double>(std::max<std::size_t>(months_.size(), 1));
  monthAxis_->setRange(-0.5, count - 0.5);
  view()->setAccessibleName(kit::interfaceText("The months ahead"));
  std::vector<QString> categories;
  categories.reserve(months_.size());
  for (const ForecastMonth& month : months_) categories.push_back(monthText(month));
  // Text i belongs to months_[i], so a category number can be used as an index into months_, as
  // readoutAt does.
  finishSetup(std::move(categories));
}

void ForecastChart::plot(double) {
  // Drawn whole at once: the forecast has no draw-in growth.
  QList<QPointF> known;
  QList<QPointF> usual;
  for (std::size_t i = 0; i < months_.size(); ++i) {
    const double x = static_cast<double>(i);
    known.push_back({x, plottedAmount(months_[i].endKnown)});
    usual.push_back({x, plottedAmount(months_[i].endWithUsual)});
  }
  // Replacing the whole list tells the chart of one change per line rather than one per point.
  known_->replace(known);
  usual_->replace(usual);
  // The same end as the axis range set in the constructor, so the zero line runs half a slot past
  // the first and last points.
  const double last = static_cast<double>(std::max<std::size_t>(months_.size(), 1)) - 0.5;
  zero_->replace(QList<QPointF>{{-0.5, 0}, {last, 0}});
}

std::vector<std::int64_t> ForecastChart::axisValues() const {
  // The leading 0 is always among the values, so the zero line is taken into account even when
  // each balance lies well above it. It also keeps the list from being empty.
  std::vector<std::int64_t> values{0};
  for (const ForecastMonth& month : months_) {
    values.push_back(month.endKnown.minorUnits);
    values.push_back(month.endWithUsual.minorUnits);
  }
  return values;
}

CurrencyCode ForecastChart::axisCurrency() const {
  // The first month's balance gives the currency for the whole axis; an empty forecast falls back
  // to euros.
  return months_.empty() ? CurrencyCode::eur() : months_.front().endWithUsual.currency;
}

std::vector<QAbstractSeries*> ForecastChart::plottedSeries() const {
  return {zero_, known_, usual_};
}

QString ForecastChart::emptyText() const { return kit::interfaceText("Nothing to forecast yet."); }

ScrubReadout::Content ForecastChart::readoutAt(int category) const {
  // No bounds check: the category must be an index into months_.
  const ForecastMonth& month = months_[static_cast<std::size_t>(category)];
  return {monthTitleText(monthText(month), locale()),
          {{QStringLiteral("known"), kit::interfaceText("Known"), ColorToken::inkTertiary,
            month.endKnown},
           {QStringLiteral("usual"), kit::interfaceText("With usual"), ColorToken::teal,
            month.endWithUsual}}};
}

std::vector<MarkAccessibility> ForecastChart::markAccessibility() const {
  std::vector<MarkAccessibility> marks;
  const icu::Locale titles = locale();
  const icu::Locale amounts = interfaceLocale();
  const bool hidden = hidesAmounts();
  // One full line after the other, through pointers to the two balance members. With three months,
  // marks 0 to 2 are the known line and 3 to 5 the one with usual amounts. A mark's position
  // therefore does not give its month, and the third field carries the month's index.
  for (const Money ForecastMonth::*line :
       {&ForecastMonth::endKnown, &ForecastMonth::endWithUsual}) {
    for (std::size_t i = 0; i < months_.size(); ++i) {
      marks.push_back({monthTitleText(monthText(months_[i]), titles),
                       markValueText(months_[i].*line, hidden, amounts), static_cast<int>(i)});
    }
  }
  return marks;
}

ForecastSection::ForecastSection(CofferStore& store, kit::Density density, QWidget* parent)
    : QWidget(parent),
      store_(store),
      density_(density),
      task_(new ForecastTask(store, this)),
      body_(new QWidget) {
  auto* content = new QWidget;
  auto* layout = forecastColumn(content, 16);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(4);
  auto* title =
      new kit::KitLabel(kit::interfaceText("The months ahead"), Step::title3, ColorToken::ink);
  title->setHeading(true);
  titles->addWidget(title);
  auto* caption =
      new kit::KitLabel(kit::interfaceText("The accounts you spend from, at the end of each month"),
                        Step::caption, ColorToken::inkSecondary);
  caption->setWordWrap(true);
  titles->addWidget(caption);
  header->addLayout(titles, 1);
  // The menu reads and writes the task's horizon directly. The section keeps no copy of its own
  // that could drift from it.
  horizon_ = kit::choiceMenu<std::int64_t>(
      "Months",
      kit::Binding<std::int64_t>{[this] { return task_->horizon(); },
                                 [this](std::int64_t months) { task_->setHorizon(months); }},
      {std::begin(kHorizons), std::end(kHorizons)},
      [](const std::int64_t& months) {
        return kit::interfaceText("{count} months", {{"count", months}});
      },
      {}, false);
  header->addWidget(horizon_, 0, Qt::AlignTop);
  layout->addLayout(header);

  // rebuild clears only this inner layout. The header stays outside it, so the horizon menu
  // survives each rebuild.
  bodyLayout_ = forecastColumn(body_, 16);
  layout->addWidget(body_);
  auto* outer = forecastColumn(this, 0);
  outer->addWidget(new kit::Card(content, density));

  // Connected before the task starts, so a change signalled during start is not missed. The
  // rebuild in between sets the body's first state, hidden while the task has neither a forecast
  // nor a failure.
  connect(task_, &ForecastTask::changed, this, &ForecastSection::rebuild);
  rebuild();
  task_->start();
}

ForecastSection::~ForecastSection() = default;

QString ForecastSection::monthName(const YearMonth& month) {
  // The pattern gives the full month name without its year.
  return QString::fromStdString(monthLabel(month, "MMMM", interfaceLocale()));
}

// Lists the movements of a month that are at least one minor unit, in the fixed order of the
// table. The signs are part of the texts, not of the amounts. Income of 2,000 and commitments of
// 800 with nothing else give two parts joined by a dot, one with a plus and one with a minus; a
// month without movements gives an empty string.
QString ForecastSection::breakdown(const ForecastMonth& month, const icu::Locale& locale) {
  struct Part {
    // A reference into the month passed in; the table lives only for this call, so it stays valid.
    const Money& amount;
    const char* key;
  };
  const Part parts[] = {{month.income, "+{amount} in"},
                        {month.committed, "\u2212{amount} committed"},
                        {month.debts, "\u2212{amount} debts"},
                        {month.taxes, "\u2212{amount} taxes"},
                        {month.usualIncome, "+{amount} usual income"},
                        {month.usual, "\u2212{amount} usual"}};
  QStringList shown;
  for (const Part& part : parts) {
    if (!counts(part.amount)) continue;
    shown << kit::interfaceText(part.key, {{"amount", amountText(part.amount, locale)}});
  }
  return shown.join(QStringLiteral(" \u00b7 "));
}

// Builds the notes in a fixed order: what the lines are based on, taxes, converted currencies,
// currencies left out, and shared expenses. The first is always present, so the list is never
// empty; the others appear only when they apply.
std::vector<QString> ForecastSection::notes(const Forecast& forecast, bool hidesAmounts,
                                            const icu::Locale& locale) {
  std::vector<QString> notes;
  if (forecast.usualMonthly) {
    notes.push_back(kit::interfaceText(
        "The dashed line is only what is known: commitments, subscriptions and debts. The other "
        "adds your usual income and spending outside them, the typical month of the last "
        "{count}.",
        {{"count", forecast.monthsMeasured}}));
  } else {
    notes.push_back(kit::interfaceText(
        "From your commitments, subscriptions and debts. Once three whole months are recorded, "
        "your usual income and spending outside them are counted too."));
  }
  // One month with taxes is enough, and the note is added once however many months have them.
  if (std::ranges::any_of(forecast.months,
                          [](const ForecastMonth& month) { return counts(month.taxes); })) {
    notes.push_back(
        kit::interfaceText("Taxes count on their due day, at the pace of the period running."));
  }
  // Joins the codes for a sentence, so EUR and USD read "EUR, USD".
  auto codes = [](const std::vector<CurrencyCode>& list) {
    QStringList names;
    for (const CurrencyCode& code : list) names << QString::fromStdString(code.code());
    return names.join(QStringLiteral(", ")).toStdString();
  };
  if (!forecast.converted.empty()) {
    notes.push_back(
        kit::interfaceText("Accounts in {currencies} are counted at the latest exchange rate.",
                           {{"currencies", codes(forecast.converted)}}));
  }
  if (!forecast.unconvertible.empty()) {
    notes.push_back(kit::interfaceText(
        "Accounts in {currencies} have no recent exchange rate and are left out.",
        {{"currencies", codes(forecast.unconvertible)}}));
  }
  // These sentences carry their amounts as plain text, so they are left out altogether while
  // amounts are hidden.
  if (!hidesAmounts) {
    const bool owed = counts(forecast.owedToYou);
    const bool owing = counts(forecast.youOwe);
    const std::string owedText = amountText(forecast.owedToYou, locale);
    const std::string owingText = amountText(forecast.youOwe, locale);
    // One sentence when both directions count, otherwise the one that does. When neither reaches a
    // minor unit, no note is added.
    if (owed && owing) {
      notes.push_back(kit::interfaceText(
          "In shared expenses people owe you {owed} and you owe {owing}. It is not in the months: "
          "nobody said when it is settled.",
          {{"owed", owedText}, {"owing", owingText}}));
    } else if (owed) {
      notes.push_back(kit::interfaceText(
          "In shared expenses people owe you {owed}. It is not in the months: nobody said when it "
          "is settled.",
          {{"owed", owedText}}));
    } else if (owing) {
      notes.push_back(kit::interfaceText(
          "In shared expenses you owe {owing}. It is not in the months: nobody said when it is "
          "settled.",
          {{"owing", owingText}}));
    }
  }
  return notes;
}

QString ForecastSection::lowestText(const ForecastMonth& lowest) {
  const std::string name = monthName(lowest.month).toStdString();
  // A balance of exactly 0 is not below zero. rebuild repeats this test for the colour of the
  // line, so the two must change together or the words and the colour would disagree.
  if (lowest.endWithUsual.minorUnits < 0)
    return kit::interfaceText("Below zero in {month}:", {{"month", name}});
  return kit::interfaceText("Lowest in {month}:", {{"month", name}});
}

void ForecastSection::rebuild() {
  // The pointers reset below refer to widgets of the body just cleared. They are emptied before
  // the early return further down, so a null or empty member means that part is not shown.
  kit::clearLayout(bodyLayout_);
  chart_ = nullptr;
  lowest_ = nullptr;
  lowestAmount_ = nullptr;
  rows_.clear();
  notes_.clear();
  failure_ = nullptr;
  // Remembers the state this build was made for; showEvent compares against it.
  builtHidden_ = kit::hidesAmounts(this);

  const std::optional<Forecast>& forecast = task_->forecast();
  // A failure does not end the build: if the task still holds a forecast, the message stands above
  // it.
  if (task_->didFail()) {
    failure_ = new kit::KitLabel(kit::interfaceText("The months ahead could not be worked out."),
                                 Step::caption, ColorToken::inkSecondary);
    failure_->setWordWrap(true);
    bodyLayout_->addWidget(failure_);
  }
  // Hidden when there is nothing to show. With a failure and no forecast the body stays visible
  // with the message alone.
  body_->setVisible(failure_ != nullptr || (forecast && !forecast->months.empty()));
  if (!forecast || forecast->months.empty()) return;

  const icu::Locale locale = interfaceLocale();
  chart_ = new ForecastChart(forecast->months, density_, body_);
  bodyLayout_->addWidget(chart_);

  // Without a lowest month the line is left out, and lowest_ and lowestAmount_ stay null.
  if (const std::optional<ForecastMonth> lowest = forecast->lowestMonth()) {
    const bool below = lowest->endWithUsual.minorUnits < 0;
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    lowest_ = new kit::KitLabel(lowestText(*lowest), Step::callout,
                                below ? ColorToken::negative : ColorToken::inkSecondary);
    lowestAmount_ =
        new kit::AmountText(lowest->endWithUsual, kit::AmountText::Size::small, false, below);
    row->addWidget(lowest_, 0, Qt::AlignVCenter);
    row->addWidget(lowestAmount_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    bodyLayout_->addWidget(line);
  }

  auto* rows = new QWidget;
  auto* rowsLayout = forecastColumn(rows, 8);
  for (const ForecastMonth& month : forecast->months) {
    auto* rowWidget = new QWidget;
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(new kit::KitLabel(monthName(month.month), Step::body, ColorToken::ink));
    // breakdown writes amounts as plain text, so its line is skipped while they are hidden, as it
    // is for a month without movements.
    if (!builtHidden_) {
      const QString movements = breakdown(month, locale);
      if (!movements.isEmpty()) {
        auto* line = new kit::KitLabel(movements, Step::caption, ColorToken::inkSecondary);
        line->setWordWrap(true);
        names->addWidget(line);
      }
    }
    row->addLayout(names, 1);
    row->addWidget(new kit::AmountText(month.endWithUsual, kit::AmountText::Size::small, false,
                                       month.endWithUsual.minorUnits < 0),
                   0, Qt::AlignTop);
    rowsLayout->addWidget(rowWidget);
    // One entry per month, in the order of the forecast.
    rows_.push_back(rowWidget);
  }
  bodyLayout_->addWidget(rows);

  auto* notes = new QWidget;
  auto* notesLayout = forecastColumn(notes, 4);
  // The class name is needed: the local widget called notes hides the method of the same name.
  for (const QString& text : ForecastSection::notes(*forecast, builtHidden_, locale)) {
    auto* note = new kit::KitLabel(text, Step::caption, ColorToken::inkSecondary);
    note->setWordWrap(true);
    notesLayout->addWidget(note);
    notes_.push_back(note);
  }
  bodyLayout_->addWidget(notes);
}

bool ForecastSection::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    // The rebuild is scheduled rather than run inside the event handler, and the event still goes
    // on to QWidget.
    rebuildCall_.schedule();
  }
  return QWidget::event(event);
}

void ForecastSection::showEvent(QShowEvent* event) {
  // Catches amounts hidden or revealed since the last build. It runs before the base handler, so
  // the body already matches the current state.
  if (builtHidden_ != kit::hidesAmounts(this)) rebuild();
  QWidget::showEvent(event);
}

}  // namespace coffer
