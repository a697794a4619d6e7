/*
 * Plans the answers that list movements or tell when something first or last happened. Each path
 * fills a PlanDraft, has finishPlan complete it and wraps it as an outcome, or throws Declined. A
 * question about when something happened becomes a text search if it holds no name or one that
 * cannot be resolved.
 */
#include <utility>

#include "core/assistant/plan_builders.h"
#include "core/assistant/plan_steps.h"
#include "core/assistant/question_amounts.h"

namespace coffer::AssistantResolver {

namespace {

constexpr std::int64_t kSearchRows = 10;

// A text search of the ledger over all time.
AssistantOutcome searchPlan(const Context& context, std::string text, AssistantFunction function,
                            std::int64_t defaultTop) {
  PlanDraft draft;
  draft.request = AssistantRequest::Search{std::move(text)};
  draft.function = function;
  draft.subject = AssistantSubject::balance;
  draft.defaultTop = defaultTop;
  return planOutcome(finishPlan(context, std::move(draft)));
}

// Returns a value or throws, so callers can use it inside an expression without checking for a
// missing text.
std::string searchTextOrRefuse(const Context& context) {
  std::optional<std::string> text = searchTextOfQuestion(context);
  if (!text) throw Declined(AssistantOutcome::NotUnderstood{});
  return std::move(*text);
}

}  // namespace

AssistantOutcome planMovements(const Context& context) {
  const AssistantSubject subject = builderSubject(context);
  const AssistantReadingPeriod allTime{"allTime"};

  // Handled before the names are resolved, so an unknown name cannot refuse a plain search.
  if (context.function == AssistantFunction::findMovements) {
    PlanDraft draft;
    draft.request = AssistantRequest::Search{searchTextOrRefuse(context)};
    draft.filter.dates = context.windows(allTime).window;
    draft.function = AssistantFunction::findMovements;
    draft.subject = AssistantSubject::balance;
    draft.defaultTop = kSearchRows;
    return planOutcome(finishPlan(context, std::move(draft)));
  }

  const bool whenLast = context.function == AssistantFunction::whenLast;
  std::optional<Names> names;
  // An unknown name ends the plan unless the question is about when something happened; then the
  // unknown term itself is searched for. Other refusals, such as an ambiguous name, pass through
  // unchanged.
  try {
    names = context.names();
  } catch (const Declined& declined) {
    const auto* unknown = declined.outcome().get<AssistantOutcome::UnknownName>();
    if (!whenLast || !unknown) throw;
    return searchPlan(context, unknown->term, AssistantFunction::whenLast, 5);
  }
  PlanDraft draft;
  draft.filter = names->filter;
  draft.filters = names->named;
  draft.assumed = names->assumed;
  context.applyAmountBounds(draft.filter);
  draft.subject = subject;

  if (whenLast) {
    if (names->found.empty())
      return searchPlan(context, searchTextOrRefuse(context), AssistantFunction::whenLast, 5);
    draft.filter.dates = context.windows(allTime).window;
    applyFlowsBySubject(draft.filter, subject);
    // The universe is worked out from the filter, so the dates and flows have to be set first.
    draft.universe = universeFor(draft.filter);
    draft.request = AssistantRequest::When{context.figure == "first"};
    return planOutcome(finishPlan(context, std::move(draft)));
  }

  const auto windows = periodWindows(context.reading.period, context.today);
  if (!windows) throw Declined(AssistantOutcome::NotUnderstood{});
  draft.filter.dates = windows->window;
  applyFlowsBySubject(draft.filter, subject);
  // The flag is clear just for "smallest"; any other figure sets it.
  draft.request = AssistantRequest::Movements{context.figure != "smallest"};
  return planOutcome(finishPlan(context, std::move(draft)));
}

}  // namespace coffer::AssistantResolver
