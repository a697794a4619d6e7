/*
 * Reads the quantities per product and moves the first rows, up to the plan's top, into the
 * answer. Nothing is sorted here, so the order shown is the order of the read. The rows beyond the
 * top are only counted, and the months are added when a monthly figure is wanted.
 */
#include "services/assistant/quantity_facts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/assistant/price_facts.h"
#include "db/figures/sql_assistant_queries.h"

namespace coffer {

AssistantAnswer quantityFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                              bool perMonth) {
  const GroupedQuery& query = plan.query;
  AggregateOutcome<std::vector<QuantityFigure>> read =
      SqlAssistantQueries(answerer.database).quantities(query.filter, query.today, query.currency);

  std::optional<std::int64_t> months;
  if (perMonth) {
    const DateRange range = query.filter.dateRange(query.today);
    if (range.first && range.last) months = assistantMonthsSpanned(*range.first, *range.last);
  }

  // Bounded on both sides: a top of -1 shows 0 rows, and a top of 10 over 4 rows shows 4. The
  // index therefore stays inside the rows, and the subtraction for the hidden ones cannot wrap.
  const auto shown =
      std::min(static_cast<std::size_t>(std::max<std::int64_t>(plan.top, 0)), read.value.size());
  AssistantQuantities facts{.months = months};
  facts.rows.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    QuantityFigure& figure = read.value[i];
    facts.rows.push_back({.productID = figure.productID,
                          .name = std::move(figure.name),
                          .quantityMilli = figure.quantityMilli,
                          .unit = figure.unit,
                          .lines = figure.lines,
                          .spent = std::move(figure.spent)});
  }

  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(facts));
  // Moving names and amounts out of the rows leaves the vector's size as it was, so this count
  // still holds.
  answer.hiddenRows = static_cast<std::int64_t>(read.value.size() - shown);
  answer.unconvertible = std::move(read.unconvertible);
  return answer;
}

}  // namespace coffer
