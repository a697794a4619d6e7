// The plan builders, one per kind of question that is not a grouped figure
// alone. Each is a pure function of the resolver context that returns the
// outcome `plan` or throws AssistantResolver::Declined.
#pragma once

#include "core/assistant/assistant_outcome.h"
#include "core/assistant/resolver_context.h"

namespace coffer::AssistantResolver {

// total (per day, typical month), shareOf, whatChanged.
AssistantOutcome planTotal(const Context& context);
AssistantOutcome planShareOf(const Context& context);
AssistantOutcome planWhatChanged(const Context& context);
// largestMovements, findMovements, whenLast.
AssistantOutcome planMovements(const Context& context);
AssistantOutcome planBalances(const Context& context);
AssistantOutcome planBudget(const Context& context);
AssistantOutcome planSavings(const Context& context);
// upcoming, subscriptions.
AssistantOutcome planCommitments(const Context& context);
AssistantOutcome planAlerts(const Context& context);
// price, rankProducts.
AssistantOutcome planProducts(const Context& context);
// receipts, ledgerFacts, help.
AssistantOutcome planLedgerFacts(const Context& context);

}  // namespace coffer::AssistantResolver
