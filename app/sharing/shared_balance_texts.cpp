/*
 * Turns signed balances into the words and unsigned figures that the rows and totals show.
 * personLine ties the pieces together: personShownAmounts picks the amounts, magnitudeOf strips
 * each sign, and personStatusText puts the lost direction back as words. Nothing here keeps state.
 * The texts come back as finished strings, so one made before a change of language has to be made
 * again.
 */
#include "app/sharing/shared_balance_texts.h"

#include <unicode/listformatter.h>

#include <limits>
#include <memory>

#include "app/model/coffer_store.h"
#include "core/money/amount_text.h"
#include "core/support/interface_texts.h"

namespace coffer {

std::string personStatusText(std::int64_t minorUnits) {
  if (minorUnits > 0) return localizedInAppLanguage("Owes you");
  if (minorUnits < 0) return localizedInAppLanguage("You owe them");
  return localizedInAppLanguage("Settled up");
}

std::string totalsHeadline(std::int64_t owedToYou, std::int64_t youOwe) {
  // Widened to 128 bits because the difference can leave the 64-bit range, for instance the
  // largest value less -1. Only its sign is used.
  const __int128 net = static_cast<__int128>(owedToYou) - youOwe;
  if (net > 0) return localizedInAppLanguage("Owed to you, all told");
  if (net < 0) return localizedInAppLanguage("What you owe, all told");
  return localizedInAppLanguage("Everybody is settled up");
}

std::optional<std::string> perPersonShareText(const std::optional<Money>& amount,
                                              std::int64_t count, const icu::Locale& base) {
  // Refusing counts below two also keeps the division below from meeting zero.
  if (!amount || amount->minorUnits <= 0 || count < 2) return std::nullopt;
  // The parts of an even split, worked out without listing them: the first
  // carries one more unit when the count does not divide the amount.
  const std::int64_t each = amount->minorUnits / count;
  // 1000 units for 3 people give 333 here and 334 for the first part; 900 units give 300 for both,
  // so one figure is enough. With 2 units for 3 people the parts are 1 and 0.
  const Money last(each, amount->currency);
  const Money firstPart(amount->minorUnits % count == 0 ? each : each + 1, amount->currency);
  const std::string locale = appLanguageLocale(publishedLanguage(), base).getName();
  const std::string first = formatted(firstPart, locale);
  if (firstPart == last) return localizedInAppLanguage("{amount} each", {{"amount", first}}, base);
  return localizedInAppLanguage("{first} or {last} each",
                                {{"first", first}, {"last", formatted(last, locale)}}, base);
}

std::vector<Money> personShownAmounts(const std::vector<AccountBalance>& balances) {
  const std::vector<Money> nets = StoreSharing::totalsByCurrency(balances);
  std::vector<Money> shown;
  for (const Money& net : nets)
    if (net.minorUnits != 0) shown.push_back(net);
  // Without any balance the result stays empty, and personLine then gives neither figure nor
  // status.
  if (shown.empty() && !nets.empty()) shown.push_back(nets.front());
  return shown;
}

PersonLine personLine(const Uuid& id, const std::string& name,
                      const std::vector<AccountBalance>& balances) {
  PersonLine line{id, name, std::nullopt, {}};
  const std::vector<Money> shown = personShownAmounts(balances);
  for (const Money& amount : shown) {
    // The direction is read from the signed amount, since the stored figure has lost its sign.
    // Nets of +500 and -200 in two currencies become 500 "Owes you" and 200 "You owe them".
    line.figures.push_back(
        {magnitudeOf(amount), shown.size() >= 2 ? personStatusText(amount.minorUnits) : ""});
  }
  if (shown.size() == 1) line.status = personStatusText(shown.front().minorUnits);
  return line;
}

std::string joinedNames(const std::vector<std::string>& names, const icu::Locale& base) {
  std::vector<icu::UnicodeString> items;
  items.reserve(names.size());
  for (const std::string& name : names) items.push_back(icu::UnicodeString::fromUTF8(name));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::ListFormatter> formatter(
      icu::ListFormatter::createInstance(appLanguageLocale(publishedLanguage(), base),
                                         ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
  icu::UnicodeString joined;
  // The formatter may be null after a failed creation, so the status is tested before it is used.
  if (U_SUCCESS(status))
    formatter->format(items.data(), static_cast<int32_t>(items.size()), joined, status);
  std::string result;
  // Catches a failure of either step, creating or formatting, and falls back to plain commas.
  if (U_FAILURE(status)) {
    for (std::size_t i = 0; i < names.size(); ++i) result += (i == 0 ? "" : ", ") + names[i];
    return result;
  }
  joined.toUTF8String(result);
  return result;
}

Money magnitudeOf(const Money& money) {
  if (money.minorUnits >= 0) return money;
  // Negating the smallest 64-bit value would overflow, so it becomes the largest, one unit short
  // of its true magnitude.
  if (money.minorUnits == std::numeric_limits<std::int64_t>::min())
    return Money(std::numeric_limits<std::int64_t>::max(), money.currency);
  return Money(-money.minorUnits, money.currency);
}

}  // namespace coffer
