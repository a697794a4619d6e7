/*
 * Lays the grouped month totals on a run of consecutive calendar months and takes their median.
 * The span run supplies only months that have a group, so the loop fills the gaps with zero and
 * skips months before the first movement. The same series feeds both the listed months and the
 * statistics, while the whole total and the unconvertible part come straight from the run.
 */
#include "services/assistant/typical_month_facts.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/statistics/statistics.h"
#include "db/figures/sql_assistant_queries.h"
#include "services/assistant/fact_loading_internal.h"
#include "services/assistant/span_run_internal.h"

namespace coffer {

AssistantAnswer typicalMonthFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                                  std::int64_t months) {
  if (months < 1) {
    throw AssistantAnswerError(AssistantAnswerError::InvalidRequest{"typicalMonth"});
  }
  const GroupedQuery& query = plan.query;
  const detail::SpanRun run = detail::spanRun(answerer, plan, std::nullopt, GroupDimension::month);
  std::map<std::string, Money> totals;
  for (const GroupedSpan& group : run.groups) {
    // Keyed by the group's id, which has to be spelled like YearMonth::isoString for the lookup
    // below to find it.
    totals.insert_or_assign(group.key.id, detail::signedAmount(plan, group.total.value));
  }

  const YearMonth thisMonth = YearMonth::of(query.today);
  // Months before the ledger's first transaction are no months of it: they
  // are left out rather than counted as months of nothing (a ledger of no
  // transaction leaves every month in).
  const std::optional<CalendarDate> first =
      SqlAssistantQueries(answerer.database).firstMovementDate();
  AssistantTypicalMonth facts;
  std::vector<Sighting> sightings;
  // Counting down gives the oldest month first and never reaches the current one: in June with
  // months = 3, k = 3, 2, 1 yields March, April and May.
  for (std::int64_t k = months; k >= 1; --k) {
    const YearMonth month = thisMonth.addingMonths(-k);
    if (first && month < YearMonth::of(*first)) continue;
    const auto found = totals.find(month.isoString());
    Money amount = found == totals.end() ? Money::zero(query.currency) : found->second;
    // This copies the amount, so it must stay ahead of the next line, which moves it away.
    sightings.push_back(Sighting{amount, month.firstDay()});
    facts.months.push_back(AssistantMonthAmount{month, std::move(amount)});
  }
  const Statistics statistics(sightings, query.currency);
  // Skipped months can bring the count below the number asked for: six months asked of a ledger
  // begun two months ago leave two, and no median.
  if (statistics.count() >= 3) {
    if (const auto median = Statistics::sortedMedian(statistics.sortedAmounts())) {
      facts.median = Measured<Money>{Money(*median, query.currency),
                                     static_cast<std::int64_t>(statistics.count())};
    }
  }

  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(facts));
  answer.whole = {detail::signedAmount(plan, run.whole.value), run.whole.n};
  answer.unconvertible = run.unconvertible;
  return answer;
}

}  // namespace coffer
