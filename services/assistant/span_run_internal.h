// The grouped run of a plan's query measured per group only, for the facts
// loaders that need no more of a group than its total, its count and the
// days of its first and last movement.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/assistant/assistant_plan.h"
#include "core/dates/date_window.h"
#include "core/money/money.h"
#include "core/reports/grouped_query.h"
#include "core/repositories/grouping_repository.h"
#include "core/statistics/evidence.h"
#include "core/support/checked_int.h"
#include "services/assistant/assistant_answerer.h"
#include "services/assistant/fact_loading_internal.h"

namespace coffer::detail {

struct SpanRun {
  // In no particular order.
  std::vector<GroupedSpan> groups;
  // The whole universe under the query's filter, as the engine reports it.
  Measured<Money> whole;
  CurrencyCodeSet unconvertible;
};

// groupedRun's query in one grouped read when the repository offers one,
// else groupedRun itself. `dimension` puts every movement in one group, so
// the groups add up to the whole. Throws as groupedRun, and MoneyError
// AmountOutOfBounds when the whole leaves the int64 range.
inline SpanRun spanRun(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                       std::optional<DateWindow> dates, GroupDimension dimension) {
  GroupedQuery query = plan.query;
  query.statistic = GroupStatistic::total;
  if (dates) query.filter.dates = *dates;
  query.dimension = dimension;
  if (auto read = answerer.statistics.spans(query)) {
    SpanRun run{
        std::move(read->value), {Money::zero(query.currency), 0}, std::move(read->unconvertible)};
    std::int64_t sum = 0;
    for (const GroupedSpan& group : run.groups) {
      const auto added = checkedAdd(sum, group.total.value.minorUnits);
      if (!added) throw MoneyError(MoneyError::AmountOutOfBounds{group.total.value.description()});
      sum = *added;
      run.whole.n += group.total.n;
    }
    run.whole.value = Money(sum, query.currency);
    return run;
  }
  GroupedAnswer answer = groupedRun(answerer, plan, dates, dimension);
  SpanRun run{{}, answer.universeTotal, std::move(answer.unconvertible)};
  run.groups.reserve(answer.rows.size());
  for (GroupedRow& row : answer.rows) {
    const auto& seen = row.statistics.byDate();
    if (seen.empty()) continue;
    run.groups.push_back({std::move(row.key), row.total, seen.front().date, seen.back().date});
  }
  return run;
}

}  // namespace coffer::detail
