// The assistant's answer about the envelope budget of one month: planned,
// spent and left per category, the pace of spending, what is still to
// assign, and how the categories' targets are doing.
#pragma once

#include <set>

#include "core/assistant/assistant_plan.h"
#include "core/dates/calendar_date.h"
#include "core/support/uuid.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// Reads the month from the budget engine (in the query's currency), then the
// category targets. `categories` empty keeps every category. Throws
// MoneyError CurrencyMismatch for a category whose assigned and carried
// amounts differ in currency, or a row outside the query's currency, and
// rethrows the engine's and the reads' errors. The currencies the engine
// could not convert are the answer's unconvertible ones.
AssistantAnswer budgetFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            const YearMonth& month, const std::set<Uuid>& categories);

}  // namespace coffer
