// The words of rules as the user sees them: the titles of a condition's
// fields and comparisons, the comparisons each field offers, the repairs a
// condition gets when its field or its value changes, and the one-line
// summary of a rule in the rules list.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/currency_code.h"
#include "core/rules/rule.h"
#include "core/support/uuid.h"

namespace coffer::rule_words {

// "Payee", "Description", "Amount", "Account", in the interface language.
std::string fieldTitle(RuleCondition::Field field);
// "contains", "is", "begins with", "over", "under", in the interface language.
std::string comparisonTitle(RuleCondition::Comparison comparison);
// The comparisons offered for a field, in menu order; never empty.
std::vector<RuleCondition::Comparison> comparisons(RuleCondition::Field field);

// The condition after the user picks `field`: the comparison kept when the
// new field offers it, else the field's first; an amount field empties the
// text and keeps the amount, any other field keeps the text and drops the
// amount.
RuleCondition withField(RuleCondition condition, RuleCondition::Field field);
// The condition with the amount read from `typed` in `currency` (none when
// it does not read); the text is emptied.
RuleCondition withAmountText(RuleCondition condition, std::string_view typed,
                             const CurrencyCode& currency);
// The condition after an account choice: `equals`, the account's identifier
// text (empty for no choice), no amount.
RuleCondition withAccount(RuleCondition condition, const std::optional<Uuid>& account);
// The account a condition's text names, when it reads as an identifier.
std::optional<Uuid> accountOf(const RuleCondition& condition);
// What the amount field shows: the amount's size as plain text in the
// locale, empty without an amount.
std::string amountFieldText(const RuleCondition& condition, std::string_view localeID);

// The names a summary looks up; each gives none for an unknown identifier.
struct SummaryNames {
  std::function<std::optional<std::string>(const Uuid&)> account;
  std::function<std::optional<std::string>(const std::optional<Uuid>&)> category;
};

// One phrase per condition, joined with ", ", then " then " and the
// action's category ("no category" without one). Amounts are written in
// `localeID` without a plus sign, or hidden when `hidesAmounts`.
std::string summary(const Rule& rule, const SummaryNames& names, std::string_view localeID,
                    bool hidesAmounts);

}  // namespace coffer::rule_words
