// Facts about the ledger itself: since when it has movements, how many
// movements, products, uncategorised movements and unlinked receipt lines it
// holds, and a stored exchange rate when one was asked for.
#pragma once

#include <optional>

#include "core/assistant/assistant_plan.h"
#include "core/money/currency_code.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// With `rateFor`, the rate from it to the query's currency on the query's
// today, else the other way round; absent when neither is stored or the two
// currencies are the same. Throws the database's errors unchanged.
AssistantAnswer ledgerFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            const std::optional<CurrencyCode>& rateFor);

}  // namespace coffer
