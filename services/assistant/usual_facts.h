// The assistant's answer to "is this amount usual for this payee?" (or for
// these categories, "the gas bill"): the payee's (the categories') charges
// of the last two years measured as the unusual-charge alerts measure them.
#pragma once

#include <set>

#include "core/assistant/assistant_plan.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// Reads the outflows of the 730 days up to the query's today, converted into
// the query's currency, and the payees. Only the payee's charges in the
// amount's currency count (with categories, the charges whose category is
// one of them, named after the plan's category filter), so an amount in
// another currency than the query's finds none. Rethrows either read's error.
AssistantAnswer usualFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                           const Uuid& payee, const Money& amount,
                           const std::set<Uuid>& categories = {});

}  // namespace coffer
