#include "services/assistant/per_day_facts.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "services/assistant/fact_loading_internal.h"

namespace coffer {

namespace {

bool namesTag(const AssistantPlan& plan) {
  return std::any_of(plan.interpretation.filters.begin(), plan.interpretation.filters.end(),
                     [](const AssistantNamedFilter& f) {
                       return f.kind == AssistantNameKind::tag && !f.excluded;
                     });
}

}  // namespace

AssistantAnswer perDayFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan) {
  const GroupedQuery& query = plan.query;
  const GroupedAnswer run = detail::groupedRun(answerer, plan);
  const Measured<Money> total{detail::signedAmount(plan, run.universeTotal.value),
                              run.universeTotal.n};

  std::optional<CalendarDate> first;
  std::optional<CalendarDate> last;
  if (!run.rows.empty()) {
    const Statistics& seen = run.rows.front().statistics;
    if (!seen.byDate().empty()) first = seen.byDate().front().date;
    if (const auto lastSeen = seen.lastSeen()) last = lastSeen->value;
  }

  std::int64_t days = 1;
  const DateRange range = query.filter.dates.range(query.today);
  if (range.first) {
    CalendarDate end = range.last.value_or(query.today);
    if (query.today < end) end = query.today;
    days = range.first->days(end) + 1;
  } else if (first && last) {
    days = first->days(*last) + 1;
  }
  days = std::max<std::int64_t>(days, 1);

  AssistantRate rate{.total = total,
                     .days = days,
                     .perDay = total.value.multiplied(1, days),
                     .first = first,
                     .last = last,
                     .byCategory = {}};
  if (namesTag(plan)) {
    const GroupedAnswer byCategory =
        detail::groupedRun(answerer, plan, std::nullopt, GroupDimension::category);
    for (std::size_t i = 0; i < byCategory.rows.size() && i < 3; ++i) {
      const GroupedRow& row = byCategory.rows[i];
      rate.byCategory.push_back(
          AssistantAmountRow{.id = row.key.id,
                             .name = row.key.label,
                             .amount = detail::signedAmount(plan, row.total.value),
                             .n = row.count()});
    }
  }

  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(rate));
  answer.whole = total;
  answer.unconvertible = run.unconvertible;
  return answer;
}

}  // namespace coffer
