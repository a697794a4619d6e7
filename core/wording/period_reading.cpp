#include "core/wording/period_reading.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/support/checked_int.h"
#include "core/wording/period_words.h"

namespace coffer {

namespace {

using AssistantCues::containsPhrase;
using Period = AssistantReadingPeriod;
using Phrases = std::span<const std::string_view>;

constexpr std::array<std::string_view, 2> kSincePhrases = {"desde", "since"};
constexpr std::array<std::string_view, 3> kWeekendPhrases = {"fin de semana", "finde", "weekend"};
constexpr std::array<std::string_view, 3> kLastWeekendPhrases = {"pasado", "last", "ultimo"};
constexpr std::array<std::string_view, 6> kOpenRangePhrases = {"entre", "between", "desde",
                                                               "since", "hasta",   "until"};
constexpr std::array<std::string_view, 7> kRangeOrEachPhrases = {
    "desde", "since", "entre", "between", "hasta", "until", "cada"};
constexpr std::array<std::string_view, 3> kTwoDaysAgoPhrases = {"anteayer", "antes de ayer",
                                                                "day before yesterday"};
constexpr std::array<std::string_view, 2> kYesterdayPhrases = {"ayer", "yesterday"};
constexpr std::array<std::string_view, 2> kTodayPhrases = {"hoy", "today"};

constexpr std::array<std::string_view, 3> kLastMonthPhrases = {"mes pasado", "last month",
                                                               "mes anterior"};
constexpr std::array<std::string_view, 2> kThisMonthPhrases = {"este mes", "this month"};
constexpr std::array<std::string_view, 3> kOneMonthSpanPhrases = {"ultimo mes", "last 30 days",
                                                                  "ultimos 30 dias"};
constexpr std::array<std::string_view, 9> kYearToDatePhrases = {
    "este ano", "this year",   "en lo que va de ano", "so far this year", "este ano hasta ahora",
    "del ano",  "de este ano", "en el ano",           "of the year"};
constexpr std::array<std::string_view, 2> kLastYearPhrases = {"ano pasado", "last year"};
constexpr std::array<std::string_view, 2> kThisYearPhrases = {"este ano", "this year"};
constexpr std::array<std::string_view, 3> kLastYearAnyOrderPhrases = {"ano pasado", "last year",
                                                                      "pasado ano"};
constexpr std::array<std::string_view, 18> kThanLastMonthPhrases = {"que el mes pasado",
                                                                    "que en el mes pasado",
                                                                    "que el mes anterior",
                                                                    "que en el mes anterior",
                                                                    "con el mes pasado",
                                                                    "con el mes anterior",
                                                                    "al mes anterior",
                                                                    "vs el mes pasado",
                                                                    "frente al mes pasado",
                                                                    "respecto al mes pasado",
                                                                    "comparado con el mes pasado",
                                                                    "than last month",
                                                                    "than the previous month",
                                                                    "than the month before",
                                                                    "compared with last month",
                                                                    "compared to last month",
                                                                    "vs last month",
                                                                    "versus last month"};
constexpr std::array<std::string_view, 14> kThanLastYearPhrases = {
    "que el ano pasado",      "que el ano anterior",     "con el ano pasado",
    "con el ano anterior",    "vs el ano pasado",        "vs el pasado",
    "frente al ano pasado",   "respecto al ano pasado",  "than last year",
    "than the previous year", "compared with last year", "compared to last year",
    "vs last year",           "versus last year"};

constexpr std::array<std::string_view, 4> kWeekdayPhrases = {
    "dia de la semana", "dias de la semana", "entre semana", "day of the week"};
constexpr std::array<std::string_view, 18> kRelativePhrases = {
    "ultima semana",    "semana pasada",   "ultimos dias",   "ultimas semanas", "last week",
    "past week",        "de la semana",    "esta semana",    "this week",       "ultimo trimestre",
    "trimestre pasado", "last quarter",    "past quarter",   "ultima quincena", "last fortnight",
    "ultimos meses",    "last few months", "past few months"};
constexpr std::array<std::string_view, 4> kWeekUnits = {"semana", "semanas", "week", "weeks"};
constexpr std::array<std::string_view, 4> kDayUnits = {"dia", "dias", "day", "days"};
constexpr std::array<std::string_view, 4> kMonthUnits = {"mes", "meses", "month", "months"};
constexpr std::array<std::string_view, 2> kFortnightPhrases = {"quincena", "fortnight"};
constexpr std::array<std::string_view, 2> kQuarterPhrases = {"trimestre", "quarter"};
constexpr std::array<std::string_view, 4> kWeekPhrases = {"semana", "week", "esta semana",
                                                          "this week"};
constexpr std::array<std::string_view, 4> kNamedMonthPhrases = {"este mes", "this month",
                                                                "mes pasado", "last month"};

constexpr std::array<std::string_view, 6> kComparisonPhrases = {"vs",     "versus", "frente",
                                                                "contra", "o",      "or"};
constexpr std::array<std::string_view, 1> kComparisonStems = {"compar"};

bool has(std::string_view text, Phrases phrases) {
  return std::any_of(phrases.begin(), phrases.end(),
                     [&](std::string_view phrase) { return containsPhrase(text, phrase); });
}

std::optional<YearMonth> validMonth(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return YearMonth::fromISOString(*text);
}

std::optional<CalendarDate> validDate(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return CalendarDate::fromISOString(*text);
}

Period thisMonth() { return Period{"thisMonth"}; }

Period between(const CalendarDate& from, const CalendarDate& to) {
  Period period{"between"};
  period.from = from.isoString();
  period.to = to.isoString();
  return period;
}

Period monthPeriod(const YearMonth& month) {
  Period period{"month"};
  period.month = month.isoString();
  return period;
}

Period yearPeriod(std::int64_t year) {
  Period period{"year"};
  period.year = year;
  return period;
}

Period lastDays(std::int64_t days) {
  Period period{"lastDays"};
  period.days = days;
  return period;
}

Period lastMonths(std::int64_t months) {
  Period period{"lastMonths"};
  period.months = months;
  return period;
}

// The first word that reads as a year from 1990 to 2100.
std::optional<std::int64_t> writtenYear(std::span<const std::string> words) {
  for (const std::string& word : words) {
    const auto value = AssistantCues::integerValue(word);
    if (value && *value >= 1990 && *value <= 2100) return value;
  }
  return std::nullopt;
}

bool isMalformedStart(const Period& period) {
  if (period.kind == "month") return !validMonth(period.month);
  if (period.kind == "between") return !period.from || (!period.to && !validDate(period.from));
  return period.kind == "nextDays" || period.kind == "restOfMonth";
}

bool isOneOf(std::string_view kind, std::initializer_list<std::string_view> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The weekend a question means: Saturday and Sunday, never past today.
Period weekend(const CalendarDate& today, std::string_view text) {
  const std::int64_t w = today.weekday() - 1;  // Monday 0 ... Sunday 6
  CalendarDate sunday = w == 5 ? today.addingDays(1) : w == 6 ? today : today.addingDays(-(w + 1));
  if ((w == 5 || w == 6) && has(text, kLastWeekendPhrases)) sunday = sunday.addingDays(-7);
  return between(sunday.addingDays(-1), std::min(sunday, today));
}

// The spans of step "relative": counts before a unit, then the unit alone.
Period relativeSpan(const Period& period, const std::optional<std::string>& groupBy,
                    const AssistantCues::Words& question) {
  const std::string_view text = question.text;
  if (auto weeks = AssistantCues::countBeforeUnit(kWeekUnits, question.words))
    if (auto days = checkedMultiply(*weeks, 7)) return lastDays(*days);
  if (auto days = AssistantCues::countBeforeUnit(kDayUnits, question.words)) return lastDays(*days);
  if (auto months = AssistantCues::countBeforeUnit(kMonthUnits, question.words))
    return lastMonths(*months);
  if (has(text, kFortnightPhrases)) return lastDays(14);
  if (has(text, kQuarterPhrases)) return lastMonths(3);
  if (has(text, kWeekPhrases)) return lastDays(7);
  Period kept = period;
  if (kept.kind == "lastMonths" && !kept.months) kept.months = groupBy == "month" ? 6 : 3;
  if (kept.kind == "lastDays" && !kept.days) kept.days = 7;
  return kept;
}

}  // namespace

AssistantReadingPeriod readPeriodWords(const std::optional<AssistantReadingPeriod>& start,
                                       std::optional<bool> compareWithPrevious,
                                       const std::optional<std::string>& groupBy,
                                       const AssistantCues::Words& question,
                                       const CalendarDate& today) {
  const std::string_view text = question.text;
  const std::span<const std::string> words = question.words;
  const bool comparing = compareWithPrevious == true;
  const YearMonth currentMonth = YearMonth::of(today);
  const std::int64_t lastYear = checkedSubtract(today.year, 1).value_or(today.year);
  const std::vector<std::int64_t> named = AssistantCues::monthsNamed(text);
  const std::optional<CalendarDate> namedDay =
      AssistantCues::dayOfNamedMonth(words, today.year, today.month);
  const std::optional<AssistantCues::DayRange> namedRange =
      AssistantCues::dayRangeOfNamedMonth(words, today.year, today.month);
  const std::optional<std::int64_t> year = writtenYear(words);
  const auto recentMonth = [&](std::int64_t month) {
    return YearMonth{AssistantCues::recentYear(month, today.year, today.month), month};
  };

  // The starting period.
  Period period = start && !isMalformedStart(*start) ? *start : thisMonth();

  // Since a named month.
  if (has(text, kSincePhrases) && !named.empty() && !namedDay)
    period = between(recentMonth(named.front()).firstDay(), today);

  // Dates already in the period.
  if (period.kind != "between") {
    const auto from = validDate(period.from);
    const auto to = validDate(period.to);
    if (from && !period.to) {
      if (*from <= today) period = between(*from, today);
    } else if (from && to && *from <= *to) {
      period = between(*from, *to);
    }
  }

  // Spans that decide at once.
  if (const auto quarter = AssistantCues::quarterNamed(text)) {
    const std::int64_t y = year.value_or(today.year);
    return between(YearMonth{y, 3 * *quarter - 2}.firstDay(), YearMonth{y, 3 * *quarter}.lastDay());
  }
  if (has(text, kWeekendPhrases)) return weekend(today, text);
  if (namedRange) return between(namedRange->from, namedRange->to);
  if (!has(text, kOpenRangePhrases) && namedDay) return between(*namedDay, *namedDay);
  for (const auto& [phrases, n] : {std::pair<Phrases, std::int64_t>{kTwoDaysAgoPhrases, 2},
                                   std::pair<Phrases, std::int64_t>{kYesterdayPhrases, 1},
                                   std::pair<Phrases, std::int64_t>{kTodayPhrases, 0}}) {
    if (!has(text, phrases)) continue;
    const CalendarDate day = today.addingDays(-n);
    return between(day, day);
  }

  // Refinements.
  const bool lastMonthPhrase = has(text, kLastMonthPhrases);
  const bool thisMonthPhrase = has(text, kThisMonthPhrases);
  if (!comparing && period.kind == "lastMonths" && (!period.months || *period.months == 1) &&
      lastMonthPhrase && !has(text, kOneMonthSpanPhrases))
    period = Period{"lastMonth"};
  if (!comparing && period.kind == "month" && period.month == currentMonth.isoString() &&
      lastMonthPhrase && !thisMonthPhrase)
    period = Period{"lastMonth"};
  if (period.kind == "thisMonth" && !thisMonthPhrase) {
    if (has(text, kYearToDatePhrases))
      period = Period{"yearToDate"};
    else if (!comparing && lastMonthPhrase)
      period = Period{"lastMonth"};
  }
  if (period.kind == "thisMonth" && named.empty() && year && *year != today.year)
    period = yearPeriod(*year);
  if (!comparing && has(text, kLastYearPhrases) && !has(text, kThisYearPhrases)) {
    if (isOneOf(period.kind, {"thisMonth", "yearToDate"}) ||
        (period.kind == "year" && period.year == today.year))
      period = yearPeriod(lastYear);
  }
  if (!comparing && named.size() == 1 &&
      isOneOf(period.kind, {"thisMonth", "year", "yearToDate"}) &&
      !has(text, kRangeOrEachPhrases) && !namedDay && !namedRange) {
    const std::int64_t m = named.front();
    period = monthPeriod(year ? YearMonth{*year, m} : recentMonth(m));
  }
  if (period.kind == "month") {
    const auto month = validMonth(period.month);
    if (month && *month > currentMonth && !AssistantCues::mentionsNumber(month->year, words))
      period.month = YearMonth{month->year - 1, month->month}.isoString();
  }
  if (comparing && named.size() == 2 &&
      isOneOf(period.kind, {"month", "between", "lastMonths", "thisMonth", "lastMonth"})) {
    const YearMonth later = std::max(recentMonth(named[0]), recentMonth(named[1]));
    if (period.kind != "month" || period.month != later.isoString()) period = monthPeriod(later);
  }
  if (period.kind == "lastMonth" && has(text, kThanLastMonthPhrases)) period = thisMonth();
  if (period.kind == "year" && period.year == lastYear && has(text, kThanLastYearPhrases))
    period.year = today.year;
  if (period.kind == "year" && !period.year && !comparing && has(text, kLastYearAnyOrderPhrases))
    period.year = lastYear;

  // Relative spans.
  const bool aboutWeekdays = has(text, kWeekdayPhrases);
  if (isOneOf(period.kind, {"lastDays", "lastMonths"}) ||
      (!aboutWeekdays && has(text, kRelativePhrases)))
    period = relativeSpan(period, groupBy, question);

  // Grouping by month.
  if (groupBy == "month" && isOneOf(period.kind, {"thisMonth", "month", "lastMonth"}) &&
      named.empty() && !has(text, kNamedMonthPhrases))
    period = lastMonths(6);

  return period;
}

namespace AssistantCues {

bool mentionsComparison(const Words& question) {
  return anyWordStarts(kComparisonStems, question.words) || has(question.text, kComparisonPhrases);
}

}  // namespace AssistantCues

}  // namespace coffer
