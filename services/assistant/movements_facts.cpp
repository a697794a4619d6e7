#include "services/assistant/movements_facts.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "db/figures/sql_assistant_queries.h"
#include "services/assistant/fact_loading_internal.h"

namespace coffer {

bool movementOrder(const AssistantMovement& a, const AssistantMovement& b, bool largest) {
  if (a.amount.minorUnits != b.amount.minorUnits) {
    return largest ? a.amount.minorUnits > b.amount.minorUnits
                   : a.amount.minorUnits < b.amount.minorUnits;
  }
  return a.date > b.date;
}

AssistantAnswer movementsFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                               bool largest) {
  const GroupedQuery& query = plan.query;
  SqlAssistantQueries queries(answerer.database);
  auto figures = queries.movements(query.filter, query.today, query.currency);

  std::vector<AssistantMovement> movements;
  movements.reserve(figures.value.size());
  for (MovementFigure& figure : figures.value) {
    movements.push_back(AssistantMovement{.id = figure.id,
                                          .date = figure.date,
                                          .payeeID = figure.payeeID,
                                          .payeeName = std::move(figure.payeeName),
                                          .amount = detail::signedAmount(plan, figure.amount)});
  }
  std::stable_sort(movements.begin(), movements.end(),
                   [largest](const AssistantMovement& a, const AssistantMovement& b) {
                     return movementOrder(a, b, largest);
                   });
  const auto n = static_cast<std::int64_t>(movements.size());
  const std::int64_t hidden = detail::cutTo(movements, plan.top);

  AssistantAnswer answer = AssistantAnswer::of(
      plan, AssistantMovements{.movements = std::move(movements), .n = n, .text = std::nullopt});
  answer.hiddenRows = hidden;
  answer.unconvertible = std::move(figures.unconvertible);
  return answer;
}

}  // namespace coffer
