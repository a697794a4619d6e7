/*
 * Turns stored tax rules into editable text and typed text back into rules. starting() writes
 * rates and the limit in the form the interface uses, and check() reads them back with the
 * separator its caller gives, which should be the same one. check() returns at the first problem
 * and builds a TaxRules only when the fields it reads have passed.
 */
#include "app/taxes/tax_rules_form.h"

#include "core/money/amount_text.h"
#include "core/money/money.h"
#include "core/support/blank_text.h"
#include "core/taxes/tax.h"

namespace coffer {

namespace tax_rules_form {
namespace {

// Rates are counted in hundredths of a percent, so 10000 is 100 percent: 20 percent is 2000 and
// passes, 99.99 is 9999 and just passes, 100 is refused.
constexpr std::int64_t kRateLimit = 10000;
constexpr const char* kRateSentence = "Type each rate as a percentage below 100.";

std::optional<std::int64_t> readRate(const std::string& text, char separator) {
  const std::optional<std::int64_t> rate = parsePercentage(text, separator);
  if (!rate || *rate >= kRateLimit) return std::nullopt;
  return rate;
}

}  // namespace
}  // namespace tax_rules_form

std::optional<std::int64_t> readWholeNumber(std::string_view text) {
  std::string_view s = text::trimmedBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Catches a sign with nothing after it, and keeps the value at 999999999 or less, so the sum
  // below cannot overflow. Leading zeros count towards the nine digits.
  if (s.empty() || s.size() > 9) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    // For "-12" the value goes 1, then 1 * 10 + 2 = 12, and the sign is put back at the end. A
    // blank between sign and digits is refused as a non-digit.
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

TaxRulesForm TaxRulesForm::starting(const std::optional<TaxRules>& rules, char decimalSeparator,
                                    const std::string& localeID) {
  TaxRulesForm form;
  if (!rules) return form;
  form.period = rules->period;
  form.instalment = rules->instalment;
  // Without a payment on account the rate field opens empty rather than showing a rate that is not
  // in use.
  if (rules->instalment != TaxRules::Instalment::none) {
    form.instalmentRate = formatPercentage(rules->instalmentRate, decimalSeparator);
  }
  form.deducts = rules->deductionRate.has_value();
  if (rules->deductionRate) {
    form.deductionRate = formatPercentage(*rules->deductionRate, decimalSeparator);
  }
  if (rules->deductionCap) form.deductionCap = plainAmountText(*rules->deductionCap, localeID);
  if (rules->dueDay) form.dueDay = std::to_string(*rules->dueDay);
  form.dueMonthsAfter = rules->dueMonthsAfter;
  return form;
}

std::variant<TaxRules, TaxRulesForm::Problem> TaxRulesForm::check(const CurrencyCode& currency,
                                                                  char decimalSeparator) const {
  using tax_rules_form::kRateSentence;
  using tax_rules_form::readRate;
  // Stays 0 when there is no payment on account; whatever the hidden rate field holds is then
  // ignored.
  std::int64_t rate = 0;
  if (instalment != TaxRules::Instalment::none) {
    const std::optional<std::int64_t> read = readRate(instalmentRate, decimalSeparator);
    if (!read) return Problem{Field::instalmentRate, kRateSentence};
    rate = *read;
  }
  std::optional<std::int64_t> deduction;
  std::optional<Money> cap;
  if (instalment == TaxRules::Instalment::netSoFar && deducts) {
    deduction = readRate(deductionRate, decimalSeparator);
    if (!deduction) return Problem{Field::deductionRate, kRateSentence};
    const std::string_view limit = text::trimmedBlanks(deductionCap);
    // Blanks alone mean no limit, which differs from a typed 0: that is a limit of zero and passes
    // the test below.
    if (!limit.empty()) {
      try {
        cap = parsingMoney(limit, currency, decimalSeparator, true);
      } catch (const MoneyError&) {
        return Problem{Field::deductionCap, "Type the limit as an amount."};
      }
      if (cap->minorUnits < 0) return Problem{Field::deductionCap, "Type the limit as an amount."};
    }
  }
  std::optional<std::int64_t> day;
  if (!text::trimmedBlanks(dueDay).empty()) {
    // A sign is readable, so "+20" gives 20, while "-3" and "0" are read and then refused by the
    // range.
    day = readWholeNumber(dueDay);
    if (!day || *day < 1 || *day > 31) return Problem{Field::dueDay, "Type a day from 1 to 31."};
  }
  return TaxRules(period, instalment, rate, deduction, cap, day, dueMonthsAfter);
}

std::string dueMonthsName(std::int64_t monthsAfter) {
  switch (monthsAfter) {
    case 0:
      return "The period\u2019s last month";
    case 2:
      return "Two months after";
    case 3:
      return "Three months after";
    default:
      return "The month after the period";
  }
}

// Gives the untranslated key; the editor's menu translates it when it shows the choice.
std::string instalmentChoiceName(TaxRules::Instalment instalment) {
  switch (instalment) {
    case TaxRules::Instalment::none:
      return "No payment on account";
    case TaxRules::Instalment::netSoFar:
      return "The net income so far";
    case TaxRules::Instalment::periodIncome:
      return "Each period\u2019s income";
  }
  return {};
}

}  // namespace coffer
