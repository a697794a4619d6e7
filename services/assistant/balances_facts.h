// The assistant's answer about accounts: balances now and on a day, card
// figures, the last reconciliation, net worth now and at the end of an
// earlier month, and the cash in budgetable accounts.
#pragma once

#include <optional>
#include <set>

#include "core/assistant/assistant_plan.h"
#include "core/dates/calendar_date.h"
#include "core/support/uuid.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// Reads, one after another: the balances of the unarchived accounts, the
// account-type catalogue, per listed account its reconciliations (figure
// "lastReconciled" only) and its balance on `on` (when given), the two
// roll-ups, the net worth of `since` (when given) and the budgetable total.
// `accounts` empty lists every account. A card figure that leaves the int64
// range is left absent. Rethrows every read's and roll-up's error.
AssistantAnswer balancesFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                              const std::set<Uuid>& accounts, const std::optional<CalendarDate>& on,
                              const std::optional<YearMonth>& since);

}  // namespace coffer
