// The steps the plan builders share: the subject, the flows it keeps, the
// number of rows shown, phrases of the question, and finishing a plan with
// its interpretation. Also the table of builders by function.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/assistant/assistant_outcome.h"
#include "core/assistant/assistant_plan.h"
#include "core/assistant/resolver_context.h"
#include "core/reports/grouped_query.h"
#include "core/search/transaction_filter.h"

namespace coffer::AssistantResolver {

// What a builder settled; finishPlan adds the rest.
struct PlanDraft {
  AssistantRequest request = AssistantRequest::Statistics{};
  StatisticsUniverse universe = StatisticsUniverse::movements;
  TransactionFilter filter;
  GroupDimension dimension = GroupDimension::none;
  GroupStatistic statistic = GroupStatistic::total;
  AssistantSubject subject = AssistantSubject::spending;
  // The names' named filters and assumptions; empty when none were resolved.
  std::vector<AssistantNamedFilter> filters;
  std::vector<AssistantAssumption> assumed;
  // The context's function when absent.
  std::optional<AssistantFunction> function;
  // Rows shown when the reading gives no top.
  std::int64_t defaultTop = 5;
};

// The reading's subject, "spending" when absent; notUnderstood for any other text.
AssistantSubject builderSubject(const Context& context);
// Flows of the subject when the filter has none: spending keeps expenses and
// refunds, income keeps income, balance every flow.
void applyFlowsBySubject(TransactionFilter& filter, AssistantSubject subject);
// Expenses and refunds when the filter has no flows.
void applySpendingFlows(TransactionFilter& filter);
// Lines when the filter names a product, movements otherwise.
StatisticsUniverse universeFor(const TransactionFilter& filter);
// The reading's top capped at 20, else the default.
std::int64_t planTop(const AssistantReading& reading, std::int64_t fallback);
// The phrase stands in the question's words as whole words; never without words.
bool questionHolds(const Context& context, std::string_view phrase);
// A window of the given days, as a plan's dates.
DateWindow daysBetween(const CalendarDate& first, const CalendarDate& last);

// The plan of the draft: the context's figure and currency and today, no
// previous query, the interpretation from the query.
AssistantPlan finishPlan(const Context& context, PlanDraft draft);
AssistantOutcome planOutcome(AssistantPlan plan);

// The builder of a function; nothing for breakdown and compare, which are
// grouped-statistics questions.
using PlanBuilder = AssistantOutcome (*)(const Context&);
PlanBuilder planBuilderFor(AssistantFunction function);

}  // namespace coffer::AssistantResolver
