// What the tax rules editor holds as typed, the values it opens with, and
// the checks of a Save in their order, without a widget.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/money/currency_code.h"
#include "core/taxes/tax_rule.h"

namespace coffer {

struct TaxRulesForm {
  enum class Field { instalmentRate, deductionRate, deductionCap, dueDay };

  TaxRules::Period period = TaxRules::Period::quarterly;
  TaxRules::Instalment instalment = TaxRules::Instalment::netSoFar;
  std::string instalmentRate;
  bool deducts = false;
  std::string deductionRate;
  std::string deductionCap;
  std::string dueDay;
  std::int64_t dueMonthsAfter = 1;

  // The first problem of a Save: the field and its English sentence.
  struct Problem {
    Field field;
    std::string sentence;
    bool operator==(const Problem&) const = default;
  };

  // From the rules in force (none: quarterly, on the net income so far, one
  // month after); the cap's text in `localeID` without grouping.
  static TaxRulesForm starting(const std::optional<TaxRules>& rules, char decimalSeparator,
                               const std::string& localeID);

  // The rules to store, or the first field that fails, checked in the order
  // instalment rate, deduction rate, limit, day; what the choices hide is
  // not read. The limit is read in `currency`.
  std::variant<TaxRules, Problem> check(const CurrencyCode& currency, char decimalSeparator) const;

  bool operator==(const TaxRulesForm&) const = default;
};

// The name of a due-months choice: "The period's last month"... (1 and any
// other value: "The month after the period"); an English interface text.
std::string dueMonthsName(std::int64_t monthsAfter);
// The name of a payment-on-account choice, an English interface text.
std::string instalmentChoiceName(TaxRules::Instalment instalment);

}  // namespace coffer

namespace coffer {

// A whole decimal number with an optional leading sign, after blanks are
// trimmed from both ends; none for anything else (a separator, letters,
// nothing, more than nine digits).
std::optional<std::int64_t> readWholeNumber(std::string_view text);

}  // namespace coffer
