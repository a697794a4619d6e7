/*
 * Turns month texts into labels, chooses which categories get a tick and scales amounts for
 * plotting, in free functions that keep no state.
 */
#include "app/reports/month_axis_label.h"

#include <algorithm>

#include "app/kit/chart_axes.h"
#include "app/model/display_labels.h"
#include "core/dates/calendar_date.h"

namespace coffer {

QString monthAxisLabel(const QString& value, const icu::Locale& locale) {
  const std::optional<YearMonth> month = YearMonth::fromISOString(value.toStdString());
  if (!month) return value;
  return QString::fromStdString(monthName(*month, true, locale));
}

QString monthTitleText(const QString& value, const icu::Locale& locale) {
  const std::optional<YearMonth> month = YearMonth::fromISOString(value.toStdString());
  if (!month) return value;
  return QString::fromStdString(monthTitle(*month, locale));
}

std::vector<int> monthAxisMarks(int categoryCount, std::optional<int> desiredCount,
                                int minimumStride) {
  std::vector<int> ticks;
  if (categoryCount <= 0) return ticks;
  const int wanted = std::max(1, desiredCount.value_or(kAutomaticMonthTicks));
  // Rounding the division up keeps the ticks within the wanted number: 13 categories with 12
  // wanted give (13 + 11) / 12 = 2, hence 7 ticks. A larger minimum stride wins, and the 1 keeps
  // the loop below moving forward.
  const int stride = std::max({1, minimumStride, (categoryCount + wanted - 1) / wanted});
  for (int category = 0; category < categoryCount; category += stride) ticks.push_back(category);
  return ticks;
}

std::optional<kit::PlatformFeedback> scrubFeedback(const std::optional<QString>&,
                                                   const std::optional<QString>& to) noexcept {
  // Clearing is silent, and the month left behind plays no part.
  if (!to) return std::nullopt;
  return kit::selectionFeedback();
}

double plottedAmount(const Money& money, double progress) noexcept {
  return kit::decimalAsDouble(money.minorUnits, money.currency.minorUnitScale()) * progress;
}

}  // namespace coffer
