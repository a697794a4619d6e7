// Two shops compared product by product: the median price of every product
// bought at both, and how many products are cheaper at one or the other.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/assistant/assistant_plan.h"
#include "core/assistant/price_facts.h"
#include "core/support/uuid.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"
#include "services/reports/grouped_statistics.h"

namespace coffer {

// The product's row from its rows at the two shops: none when the second
// shop has no row of the key, the key is no UUID, either row has no amounts,
// or the two rows' units differ.
std::optional<AssistantBasketRow> makeBasketRow(const std::string& key, const GroupedRow& atFirst,
                                                const std::map<std::string, GroupedRow>& second);

// How many pairs have the lower median at the first shop, and at the
// second; equal medians, and medians in different currencies, count in
// neither.
std::pair<std::int64_t, std::int64_t> cheaperCounts(const std::vector<AssistantBasketRow>& rows);

// The pairs in name order; the plan's top rows, but at least 10, are kept
// and the rest counted as hidden. The cheaper counts take every pair whose
// two medians share a currency. Throws the grouped statistics' and the
// database's errors unchanged.
AssistantAnswer basketFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            const Uuid& first, const Uuid& second);

}  // namespace coffer
