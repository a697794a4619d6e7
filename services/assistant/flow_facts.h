// Money in and out of the whole ledger over a question's period: income,
// expense, what was kept, the savings rate and the number of days,
// optionally month by month.
#pragma once

#include <vector>

#include "core/assistant/assistant_plan.h"
#include "core/dates/calendar_date.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// Of the plan's filter only its window counts: an open start begins at the
// ledger's first movement (today for an empty ledger), an open or later end
// stops today, and the period never ends before it starts. `months` empty
// reads no monthly flows. A savings rate beyond the int64 range is absent.
// Throws the database's errors unchanged, and MoneyError AmountOutOfBounds
// when income − expense leaves the int64 range.
AssistantAnswer flowFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                          const std::vector<YearMonth>& months);

}  // namespace coffer
