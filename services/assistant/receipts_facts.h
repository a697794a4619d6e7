// How well scanned receipts cover the movements of a question, and what
// their adjustment lines add up to as discounts and tax.
#pragma once

#include "core/assistant/assistant_plan.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer {

// Counts the query's movements and those with receipt lines, then sums the
// adjustment lines of its transactions in the query's currency: negative
// lines as discounts, positive lines printed with a tax word as tax. Lines
// without a usable rate are left out and their currency reported. Throws the
// grouped statistics' and the database's errors unchanged.
AssistantAnswer receiptsFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan);

}  // namespace coffer
