#include "services/assistant/places_facts.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "services/assistant/fact_loading_internal.h"

namespace coffer {

bool placeOrder(const AssistantPlace& a, const AssistantPlace& b, bool isNew) {
  if (isNew) {
    if (a.date != b.date) return a.date > b.date;
  } else if (a.n != b.n) {
    return a.n > b.n;
  }
  return a.payeeID.uuidString() < b.payeeID.uuidString();
}

AssistantAnswer placesFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            bool isNew) {
  const GroupedQuery& query = plan.query;
  const GroupedAnswer run =
      detail::groupedRun(answerer, plan, DateWindow::allTime(), GroupDimension::payee);
  const DateRange period = query.filter.dates.range(query.today);
  const CalendarDate end = period.last.value_or(query.today);

  std::vector<AssistantPlace> places;
  for (const GroupedRow& row : run.rows) {
    const auto payee = Uuid::parse(row.key.id);
    if (!payee) continue;
    const auto& seen = row.statistics.byDate();
    if (seen.empty()) continue;
    const CalendarDate firstVisit = seen.front().date;
    const CalendarDate lastVisit = seen.back().date;
    const std::int64_t n = row.count();
    std::optional<CalendarDate> date;
    if (isNew) {
      if ((!period.first || firstVisit >= *period.first) && firstVisit <= end) date = firstVisit;
    } else if (period.first && n >= 3 && lastVisit < *period.first &&
               lastVisit >= period.first->addingDays(-365)) {
      date = lastVisit;
    }
    if (!date) continue;
    places.push_back(AssistantPlace{
        .payeeID = *payee, .name = row.key.label, .date = *date, .n = n, .total = row.total.value});
  }

  std::stable_sort(places.begin(), places.end(),
                   [isNew](const AssistantPlace& a, const AssistantPlace& b) {
                     return placeOrder(a, b, isNew);
                   });
  const std::int64_t hidden = detail::cutTo(places, plan.top);

  AssistantAnswer answer =
      AssistantAnswer::of(plan, AssistantPlaces{.isNew = isNew, .rows = std::move(places)});
  answer.hiddenRows = hidden;
  answer.unconvertible = run.unconvertible;
  return answer;
}

}  // namespace coffer
