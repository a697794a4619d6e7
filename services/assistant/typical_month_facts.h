// What a typical month of spending (or income) looks like: the median of the
// last few complete months, with the totals behind it.
#pragma once

#include <cstdint>

#include "core/assistant/assistant_plan.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// The totals of the `months` months before today's month, oldest first (a
// month without movements is zero), and their median from three months on.
// Throws AssistantAnswerError InvalidRequest for months below 1, the grouped
// statistics' errors, and MoneyError CurrencyMismatch(query's, other) for a
// month total in another currency.
AssistantAnswer typicalMonthFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan,
                                  std::int64_t months);

}  // namespace coffer
