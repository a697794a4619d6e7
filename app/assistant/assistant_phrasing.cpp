/*
 * Puts answers, refusals and the way a question was understood into words for the interface. An
 * answer gets a headline figure, a line on what it rests on, an optional comparison with the
 * period before, and a value and a detail for each row. Totals count spending as positive, so they
 * pass through forSubject first, which turns the sign for income and balance. Money is then
 * written by moneyText, the one place here that applies hidesAmounts. Percentages are worked out
 * in whole basis points and reach ICU as decimal text, without floating point.
 */
#include "app/assistant/assistant_phrasing.h"

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include <limits>
#include <map>
#include <memory>
#include <utility>

#include "app/assistant/assistant_phrasing_internal.h"
#include "app/kit/amount_format.h"
#include "app/model/display_labels.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

using assistant_phrasing::joinedWith;
using assistant_phrasing::localized;

namespace {

// An ICU plural pattern, in which # becomes the count: 1 gives "1 transaction" and 5 gives "5
// transactions" in English.
constexpr const char* kTransactions = "{count, plural, one {# transaction} other {# transactions}}";

// The decimal text of a basis-point value divided by 10,000.
std::string basisPointDecimal(__int128 basisPoints) {
  const bool negative = basisPoints < 0;
  // The sign is split off so that the digits below come from a magnitude. A value of -12,345
  // becomes "-1.2345".
  unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-basisPoints)
                                         : static_cast<unsigned __int128>(basisPoints);
  std::string whole;
  unsigned __int128 units = magnitude / 10'000;
  // Runs at least once, so a value below 10,000 still gets its leading 0: 1,234 becomes "0.1234".
  do {
    whole.insert(whole.begin(), static_cast<char>('0' + static_cast<int>(units % 10)));
    units /= 10;
  } while (units != 0);
  std::string fraction = std::to_string(static_cast<int>(magnitude % 10'000));
  // Pads the fraction to four digits. A value of 5 must read "0.0005"; without the zeros it would
  // read "0.5".
  fraction.insert(0, 4 - fraction.size(), '0');
  return (negative ? "-" : "") + whole + "." + fraction;
}

// The interface locale's percent format (kit::percentText's) with 0 to
// `maximumFraction` digits, made once per locale and thread.
std::string percentOfDecimal(const std::string& decimal, int maximumFraction) {
  using namespace icu::number;
  const icu::Locale locale = interfaceLocale();
  // Each thread has its own map, so no lock is needed. The locale's name is part of the key, so a
  // change of interface language gets a new formatter instead of the old language's.
  thread_local std::map<std::pair<std::string, int>, LocalizedNumberFormatter> formatters;
  auto key = std::make_pair(std::string(locale.getName()), maximumFraction);
  auto found = formatters.find(key);
  if (found == formatters.end()) {
    // The scale turns 0.1234 into 12.34, and at most one fraction digit leaves 12.3. A tie goes to
    // the even digit, so 12.25 becomes 12.2, and trailing zeros are dropped, so 12.0 is written as
    // 12.
    found =
        formatters
            .emplace(std::move(key), NumberFormatter::with()
                                         .unit(icu::MeasureUnit::getPercent())
                                         .scale(Scale::powerOfTen(2))
                                         .precision(Precision::minMaxFraction(0, maximumFraction))
                                         .roundingMode(UNUM_ROUND_HALFEVEN)
                                         .locale(locale))
            .first;
  }
  UErrorCode status = U_ZERO_ERROR;
  // The number goes in as decimal text, so the rounding works on the exact value. Both ICU calls
  // share one status, and the second does nothing if the first has failed.
  const FormattedNumber number = found->second.formatDecimal(
      icu::StringPiece(decimal.data(), static_cast<int32_t>(decimal.size())), status);
  const icu::UnicodeString result = number.toString(status);
  std::string text;
  if (U_FAILURE(status) || result.isEmpty()) return decimal + "%";
  result.toUTF8String(text);
  return text;
}

// Digits without grouping, so that a year reads 2024 and not 2,024.
std::string plainDigits(std::int64_t value) { return std::to_string(value); }

}  // namespace

// Turns a ledger sum into the sign the reader expects for the subject. Spending stays as it is; an
// income held as -250,000 becomes 250,000.
std::int64_t AssistantPhrasing::forSubject(std::int64_t minorUnits, AssistantSubject subject) {
  if (subject == AssistantSubject::spending) return minorUnits;
  // The smallest 64-bit value has no positive counterpart, and negating it would overflow, so it
  // becomes the largest value instead.
  if (minorUnits == std::numeric_limits<std::int64_t>::min())
    return std::numeric_limits<std::int64_t>::max();
  return -minorUnits;
}

Money AssistantPhrasing::forSubject(const Money& money, AssistantSubject subject) const {
  return Money(forSubject(money.minorUnits, subject), money.currency);
}

std::string AssistantPhrasing::moneyText(const Money& money) const {
  return kit::shownAmountText(money, hidesAmounts);
}

// The magnitude is written first and the sign put in front of the finished text, so the sign leads
// whatever the currency format looks like. Zero gets no sign. The smallest 64-bit value is held to
// the largest, as in forSubject.
std::string AssistantPhrasing::signedMoneyText(const Money& money) const {
  const std::int64_t units = money.minorUnits;
  const std::int64_t magnitude = units == std::numeric_limits<std::int64_t>::min()
                                     ? std::numeric_limits<std::int64_t>::max()
                                     : (units < 0 ? -units : units);
  const std::string text = moneyText(Money(magnitude, money.currency));
  if (units > 0) return "+" + text;
  if (units < 0) return "-" + text;
  return text;
}

std::string AssistantPhrasing::percentText(std::int64_t basisPoints, bool isSigned) const {
  // Widened so that even the smallest 64-bit value can be negated. A value of -1,250 is formatted
  // as 0.1250, that is 12.5 percent, and gets its minus afterwards; a plus appears only when asked
  // for, and never on zero.
  const __int128 value = basisPoints;
  const std::string text = percentOfDecimal(basisPointDecimal(value < 0 ? -value : value), 1);
  if (basisPoints < 0) return "-" + text;
  if (isSigned && basisPoints > 0) return "+" + text;
  return text;
}

// The share is in basis points: 3,333 is written as 33.3 percent.
std::string AssistantPhrasing::shareText(const Measured<std::int64_t>& share) const {
  return percentOfDecimal(basisPointDecimal(share.value), 1);
}

std::string AssistantPhrasing::changeText(std::int64_t previous, std::int64_t current) const {
  // There is no percentage of nothing, so a dash stands in, and the division below never meets
  // zero.
  if (previous == 0) return std::string("\u2014");
  const __int128 p = previous;
  // Multiplying by 10,000 can pass 64 bits, hence the wider type. From 8,000 to 10,000 the change
  // is 2,500 basis points, or 25 percent. Dividing by the size of the old value keeps the
  // direction right below zero: from -200 to -100 is a rise of 50 percent.
  const __int128 change = (static_cast<__int128>(current) - p) * 10'000 / (p < 0 ? -p : p);
  // A tiny starting value can give a change too large for 64 bits, which is shown as a dash as
  // well.
  if (change > std::numeric_limits<std::int64_t>::max() ||
      change < std::numeric_limits<std::int64_t>::min())
    return std::string("\u2014");
  const std::string text = percentOfDecimal(basisPointDecimal(change), 0);
  // Only the plus is added here, because a falling change already carries its minus into the
  // formatter. No change at all gets no sign.
  return change >= 1 ? "+" + text : text;
}

// A missing unit leaves the text as it is, so callers can pass a row's optional unit without
// checking it.
std::string AssistantPhrasing::withUnit(std::string text, const std::optional<PackageUnit>& unit) {
  if (!unit) return text;
  switch (*unit) {
    case PackageUnit::litre:
      return text + "/l";
    case PackageUnit::kilogram:
      return text + "/kg";
    case PackageUnit::unit:
      return text + "/ud";
  }
  return text;
}

// Empty when the row has no measured median, which leaves the wording to the callers: figure and
// rowValue both say that there is not enough data yet.
std::optional<std::string> AssistantPhrasing::medianText(const GroupedRow& row) const {
  const auto median = row.median().measured();
  if (!median) return std::nullopt;
  return withUnit(moneyText(median->value), row.unit);
}

std::string AssistantPhrasing::dateText(const CalendarDate& date) const {
  return shortLabel(date, interfaceLocale(), today.year);
}

std::string AssistantPhrasing::monthText(const YearMonth& month) const {
  return monthTitle(month, interfaceLocale());
}

std::string AssistantPhrasing::transactionsText(std::int64_t count) {
  return localized(kTransactions, {{"count", count}});
}

// The headline of the answer. Statistics without a case of their own, such as share or cadence,
// fall to the default and show the total of the whole answer, while their own values appear in the
// rows.
std::string AssistantPhrasing::figure(const AssistantAnswer& answer) const {
  const auto& interpretation = answer.plan.interpretation;
  const auto& rows = answer.rows;
  switch (interpretation.statistic) {
    case GroupStatistic::count:
      return transactionsText(answer.whole.n);
    case GroupStatistic::median:
      if (rows.empty()) return localized("Nothing yet");
      // The median of every amount the basis counts, not of the first row's.
      if (rows.size() > 1 || answer.hiddenRows > 0) {
        // Several rows may each have a unit of their own, so one is written only when a single row
        // is listed.
        if (!answer.wholeMedian) return localized("Not enough data yet");
        return withUnit(moneyText(answer.wholeMedian->value),
                        rows.size() == 1 ? rows.front().unit : std::nullopt);
      }
      // Reached only with one row and none hidden, so the row's own median speaks for the whole
      // answer.
      if (auto text = medianText(rows.front())) return *text;
      return localized("Not enough data yet");
    case GroupStatistic::minimum:
    case GroupStatistic::maximum: {
      if (rows.empty()) return localized("Nothing yet");
      // Only the first row is read, so this figure depends on the order in which the answer lists
      // its rows.
      const auto& statistics = rows.front().statistics;
      const auto sighting = interpretation.statistic == GroupStatistic::minimum
                                ? statistics.minimum()
                                : statistics.maximum();
      if (!sighting) return localized("Nothing yet");
      return withUnit(moneyText(sighting->value.amount), rows.front().unit);
    }
    default:
      // The visits' total over their number.
      if (answer.plan.figure == "perVisit") {
        // Keeps the division below from meeting zero. A total of 6,000 over 4 visits gives 1,500
        // for each, and the sign is turned after the division.
        if (answer.whole.n <= 0) return localized("Nothing yet");
        return moneyText(
            forSubject(answer.whole.value.multiplied(1, answer.whole.n), interpretation.subject));
      }
      return moneyText(forSubject(answer.whole.value, interpretation.subject));
  }
}

// The line below the headline that says what the figure rests on. The tests run from the special
// to the general: a figure for each visit, then a yearly pace, then the statistic, and last a
// plain count of transactions. Moving the switch up would let its total case catch balance figures
// meant for the first two.
std::string AssistantPhrasing::basis(const AssistantAnswer& answer) const {
  const auto& interpretation = answer.plan.interpretation;
  const auto& rows = answer.rows;
  const std::int64_t n = answer.whole.n;
  if (interpretation.statistic == GroupStatistic::total && answer.plan.figure == "perVisit") {
    return localized(
        "{count, plural, one {Over # visit, {amount} in all} other {Over # visits, {amount} in "
        "all}}",
        {{"count", n},
         {"amount", moneyText(forSubject(answer.whole.value, interpretation.subject))}});
  }
  // Present when a yearly figure was projected from months: 3 reads "A year at the pace of the
  // last 3 months".
  if (answer.yearFromMonths) {
    return localized(
        "{count, plural, one {A year at the pace of the last month} other {A year at the pace of "
        "the last # months}}",
        {{"count", *answer.yearFromMonths}});
  }
  switch (interpretation.statistic) {
    case GroupStatistic::median:
      if (rows.empty() || rows.front().median().measured()) {
        return localized(
            "Typical of {count, plural, one {# transaction} other {# transactions}}: half were "
            "higher, half lower",
            {{"count", n}});
      }
      return localized("A typical amount needs at least {needed} transactions; there are {count}.",
                       {{"needed", GroupedRow::kNeeded}, {"count", rows.front().count()}});
    case GroupStatistic::minimum:
    case GroupStatistic::maximum: {
      // Without a row or a sighting there is no date to name, so the line falls back to the number
      // of transactions.
      if (!rows.empty()) {
        const auto& statistics = rows.front().statistics;
        const auto sighting = interpretation.statistic == GroupStatistic::minimum
                                  ? statistics.minimum()
                                  : statistics.maximum();
        if (sighting)
          return localized("Paid on {date}", {{"date", dateText(sighting->value.date)}});
      }
      return transactionsText(n);
    }
    case GroupStatistic::total:
      if (interpretation.subject == AssistantSubject::balance) {
        // Tested on the total before its sign is turned, where spending is positive: 300 spent
        // against 250 earned leaves 50, which is overspent. Exactly zero reads as saved.
        if (answer.whole.value.minorUnits > 0) {
          return localized(
              "Overspent, over {count, plural, one {# transaction} other {# transactions}}",
              {{"count", n}});
        }
        return localized("Saved, over {count, plural, one {# transaction} other {# transactions}}",
                         {{"count", n}});
      }
      // Totals of spending and of income share the general sentence after the switch.
      break;
    default:
      break;
  }
  return localized("Over {count, plural, one {# transaction} other {# transactions}}",
                   {{"count", n}});
}

std::optional<std::string> AssistantPhrasing::previousComparison(
    const AssistantAnswer& answer) const {
  // No earlier period was measured, so there is nothing to compare and no line at all.
  if (!answer.previousWhole) return std::nullopt;
  const auto& interpretation = answer.plan.interpretation;
  const std::string period =
      rangeText(interpretation.previousEarliest, interpretation.previousLatest);
  // Counts are set side by side without a percentage, and they have no sign to turn.
  if (interpretation.statistic == GroupStatistic::count) {
    return localized("{count, plural, one {# transaction} other {# transactions}} in {period}",
                     {{"count", answer.previousWhole->n}, {"period", period}});
  }
  // Both sides are turned before they are compared. Income held as -1,000 and then -1,200 becomes
  // 1,000 and 1,200, a rise of 20 percent; unturned, it would read as a fall.
  const Money previous = forSubject(answer.previousWhole->value, interpretation.subject);
  const Money current = forSubject(answer.whole.value, interpretation.subject);
  // An earlier total of zero gets its own sentence, so the dash that changeText gives for a zero
  // base does not appear here.
  if (previous.minorUnits == 0) return localized("Nothing in {period}", {{"period", period}});
  return localized("{amount} in {period} · {change}",
                   {{"amount", moneyText(previous)},
                    {"period", period},
                    {"change", changeText(previous.minorUnits, current.minorUnits)}});
}

// The value at the end of one row, chosen by the same statistic as the headline. Two kinds of gap
// are kept apart: a median or cadence that is not measured says that there is not enough data yet,
// while an absent share, price, date or yearly amount shows kMissing.
std::string AssistantPhrasing::rowValue(const GroupedRow& row,
                                        const AssistantAnswer& answer) const {
  const auto& interpretation = answer.plan.interpretation;
  const std::string missing(kMissing);
  switch (interpretation.statistic) {
    case GroupStatistic::count:
      return plainDigits(row.count());
    case GroupStatistic::median:
      if (auto text = medianText(row)) return *text;
      return localized("Not enough data yet");
    case GroupStatistic::share:
      return row.share ? shareText(*row.share) : missing;
    case GroupStatistic::minimum:
    case GroupStatistic::maximum: {
      const auto sighting = interpretation.statistic == GroupStatistic::minimum
                                ? row.statistics.minimum()
                                : row.statistics.maximum();
      return sighting ? withUnit(moneyText(sighting->value.amount), row.unit) : missing;
    }
    case GroupStatistic::cadence:
      // A cadence is in days: 7 reads "Every 7 days", and 1 reads "Every day" in English.
      if (const auto cadence = row.cadence().measured()) {
        return localized("{days, plural, one {Every day} other {Every # days}}",
                         {{"days", cadence->value}});
      }
      return localized("Not enough data yet");
    case GroupStatistic::firstSeen:
    case GroupStatistic::lastSeen: {
      const auto seen = interpretation.statistic == GroupStatistic::firstSeen
                            ? row.statistics.firstSeen()
                            : row.statistics.lastSeen();
      return seen ? dateText(seen->value) : missing;
    }
    case GroupStatistic::annualized:
      return row.annualized ? moneyText(*row.annualized) : missing;
    // Total and change both end here; for a change, the percentage itself stands in rowDetail.
    default:
      return moneyText(forSubject(row.total.value, interpretation.subject));
  }
}

std::string AssistantPhrasing::rowDetail(const GroupedRow& row,
                                         const AssistantAnswer& answer) const {
  const std::string count = transactionsText(row.count());
  // Without an earlier period every row would look new, so only the count is given.
  if (!answer.previousWhole) return count;
  const auto subject = answer.plan.interpretation.subject;
  // Rows are matched across the two periods by the id of their key, not by their name. A row that
  // is absent from the earlier period, or whose total there was zero, is marked as new below,
  // since no percentage can be formed from it.
  const auto previous = answer.previousTotals.find(row.key.id);
  if (previous != answer.previousTotals.end() && previous->second.minorUnits != 0) {
    return count + " · " +
           changeText(forSubject(previous->second.minorUnits, subject),
                      forSubject(row.total.value.minorUnits, subject));
  }
  return localized("{transactions} · new", {{"transactions", count}});
}

// The sentence for a refusal. The cases are tried one after another and each returns its own text.
// Name refusals also branch on the kind of name, with a full sentence for each kind, so that a
// translation can fit article and gender to the noun.
std::string AssistantPhrasing::decline(const AssistantOutcome& outcome) const {
  using Cases = AssistantOutcomeCases;
  if (const auto* unknown = outcome.get<Cases::UnknownName>()) {
    switch (unknown->kind) {
      case AssistantNameKind::category:
        return localized(
            "I cannot find a category called “{term}”. Check the spelling or try another.",
            {{"term", unknown->term}});
      case AssistantNameKind::payee:
        return localized(
            "I cannot find a payee called “{term}”. Check the spelling or try another.",
            {{"term", unknown->term}});
      case AssistantNameKind::account:
        return localized(
            "I cannot find an account called “{term}”. Check the spelling or try another.",
            {{"term", unknown->term}});
      case AssistantNameKind::tag:
        return localized("I cannot find a tag called “{term}”. Check the spelling or try another.",
                         {{"term", unknown->term}});
      case AssistantNameKind::product:
        return localized(
            "I cannot find a product called “{term}”. Check the spelling or try another.",
            {{"term", unknown->term}});
    }
  }
  // Several names fit the term. The kind and term read here are also what AssistantModel::choose
  // needs to pin the reader's pick.
  if (const auto* ambiguous = outcome.get<Cases::AmbiguousName>()) {
    switch (ambiguous->kind) {
      case AssistantNameKind::category:
        return localized("“{term}” could be more than one category. Which one?",
                         {{"term", ambiguous->term}});
      case AssistantNameKind::payee:
        return localized("“{term}” could be more than one shop. Which one?",
                         {{"term", ambiguous->term}});
      case AssistantNameKind::account:
        return localized("“{term}” could be more than one account. Which one?",
                         {{"term", ambiguous->term}});
      case AssistantNameKind::tag:
        return localized("“{term}” could be more than one tag. Which one?",
                         {{"term", ambiguous->term}});
      case AssistantNameKind::product:
        return localized("“{term}” could be more than one product. Which one?",
                         {{"term", ambiguous->term}});
    }
  }
  if (outcome.is<Cases::NotAboutLedger>()) {
    return localized(
        "I can only answer questions about your own money: what you spent, earned or saved, and "
        "where and when. Try one of these.");
  }
  if (outcome.is<Cases::NotUnderstood>()) {
    return localized(
        "I could not understand that question. Try rephrasing it, for example: “How much did I "
        "spend on restaurants last month?”");
  }
  if (outcome.is<Cases::AccountBalance>()) {
    return localized(
        "What you have in each account is under Accounts. I answer about money coming in and "
        "going out: what you spent, earned or saved.");
  }
  if (outcome.is<Cases::Unsupported>()) {
    return localized(
        "I cannot work that out yet. Try asking for a total, a count or a comparison.");
  }
  // A plan is not a refusal, so it matches no case above and yields an empty text.
  return {};
}

// One part for each filter, with its names joined: an excluding filter on Rent and Gifts reads
// "Except Rent, Gifts".
std::vector<std::string> AssistantPhrasing::filterParts(
    const std::vector<AssistantNamedFilter>& filters) const {
  std::vector<std::string> parts;
  for (const auto& filter : filters) {
    const std::string names = joinedWith(filter.names, ", ");
    parts.push_back(filter.excluded ? localized("Except {names}", {{"names", names}}) : names);
  }
  return parts;
}

std::optional<std::string> AssistantPhrasing::weekdaysPart(
    const std::set<std::int64_t>& weekdays) const {
  if (weekdays.empty()) return std::nullopt;
  // Days are numbered from Sunday as 0 to Saturday as 6. Only exactly these two read as the
  // weekend; with Friday added, the three days are named one by one.
  if (weekdays == std::set<std::int64_t>{0, 6}) return localized("Weekends");
  std::vector<std::string> names;
  // Monday first, as a week reads.
  for (const std::int64_t day : {1, 2, 3, 4, 5, 6, 0})
    if (weekdays.contains(day))
      if (auto name = weekdayName(day, interfaceLocale())) names.push_back(std::move(*name));
  return joinedWith(names, ", ");
}

// Restates how the question was understood, as separate parts in a fixed order: subject, period,
// filters, weekdays, amount limits, grouping and statistic. Subject and period are stated even
// when the period is all time; the other parts appear only when they say something, so a plain
// total of this month's spending gives just two.
std::vector<std::string> AssistantPhrasing::statisticsParts(
    const AssistantInterpretation& interpretation) const {
  std::vector<std::string> parts;
  switch (interpretation.subject) {
    case AssistantSubject::spending:
      parts.push_back(localized("Spending"));
      break;
    case AssistantSubject::income:
      parts.push_back(localized("Income"));
      break;
    case AssistantSubject::balance:
      parts.push_back(localized("Income minus spending"));
      break;
  }
  parts.push_back(periodText(interpretation.window));
  for (auto& part : filterParts(interpretation.filters)) parts.push_back(std::move(part));
  if (auto days = weekdaysPart(interpretation.weekdays)) parts.push_back(std::move(*days));
  if (interpretation.minimumAmount) {
    parts.push_back(
        localized("Over {amount}", {{"amount", moneyText(*interpretation.minimumAmount)}}));
  }
  if (interpretation.maximumAmount) {
    parts.push_back(
        localized("Under {amount}", {{"amount", moneyText(*interpretation.maximumAmount)}}));
  }
  if (auto label = dimensionLabel(interpretation.dimension)) parts.push_back(std::move(*label));
  if (auto label = statisticLabel(interpretation.statistic)) parts.push_back(std::move(*label));
  return parts;
}

std::string AssistantPhrasing::periodText(const DateWindow& window) const {
  // Holds one overload for each kind of window. std::visit needs a match for every alternative, so
  // a new kind of window does not compile until it has its words here.
  struct Words {
    const AssistantPhrasing& phrasing;
    std::string operator()(const DateWindow::AllTime&) const { return localized("All time"); }
    std::string operator()(const DateWindow::ThisMonth&) const { return localized("This month"); }
    std::string operator()(const DateWindow::LastMonth&) const { return localized("Last month"); }
    std::string operator()(const DateWindow::YearToDate&) const {
      return localized("This year so far");
    }
    std::string operator()(const DateWindow::LastDays& days) const {
      return localized("{count, plural, one {Last # day} other {Last # days}}",
                       {{"count", days.count}});
    }
    std::string operator()(const DateWindow::LastMonths& months) const {
      return localized("{count, plural, one {Last # month} other {Last # months}}",
                       {{"count", months.count}});
    }
    std::string operator()(const DateWindow::Month& month) const {
      return phrasing.monthText(month.month);
    }
    std::string operator()(const DateWindow::Between& between) const {
      const auto& from = between.earliest;
      const auto& to = between.latest;
      // A range from 1 January to 31 December of one year is written as the year alone, such as
      // "2023". One ending on 30 June goes to rangeText and shows both dates.
      if (from && to && from->year == to->year && from->month == 1 && from->day == 1 &&
          to->month == 12 && to->day == 31) {
        return plainDigits(from->year);
      }
      return phrasing.rangeText(from, to);
    }
  };
  return std::visit(Words{*this}, window.value);
}

// Either end may be open. The case with both ends open comes first, so each later line can read
// the end it names knowing that it is there.
std::string AssistantPhrasing::rangeText(const std::optional<CalendarDate>& from,
                                         const std::optional<CalendarDate>& to) const {
  if (!from && !to) return localized("All time");
  if (!from) return localized("Until {date}", {{"date", dateText(*to)}});
  if (!to) return localized("Since {date}", {{"date", dateText(*from)}});
  return dateText(*from) + " \u2013 " + dateText(*to);
}

// No grouping gives no label, so statisticsParts adds no part for it. The switch has no default,
// which lets a compiler warn when a new dimension is not handled; the return after it covers
// values outside the enumeration.
std::optional<std::string> AssistantPhrasing::dimensionLabel(GroupDimension dimension) {
  switch (dimension) {
    case GroupDimension::none:
      return std::nullopt;
    case GroupDimension::category:
      return localized("By category");
    case GroupDimension::payee:
      return localized("By shop");
    case GroupDimension::account:
      return localized("By account");
    case GroupDimension::tag:
      return localized("By tag");
    case GroupDimension::month:
      return localized("By month");
    case GroupDimension::product:
      return localized("By product");
    case GroupDimension::recurrence:
      return localized("Repeats or one-off");
    case GroupDimension::commitment:
      return localized("By commitment");
    case GroupDimension::weekday:
      return localized("By day of the week");
  }
  return std::nullopt;
}

// A total is what a question asks for unless it says otherwise, so it gets no label and
// statisticsParts leaves the part out. A new statistic also needs a look at figure, basis and
// rowValue, whose default branches would accept it without a warning.
std::optional<std::string> AssistantPhrasing::statisticLabel(GroupStatistic statistic) {
  switch (statistic) {
    case GroupStatistic::total:
      return std::nullopt;
    case GroupStatistic::count:
      return localized("Count");
    case GroupStatistic::median:
      return localized("Typical amount");
    case GroupStatistic::share:
      return localized("Share of total");
    case GroupStatistic::minimum:
      return localized("Lowest price");
    case GroupStatistic::maximum:
      return localized("Highest price");
    case GroupStatistic::cadence:
      return localized("How often");
    case GroupStatistic::change:
      return localized("Change vs the period before");
    case GroupStatistic::firstSeen:
      return localized("First time");
    case GroupStatistic::lastSeen:
      return localized("Last time");
    case GroupStatistic::annualized:
      return localized("A year");
  }
  return std::nullopt;
}

}  // namespace coffer
