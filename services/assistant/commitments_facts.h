// The assistant's answer about commitments: what falls due up to a day,
// what is due and not yet recorded, and what the commitments cost per month
// or per year, with the recurring payments no commitment covers.
#pragma once

#include <set>

#include "core/assistant/assistant_plan.h"
#include "core/assistant/commitment_facts.h"
#include "core/dates/calendar_date.h"
#include "core/support/uuid.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// Reads the commitments, detects the recurring payments, reads the payees.
// `narrowedTo` holds commitments, payees and categories; empty keeps all.
// The totals convert each item at its date into the query's currency; the
// currencies without a rate are left out of them and are the answer's
// unconvertible ones. Throws MoneyError AmountOutOfBounds for a cost that
// leaves int64, and rethrows the reads' and the detection's errors.
AssistantAnswer commitmentsFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                                 AssistantCommitmentsKind kind, const CalendarDate& through,
                                 const std::set<Uuid>& narrowedTo);

}  // namespace coffer
