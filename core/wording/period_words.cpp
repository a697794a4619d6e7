/*
 * Finds time expressions in a folded question by comparing it with fixed Spanish and English
 * tables. Readers of the padded text look for whole phrases with containsPhrase; readers of single
 * words and their neighbours, such as a day number beside a month, walk the word list. Month names
 * sought in the text go through namesMonth, which sets aside the verb "may", and dates take their
 * year from recentYear. No state is kept between calls, and a question that names no time gives
 * false or an empty result.
 */
#include "core/wording/period_words.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "core/support/checked_int.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

namespace {

// mentionsPeriod sends each entry through namesMonth, so "may" counts only where it is not the
// verb. Matching is by whole word, which is why singular and plural both appear.
constexpr std::array<std::string_view, 57> kPeriodWords = {
    "mes",       "meses",     "ano",      "anos",   "semana",     "semanas",   "dia",
    "dias",      "hoy",       "ayer",     "enero",  "febrero",    "marzo",     "abril",
    "mayo",      "junio",     "julio",    "agosto", "septiembre", "setiembre", "octubre",
    "noviembre", "diciembre", "desde",    "entre",  "quincena",   "trimestre", "semestre",
    "siempre",   "nunca",     "month",    "months", "year",       "years",     "week",
    "weeks",     "day",       "days",     "today",  "yesterday",  "january",   "february",
    "march",     "april",     "may",      "june",   "july",       "august",    "september",
    "october",   "november",  "december", "since",  "between",    "ever",      "fortnight",
    "quarter"};

// Spans the words above miss: the whole ledger and the seasons.
constexpr std::array<std::string_view, 20> kMorePeriodPhrases = {
    "all time",  "in total",  "en total", "overall", "winter",       "invierno",  "spring",
    "primavera", "summer",    "verano",   "autumn",  "otono",        "this fall", "navidad",
    "navidades", "christmas", "xmas",     "easter",  "semana santa", "pascua"};

// Each month has an array of its own because kMonthNames holds spans into them. Static storage
// keeps those spans valid, and the lengths may differ: September has three names.
constexpr std::array<std::string_view, 2> kJanuary = {"enero", "january"};
constexpr std::array<std::string_view, 2> kFebruary = {"febrero", "february"};
constexpr std::array<std::string_view, 2> kMarch = {"marzo", "march"};
constexpr std::array<std::string_view, 2> kApril = {"abril", "april"};
constexpr std::array<std::string_view, 2> kMay = {"mayo", "may"};
constexpr std::array<std::string_view, 2> kJune = {"junio", "june"};
constexpr std::array<std::string_view, 2> kJuly = {"julio", "july"};
constexpr std::array<std::string_view, 2> kAugust = {"agosto", "august"};
constexpr std::array<std::string_view, 3> kSeptember = {"septiembre", "setiembre", "september"};
constexpr std::array<std::string_view, 2> kOctober = {"octubre", "october"};
constexpr std::array<std::string_view, 2> kNovember = {"noviembre", "november"};
constexpr std::array<std::string_view, 2> kDecember = {"diciembre", "december"};

const std::array<MonthNames, 12> kMonthNames = {{
    {1, kJanuary},
    {2, kFebruary},
    {3, kMarch},
    {4, kApril},
    {5, kMay},
    {6, kJune},
    {7, kJuly},
    {8, kAugust},
    {9, kSeptember},
    {10, kOctober},
    {11, kNovember},
    {12, kDecember},
}};

// The Spanish short form ("T3") after the others.
constexpr std::array<std::array<std::string_view, 5>, 4> kQuarterNames = {{
    {"primer trimestre", "1er trimestre", "q1", "first quarter", "t1"},
    {"segundo trimestre", "2o trimestre", "q2", "second quarter", "t2"},
    {"tercer trimestre", "3er trimestre", "q3", "third quarter", "t3"},
    {"cuarto trimestre", "4o trimestre", "q4", "fourth quarter", "t4"},
}};

// Words that open a day range. dayRangeOfNamedMonth accepts one anywhere before the first day, so
// "entre el 3" works with "el" between.
constexpr std::array<std::string_view, 3> kDayConnectives = {"entre", "del", "desde"};

bool isMonthName(std::string_view word, const MonthNames& month) {
  return std::find(month.names.begin(), month.names.end(), word) != month.names.end();
}

// A coarse bound that fits the longest month; callers still compare with daysInMonth once the year
// is known.
bool isDayOfMonth(std::int64_t day) { return day >= 1 && day <= 31; }

// "how much may I spend": "may" before a pronoun is the verb, not the month
// ("in may i spent" keeps the month).
bool isModalMay(std::string_view text) {
  static constexpr std::array<std::string_view, 3> kPronouns = {"i", "we", "you"};
  static constexpr std::array<std::string_view, 6> kMonthBefore = {"in",   "of",  "since",
                                                                   "from", "and", "until"};
  // The search resumes at the "m" of the last match, so its closing blank can open the next one. A
  // single "may" read as the month settles the text: in "may i spend more than in may" the first
  // is passed over and the second returns false.
  for (std::size_t at = text.find(" may "); at != std::string_view::npos;
       at = text.find(" may ", at + 1)) {
    // The 5 skips " may " with both blanks. When "may" ends the question, no pronoun follows and
    // it is taken as the month.
    const std::string_view rest = text.substr(at + 5);
    const std::string_view after = rest.substr(0, rest.find(' '));
    const std::string_view head = text.substr(0, at);
    // At the very start `head` is empty: rfind gives npos, npos + 1 wraps to 0, and the word
    // before is empty, so it cannot match kMonthBefore.
    const std::string_view before = head.substr(head.rfind(' ') + 1);
    const bool pronoun = std::find(kPronouns.begin(), kPronouns.end(), after) != kPronouns.end();
    const bool month =
        std::find(kMonthBefore.begin(), kMonthBefore.end(), before) != kMonthBefore.end();
    if (!pronoun || month) return false;
  }
  return true;
}

// Whether the text names the month by this name.
bool namesMonth(std::string_view text, std::string_view name) {
  if (!containsPhrase(text, name)) return false;
  // Names other than "may" need no second look, so ordinary period words can pass through here
  // too.
  return name != "may" || !isModalMay(text);
}

}  // namespace

std::span<const MonthNames> monthNames() { return kMonthNames; }

// With today in March 2025, month 3 gives 2025 and month 11 gives 2024. If the subtraction yields
// no value, today's year stands.
std::int64_t recentYear(std::int64_t month, std::int64_t todayYear, std::int64_t todayMonth) {
  if (todayMonth >= month) return todayYear;
  return checkedSubtract(todayYear, 1).value_or(todayYear);
}

bool mentionsPeriod(std::string_view text, std::span<const std::string> words) {
  for (std::string_view phrase : kPeriodWords)
    if (namesMonth(text, phrase)) return true;
  for (std::string_view phrase : kMorePeriodPhrases)
    if (containsPhrase(text, phrase)) return true;
  if (quarterNamed(text)) return true;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The neighbour test keeps "2000 euros" from reading as the year 2000. A signed word of four
    // characters has at most three digits, so it stays below 1990.
    if (words[i].size() != 4 || isAmountAt(words, i)) continue;
    const auto value = integerValue(words[i]);
    if (value && *value >= 1990 && *value <= 2100) return true;
  }
  return false;
}

// The outer loop follows the table, not the question, so "february and january" gives 1, 2. The
// break after a hit keeps a month named in both languages from being added twice.
std::vector<std::int64_t> monthsNamed(std::string_view text) {
  std::vector<std::int64_t> months;
  for (const MonthNames& month : kMonthNames)
    for (std::string_view name : month.names)
      if (namesMonth(text, name)) {
        months.push_back(month.month);
        break;
      }
  return months;
}

// Months are tried in calendar order, so of two dates in a question the one in the earlier
// calendar month wins, wherever it stands. A month name with no day beside it is passed over, and
// the search goes on.
std::optional<CalendarDate> dayOfNamedMonth(std::span<const std::string> words,
                                            std::int64_t todayYear, std::int64_t todayMonth) {
  for (const MonthNames& month : kMonthNames)
    for (std::string_view name : month.names)
      for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] != name) continue;
        std::optional<std::int64_t> before;
        if (i >= 2 && words[i - 1] == "de") before = integerValue(words[i - 2]);
        std::optional<std::int64_t> after;
        if (i + 1 < words.size()) after = integerValue(words[i + 1]);
        // A number joined by "de" before the month wins over the one after it. In "marzo 2024"
        // only 2024 is found; it is no day, so the occurrence is skipped.
        const std::optional<std::int64_t> day = before ? before : after;
        if (!day || !isDayOfMonth(*day)) continue;
        const std::int64_t year = recentYear(month.month, todayYear, todayMonth);
        // An impossible day ends the search instead of trying later months. The year matters for
        // "29 de febrero": in January 2025 it falls in 2024 and exists, in March 2025 it falls in
        // 2025 and gives nothing.
        if (*day > CalendarDate::daysInMonth(year, month.month)) return std::nullopt;
        return CalendarDate{year, month.month, *day};
      }
  return std::nullopt;
}

// The lowest quarter wins when several are named: "q3 versus q1" gives 1.
std::optional<std::int64_t> quarterNamed(std::string_view text) {
  for (std::size_t q = 0; q < kQuarterNames.size(); ++q)
    for (std::string_view phrase : kQuarterNames[q])
      if (containsPhrase(text, phrase)) return static_cast<std::int64_t>(q) + 1;
  return std::nullopt;
}

// A row's index in the table is the day number returned, so the rows must stay Sunday first. Days
// whose Spanish singular and plural agree repeat the word to fill the row of four.
std::set<std::int64_t> weekdaysNamed(std::span<const std::string> words) {
  // Folded, singular and plural; Sunday first.
  static constexpr std::array<std::array<std::string_view, 4>, 7> kDays = {{
      {"domingo", "domingos", "sunday", "sundays"},
      {"lunes", "lunes", "monday", "mondays"},
      {"martes", "martes", "tuesday", "tuesdays"},
      {"miercoles", "miercoles", "wednesday", "wednesdays"},
      {"jueves", "jueves", "thursday", "thursdays"},
      {"viernes", "viernes", "friday", "fridays"},
      {"sabado", "sabados", "saturday", "saturdays"},
  }};
  std::set<std::int64_t> days;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    for (std::size_t d = 0; d < kDays.size(); ++d)
      if (std::find(kDays[d].begin(), kDays[d].end(), word) != kDays[d].end())
        days.insert(static_cast<std::int64_t>(d));
    // "fines de semana" spans three words, so the two that follow are checked, with a bound that
    // stops short of the end of the list.
    const bool weekends = word == "weekends" || word == "findes" ||
                          (word == "fines" && i + 2 < words.size() && words[i + 1] == "de" &&
                           words[i + 2] == "semana");
    if (weekends) days.insert({0, 6});
  }
  return days;
}

// In "del 3 al 10 de marzo" the month is word 5 with "de" before it, the numbers are 3 at word 1
// and 10 at word 3, and "del" precedes the first, giving 3 to 10 March. Only a month's first
// occurrence is examined; a failed shape moves on to the next month.
std::optional<DayRange> dayRangeOfNamedMonth(std::span<const std::string> words,
                                             std::int64_t todayYear, std::int64_t todayMonth) {
  for (const MonthNames& month : kMonthNames) {
    const auto at = std::find_if(words.begin(), words.end(),
                                 [&](const std::string& word) { return isMonthName(word, month); });
    if (at == words.end()) continue;
    const std::size_t j = static_cast<std::size_t>(at - words.begin());
    if (j < 1 || words[j - 1] != "de") continue;

    // The last two integers before the month: the first and the last day.
    std::vector<std::pair<std::size_t, std::int64_t>> numbers;
    // Only digits count here, not number words. Earlier integers are gathered too, but the pair
    // nearest the month is the one used.
    for (std::size_t p = 0; p < j; ++p)
      if (auto value = integerValue(words[p])) numbers.emplace_back(p, *value);
    if (numbers.size() < 2) continue;
    const auto [l, a] = numbers[numbers.size() - 2];
    const std::int64_t b = numbers.back().second;
    if (l < 1) continue;
    const auto connectiveEnd = words.begin() + static_cast<std::ptrdiff_t>(l);
    const bool connected = std::any_of(words.begin(), connectiveEnd, [](const std::string& word) {
      return std::find(kDayConnectives.begin(), kDayConnectives.end(), word) !=
             kDayConnectives.end();
    });
    if (!connected) continue;
    // A descending pair is refused, not swapped; equal days make a range of one day.
    if (!isDayOfMonth(a) || b < a || b > 31) continue;
    const std::int64_t year = recentYear(month.month, todayYear, todayMonth);
    // "del 20 al 31 de abril" passes the bound of 31 but not April's 30 days, and ends the search
    // with nothing.
    if (b > CalendarDate::daysInMonth(year, month.month)) return std::nullopt;
    return DayRange{{year, month.month, a}, {year, month.month, b}};
  }
  return std::nullopt;
}

}  // namespace coffer::AssistantCues
