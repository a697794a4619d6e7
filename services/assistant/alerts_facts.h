// The assistant's answer about the ledger's alerts: duplicate and unusual
// charges, price rises and spending limits at risk, newest first, named.
#pragma once

#include <optional>
#include <set>

#include "core/assistant/assistant_plan.h"
#include "core/assistant/assistant_request.h"
#include "core/support/uuid.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// Loads the alerts (without the declined ones), then reads the payees and
// the categories (archived ones included). Keeps those of `kind` (all when
// absent) and, when `payees` is not empty, those whose payee or category it
// holds. Rethrows the alert loader's and the reads' errors.
AssistantAnswer alertsFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                            const std::optional<AssistantAlertKind>& kind,
                            const std::set<Uuid>& payees);

}  // namespace coffer
