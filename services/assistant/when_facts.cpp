/*
 * Finds the first or last day the question matched, then a movement to show for it. The grouped
 * statistics give the day; a second read, narrowed to that day, gives the movement. Without a day
 * the second read is skipped, and the answer still carries the totals of the first.
 */
#include "services/assistant/when_facts.h"

#include <optional>

#include "core/assistant/movement_facts.h"
#include "db/figures/sql_assistant_queries.h"

namespace coffer {

AssistantAnswer whenFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                          bool first) {
  GroupedQuery query = plan.query;
  // Set on a copy, so the plan that goes into the answer keeps its own statistic.
  query.statistic = GroupStatistic::total;
  const GroupedAnswer grouped = answerer.statistics.answer(query);

  AssistantWhen facts{.first = first, .n = grouped.universeTotal.n};
  if (!grouped.rows.empty()) {
    const Statistics& statistics = grouped.rows.front().statistics;
    if (first && !statistics.byDate().empty())
      facts.date = statistics.byDate().front().date;
    else if (!first)
      if (auto last = statistics.lastSeen()) facts.date = last->value;
  }
  if (facts.date) {
    TransactionFilter filter = plan.query.filter;
    // Both ends are the same day. Only the dates are replaced; the rest of the filter stays, so
    // the movement still matches the question.
    filter.dates = DateWindow::between(facts.date, facts.date);
    const auto figures = SqlAssistantQueries(answerer.database)
                             .movements(filter, plan.query.today, plan.query.currency);
    if (!figures.value.empty()) {
      // When the day has several movements, the last one returned is shown, for the first time as
      // well as for the last.
      const MovementFigure& figure = figures.value.back();
      const bool spending = plan.interpretation.subject == AssistantSubject::spending;
      // Amounts keep their sign for spending and are negated for any other subject: 500 becomes
      // -500.
      facts.movement =
          AssistantMovement{.id = figure.id,
                            .date = figure.date,
                            .payeeID = figure.payeeID,
                            .payeeName = figure.payeeName,
                            .amount = spending ? figure.amount : figure.amount.multiplied(-1, 1)};
    }
  }

  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(facts));
  answer.whole = grouped.universeTotal;
  answer.unconvertible = grouped.unconvertible;
  return answer;
}

}  // namespace coffer
