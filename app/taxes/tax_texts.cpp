/*
 * Words tax rules and tax profiles in the interface language. The functions keep no state and
 * return finished text; those for the deduction and the due day return nothing when the rules have
 * no such part, which lets a caller drop the line. Rates pass through rateText(), so they look the
 * same in each sentence.
 */
#include "app/taxes/tax_texts.h"

#include "app/kit/amount_format.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/taxes/tax_texts.h"

namespace coffer {

// Takes hundredths of a percent, so 550 stands for 5.5 percent; two fraction digits are enough to
// show any such rate exactly.
std::string rateText(std::int64_t basisPoints) {
  return kit::percentText(basisPoints, {.fractionDigits = 2});
}

std::string periodText(TaxRules::Period period) {
  switch (period) {
    case TaxRules::Period::monthly:
      return localizedInAppLanguage("Every month");
    case TaxRules::Period::bimonthly:
      return localizedInAppLanguage("Every two months");
    case TaxRules::Period::quarterly:
      return localizedInAppLanguage("Every three months");
    case TaxRules::Period::fourMonthly:
      return localizedInAppLanguage("Every four months");
    case TaxRules::Period::yearly:
      return localizedInAppLanguage("Once a year");
  }
  return {};
}

std::string instalmentText(const TaxRules& rules) {
  switch (rules.instalment) {
    case TaxRules::Instalment::none:
      return localizedInAppLanguage("None");
    case TaxRules::Instalment::netSoFar:
      return localizedInAppLanguage("{rate} of the net income so far",
                                    {{"rate", rateText(rules.instalmentRate)}});
    case TaxRules::Instalment::periodIncome:
      return localizedInAppLanguage("{rate} of each period\u2019s income",
                                    {{"rate", rateText(rules.instalmentRate)}});
  }
  return {};
}

std::optional<std::string> deductionText(const TaxRules& rules, bool hidesAmounts) {
  // A flat deduction counts just with the net income so far, as in TaxRulesForm::check(). A rate
  // held under another kind is therefore not mentioned.
  if (rules.instalment != TaxRules::Instalment::netSoFar || !rules.deductionRate) {
    return std::nullopt;
  }
  if (!rules.deductionCap) {
    return localizedInAppLanguage("{rate} of the net income so far",
                                  {{"rate", rateText(*rules.deductionRate)}});
  }
  // `hidesAmounts` reaches the limit alone; the percentage is shown either way.
  return localizedInAppLanguage("{rate} of the net income so far, up to {cap} a year",
                                {{"rate", rateText(*rules.deductionRate)},
                                 {"cap", moneyText(*rules.deductionCap, hidesAmounts)}});
}

std::optional<std::string> dueText(const TaxRules& rules) {
  if (!rules.dueDay) return std::nullopt;
  const std::int64_t day = *rules.dueDay;
  // The cases match those of dueMonthsName(), and 1 falls under the default: day 20 with 1 gives
  // "Day 20 of the month after the period". Change both together.
  switch (rules.dueMonthsAfter) {
    case 0:
      return localizedInAppLanguage("Day {day} of the period\u2019s last month", {{"day", day}});
    case 2:
      return localizedInAppLanguage("Day {day}, two months after the period", {{"day", day}});
    case 3:
      return localizedInAppLanguage("Day {day}, three months after the period", {{"day", day}});
    default:
      return localizedInAppLanguage("Day {day} of the month after the period", {{"day", day}});
  }
}

std::string profileText(const TaxProfile& profile, bool isIncome) {
  // Tested first, and for income as well as expenses: at 0 percent neither the VAT rate nor the
  // withholding is mentioned.
  if (profile.deductiblePercent == 0) return localizedInAppLanguage("Left out");
  std::string text = localizedInAppLanguage("VAT {rate}", {{"rate", rateText(profile.vatRate)}});
  std::optional<std::string> second;
  // The second part appears just when it says something unusual. Income names its withholding from
  // 1, the smallest step of a rate; an expense names its share when that is below 100. An expense
  // with VAT at 2100 and a share of 50 reads as 21 percent VAT, then 50 percent deductible. The
  // share is in whole percent, unlike the rates.
  if (isIncome && profile.withholdingRate >= 1) {
    second =
        localizedInAppLanguage("{rate} withheld", {{"rate", rateText(profile.withholdingRate)}});
  } else if (!isIncome && profile.deductiblePercent <= 99) {
    second = localizedInAppLanguage(
        "{percent} deductible", {{"percent", kit::wholePercentText(profile.deductiblePercent)}});
  }
  if (second) text += " \u00B7 " + *second;
  return text;
}

}  // namespace coffer
