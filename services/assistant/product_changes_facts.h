// Which products became dearer, or cheaper, over a question's period: for
// every product bought at least twice, its first and last price and the
// change between them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/assistant/assistant_plan.h"
#include "core/assistant/price_facts.h"
#include "core/reports/grouped_observation.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// The product's row from its observations in the order read: none with fewer
// than two, a key text that is no UUID, a first price not above zero, first
// and last prices in different currencies, a change of the wrong sign for
// `rise` (or 0), or a change that leaves the int64 range.
std::optional<AssistantProductChange> makeProductChange(
    const std::string& key, std::vector<GroupedObservation> observations, bool rise);

// The rises (or falls) over the plan's query grouped by product, largest
// first, equal changes by product id text; the plan's top rows are kept and
// the rest counted as hidden. Throws the read's errors unchanged.
AssistantAnswer productChangesFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                                    bool rise);

}  // namespace coffer
