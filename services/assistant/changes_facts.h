// Which groups of a plan's query went up or down against an earlier period,
// or stand above their usual level for this point of the month.
#pragma once

#include <cstdint>
#include <optional>

#include "core/assistant/assistant_plan.h"
#include "core/assistant/assistant_request.h"
#include "core/dates/date_window.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// Compares every group of the plan's query with its amount in `against`
// (with nothing when absent) for up and down, or with the median of the same
// stretch of days in each of the max(months, 3) months before for
// aboveUsual. Rows are the kept deltas, largest change first, cut to the
// plan's top; `whole` is the engine's universe total of the current period.
// Throws the grouped statistics' errors; MoneyError CurrencyMismatch when a
// current and a compared amount differ in currency.
AssistantAnswer changesFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                             AssistantChangesKind kind, const std::optional<DateWindow>& against,
                             std::int64_t months);

}  // namespace coffer
