// The assistant's answer about the first or the last time something
// happened: the day the plan's question first or last saw a movement, and
// the movement of that day.
#pragma once

#include "core/assistant/assistant_plan.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// Runs the plan's query with the total statistic, then reads the movements
// of the day found (only when one is). Rethrows the statistics' and the
// read's errors; finding nothing is no failure.
AssistantAnswer whenFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan, bool first);

}  // namespace coffer
