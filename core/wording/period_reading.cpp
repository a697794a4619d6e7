/*
 * Turns the words of a Spanish or English question into a reading period: a kind plus the dates,
 * month, year or count that the kind needs. readPeriodWords seeds a period from a suggested start,
 * lets explicit spans such as a quarter, season, weekend or single day return at once, and
 * otherwise passes the period through refinements that depend on the kind left by the step before.
 * The helpers before it each recognise one form and give an empty optional when the words don't
 * fit, so the next can be tried. The functions at the end spot comparisons, using the same word
 * tables and matchers. No state is kept between calls, and today is passed in, so date arithmetic
 * starts from the caller's day.
 */
#include "core/wording/period_reading.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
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

// The phrase tables are lowercase and without accents ("ano", "ultimo", "otono"). isWord compares
// for exact equality, so a new entry spelt with capitals or accents matches just a question word
// spelt the same way.
constexpr std::array<std::string_view, 2> kSincePhrases = {"desde", "since"};
constexpr std::array<std::string_view, 3> kWeekendPhrases = {"fin de semana", "finde", "weekend"};
constexpr std::array<std::string_view, 3> kLastWeekendPhrases = {"pasado", "last", "ultimo"};
// Words that make a date one end of a range. When one is present, a single named day isn't
// returned as the whole period.
constexpr std::array<std::string_view, 6> kOpenRangePhrases = {"entre", "between", "desde",
                                                               "since", "hasta",   "until"};
// The open-range words plus "cada". With any of these, one named month isn't narrowed to that
// month, because the question asks for a range or for something repeated.
constexpr std::array<std::string_view, 7> kRangeOrEachPhrases = {
    "desde", "since", "entre", "between", "hasta", "until", "cada"};
constexpr std::array<std::string_view, 3> kTwoDaysAgoPhrases = {"anteayer", "antes de ayer",
                                                                "day before yesterday"};
constexpr std::array<std::string_view, 2> kYesterdayPhrases = {"ayer", "yesterday"};
constexpr std::array<std::string_view, 2> kTodayPhrases = {"hoy", "today"};

constexpr std::array<std::string_view, 3> kLastMonthPhrases = {"mes pasado", "last month",
                                                               "mes anterior"};
constexpr std::array<std::string_view, 2> kThisMonthPhrases = {"este mes", "this month"};
// Phrases for a span counted back from today. They stop a lastMonths period of one month from
// being turned into the previous calendar month.
constexpr std::array<std::string_view, 3> kOneMonthSpanPhrases = {"ultimo mes", "last 30 days",
                                                                  "ultimos 30 dias"};
// Includes loose forms such as "del ano", which is also part of "del ano pasado". The last-year
// step in readPeriodWords therefore accepts yearToDate as well as thisMonth and can still replace
// it.
constexpr std::array<std::string_view, 9> kYearToDatePhrases = {
    "este ano", "this year",   "en lo que va de ano", "so far this year", "este ano hasta ahora",
    "del ano",  "de este ano", "en el ano",           "of the year"};
constexpr std::array<std::string_view, 2> kLastYearPhrases = {"ano pasado", "last year"};
constexpr std::array<std::string_view, 2> kThisYearPhrases = {"este ano", "this year"};
constexpr std::array<std::string_view, 3> kLastYearAnyOrderPhrases = {"ano pasado", "last year",
                                                                      "pasado ano"};
// Phrases that name last month as the thing compared against. The period asked about is then the
// current month, although the words "last month" appear.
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
// Spans without a usable count of their own. "de la semana" also occurs in "dia de la semana", so
// readPeriodWords checks kWeekdayPhrases before it acts on this table.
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

// The whole ledger.
constexpr std::array<std::string_view, 18> kAllTimePhrases = {"ever",
                                                              "all time",
                                                              "of all time",
                                                              "in total",
                                                              "overall",
                                                              "since i started",
                                                              "since i began",
                                                              "since the beginning",
                                                              "since the start",
                                                              "desde siempre",
                                                              "de siempre",
                                                              "en total",
                                                              "desde el principio",
                                                              "desde el inicio",
                                                              "desde que empece",
                                                              "desde que empeze",
                                                              "desde que empezamos",
                                                              "en toda la historia"};
// A range of months: "from March to May", "de marzo a mayo", "entre marzo y mayo".
constexpr std::array<std::string_view, 3> kRangeOpenings = {"from", "de", "desde"};
constexpr std::array<std::string_view, 2> kBetweenOpenings = {"between", "entre"};
constexpr std::array<std::string_view, 7> kRangeClosings = {"to",    "a",       "al",  "hasta",
                                                            "until", "through", "till"};
constexpr std::array<std::string_view, 2> kBetweenClosings = {"and", "y"};
// A week of a named month: "the first week of June", "la ultima semana de marzo".
constexpr std::array<std::string_view, 2> kWeekWords = {"week", "semana"};
constexpr std::array<std::string_view, 2> kOfWords = {"of", "de"};
// The Spanish ordinals are feminine because "semana" is. "fin de semana" is masculine and has its
// own table, kWeekendOrdinals. weekOfMonth relies on values from 1 to 4, which keep the computed
// days within day 28.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 12> kWeekOrdinals = {{
    {"first", 1},
    {"1st", 1},
    {"primera", 1},
    {"second", 2},
    {"2nd", 2},
    {"segunda", 2},
    {"third", 3},
    {"3rd", 3},
    {"tercera", 3},
    {"fourth", 4},
    {"4th", 4},
    {"cuarta", 4},
}};
constexpr std::array<std::string_view, 3> kLastOrdinals = {"last", "ultima", "final"};
// Seasons of the northern half, by the month they begin in.
struct Season {
  std::string_view name;
  // Month number from 1 to 12. The value 12 also tells seasonNamed that the season starts in the
  // calendar year before the one it is named for.
  std::int64_t firstMonth;
};
// seasonNamed stops at the first entry found in the text, so order decides when two seasons are
// mentioned. Autumn's "fall" is listed with "this", since "fall" by itself is also an ordinary
// verb and noun.
constexpr std::array<Season, 9> kSeasons = {{{"winter", 12},
                                             {"invierno", 12},
                                             {"spring", 3},
                                             {"primavera", 3},
                                             {"summer", 6},
                                             {"verano", 6},
                                             {"autumn", 9},
                                             {"otono", 9},
                                             {"this fall", 9}}};
constexpr std::array<std::string_view, 5> kEarlierSeasonPhrases = {"last", "pasado", "pasada",
                                                                   "anterior", "previous"};

constexpr std::array<std::string_view, 6> kComparisonPhrases = {"vs",     "versus", "frente",
                                                                "contra", "o",      "or"};
// Matched against the beginnings of words, so one stem covers "compare", "compared", "comparar"
// and "comparado".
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

// Stores both ends as ISO text, which validDate can read back. The order of the dates isn't
// checked, so callers must pass from no later than to.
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

// The first word that reads as a year from 1990 to 2100; an amount is none.
std::optional<std::int64_t> writtenYear(std::span<const std::string> words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto value = AssistantCues::integerValue(words[i]);
    if (value && *value >= 1990 && *value <= 2100 && !AssistantCues::isAmountAt(words, i))
      return value;
  }
  return std::nullopt;
}

// True when the suggested start can't be used, and readPeriodWords then begins from thisMonth. A
// month must parse, and a between needs a start, which must parse if there is no end. The kinds
// nextDays and restOfMonth are refused whatever they hold, because they look forward from today.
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
  // Finds the Sunday of the weekend in progress or, on a weekday, of the one just over. On
  // Wednesday w is 2, so the Sunday is 3 days back; on Monday w is 0 and it is yesterday. On
  // Saturday it is tomorrow, which the min in the return cuts back to today.
  CalendarDate sunday = w == 5 ? today.addingDays(1) : w == 6 ? today : today.addingDays(-(w + 1));
  // The step back of a week applies on Saturday and Sunday alone. From Monday to Friday the Sunday
  // found above already belongs to last weekend, and another 7 days would skip one.
  if ((w == 5 || w == 6) && has(text, kLastWeekendPhrases)) sunday = sunday.addingDays(-7);
  return between(sunday.addingDays(-1), std::min(sunday, today));
}

bool isWord(std::string_view word, Phrases list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

std::optional<std::int64_t> monthOfWord(std::string_view word) {
  for (const AssistantCues::MonthNames& month : AssistantCues::monthNames())
    if (isWord(word, month.names)) return month.month;
  return std::nullopt;
}

// Accepts an index past the end and answers empty, so callers can probe the words after a month
// without a bounds check. The four-character rule, the range 1990 to 2100 and the amount check
// keep other numbers from being taken as a year.
std::optional<std::int64_t> yearOfWord(std::span<const std::string> words, std::size_t at) {
  if (at >= words.size() || words[at].size() != 4 || AssistantCues::isAmountAt(words, at))
    return std::nullopt;
  const auto value = AssistantCues::integerValue(words[at]);
  if (!value || *value < 1990 || *value > 2100) return std::nullopt;
  return value;
}

// Today's year leaves room for the year before and after it.
bool roomAround(const CalendarDate& today) {
  return today.year > CalendarDate::kFirstSupportedYear &&
         today.year < CalendarDate::kLastSupportedYear;
}

// The outer max keeps the range from being reversed: if from lies after today, the result is the
// single day from. Callers that must not return a future day test from against today first.
Period clampedBetween(const CalendarDate& from, const CalendarDate& to, const CalendarDate& today) {
  return between(from, std::max(from, std::min(to, today)));
}

// "from March to May", "de marzo de 2024 a mayo", "entre marzo y mayo": the
// first month of its recent year (or the year written after it), the last in
// the same year or the next, never past today.
std::optional<Period> monthRange(std::span<const std::string> words, const CalendarDate& today) {
  if (!roomAround(today)) return std::nullopt;
  // Starts at 1 because the word before the month has to be an opening such as "from" or "entre".
  // A candidate that fails any test is passed over, so a later month in the question can still
  // open a range.
  for (std::size_t i = 1; i < words.size(); ++i) {
    const auto first = monthOfWord(words[i]);
    if (!first) continue;
    const bool opensBetween = isWord(words[i - 1], kBetweenOpenings);
    if (!opensBetween && !isWord(words[i - 1], kRangeOpenings)) continue;
    std::size_t at = i + 1;
    const auto firstYear = yearOfWord(words, at);
    if (firstYear) ++at;
    if (at < words.size() && words[at] == "de" && yearOfWord(words, at + 1)) at += 2;
    if (at + 1 >= words.size()) continue;
    // "and" and "y" close a range just after "between" or "entre". After "de" or "from" they
    // merely join two months in a list, as in "de marzo y mayo".
    const bool closes =
        isWord(words[at], kRangeClosings) || (opensBetween && isWord(words[at], kBetweenClosings));
    const auto last = closes ? monthOfWord(words[at + 1]) : std::nullopt;
    if (!last) continue;
    auto lastYear = yearOfWord(words, at + 2);
    if (!lastYear && at + 3 < words.size() && words[at + 2] == "de")
      lastYear = yearOfWord(words, at + 3);
    std::int64_t y1 = 0;
    std::int64_t y2 = 0;
    // With one year known, the other end is placed so that the range runs forward. "from November
    // 2023 to February" gives y1 = 2023 and, since 2 < 11, y2 = 2024. "from November to February
    // 2024" starts from y2 = 2024 and gets y1 = 2023.
    if (firstYear) {
      y1 = *firstYear;
      y2 = lastYear.value_or(*last >= *first ? y1 : y1 + 1);
    } else if (lastYear) {
      y2 = *lastYear;
      y1 = *first <= *last ? y2 : y2 - 1;
    } else {
      // With no year read at either end, the first month takes its recent year and the last falls
      // in that year or the next. Resolving each month separately could put the end before the
      // start.
      y1 = AssistantCues::recentYear(*first, today.year, today.month);
      y2 = *last >= *first ? y1 : y1 + 1;
    }
    const CalendarDate from = YearMonth{y1, *first}.firstDay();
    const CalendarDate to = YearMonth{y2, *last}.lastDay();
    // Two written years can put the end before the start, as in "from May 2024 to March 2023".
    // Such a pair, or one that begins after today, is skipped rather than clamped.
    if (to < from || from > today) continue;
    return clampedBetween(from, to, today);
  }
  return std::nullopt;
}

// "the first week of June", "la ultima semana de marzo": days 1 to 7, 8 to
// 14, ... of the month, the last week its last seven days.
std::optional<Period> weekOfMonth(std::span<const std::string> words, const CalendarDate& today) {
  if (!roomAround(today)) return std::nullopt;
  // Reads a window of four words: ordinal, week word, "of" or "de", month. The bound i + 3 keeps
  // the whole window inside the question, and a year may follow as an optional fifth word.
  for (std::size_t i = 0; i + 3 < words.size(); ++i) {
    if (!isWord(words[i + 1], kWeekWords) || !isWord(words[i + 2], kOfWords)) continue;
    const auto month = monthOfWord(words[i + 3]);
    if (!month) continue;
    std::optional<std::int64_t> n;
    for (const auto& [word, value] : kWeekOrdinals)
      if (words[i] == word) n = value;
    const bool lastWeek = isWord(words[i], kLastOrdinals);
    if (!n && !lastWeek) continue;
    const std::int64_t year =
        yearOfWord(words, i + 4)
            .value_or(AssistantCues::recentYear(*month, today.year, today.month));
    const YearMonth ym{year, *month};
    const std::int64_t days = CalendarDate::daysInMonth(year, *month);
    // The second week gives 7 * 1 + 1 = 8 to 7 * 2 = 14. The last week of a 30-day month gives 30
    // - 6 = 24 to 30, so it overlaps the fourth week, which is 22 to 28.
    const std::int64_t first = lastWeek ? days - 6 : 7 * (*n - 1) + 1;
    const std::int64_t last = lastWeek ? days : std::min(7 * *n, days);
    return between(CalendarDate{ym.year, ym.month, first}, CalendarDate{ym.year, ym.month, last});
  }
  return std::nullopt;
}

// The weekend a month's ordinal names: "the first weekend of August", "el
// ultimo fin de semana de julio". Its Saturday is the month's n-th (or last)
// Saturday, and its Sunday the day after.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 14> kWeekendOrdinals = {{
    {"first", 1},
    {"1st", 1},
    {"primer", 1},
    {"primero", 1},
    {"second", 2},
    {"2nd", 2},
    {"segundo", 2},
    {"third", 3},
    {"3rd", 3},
    {"tercer", 3},
    {"tercero", 3},
    {"fourth", 4},
    {"4th", 4},
    {"cuarto", 4},
}};
// "ultimo" stands here where kLastOrdinals has "ultima", again following the gender of "fin de
// semana".
constexpr std::array<std::string_view, 3> kLastWeekendOrdinals = {"last", "ultimo", "final"};
constexpr std::array<std::string_view, 4> kWeekendOfWords = {"of", "de", "in", "en"};

// The ordinal is at i and the weekend words follow it. "weekend" takes one word and "fin de
// semana" three, so at is moved past either form before the linking word and the month are read.
std::optional<Period> weekendOfMonth(std::span<const std::string> words,
                                     const CalendarDate& today) {
  if (!roomAround(today)) return std::nullopt;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    // After the ordinal, "weekend of" or "fin de semana de".
    std::size_t at = i + 1;
    if (words[at] == "weekend") {
      at += 1;
    } else if (words[at] == "fin" && at + 2 < words.size() && words[at + 1] == "de" &&
               words[at + 2] == "semana") {
      at += 3;
    } else {
      continue;
    }
    if (at + 1 >= words.size() || !isWord(words[at], kWeekendOfWords)) continue;
    const auto month = monthOfWord(words[at + 1]);
    if (!month) continue;
    std::optional<std::int64_t> n;
    for (const auto& [word, value] : kWeekendOrdinals)
      if (words[i] == word) n = value;
    const bool last = isWord(words[i], kLastWeekendOrdinals);
    if (!n && !last) continue;
    const std::int64_t year =
        yearOfWord(words, at + 2)
            .value_or(AssistantCues::recentYear(*month, today.year, today.month));
    const std::int64_t days = CalendarDate::daysInMonth(year, *month);
    // weekday(): Monday 1 ... Sunday 7, so Saturday is 6.
    const std::int64_t firstSaturday = 1 + (6 - CalendarDate{year, *month, 1}.weekday() + 7) % 7;
    // For the last weekend, as many whole weeks are added as still fit. With 31 days and a first
    // Saturday on day 1, 30 / 7 = 4 gives day 29. With 30 days and a first Saturday on day 7, 23 /
    // 7 = 3 gives day 28.
    const std::int64_t saturday =
        last ? firstSaturday + 7 * ((days - firstSaturday) / 7) : firstSaturday + 7 * (*n - 1);
    // Ordinals up to 4 reach day 7 + 21 = 28 at the latest, which exists in each month. The test
    // would come into play if a fifth were added to the table.
    if (saturday > days) continue;
    const CalendarDate from{year, *month, saturday};
    // The Sunday is found by adding a day to the date, not to the day number, because a Saturday
    // on the month's last day has its Sunday in the next month.
    return between(from, from.addingDays(1));
  }
  return std::nullopt;
}

// "this winter", "en verano", "last summer", "summer 2024": the three months
// of the season, the latest one begun (the one before it after "last" while
// it lasts), never past today. A winter's year is that of its January.
std::optional<Period> seasonNamed(const AssistantCues::Words& question,
                                  const std::optional<std::int64_t>& year,
                                  const CalendarDate& today) {
  if (!roomAround(today)) return std::nullopt;
  for (const Season& season : kSeasons) {
    if (!containsPhrase(question.text, season.name)) continue;
    // Turns the year a season is named for into its first month. Winter 2024 starts in December
    // 2023, while summer 2024 starts in June 2024.
    const auto startOf = [&](std::int64_t y) {
      return YearMonth{season.firstMonth == 12 ? y - 1 : y, season.firstMonth};
    };
    YearMonth start = startOf(year.value_or(today.year));
    if (!year) {
      // Latest begun: step back a year while it starts after today.
      if (start.firstDay() > today) start = startOf(today.year - 1);
      // This matters for winter in December. On 15 December 2025, startOf(2025) is December 2024,
      // a winter that ended in February, so the one for 2026, begun on 1 December 2025, is taken
      // instead. For the other seasons next year's start is still ahead and nothing changes.
      if (start.next().next().lastDay() < today) {
        const YearMonth later = startOf(today.year + 1);
        if (later.firstDay() <= today) start = later;
      }
      const bool lasting = today <= start.next().next().lastDay();
      // "this summer compared with last summer" asks of the one lasting.
      const std::string name(season.name);
      // A table name that already begins with "this " counts by itself, as prefixing it again
      // would search for "this this fall". The other names are looked for after "this", "este" or
      // "esta".
      const bool thisOne = season.name.starts_with("this ") ||
                           containsPhrase(question.text, "this " + name) ||
                           containsPhrase(question.text, "este " + name) ||
                           containsPhrase(question.text, "esta " + name);
      // "last summer" asked in July 2025 means June 2024 onwards, because the summer of 2025 is
      // still running. Asked in October 2025 it needs no step back, since the latest summer begun
      // is already the last one.
      if (lasting && !thisOne && has(question.text, kEarlierSeasonPhrases))
        start = YearMonth{start.year - 1, start.month};
    }
    const CalendarDate from = start.firstDay();
    // A written year can place the season in the future. The search ends here with no period, and
    // the seasons further down the table aren't tried.
    if (from > today) return std::nullopt;
    return clampedBetween(from, start.next().next().lastDay(), today);
  }
  return std::nullopt;
}

// Easter Sunday of a year of the Gregorian calendar.
CalendarDate easterSunday(std::int64_t y) {
  const std::int64_t a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
  const std::int64_t f = (b + 8) / 25, g = (b - f + 1) / 3;
  const std::int64_t h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4;
  const std::int64_t l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
  const std::int64_t month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
  return CalendarDate{y, month, day};
}

constexpr std::array<std::string_view, 4> kChristmasPhrases = {"navidad", "navidades", "christmas",
                                                               "xmas"};
constexpr std::array<std::string_view, 3> kEasterPhrases = {"semana santa", "easter", "pascua"};

// "at Christmas", "en Semana Santa": the feast's days, the latest begun (or
// of the year written), never past today. Christmas runs from 20 December
// to 6 January; Easter from Palm Sunday to Easter Monday.
std::optional<Period> feastNamed(const AssistantCues::Words& question,
                                 const std::optional<std::int64_t>& year,
                                 const CalendarDate& today) {
  if (!roomAround(today)) return std::nullopt;
  // Takes a function from year to first day. A written year is used as it stands, even if its
  // feast is still to come, which is why both callers test from against today afterwards.
  const auto latest = [&](auto startOf) {
    if (year) return startOf(*year);
    const CalendarDate start = startOf(today.year);
    return start > today ? startOf(today.year - 1) : start;
  };
  if (has(question.text, kChristmasPhrases)) {
    // A Christmas's year is that of its December.
    const CalendarDate from = latest([](std::int64_t y) { return CalendarDate{y, 12, 20}; });
    if (from > today) return std::nullopt;
    return clampedBetween(from, CalendarDate{from.year + 1, 1, 6}, today);
  }
  if (has(question.text, kEasterPhrases)) {
    // The start is Palm Sunday, 7 days before Easter, so Easter Monday is 8 days after the start.
    // For 2024 this is 24 March to 1 April.
    const CalendarDate from = latest([](std::int64_t y) { return easterSunday(y).addingDays(-7); });
    if (from > today) return std::nullopt;
    return clampedBetween(from, from.addingDays(8), today);
  }
  return std::nullopt;
}

constexpr std::array<std::string_view, 8> kRollingWords = {
    "last", "past", "previous", "ultimos", "ultimas", "pasados", "pasadas", "anteriores"};

// "the last 3 months", "past 30 days", "ultimos 10 dias", "los 3 ultimos
// meses": days, weeks or months counted back from today.
std::optional<Period> rollingSpan(std::span<const std::string> words) {
  for (std::size_t i = 0; i + 2 < words.size(); ++i) {
    std::optional<std::int64_t> count;
    if (isWord(words[i], kRollingWords)) count = AssistantCues::numberValue(words[i + 1]);
    if (!count && isWord(words[i + 1], kRollingWords)) count = AssistantCues::numberValue(words[i]);
    if (!count || *count < 1) continue;
    const std::string_view unit = words[i + 2];
    if (isWord(unit, kDayUnits)) return lastDays(*count);
    if (isWord(unit, kWeekUnits))
      if (auto days = checkedMultiply(*count, 7)) return lastDays(*days);
    if (isWord(unit, kMonthUnits)) return lastMonths(*count);
  }
  return std::nullopt;
}

// The spans of step "relative": counts before a unit, then the unit alone.
Period relativeSpan(const Period& period, const std::optional<std::string>& groupBy,
                    const AssistantCues::Words& question) {
  const std::string_view text = question.text;
  // Explicit counts come first, so "last 2 weeks" gives 14 days before the bare word "week" can
  // give 7. A weeks count that overflows falls through to the tests below.
  if (auto rolling = rollingSpan(question.words)) return *rolling;
  if (auto weeks = AssistantCues::countBeforeUnit(kWeekUnits, question.words))
    if (auto days = checkedMultiply(*weeks, 7)) return lastDays(*days);
  if (auto days = AssistantCues::countBeforeUnit(kDayUnits, question.words)) return lastDays(*days);
  if (auto months = AssistantCues::countBeforeUnit(kMonthUnits, question.words))
    return lastMonths(*months);
  if (has(text, kFortnightPhrases)) return lastDays(14);
  if (has(text, kQuarterPhrases)) return lastMonths(3);
  if (has(text, kWeekPhrases)) return lastDays(7);
  Period kept = period;
  // Defaults apply just where the words gave no span and the period has no count: six months when
  // grouping by month, otherwise three, and seven days. Any other kind comes back unchanged.
  if (kept.kind == "lastMonths" && !kept.months) kept.months = groupBy == "month" ? 6 : 3;
  if (kept.kind == "lastDays" && !kept.days) kept.days = 7;
  return kept;
}

}  // namespace

// The steps are ordered and each sees the kind left by earlier ones, so moving one changes which
// later ones fire. thisMonth doubles as "nothing narrower read yet", which is why many steps test
// for it. With "por meses desde siempre", the month grouping leaves thisMonth alone so that the
// final step can turn it into allTime.
AssistantReadingPeriod readPeriodWords(const std::optional<AssistantReadingPeriod>& start,
                                       std::optional<bool> compareWithPrevious,
                                       const std::optional<std::string>& groupBy,
                                       const AssistantCues::Words& question,
                                       const CalendarDate& today) {
  const std::string_view text = question.text;
  const std::span<const std::string> words = question.words;
  // An absent flag counts as not comparing. Most steps that read "last month" or "last year" as
  // the period asked about are held back while comparing, when those words may name the other
  // side.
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

  // Since a named month (of the year written, when it has begun), or since
  // a year.
  if (has(text, kSincePhrases) && !named.empty() && !namedDay) {
    YearMonth since = recentMonth(named.front());
    // A written year is used if that month has begun by today. Otherwise the recent occurrence set
    // above stays, which avoids a range that starts after today.
    if (year && YearMonth{*year, named.front()}.firstDay() <= today)
      since = YearMonth{*year, named.front()};
    period = between(since.firstDay(), today);
  } else if (has(text, kSincePhrases) && named.empty() && year && *year <= today.year &&
             roomAround(today)) {
    period = between(CalendarDate{*year, 1, 1}, today);
  }

  // Dates already in the period.
  if (period.kind != "between") {
    // Handles a period of another kind that still carries dates. With no end, a start up to today
    // makes a range to today; two valid dates in order make a range as given. An end that is
    // present but doesn't parse matches neither branch, and the period stays as it was.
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
    // Quarter 2 gives 3 * 2 - 2 = 4 and 3 * 2 = 6, so April to June. Today's year is used when
    // none is written, and the range runs to the end of the quarter even if that is later than
    // today.
    const std::int64_t y = year.value_or(today.year);
    return between(YearMonth{y, 3 * *quarter - 2}.firstDay(), YearMonth{y, 3 * *quarter}.lastDay());
  }
  if (auto week = weekOfMonth(words, today)) return *week;
  // Has to come before the plain weekend test below, which would read "the first weekend of
  // August" as the latest weekend.
  if (auto weekend = weekendOfMonth(words, today)) return *weekend;
  if (auto months = monthRange(words, today)) return *months;
  if (auto season = seasonNamed(question, year, today)) return *season;
  if (auto feast = feastNamed(question, year, today)) return *feast;
  // Returns before the relative step is reached. "fin de semana" includes the word "semana", which
  // relativeSpan would take as the last seven days.
  if (has(text, kWeekendPhrases)) return weekend(today, text);
  // A full range of days is accepted even next to "entre" or "between". A single day beside such a
  // word may be just one end, so the next test leaves it to the period read so far.
  if (namedRange) return between(namedRange->from, namedRange->to);
  if (!has(text, kOpenRangePhrases) && namedDay) return between(*namedDay, *namedDay);
  // The longer phrases go first because they include the shorter ones: "antes de ayer" has "ayer"
  // in it and "day before yesterday" has "yesterday", so the reverse order would answer with
  // yesterday.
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
  // A rolling span of one month, or with no count, becomes the previous calendar month when the
  // words say so. "ultimo mes" and "last 30 days" keep it rolling.
  if (!comparing && period.kind == "lastMonths" && (!period.months || *period.months == 1) &&
      lastMonthPhrase && !has(text, kOneMonthSpanPhrases))
    period = Period{"lastMonth"};
  // A start that names the current month contradicts a question about last month, and the question
  // wins unless it also mentions this month.
  if (!comparing && period.kind == "month" && period.month == currentMonth.isoString() &&
      lastMonthPhrase && !thisMonthPhrase)
    period = Period{"lastMonth"};
  // Year-to-date words are tested before last month's, so they win if both occur. An explicit
  // "este mes" or "this month" leaves the period alone.
  if (period.kind == "thisMonth" && !thisMonthPhrase) {
    if (has(text, kYearToDatePhrases))
      period = Period{"yearToDate"};
    else if (!comparing && lastMonthPhrase)
      period = Period{"lastMonth"};
  }
  // A bare year such as "2023" selects the whole year. If a month is also named, the step for a
  // single named month below combines the two.
  if (period.kind == "thisMonth" && named.empty() && year && *year != today.year)
    period = yearPeriod(*year);
  // Also corrects what the steps above may have set: "del ano pasado" first matches "del ano" and
  // becomes yearToDate, then becomes last year here. Mentioning this year as well leaves the
  // period untouched.
  if (!comparing && has(text, kLastYearPhrases) && !has(text, kThisYearPhrases)) {
    if (isOneOf(period.kind, {"thisMonth", "yearToDate"}) ||
        (period.kind == "year" && period.year == today.year))
      period = yearPeriod(lastYear);
  }
  // One named month replaces the broad kinds but not a range or a span that is already set. The
  // written year is used if there is one, otherwise the month's recent occurrence.
  if (!comparing && named.size() == 1 &&
      isOneOf(period.kind, {"thisMonth", "year", "yearToDate"}) &&
      !has(text, kRangeOrEachPhrases) && !namedDay && !namedRange) {
    const std::int64_t m = named.front();
    period = monthPeriod(year ? YearMonth{*year, m} : recentMonth(m));
  }
  if (period.kind == "month") {
    const auto month = validMonth(period.month);
    // A future month is moved back one year unless the question itself states that year. With
    // today in March 2025, a start of 2025-11 becomes 2024-11.
    if (month && *month > currentMonth && !AssistantCues::mentionsNumber(month->year, words))
      period.month = YearMonth{month->year - 1, month->month}.isoString();
  }
  if (comparing && named.size() == 2 &&
      isOneOf(period.kind, {"month", "between", "lastMonths", "thisMonth", "lastMonth"})) {
    // When two months are compared, the later one becomes the period. They are ordered as year and
    // month, so if December resolves to 2024 and January to 2025, January is the later despite its
    // smaller number.
    const YearMonth later = std::max(recentMonth(named[0]), recentMonth(named[1]));
    if (period.kind != "month" || period.month != later.isoString()) period = monthPeriod(later);
  }
  // Undoes an earlier reading. In "mas que el mes pasado" without the comparing flag, the steps
  // above turn thisMonth into lastMonth, yet last month is just the yardstick there. The next test
  // does the same for last year.
  if (period.kind == "lastMonth" && has(text, kThanLastMonthPhrases)) period = thisMonth();
  if (period.kind == "year" && period.year == lastYear && has(text, kThanLastYearPhrases))
    period.year = today.year;
  // Fills in the missing year of a year period. This table also accepts the order "pasado ano",
  // which kLastYearPhrases lacks.
  if (period.kind == "year" && !period.year && !comparing && has(text, kLastYearAnyOrderPhrases))
    period.year = lastYear;

  // Relative spans.
  const bool aboutWeekdays = has(text, kWeekdayPhrases);
  // Rolling kinds go through relativeSpan every time, so that a count in the words overrides the
  // one suggested and a missing count gets its default. Other kinds go through it just when the
  // words describe a relative span and aren't asking about days of the week.
  if (isOneOf(period.kind, {"lastDays", "lastMonths"}) ||
      (!aboutWeekdays && (has(text, kRelativePhrases) || rollingSpan(words))))
    period = relativeSpan(period, groupBy, question);

  // Grouping by month ("por meses desde siempre" is every month).
  if (groupBy == "month" && isOneOf(period.kind, {"thisMonth", "month", "lastMonth"}) &&
      named.empty() && !has(text, kNamedMonthPhrases) &&
      !(period.kind == "thisMonth" && has(text, kAllTimePhrases)))
    period = lastMonths(6);

  // The whole ledger, when nothing narrower was read.
  if (period.kind == "thisMonth" && !thisMonthPhrase && has(text, kAllTimePhrases))
    period = Period{"allTime"};

  return period;
}

namespace AssistantCues {

// True when an earlier-season word is present and one season name occurs twice, as in "this summer
// vs last summer". Each occurrence needs a space on both sides to be found.
bool comparesSeasonWithLastYear(const Words& question) {
  if (!has(question.text, kEarlierSeasonPhrases)) return false;
  for (const Season& season : kSeasons) {
    const std::string padded = " " + std::string(season.name) + " ";
    const std::size_t first = question.text.find(padded);
    // The second search starts on the trailing space of the first match, since that space may also
    // be the leading one of the next. In " this summer vs last summer " the match is at 5 with
    // length 8, so the search resumes at 12.
    if (first != std::string::npos &&
        question.text.find(padded, first + padded.size() - 1) != std::string::npos)
      return true;
  }
  return false;
}

bool mentionsComparison(const Words& question) {
  return anyWordStarts(kComparisonStems, question.words) || has(question.text, kComparisonPhrases);
}

// Gives the month on the far side of a comparison, from 1 to 12. In "comparado con el mes de
// marzo" the stem needs the link "con", then "el", "mes" and "de" are skipped and "marzo" gives 3.
// If no month follows, the scan continues with the next word.
std::optional<std::int64_t> monthComparedWith(std::span<const std::string> words) {
  static constexpr std::array<std::string_view, 5> kStems = {"compared", "comparado", "comparada",
                                                             "comparing", "comparando"};
  static constexpr std::array<std::string_view, 4> kLinks = {"with", "to", "con", "a"};
  static constexpr std::array<std::string_view, 6> kOnItsOwn = {"vs",     "versus", "against",
                                                                "contra", "frente", "respecto"};
  static constexpr std::array<std::string_view, 6> kBetween = {"the", "el", "mes", "de", "a", "al"};
  // "more than in January", "menos este mes que en marzo": a than-word after
  // a word of more or less, then the month.
  static constexpr std::array<std::string_view, 2> kThan = {"than", "que"};
  static constexpr std::array<std::string_view, 2> kIn = {"in", "en"};
  static constexpr std::array<std::string_view, 7> kMoreOrLess = {"more",  "less",  "fewer", "mas",
                                                                  "menos", "mayor", "menor"};
  bool moreOrLess = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::size_t at = i + 1;
    // Computed before the flag is updated, so the word of more or less must come earlier than the
    // than-word, though not directly before it. Without that condition the very common "que" would
    // open a comparison in ordinary questions.
    const bool than = moreOrLess && isWord(words[i], kThan);
    moreOrLess = moreOrLess || isWord(words[i], kMoreOrLess);
    if (than) {
      if (at < words.size() && isWord(words[at], kIn)) ++at;
    } else if (isWord(words[i], kStems)) {
      // A comparing stem without its link is ignored, whereas the words in kOnItsOwn need none.
      // For "respecto a" or "frente al", the "a" or "al" is skipped as a filler below.
      if (at >= words.size() || !isWord(words[at], kLinks)) continue;
      ++at;
    } else if (!isWord(words[i], kOnItsOwn)) {
      continue;
    }
    while (at < words.size() && isWord(words[at], kBetween)) ++at;
    if (at < words.size())
      if (const auto month = monthOfWord(words[at])) return month;
  }
  return std::nullopt;
}

}  // namespace AssistantCues

}  // namespace coffer
