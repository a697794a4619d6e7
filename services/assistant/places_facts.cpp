/*
 * Groups the whole history by payee and keeps a payee when its first or last movement date falls
 * where the question wants it. The plan's own dates do not limit the read; they serve afterwards
 * as the period each group is tested against. The surviving rows are sorted with placeOrder before
 * they are cut, and the number cut off travels with the answer.
 */
#include "services/assistant/places_facts.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "services/assistant/fact_loading_internal.h"
#include "services/assistant/span_run_internal.h"

namespace coffer {

bool placeOrder(const AssistantPlace& a, const AssistantPlace& b, bool isNew) {
  if (isNew) {
    if (a.date != b.date) return a.date > b.date;
  } else if (a.n != b.n) {
    return a.n > b.n;
  }
  // The id text settles equal dates or counts, so the rows come out in the same order on every
  // run.
  return a.payeeID.uuidString() < b.payeeID.uuidString();
}

AssistantAnswer placesFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            bool isNew) {
  const GroupedQuery& query = plan.query;
  // Read over the period alone, every payee in it would seem to start there, and earlier visits
  // would be lost.
  const detail::SpanRun run =
      detail::spanRun(answerer, plan, DateWindow::allTime(), GroupDimension::payee);
  const DateRange period = query.filter.dates.range(query.today);
  const CalendarDate end = period.last.value_or(query.today);

  std::vector<AssistantPlace> places;
  for (const GroupedSpan& group : run.groups) {
    const auto payee = Uuid::parse(group.key.id);
    if (!payee) continue;
    const CalendarDate firstVisit = group.first;
    const CalendarDate lastVisit = group.last;
    const std::int64_t n = group.total.n;
    std::optional<CalendarDate> date;
    if (isNew) {
      // Both ends count: for a period from 1 to 30 June, a first visit on 30 June is new and one
      // on 1 July is not.
      if ((!period.first || firstVisit >= *period.first) && firstVisit <= end) date = firstVisit;
    } else if (period.first && n >= 3 && lastVisit < *period.first &&
               lastVisit >= period.first->addingDays(-365)) {
      // For a period starting 1 March 2023, last visits from 1 March 2022 to 28 February 2023 get
      // here.
      date = lastVisit;
    }
    if (!date) continue;
    places.push_back(AssistantPlace{.payeeID = *payee,
                                    .name = group.key.label,
                                    .date = *date,
                                    .n = n,
                                    .total = group.total.value});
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
