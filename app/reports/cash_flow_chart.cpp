/*
 * Draws each month's income and expense as a pair of bars and answers the base chart's questions
 * about values, texts and peaks. The months sit in one vector, and a category number exchanged
 * with the base is an index into it. The constructor and setMonths both go through placeMonths,
 * which resets the bars' axis and returns the month texts handed on to the base. plot then fills
 * the two bar sets, whose entries run parallel to the vector.
 */
#include "app/reports/cash_flow_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <algorithm>
#include <utility>

#include "app/kit/interface_text.h"
#include "app/kit/theme.h"
#include "app/reports/month_axis_label.h"

namespace coffer {

CashFlowChart::CashFlowChart(std::vector<MonthFlow> months, QVariant replayOn, kit::Density density,
                             kit::FeedbackSink* feedback, QWidget* parent)
    : MonthChart(kDrawInIndex, std::move(replayOn), kit::MoneyChart::cashFlow, std::nullopt,
                 density, feedback, parent),
      months_(std::move(months)),
      series_(new QBarSeries),
      income_(new QBarSet(kit::interfaceText("Income"))),
      spent_(new QBarSet(kit::interfaceText("Spent"))),
      monthAxis_(new QBarCategoryAxis) {
  // The bar colours are resolved here, from the appearance at construction; no other method of
  // this class sets them again.
  const kit::KitAppearance look = kit::appearanceFor(this);
  income_->setColor(kit::tokenColor(kit::ColorToken::positive, look));
  spent_->setColor(kit::tokenColor(kit::ColorToken::blue, look));
  income_->setBorderColor(Qt::transparent);
  spent_->setBorderColor(Qt::transparent);
  // The series of "Expense or income" places a month's two bars side by side.
  series_->setName(kit::interfaceText("Expense or income"));
  series_->append(income_);
  series_->append(spent_);
  series_->setBarWidth(0.7);
  chart()->addSeries(series_);
  // Categories by place, so two items of one month stay apart; the month
  // labels are the frame's.
  monthAxis_->setLabelsVisible(false);
  monthAxis_->setGridLineVisible(false);
  monthAxis_->setLineVisible(false);
  chart()->addAxis(monthAxis_, Qt::AlignBottom);
  // Qt attaches an axis only when the series and the axis already belong to the same chart, so
  // this comes after addSeries and addAxis.
  series_->attachAxis(monthAxis_);
  view()->setAccessibleName(kit::interfaceText("Expense or income"));
  finishSetup(placeMonths());
}

void CashFlowChart::setMonths(std::vector<MonthFlow> months) {
  // An equal list leaves the axis and the base chart untouched.
  if (months == months_) return;
  months_ = std::move(months);
  // placeMonths reads months_, so the new list has to be stored first.
  dataChanged(placeMonths());
}

std::vector<QString> CashFlowChart::placeMonths() {
  std::vector<QString> result;
  result.reserve(months_.size());
  for (const MonthFlow& flow : months_) result.push_back(QString::fromStdString(flow.id()));
  QStringList places;
  // Three months give the categories "0", "1" and "2", the same numbers as their indexes in
  // months_.
  for (std::size_t i = 0; i < months_.size(); ++i) places << QString::number(i);
  monthAxis_->setCategories(places);
  return result;
}

std::optional<MonthFlow> CashFlowChart::selectedFlow() const {
  const std::optional<int> category = view()->selectedCategory();
  if (!category) return std::nullopt;
  // The index is not checked here: a selected category must be below months_.size().
  return months_[static_cast<std::size_t>(*category)];
}

ScrubReadout::Content CashFlowChart::readout(const MonthFlow& flow) const {
  return {monthTitleText(QString::fromStdString(flow.id()), locale()),
          {{QStringLiteral("income"), kit::interfaceText("Income"), kit::ColorToken::positive,
            flow.income},
           {QStringLiteral("spent"), kit::interfaceText("Spent"), kit::ColorToken::blue,
            flow.expense}}};
}

ScrubReadout::Content CashFlowChart::readoutAt(int category) const {
  return readout(months_[static_cast<std::size_t>(category)]);
}

std::vector<MarkAccessibility> CashFlowChart::markAccessibility() const {
  std::vector<MarkAccessibility> marks;
  const icu::Locale shownIn = locale();
  const bool hidden = hidesAmounts();
  for (const MonthFlow& flow : months_) {
    const QString title = monthTitleText(QString::fromStdString(flow.id()), shownIn);
    // Two marks per month: month i has its income at 2i and its spending at 2i + 1, so month 2
    // holds marks 4 and 5.
    marks.push_back({title + QStringLiteral(", ") + kit::interfaceText("Income"),
                     markValueText(flow.income, hidden, shownIn)});
    marks.push_back({title + QStringLiteral(", ") + kit::interfaceText("Spent"),
                     markValueText(flow.expense, hidden, shownIn)});
  }
  return marks;
}

void CashFlowChart::plot(double progress) {
  QList<qreal> income;
  QList<qreal> spent;
  income.reserve(static_cast<qsizetype>(months_.size()));
  spent.reserve(static_cast<qsizetype>(months_.size()));
  for (const MonthFlow& flow : months_) {
    income.push_back(plottedAmount(flow.income, progress));
    spent.push_back(plottedAmount(flow.expense, progress));
  }
  // Replaced in place while the count holds: one change per bar.
  if (income_->count() == income.size()) {
    // Both sets are filled and emptied together, so the count of the income bars stands for the
    // spending bars too.
    for (qsizetype i = 0; i < income.size(); ++i) {
      income_->replace(i, income[i]);
      spent_->replace(i, spent[i]);
    }
    return;
  }
  // The number of months differs from the bars present, as on the first plot of a non-empty list.
  // The old bars go first, since append would add to them.
  income_->remove(0, income_->count());
  spent_->remove(0, spent_->count());
  income_->append(income);
  spent_->append(spent);
}

std::vector<std::int64_t> CashFlowChart::axisValues() const {
  std::vector<std::int64_t> values;
  values.reserve(months_.size() * 2);
  for (const MonthFlow& flow : months_) {
    // Full amounts in minor units, without the drawing's progress, so the axis values stay the
    // same while the bars grow.
    values.push_back(flow.income.minorUnits);
    values.push_back(flow.expense.minorUnits);
  }
  return values;
}

CurrencyCode CashFlowChart::axisCurrency() const {
  // The first month's income gives the currency for the whole axis; an empty list falls back to
  // euros.
  return months_.empty() ? CurrencyCode::eur() : months_.front().income.currency;
}

std::vector<QAbstractSeries*> CashFlowChart::plottedSeries() const { return {series_}; }

QString CashFlowChart::emptyText() const {
  return kit::interfaceText("Nothing came in or went out in this period.");
}

std::optional<double> CashFlowChart::markPeakAt(int category) const {
  const MonthFlow& flow = months_[static_cast<std::size_t>(category)];
  // The taller of the two bars at full size. The 0.0 keeps the peak from falling below the
  // baseline when both amounts are negative.
  return std::max({0.0, plottedAmount(flow.income), plottedAmount(flow.expense)});
}

}  // namespace coffer
