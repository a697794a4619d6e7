// Money in against money out, the alerts worth a look, whether an amount is
// usual at a payee, what the receipts show and the ledger's own counts.
#include <unicode/numberformatter.h>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "app/assistant/assistant_phrasing.h"
#include "app/assistant/assistant_phrasing_internal.h"
#include "core/support/app_language.h"

namespace coffer {

using assistant_phrasing::localized;

namespace {

constexpr const char* kSeeTransactions = "See the transactions";

// Sets the link and its title together so that a card never gets one without the other through
// this path. The filter is taken by value and moved into the link, so callers can hand over one
// they have finished building.
void leadToTransactions(AssistantCardContent& content, TransactionFilter filter) {
  content.link = AssistantLink::movements(std::move(filter));
  content.linkTitle = localized(kSeeTransactions);
}

// Restricts dates only. Callers add payees, categories or receipt conditions to the returned
// filter before using it.
TransactionFilter within(const DateWindow& window) {
  TransactionFilter filter;
  filter.dates = window;
  return filter;
}

std::string monthsText(std::int64_t count) {
  return localized("{count, plural, one {# month} other {# months}}", {{"count", count}});
}

// The exact decimal of minor units over 10^scale.
std::string decimalOf(std::int64_t minor, std::int64_t scale) {
  const bool negative = minor < 0;
  // Widened to 128 bits before negating, because the lowest 64-bit value has no positive
  // counterpart in 64 bits. The sign is put back at the end, so the padding below deals with
  // digits only.
  std::string digits = decimalText(negative ? -static_cast<__int128>(minor) : minor);
  // Limits the decimal places to 0 through 18. With 0 no point is written and the digits stand as
  // they are.
  const auto places = static_cast<std::size_t>(std::clamp<std::int64_t>(scale, 0, 18));
  if (places > 0) {
    // Pads with zeros until one digit stands before the point. For minor 5 and scale 3, "5"
    // becomes "0005" and then "0.005". Minor -12345 at scale 4 needs no padding and gives
    // "-1.2345".
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, ".");
  }
  return (negative ? "-" : "") + digits;
}

}  // namespace

// Totals come straight from `facts`, while the three month figures go through `listMonths`. Every
// figure ends with the same link to the transactions of `window`.
AssistantCardContent AssistantPhrasing::flow(const AssistantFlow& facts, std::string_view figure,
                                             const DateWindow& window) const {
  AssistantCardContent content;
  // Adds the months that pass the test and then counts the rows it added, so headline and list
  // agree. It counts everything in `content.rows`, so no other rows may be added before it runs.
  const auto listMonths = [&](auto keeps) {
    for (const auto& month : facts.months) {
      if (keeps(month)) content.rows.push_back(monthFlowRow(month));
    }
    content.headline = monthsText(static_cast<std::int64_t>(content.rows.size()));
  };
  if (figure == "rate") {
    // A missing rate is worded as a period without income. The basis below is written in either
    // case.
    content.headline = facts.savingsRateBasisPoints
                           ? percentText(*facts.savingsRateBasisPoints, false)
                           : localized("No income in that period");
    const bool overspent = facts.net.minorUnits < 0;
    // The sentence says which way the money went, so the amount must be positive. A net of -4,000
    // is subtracted from zero and shown as 4,000 more going out.
    const Money kept = overspent ? Money(0, facts.net.currency).subtracting(facts.net) : facts.net;
    const std::initializer_list<TextArgument> amounts = {{"saved", moneyText(kept)},
                                                         {"amount", moneyText(facts.income)}};
    content.basis = overspent
                        ? localized("{saved} more went out than the {amount} that came in", amounts)
                        : localized("Saved {saved} of {amount} that came in", amounts);
  } else if (figure == "income") {
    content.headline = moneyText(facts.income);
    content.basis = localized("Came in");
  } else if (figure == "expense") {
    content.headline = moneyText(facts.expense);
    content.basis = localized("Spent");
  } else if (figure == "monthlyFlow") {
    listMonths([](const MonthFlow&) { return true; });
    content.basis = localized("Income against spending");
  } else if (figure == "deficitMonths") {
    // Strict here and in "surplusMonths", so a month whose income equals its spending appears in
    // neither list, only in "monthlyFlow".
    listMonths([](const MonthFlow& month) { return month.income < month.expense; });
    content.basis = localized("Spending above income");
  } else if (figure == "surplusMonths") {
    listMonths([](const MonthFlow& month) { return month.expense < month.income; });
    content.basis = localized("Something saved");
  } else {
    // The net answers "net" questions and any figure not matched above. A net of exactly zero
    // takes the "Saved" wording.
    content.headline = moneyText(facts.net);
    const std::initializer_list<TextArgument> amounts = {{"in", moneyText(facts.income)},
                                                         {"out", moneyText(facts.expense)}};
    content.basis = facts.net.minorUnits < 0
                        ? localized("Spent more than came in: {in} in, {out} out", amounts)
                        : localized("Saved: {in} in, {out} out", amounts);
  }
  leadToTransactions(content, within(window));
  return content;
}

AssistantCardContent::Row AssistantPhrasing::monthFlowRow(const MonthFlow& month) const {
  // Subtracts in 128 bits and clamps to the 64-bit range, so the row always has a value.
  // balances() instead drops a change that does not fit. Income of 300,000 against spending of
  // 345,000 gives -45,000, and the row is flagged.
  const __int128 exact = static_cast<__int128>(month.income.minorUnits) - month.expense.minorUnits;
  const auto net = static_cast<std::int64_t>(std::clamp<__int128>(
      exact, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()));
  AssistantCardContent::Row row;
  row.id = month.id();
  row.label = monthText(month.month);
  row.detail = localized("{in} in, {out} out",
                         {{"in", moneyText(month.income)}, {"out", moneyText(month.expense)}});
  // The net carries the currency of the income, so both amounts of a month must be in the same
  // currency for it to mean anything.
  row.value = signedMoneyText(Money(net, month.income.currency));
  row.isFlagged = net < 0;
  // Each row opens its own month, while the card's link covers the whole window.
  row.link = AssistantLink::movements(within(DateWindow::month(month.month)));
  return row;
}

// The card itself gets no link; each row leads to its own place through alertRow(). With no alerts
// there is a headline and nothing else.
AssistantCardContent AssistantPhrasing::alerts(const AssistantAlerts& facts) const {
  AssistantCardContent content;
  if (facts.alerts.empty()) {
    content.headline = localized("Nothing to look at");
    return content;
  }
  content.headline = localized("{count, plural, one {# to look at} other {# to look at}}",
                               {{"count", static_cast<std::int64_t>(facts.alerts.size())}});
  for (const auto& alert : facts.alerts) content.rows.push_back(alertRow(alert));
  return content;
}

AssistantCardContent::Row AssistantPhrasing::alertRow(const AssistantAlert& alert) const {
  using Kind = AssistantAlert::Kind;
  AssistantCardContent::Row row;
  row.id = alert.identity();
  row.label = alert.name ? *alert.name : localized("Not recorded");
  const std::string date = dateText(alert.date);
  // `reference` means something different for each kind: the usual amount, the price before the
  // rise, or the limit. It may be missing, and then "unusual" and "priceRise" show just the date,
  // while "limit" shows an empty detail.
  switch (alert.kind) {
    case Kind::duplicate:
      row.detail = localized("Charged twice, {date}", {{"date", date}});
      break;
    case Kind::unusual:
      row.detail = alert.reference
                       ? localized("Unusual, {date}; usually {amount}",
                                   {{"date", date}, {"amount", moneyText(*alert.reference)}})
                       : date;
      break;
    case Kind::priceRise:
      row.detail = alert.reference ? localized("Went up from {amount}",
                                               {{"amount", moneyText(*alert.reference)}})
                                   : date;
      break;
    case Kind::limit:
      // Without a projection, the alert's own amount takes its place in the sentence.
      row.detail =
          alert.reference
              ? localized("Limit {limit}; {projected} at this pace",
                          {{"limit", moneyText(*alert.reference)},
                           {"projected", moneyText(alert.projected.value_or(alert.amount))}})
              : std::string();
      break;
  }
  row.value = moneyText(alert.amount);
  row.isFlagged = true;
  // A known transaction wins for every kind, including a limit. Only without one does the kind
  // decide: limits open the budget, the others open the commitments.
  if (alert.transactionID) {
    row.link = AssistantLink::movement(*alert.transactionID);
  } else if (alert.kind == Kind::limit) {
    row.link = AssistantLink::budget();
  } else {
    row.link = AssistantLink::commitments();
  }
  return row;
}

// Categories take precedence over the payee, by the same test that usual() uses for its link, so
// the text and the opened list describe the same thing. The count is the median's own `n`, not
// `facts.n`. A missing name leaves its place in the text empty.
std::string AssistantPhrasing::usualBasis(const AssistantUsual& facts,
                                          const Measured<Money>& median) const {
  if (!facts.categoryIDs.empty())
    return localized(
        "{count, plural, one {Typical for {category}: across # payment} other {Typical for "
        "{category}: across # payments}}",
        {{"category", facts.name.value_or("")}, {"count", median.n}});
  return localized(
      "{count, plural, one {Typical at {payee}: across # payment} other {Typical at {payee}: "
      "across # payments}}",
      {{"payee", facts.name.value_or("")}, {"count", median.n}});
}

// The headline is the typical amount, not the one asked about. That one appears in the first note
// together with the verdict, and the quartile note follows when there is one.
AssistantCardContent AssistantPhrasing::usual(const AssistantUsual& facts) const {
  using Verdict = AssistantUsual::Verdict;
  AssistantCardContent content;
  std::string verdict;
  // Each wording completes the sentence "{amount} is {verdict}." below, so a new one must read
  // correctly after "is".
  switch (facts.verdict) {
    case Verdict::usual:
      verdict = localized("within what is usual there");
      break;
    case Verdict::high:
      verdict = localized("above what is usual there");
      break;
    case Verdict::far:
      verdict = localized("far above what you usually pay there");
      break;
    case Verdict::notEnough:
      verdict = localized("not enough payments there to say");
      break;
  }
  // Without a median the card has no headline or basis, and the verdict note carries the answer.
  if (facts.median) {
    content.headline = moneyText(facts.median->value);
    content.basis = usualBasis(facts, *facts.median);
  }
  content.notes.push_back(localized("{amount} is {verdict}.",
                                    {{"amount", moneyText(facts.amount)}, {"verdict", verdict}}));
  if (facts.upperQuartile) {
    // "Under" only while three in four really were below it.
    const std::initializer_list<TextArgument> quartile = {
        {"amount", moneyText(*facts.upperQuartile)}, {"count", facts.n}};
    // Tested first because identical payments have none below the quartile, and "or less" would
    // hide that they are all the same. The next test is under/n >= 3/4 in whole numbers: with 8
    // payments, 6 below the quartile give 24 >= 24 and "under", while 5 give 20 and "or less".
    if (facts.allAlike)
      content.notes.push_back(localized(
          "{count, plural, one {The one payment there was {amount}.} other {All # payments "
          "there were {amount}.}}",
          quartile));
    else if (4 * facts.underUpperQuartile >= 3 * facts.n)
      content.notes.push_back(
          localized("Three in four payments there were under {amount}.", quartile));
    else
      content.notes.push_back(
          localized("Three in four payments there were {amount} or less.", quartile));
  }
  // This method receives no window, so the link uses a fixed one of 730 days.
  TransactionFilter filter = within(DateWindow::lastDays(730));
  if (facts.categoryIDs.empty())
    filter.payeeIDs = {facts.payeeID};
  else
    filter.categoryIDs = facts.categoryIDs;
  leadToTransactions(content, std::move(filter));
  return content;
}

// The four figures differ in headline and basis but share one link. It lists only transactions
// with receipt lines, so the payments without a receipt that "coveredShare" counts in its total
// are not in that list.
AssistantCardContent AssistantPhrasing::receipts(const AssistantReceipts& facts,
                                                 std::string_view figure,
                                                 const DateWindow& window) const {
  AssistantCardContent content;
  if (figure == "discounts") {
    content.headline = moneyText(facts.discounts);
    content.basis = localized(
        "{count, plural, one {Taken off by # discount line} other {Taken off by # discount "
        "lines}}",
        {{"count", facts.discountLines}});
  } else if (figure == "tax") {
    content.headline = moneyText(facts.tax);
    // With no tax lines the basis explains the amount in the headline, which is still shown.
    content.basis =
        facts.taxLines != 0
            ? localized("{count, plural, one {Over # tax line} other {Over # tax lines}}",
                        {{"count", facts.taxLines}})
            : localized("No receipt printed tax on its own line");
  } else if (figure == "coveredShare") {
    if (facts.coveredBasisPoints) content.headline = percentText(*facts.coveredBasisPoints, false);
    // The plural form follows the number of payments, not of receipts: 1 scanned of 4 reads "1 of
    // 4 payments have a receipt".
    content.basis = localized(
        "{scanned} of {count, plural, one {# payment has a receipt} other "
        "{# payments have a receipt}}",
        {{"scanned", facts.scanned}, {"count", facts.movements}});
  } else {
    content.headline = localized("{count, plural, one {# receipt} other {# receipts}}",
                                 {{"count", facts.scanned}});
    content.basis = localized("{count, plural, one {Of # payment} other {Of # payments}}",
                              {{"count", facts.movements}});
  }
  TransactionFilter filter = within(window);
  filter.lineCoverage = LineCoverage::hasLines;
  leadToTransactions(content, std::move(filter));
  return content;
}

// Formats a rate for the interface language from its exact decimal text. No floating-point value
// is involved, so no digit is changed by binary rounding.
std::string AssistantPhrasing::rateText(const FXRate& rate) {
  using namespace icu::number;
  const icu::Locale locale = interfaceLocale();
  // The same limits as in decimalOf(), so the formatter allows as many decimals as the text can
  // have and rounds none away. The minimum is zero, so 1.2500 is shown as 1.25.
  const auto scale = static_cast<int>(std::clamp<std::int64_t>(rate.scale, 0, 18));
  // One cache per thread, so no lock is needed. The key holds both locale and scale because both
  // are fixed in the formatter; after a change of language a new entry is used and the old one
  // stays unused.
  thread_local std::map<std::pair<std::string, int>, LocalizedNumberFormatter> formatters;
  auto key = std::make_pair(std::string(locale.getName()), scale);
  auto found = formatters.find(key);
  if (found == formatters.end()) {
    found = formatters
                .emplace(std::move(key), NumberFormatter::with()
                                             .precision(Precision::minMaxFraction(0, scale))
                                             .locale(locale))
                .first;
  }
  const std::string decimal = decimalOf(rate.rateMinor, rate.scale);
  UErrorCode status = U_ZERO_ERROR;
  // The StringPiece only points at the characters of `decimal`, so that string must outlive this
  // call. It is kept as a named variable, which also serves the fallback below.
  const FormattedNumber number = found->second.formatDecimal(
      icu::StringPiece(decimal.data(), static_cast<int32_t>(decimal.size())), status);
  const icu::UnicodeString result = number.toString(status);
  // ICU calls do nothing once `status` holds a failure, so one test covers both formatting and
  // conversion. The plain decimal is then returned, with a point whatever the locale.
  if (U_FAILURE(status) || result.isEmpty()) return decimal;
  std::string text;
  result.toUTF8String(text);
  return text;
}

// Among these figures only "uncategorizedCount" gives the card a link; the others are plain
// answers. An unrecognized figure gets the first date.
AssistantCardContent AssistantPhrasing::ledger(const AssistantLedgerFacts& facts,
                                               std::string_view figure) const {
  AssistantCardContent content;
  const auto transactions = [](std::int64_t count) {
    return localized("{count, plural, one {# transaction} other {# transactions}}",
                     {{"count", count}});
  };
  if (figure == "exchangeRate") {
    // Three outcomes: a stored rate, a named currency without one, or no currency known at all. A
    // rateMinor of 10843 at scale 4 from EUR to USD reads "1 EUR = 1.0843 USD" in English.
    if (facts.rate) {
      content.headline = "1 " + std::string(facts.rate->base.code()) + " = " +
                         rateText(*facts.rate) + " " + std::string(facts.rate->quote.code());
      content.basis = localized("Stored for {date}", {{"date", dateText(facts.rate->date)}});
    } else if (facts.rateFor) {
      content.headline = localized("No exchange rate is stored for {currency}",
                                   {{"currency", std::string(facts.rateFor->code())}});
    } else {
      content.headline = localized("No exchange rate is stored for that currency");
    }
  } else if (figure == "movementCount") {
    content.headline = transactions(facts.movements);
  } else if (figure == "productCount") {
    content.headline = localized("{count, plural, one {# product} other {# products}}",
                                 {{"count", facts.products}});
  } else if (figure == "uncategorizedCount") {
    content.headline = transactions(facts.uncategorized);
    content.basis = localized("With no category");
    // No window is passed to this method, so the link covers all time and narrows only by the
    // missing category.
    TransactionFilter filter = within(DateWindow::allTime());
    filter.missing = {MissingDimension::category};
    leadToTransactions(content, std::move(filter));
  } else if (figure == "unlinkedLines") {
    content.headline = localized("{count, plural, one {# receipt item} other {# receipt items}}",
                                 {{"count", facts.unlinkedLines}});
    content.basis = localized("Not linked to a product");
  } else {
    // When there is no first date the headline stays unset and only the basis is filled in.
    if (facts.firstDate) content.headline = dateText(*facts.firstDate);
    content.basis = localized("The first day with transactions");
  }
  return content;
}

}  // namespace coffer
