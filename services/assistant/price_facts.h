// What one product costs: its typical, lowest, highest, first and latest
// price per item, the change between the first and the latest purchase, a
// price per shop, the latest price per package unit and the ten latest
// purchases, over the purchases at the shops asked for.
#pragma once

#include <set>

#include "core/assistant/assistant_plan.h"
#include "core/support/uuid.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// `payees` empty means every shop. A purchase whose price per item cannot be
// worked out (a quantity of 0, a price beyond the int64 range) is left out
// of every figure. Prices are given in the currency of the latest purchase,
// or the query's currency without purchases. Throws the database's errors
// unchanged, and MoneyError AmountOutOfBounds when the price per package
// unit leaves the int64 range.
AssistantAnswer priceFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                           const Uuid& product, const std::set<Uuid>& payees);

}  // namespace coffer
