// The payees first visited within a plan's period, or the regular ones that
// stopped being visited shortly before it.
#pragma once

#include "core/assistant/assistant_plan.h"
#include "core/assistant/movement_facts.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// Judges every payee of the plan's filter over the whole history by its
// first and last movement. New places: first movement within the period (up
// to its last day, or today when open). Stopped places: three movements or
// more, the last one in the 365 days before the period. A period open at its
// start counts every payee as new and none as stopped, since nothing lies
// before it. Throws the grouped statistics' errors.
AssistantAnswer placesFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            bool isNew);

// New places by first visit, latest first; stopped places by visits, most
// first; then by the payee's UUID text.
bool placeOrder(const AssistantPlace& a, const AssistantPlace& b, bool isNew);

}  // namespace coffer
