// Questions answered by one grouped figure of the ledger: a total, a count,
// a median, a breakdown, a comparison with an earlier period. The reading is
// completed from the question's words and checked, then turned into a
// grouped query, an optional query of the period compared with, and a plan
// named after the query.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "core/assistant/assistant_catalogue.h"
#include "core/assistant/assistant_outcome.h"
#include "core/assistant/names_written.h"
#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/money/currency_code.h"
#include "core/reports/grouped_query.h"
#include "core/search/transaction_filter.h"
#include "core/wording/assistant_reading.h"
#include "core/wording/period_windows.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantResolver {

// A plan with the request `statistics`, or a refusal. Never throws. The
// names the question writes are found in the catalogue unless given.
AssistantOutcome resolveStatistics(const AssistantReading& reading,
                                   const std::optional<std::string>& question,
                                   const std::optional<AssistantCues::Words>& words,
                                   const AssistantCatalogue& catalogue,
                                   std::span<const AssistantPin> pins, const CurrencyCode& currency,
                                   const CalendarDate& today,
                                   const AssistantCues::QuestionNames* written = nullptr);

// The period a query is compared with: the same dates a year back, the
// reading's other period, the earlier of two months named, the previous
// window, or the equally long span just before.
std::optional<DateWindow> comparisonWindow(const AssistantReading& reading,
                                           const std::optional<AssistantCues::Words>& words,
                                           const PeriodWindows& windows, const GroupedQuery& query,
                                           const CalendarDate& today);

// `none` when the filter pins the dimension to exactly one value (one
// category, payee, account, tag, product, commitment or weekday; dates
// within one month); otherwise the dimension unchanged.
GroupDimension dropPinnedDimension(GroupDimension dimension, GroupStatistic statistic,
                                   const TransactionFilter& filter, const CalendarDate& today);

// The function and figure a statistics plan is shown under.
std::pair<AssistantFunction, std::string> statisticsPlanName(const GroupedQuery& query,
                                                             bool hasPrevious,
                                                             const std::set<Uuid>& products);

}  // namespace coffer::AssistantResolver
