/*
 * Turns the analysis enums, group keys and figures into the words shown on screen. Enum values
 * first become fixed English keys, which the label functions then look up in the app language.
 * Group names prefer a stored label and otherwise interpret the token, with months and weekdays
 * named in the interface locale. Shares and unit prices get their text from the shared formatters.
 */
#include "app/reports/analysis_vocabulary.h"

#include <unicode/numberformatter.h>

#include "app/kit/amount_format.h"
#include "app/model/display_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

// The keys are literals, so the returned view stays valid. The switch has no default, which lets a
// compiler that checks enum switches point out a missing case; the final return covers a value
// outside the named ones.
std::string_view labelKey(StatisticsUniverse universe) {
  switch (universe) {
    case StatisticsUniverse::movements:
      return "Transactions";
    case StatisticsUniverse::lines:
      return "Receipt items";
    case StatisticsUniverse::payees:
      return "Shops";
    case StatisticsUniverse::products:
      return "Products";
    case StatisticsUniverse::categories:
      return "Categories";
    case StatisticsUniverse::tags:
      return "Tags";
    case StatisticsUniverse::commitments:
      return "Commitments";
  }
  return "Transactions";
}

std::string_view labelKey(GroupDimension dimension) {
  switch (dimension) {
    case GroupDimension::none:
      return "Nothing";
    case GroupDimension::category:
      return "Category";
    case GroupDimension::payee:
      return "Shop";
    case GroupDimension::account:
      return "Account";
    case GroupDimension::tag:
      return "Tag";
    case GroupDimension::month:
      return "Month";
    case GroupDimension::product:
      return "Product";
    case GroupDimension::recurrence:
      return "Recurring or one-off";
    case GroupDimension::commitment:
      return "Commitment";
    case GroupDimension::weekday:
      return "Day of the week";
  }
  return "Nothing";
}

std::string_view labelKey(GroupStatistic statistic) {
  switch (statistic) {
    case GroupStatistic::total:
      return "Total";
    case GroupStatistic::count:
      return "Count";
    case GroupStatistic::median:
      return "Typical";
    case GroupStatistic::share:
      return "Share of total";
    case GroupStatistic::minimum:
      return "Lowest";
    case GroupStatistic::maximum:
      return "Highest";
    case GroupStatistic::cadence:
      return "How often";
    case GroupStatistic::change:
      return "Change vs the period before";
    case GroupStatistic::firstSeen:
      return "First time";
    case GroupStatistic::lastSeen:
      return "Last time";
    case GroupStatistic::annualized:
      return "A year";
  }
  return "Total";
}

// Looked up at every call, so nothing here holds on to text from an earlier language.
std::string label(StatisticsUniverse universe) {
  return localizedInAppLanguage(labelKey(universe));
}
std::string label(GroupDimension dimension) { return localizedInAppLanguage(labelKey(dimension)); }
std::string label(GroupStatistic statistic) { return localizedInAppLanguage(labelKey(statistic)); }

std::string groupLabel(const std::optional<std::string>& label,
                       const std::optional<std::string>& token) {
  // A stored label wins and is never translated: one that reads "all" stays "all", while the token
  // "all" becomes "Everything".
  if (label) return *label;
  if (!token) return localizedInAppLanguage("Not recorded");
  const std::string& value = *token;
  if (value == "recurrent") return localizedInAppLanguage("Repeats");
  if (value == "oneOff") return localizedInAppLanguage("One-off");
  if (value == "all") return localizedInAppLanguage("Everything");
  if (value == "-") return localizedInAppLanguage("Not recorded");
  // Only a four-digit year, a hyphen and a month number read as a month.
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // The length test comes first, so the characters read after it exist. Both "2024-03" and
  // "2024-3" pass; "2024-13" passes too, and if the parser refuses it, the token goes on to the
  // checks below.
  if (value.size() >= 6 && value.size() <= 7 && value[4] == '-' && isDigit(value[0]) &&
      isDigit(value[1]) && isDigit(value[2]) && isDigit(value[3])) {
    if (auto month = YearMonth::fromISOString(value)) return monthTitle(*month, interfaceLocale());
  }
  // A single digit is tried as a weekday number. One without a weekday name, like any other
  // unknown token, is returned unchanged.
  if (value.size() == 1 && isDigit(value[0])) {
    if (auto name = weekdayName(value[0] - '0', interfaceLocale())) return *name;
  }
  return value;
}

std::string groupLabel(const GroupKey& key) {
  std::string name = groupLabel(key.label, key.token);
  // The inner group is added whenever its id is present, even without a name: "Food" with the
  // inner token "oneOff" reads "Food · One-off" in English, and with neither label nor token "Food
  // · Not recorded".
  if (key.withinID) name += " · " + groupLabel(key.withinLabel, key.withinToken);
  return name;
}

std::string percentText(std::int64_t basisPoints) {
  // A hundred basis points make one percent, so 1234 is 12.34 percent and is shown with one
  // decimal, as 12.3.
  return kit::percentText(basisPoints, {.fractionDigits = 1, .rounded = true});
}

std::string_view unitSuffix(PackageUnit unit) {
  switch (unit) {
    case PackageUnit::litre:
      return "l";
    case PackageUnit::kilogram:
      return "kg";
    case PackageUnit::unit:
      return "ud";
  }
  return "ud";
}

std::string perUnitPriceText(const Money& money, PackageUnit unit, bool hidesAmounts) {
  const std::string locale = interfaceLocale().getName();
  std::string text =
      hidesAmounts ? hiddenAmountText(money.currency, locale) : formatted(money, locale);
  text += "/";
  text += unitSuffix(unit);
  return text;
}

}  // namespace coffer
