/*
 * Shows two figures of one period summary as equally wide cards. Static functions turn the summary
 * into a Figure, which holds either an amount or a ready text, and card() lays that Figure out
 * with its heading and caption. This happens once, in the constructor: no method refreshes the
 * cards, so a different summary needs a new widget.
 */
#include "app/reports/period_stats.h"

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <limits>
#include <string>

#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "core/support/app_language.h"

namespace coffer {

namespace {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

// Stands in for a figure that cannot be worked out.
const QString kNoFigure = QStringLiteral("\u2014");

}  // namespace

PeriodStats::PeriodStats(PeriodSummary summary, kit::Density density, QWidget* parent)
    : QWidget(parent), summary_(std::move(summary)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  // The parameter has been moved from by now, so the figures are taken from summary_.
  saved_ = card(kit::interfaceText("Saved"), savedFigure(summary_), density);
  daily_ = card(kit::interfaceText("Daily spending"), dailyFigure(summary_), density);
  row->addWidget(saved_, 1, Qt::AlignVCenter);
  row->addWidget(daily_, 1, Qt::AlignVCenter);
}

// An amount takes precedence over the text: when it is set, value and valueColor are ignored. The
// spoken value then comes from the amount widget's accessible name, because dailyFigure leaves
// value empty.
kit::Card* PeriodStats::card(const QString& heading, const Figure& figure, kit::Density density) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(new kit::SectionLabel(heading));
  QString spokenValue;
  if (figure.amount) {
    auto* amount = new kit::AmountText(*figure.amount, kit::AmountText::Size::medium);
    column->addWidget(amount);
    spokenValue = amount->accessibleName();
  } else {
    column->addWidget(new kit::KitLabel(figure.value, Step::amountMedium, figure.valueColor));
    spokenValue = figure.value;
  }
  auto* caption = new kit::KitLabel(figure.caption, Step::caption, ColorToken::inkSecondary);
  caption->setWordWrap(true);
  column->addWidget(caption);
  auto* card = new kit::Card(content, density);
  // One element for assistive technologies.
  card->setAccessibleName(
      QStringList{heading, spokenValue, figure.caption}.join(QStringLiteral(", ")));
  return card;
}

// The result is in hundredths of a percent: income 200000 and expense 150000 give 50000 × 10000 ÷
// 200000 = 2500, or 25 %. Income below 1 is turned away first, which also rules out dividing by
// zero.
std::optional<std::int64_t> PeriodStats::savedRate(const PeriodSummary& summary) {
  const std::int64_t income = summary.income.minorUnits;
  if (income < 1) return std::nullopt;
  // Wide enough for any two amounts: the difference times 10,000 fits 128 bits.
  const __int128 rate =
      (static_cast<__int128>(income) - summary.expense.minorUnits) * 10000 / income;
  constexpr auto low = std::numeric_limits<std::int64_t>::min();
  constexpr auto high = std::numeric_limits<std::int64_t>::max();
  // Income 1 against an expense near the int64 maximum lands about 10,000 times below the lower
  // limit, so the rate is held there before the cast could wrap it.
  if (rate < low) return low;
  if (rate > high) return high;
  return static_cast<std::int64_t>(rate);
}

PeriodStats::Figure PeriodStats::savedFigure(const PeriodSummary& summary) {
  const std::optional<std::int64_t> rate = savedRate(summary);
  if (!rate) {
    return {.value = kNoFigure,
            .amount = std::nullopt,
            .valueColor = ColorToken::inkTertiary,
            .caption = kit::interfaceText("No income in this period")};
  }
  // The sign is taken from the unrounded rate. Division by 100 drops the fraction, so 2599 reads
  // as 25 and -50 as 0, yet -50 still gets the negative colour and caption.
  const bool below = *rate < 0;
  return {.value = wholePercentText(*rate / 100),
          .amount = std::nullopt,
          .valueColor = below ? ColorToken::negative : ColorToken::ink,
          .caption = below ? kit::interfaceText("More went out than came in")
                           : kit::interfaceText("of what came in")};
}

// Multiplies the expense by 1/days. Zero days and a MoneyError from the calculation both leave
// daily unset and end in the same placeholder figure, so no exception of that type reaches the
// constructor.
PeriodStats::Figure PeriodStats::dailyFigure(const PeriodSummary& summary) {
  std::optional<Money> daily;
  if (summary.days != 0) {
    try {
      daily = summary.expense.multiplied(1, summary.days);
    } catch (const MoneyError&) {
    }
  }
  if (!daily) {
    return {.value = kNoFigure,
            .amount = std::nullopt,
            .valueColor = ColorToken::inkTertiary,
            .caption = kit::interfaceText("Not enough days to average")};
  }
  return {.value = {},
          .amount = daily,
          .valueColor = ColorToken::ink,
          .caption = kit::interfaceText("across {count} days", {{"count", summary.days}})};
}

QString PeriodStats::wholePercentText(std::int64_t percent) {
  return QString::fromStdString(kit::wholePercentText(percent));
}

}  // namespace coffer
