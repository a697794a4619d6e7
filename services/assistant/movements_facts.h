// The largest (or smallest) single transactions a plan's filter selects.
#pragma once

#include "core/assistant/assistant_plan.h"
#include "core/assistant/movement_facts.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// One movement per transaction of the plan's filter (its categorised
// entries in the query currency, told positive for income and balances),
// ordered by movementOrder and cut to the plan's top; `n` counts them all.
// Transactions in a currency without a rate are left out and listed. Throws
// the database's errors.
AssistantAnswer movementsFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                               bool largest);

// By amount (largest first when `largest`, else smallest first), then the
// later date first; equal ones keep the order they came in.
bool movementOrder(const AssistantMovement& a, const AssistantMovement& b, bool largest);

}  // namespace coffer
