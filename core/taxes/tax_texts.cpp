/*
 * Builds the interface-language texts for months, filing periods, amounts and VAT lines. The
 * locale is looked up on each call, so a text follows the language in force when it is made.
 */
#include "core/taxes/tax_texts.h"

#include <unicode/unistr.h>

#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/taxes/tax.h"

namespace coffer {

std::string monthTitle(std::int64_t month, std::int64_t year) {
  const icu::Locale locale = interfaceLocale();
  const std::string name = monthLabel(YearMonth::make(year, month), "MMMM", locale);
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
  // Many languages write month names in lower case, hence the title-casing. With a null iterator
  // ICU supplies its own word breaks for the locale.
  text.toTitle(nullptr, locale);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string periodMonthsLabel(std::int64_t firstMonth, std::int64_t lastMonth, std::int64_t year) {
  if (firstMonth == lastMonth) return monthTitle(firstMonth, year);
  return monthTitle(firstMonth, year) + " \u2013 " + monthTitle(lastMonth, year);
}

std::string moneyText(const Money& amount, bool hidden) {
  const std::string locale = interfaceLocale().getName();
  return hidden ? hiddenAmountText(amount.currency, locale) : formatted(amount, locale);
}

std::string vatLineText(const TaxYear::VATLine& line, bool hidden) {
  // The scale of 2 reads basis points as hundredths of a percent: 2100 is 21 %.
  const std::string rate =
      formattedPercent(line.rate, 2, {.fractionDigits = 2}, interfaceLocale().getName());
  return localizedInAppLanguage("{rate} of {base}",
                                {{"rate", rate}, {"base", moneyText(line.base, hidden)}});
}

}  // namespace coffer
