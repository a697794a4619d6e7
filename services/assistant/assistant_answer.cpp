/*
 * Builds the starting answer that loaders then fill in; it copies the plan's query, so a loader
 * that works on a changed query has to store that one back, as the statistics answer does.
 */
#include "services/assistant/assistant_answer.h"

#include <utility>

namespace coffer {

AssistantAnswer AssistantAnswer::of(const AssistantPlan& plan, AssistantFacts facts) {
  return AssistantAnswer{.plan = plan,
                         .rows = {},
                         .hiddenRows = 0,
                         .whole = Measured<Money>{Money(0, plan.query.currency), 0},
                         .previousWhole = std::nullopt,
                         .previousTotals = {},
                         .unconvertible = {},
                         .yearFromMonths = std::nullopt,
                         .wholeMedian = std::nullopt,
                         .query = plan.query,
                         .facts = std::move(facts)};
}

}  // namespace coffer
