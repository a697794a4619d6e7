#include "services/assistant/movements_facts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
  // Told amounts are the stored ones negated for income and balances.
  const bool descending = largest != detail::negatesAmounts(plan);
  std::vector<MovementFigure> figures;
  std::int64_t n = 0;
  CurrencyCodeSet unconvertible;
  if (auto few = queries.largestExpenses(query.filter, query.today, query.currency, descending,
                                         plan.top)) {
    figures = std::move(few->value.largest);
    n = few->value.n;
    unconvertible = std::move(few->unconvertible);
  } else {
    auto all = queries.movements(query.filter, query.today, query.currency);
    figures = std::move(all.value);
    n = static_cast<std::int64_t>(figures.size());
    unconvertible = std::move(all.unconvertible);
  }

  std::vector<AssistantMovement> movements;
  movements.reserve(figures.size());
  for (MovementFigure& figure : figures) {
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
  detail::cutTo(movements, plan.top);
  const std::int64_t hidden = n - static_cast<std::int64_t>(movements.size());

  AssistantAnswer answer = AssistantAnswer::of(
      plan, AssistantMovements{.movements = std::move(movements), .n = n, .text = std::nullopt});
  answer.hiddenRows = hidden;
  answer.unconvertible = std::move(unconvertible);
  return answer;
}

}  // namespace coffer
