/*
 * Builds the plan for questions about receipts, help and the ledger itself. A draft starts with
 * the balance subject, the switch on the context's function fills in its request and filter, and
 * finishPlan completes it. A question that cannot be planned leaves by throwing Declined.
 */
#include <utility>

#include "core/assistant/plan_builders.h"
#include "core/assistant/plan_steps.h"
#include "core/assistant/question_amounts.h"

namespace coffer::AssistantResolver {

namespace {

using K = AssistantNameKind;

}  // namespace

AssistantOutcome planLedgerFacts(const Context& context) {
  PlanDraft draft;
  draft.subject = AssistantSubject::balance;
  switch (context.function) {
    case AssistantFunction::receipts: {
      const Names names =
          context.namesDroppingUnknown(std::set<K>{K::payee, K::category, K::account}, true);
      const auto windows = periodWindows(context.reading.period, context.today);
      if (!windows) throw Declined(AssistantOutcome::NotUnderstood{});
      // This replaces the whole filter, so the dates and the spending flows have to be set after
      // it.
      draft.filter = names.filter;
      draft.filter.dates = windows->window;
      applySpendingFlows(draft.filter);
      draft.request = AssistantRequest::Receipts{};
      draft.function = AssistantFunction::receipts;
      draft.subject = AssistantSubject::spending;
      draft.filters = names.named;
      draft.assumed = names.assumed;
      break;
    }
    case AssistantFunction::help:
      draft.request = AssistantRequest::Help{};
      draft.function = AssistantFunction::help;
      break;
    default: {
      // Stays empty except for the exchangeRate figure, which cannot be answered without a
      // currency.
      std::optional<CurrencyCode> rateFor;
      if (context.figure == "exchangeRate") {
        const std::optional<std::string> code = rateCurrencyNamed(context);
        if (!code) throw Declined(AssistantOutcome::NotUnderstood{});
        rateFor = CurrencyCode(*code);
      }
      // The count comes from a filter on movements that lack a category.
      if (context.figure == "uncategorizedCount")
        draft.filter.missing = {MissingDimension::category};
      draft.request = AssistantRequest::Ledger{std::move(rateFor)};
      break;
    }
  }
  return planOutcome(finishPlan(context, std::move(draft)));
}

}  // namespace coffer::AssistantResolver
