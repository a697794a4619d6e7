/*
 * Holds the steps the plan builders share and the table that picks a builder for a function. A
 * builder fills a PlanDraft with the help of the subject, flow and universe helpers; finishPlan
 * joins it with the context into an AssistantPlan, and planOutcome wraps that as the result. What
 * cannot be read is reported by throwing Declined.
 */
#include "core/assistant/plan_steps.h"

#include <algorithm>
#include <utility>

#include "core/assistant/plan_builders.h"

namespace coffer::AssistantResolver {

namespace {

// Caps the number of rows a question may ask for; a builder's own default is not held to it.
constexpr std::int64_t kMostRows = 20;

}  // namespace

// A reading without a subject counts as spending, while a subject text that is not recognised
// declines the question.
AssistantSubject builderSubject(const Context& context) {
  const auto subject = assistantSubjectFromText(context.reading.subject.value_or("spending"));
  if (!subject) throw Declined(AssistantOutcome::NotUnderstood{});
  return *subject;
}

void applyFlowsBySubject(TransactionFilter& filter, AssistantSubject subject) {
  // Flows already set win over the subject. For spending, refunds come along with expenses; a
  // balance leaves the flows empty.
  if (!filter.flows.empty()) return;
  switch (subject) {
    case AssistantSubject::spending:
      filter.flows = {LedgerFlow::expense, LedgerFlow::refund};
      break;
    case AssistantSubject::income:
      filter.flows = {LedgerFlow::income};
      break;
    case AssistantSubject::balance:
      break;
  }
}

void applySpendingFlows(TransactionFilter& filter) {
  if (filter.flows.empty()) filter.flows = {LedgerFlow::expense, LedgerFlow::refund};
}

// A filter on products needs the lines of a receipt, since a whole movement can cover several
// products.
StatisticsUniverse universeFor(const TransactionFilter& filter) {
  return filter.productIDs.empty() ? StatisticsUniverse::movements : StatisticsUniverse::lines;
}

std::int64_t planTop(const AssistantReading& reading, std::int64_t fallback) {
  // A request for 50 gives 20; without a number the fallback is returned unchanged.
  return reading.top ? std::min(*reading.top, kMostRows) : fallback;
}

bool questionHolds(const Context& context, std::string_view phrase) {
  return context.words && AssistantCues::containsPhrase(context.words->text, phrase);
}

DateWindow daysBetween(const CalendarDate& first, const CalendarDate& last) {
  return DateWindow::between(first, last);
}

AssistantPlan finishPlan(const Context& context, PlanDraft draft) {
  AssistantInterpretation meaning;
  meaning.subject = draft.subject;
  meaning.window = draft.filter.dates;
  // Resolves a relative window such as this month into actual days, so the interpretation carries
  // both the window and its first and last date.
  const DateRange range = draft.filter.dates.range(context.today);
  meaning.earliest = range.first;
  meaning.latest = range.last;
  meaning.dimension = draft.dimension;
  meaning.statistic = draft.statistic;
  meaning.filters = std::move(draft.filters);
  meaning.minimumAmount = draft.filter.minimumAmount;
  meaning.maximumAmount = draft.filter.maximumAmount;
  // With two or more units no single one describes the figure, so none is named.
  if (draft.filter.quantityUnits.size() == 1) meaning.unit = *draft.filter.quantityUnits.begin();
  meaning.assumed = std::move(draft.assumed);
  // The draft's filter is moved into the query here, so everything the interpretation needs from
  // it must be read above.
  return AssistantPlan{
      .function = draft.function.value_or(context.function),
      .figure = context.figure,
      .request = std::move(draft.request),
      .query = GroupedQuery{draft.universe, std::move(draft.filter), draft.dimension,
                            draft.statistic, context.currency, context.today},
      .previous = std::nullopt,
      .top = planTop(context.reading, draft.defaultTop),
      .smallestFirst = false,
      .interpretation = std::move(meaning)};
}

AssistantOutcome planOutcome(AssistantPlan plan) { return AssistantOutcome::Plan{std::move(plan)}; }

// Returns null for breakdown and compare, so callers must test the pointer before calling it. The
// switch has no default, which lets a compiler warn when a new function is not handled.
PlanBuilder planBuilderFor(AssistantFunction function) {
  switch (function) {
    case AssistantFunction::total:
      return &planTotal;
    case AssistantFunction::shareOf:
      return &planShareOf;
    case AssistantFunction::whatChanged:
      return &planWhatChanged;
    case AssistantFunction::largestMovements:
    case AssistantFunction::findMovements:
    case AssistantFunction::whenLast:
      return &planMovements;
    case AssistantFunction::balances:
      return &planBalances;
    case AssistantFunction::budget:
      return &planBudget;
    case AssistantFunction::savings:
      return &planSavings;
    case AssistantFunction::upcoming:
    case AssistantFunction::subscriptions:
      return &planCommitments;
    case AssistantFunction::alerts:
      return &planAlerts;
    case AssistantFunction::price:
    case AssistantFunction::rankProducts:
      return &planProducts;
    case AssistantFunction::receipts:
    case AssistantFunction::ledgerFacts:
    case AssistantFunction::help:
      return &planLedgerFacts;
    case AssistantFunction::breakdown:
    case AssistantFunction::compare:
      return nullptr;
  }
  // Reached when the value is none of the enumerators.
  return nullptr;
}

}  // namespace coffer::AssistantResolver
