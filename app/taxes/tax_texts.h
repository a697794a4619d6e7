// The sentences of the tax screens that say what a rules setting or a
// category's tax profile means, in the interface language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/taxes/tax.h"
#include "core/taxes/tax_rule.h"

namespace coffer {

// Basis points as the interface language writes a rate: "21 %", "7,5 %".
std::string rateText(std::int64_t basisPoints);

// "Every month" ... "Once a year".
std::string periodText(TaxRules::Period period);
// How the payment on account is worked out: "None", "20 % of the net
// income so far", "15 % of each period's income".
std::string instalmentText(const TaxRules& rules);
// The flat deduction, only under netSoFar with a deduction rate; the cap in
// its own currency, hidden while amounts are.
std::optional<std::string> deductionText(const TaxRules& rules, bool hidesAmounts);
// When a period's payment is due; none without a due day.
std::optional<std::string> dueText(const TaxRules& rules);
// One line of how a category counts: "Left out", "VAT 21 %",
// "VAT 21 % · 50 % deductible", "VAT 21 % · 15 % withheld".
std::string profileText(const TaxProfile& profile, bool isIncome);

}  // namespace coffer
