// The month axis of the report charts and the conventions every month chart
// shares: x values are month texts ("%04d-%02d"), one category per month in
// the order of the data; ticks read as short month names without the year;
// a scrubbed month's read-out is titled with the month and year; amounts are
// plotted as major units times the draw-in's progress; and the selection
// feedback that each newly selected month plays.
#pragma once

#include <unicode/locid.h>

#include <QString>
#include <optional>
#include <vector>

#include "app/kit/feedback.h"
#include "core/money/money.h"

namespace coffer {

// The tick label of one x value: the abbreviated name of its month in
// `locale` when it reads as a month text (year 1 to 9999, month 1 to 12),
// else the value unchanged.
QString monthAxisLabel(const QString& value, const icu::Locale& locale);

// The title of a month (its name and year in `locale`), or the text itself
// when it does not read as a month.
QString monthTitleText(const QString& value, const icu::Locale& locale);

// The categories ticked of `categoryCount` months, first one included: about
// `desiredCount` ticks when one is given, else up to kAutomaticMonthTicks;
// never closer than every `minimumStride` categories (labels that would
// collide at the chart's width are thinned).
inline constexpr int kAutomaticMonthTicks = 12;
std::vector<int> monthAxisMarks(int categoryCount, std::optional<int> desiredCount,
                                int minimumStride = 1);

// The feedback a change of the selected month plays: the selection feedback
// whenever a month is selected afterwards, nothing when cleared.
std::optional<kit::PlatformFeedback> scrubFeedback(const std::optional<QString>& from,
                                                   const std::optional<QString>& to) noexcept;

// An amount as a chart plots it: minor units ÷ 10^scale of its currency,
// times `progress`.
double plottedAmount(const Money& money, double progress = 1.0) noexcept;

}  // namespace coffer
