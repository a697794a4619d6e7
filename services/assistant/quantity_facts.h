// How much of each product was bought over a question's period: quantity,
// receipt lines and money spent per product and unit, with the number of
// calendar months of the period when a monthly figure is wanted.
#pragma once

#include "core/assistant/assistant_plan.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// The products the plan's filter selects, most spent first; the plan's top
// rows are kept and the rest counted as hidden. With `perMonth`, the months
// of the filter's window when it has both ends. Lines without a usable rate
// are left out and their currency reported. Throws the read's errors
// unchanged.
AssistantAnswer quantityFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                              bool perMonth);

}  // namespace coffer
