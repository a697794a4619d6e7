/*
 * Turns money and percentages into text by handing them to the core formatters with one locale id,
 * read anew from the interface locale at each call. The percent functions narrow down to the one
 * that takes a value and its number of decimals.
 */
#include "app/kit/amount_format.h"

#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/checked_int.h"

namespace coffer::kit {

std::string amountLocaleID() { return interfaceLocale().getName(); }

std::string amountText(const Money& money, bool explicitPlus) {
  return formatted(money, amountLocaleID(), explicitPlus);
}

std::string shownAmountText(const Money& money, bool hidden, bool explicitPlus) {
  return hidden ? hiddenText(money.currency) : amountText(money, explicitPlus);
}

std::string hiddenText(const CurrencyCode& currency) {
  return hiddenAmountText(currency, amountLocaleID());
}

std::string editableAmountText(const Money& money) {
  return plainAmountText(money, amountLocaleID());
}

// Basis points are a percentage with two decimals: 8650 is 86.50 percent.
std::string percentText(std::int64_t basisPoints, PercentStyle style) {
  return percentText(basisPoints, 2, style);
}

std::string percentText(std::int64_t value, int decimals, PercentStyle style) {
  return formattedPercent(value, decimals, style, amountLocaleID());
}

std::string wholePercentText(std::int64_t percent, bool explicitPlus) {
  // Beyond this bound the multiplication by 100 below would overflow, so such values are written
  // as bare digits and a percent sign.
  if (percent > kInt64Max / 100 || percent < -(kInt64Max / 100))
    return std::to_string(percent) + "%";
  return percentText(percent * 100, {.explicitPlus = explicitPlus});
}

}  // namespace coffer::kit
