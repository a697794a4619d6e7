// How much went out (or came in) per day over a plan's period.
#pragma once

#include "core/assistant/assistant_plan.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// The period's total over its days (cut at today; over the first to the last
// movement for an open window), with the three largest categories when the
// question names a tag. Throws the grouped statistics' errors.
AssistantAnswer perDayFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan);

}  // namespace coffer
