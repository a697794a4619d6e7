/*
 * Turns a period as read from a question into concrete dates. periodWindows gives the window asked
 * for, a comparable window and, where the kind has a natural one, the previous window; it returns
 * nothing for a period it cannot support. upcomingThrough looks the other way and yields the last
 * day of a future stretch, trying the reading first, then counts, then phrases, with a default at
 * the end. dayOfMonthNamed picks out a day such as "until the 15th" in the current month. Today is
 * passed in throughout.
 */
#include "core/assistant/period_windows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "core/support/hashing.h"

namespace coffer {

namespace {

constexpr std::int64_t kMaximumDays = 3660;
constexpr std::int64_t kMaximumMonths = 120;
constexpr std::int64_t kMaximumUpcomingDays = 90;
constexpr std::int64_t kMaximumUpcomingWeeks = 12;
constexpr std::int64_t kDefaultUpcomingDays = 30;

// These lists are spelled in lower case and without accents ("dias", "proximo mes", "manana"); new
// entries keep that form.
constexpr std::array<std::string_view, 2> kWindowDayUnits = {"dias", "days"};
constexpr std::array<std::string_view, 2> kWindowWeekUnits = {"semanas", "weeks"};
constexpr std::array<std::string_view, 3> kNextMonthPhrases = {"mes que viene", "proximo mes",
                                                               "next month"};
constexpr std::array<std::string_view, 4> kWindowWeekPhrases = {"esta semana", "this week",
                                                                "la semana", "semana"};
constexpr std::array<std::string_view, 6> kMonthEndPhrases = {
    "fin de mes", "final de mes", "este mes", "this month", "end of the month", "month end"};
constexpr std::array<std::string_view, 2> kWindowTodayPhrases = {"hoy", "today"};
constexpr std::array<std::string_view, 2> kTomorrowPhrases = {"manana", "tomorrow"};

constexpr std::array<std::string_view, 4> kDayWords = {"dia", "day", "el", "the"};
// "el" stands here and in kDayWords, so "hasta el 15" matches with "el" as the day word, and "el
// dia 15" with "el" as the word before it.
constexpr std::array<std::string_view, 4> kUntilWords = {"hasta", "until", "till", "el"};

template <std::size_t N>
bool holdsAny(const AssistantCues::Words& words, const std::array<std::string_view, N>& phrases) {
  return std::any_of(phrases.begin(), phrases.end(), [&](std::string_view phrase) {
    return AssistantCues::containsPhrase(words.text, phrase);
  });
}

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<std::string_view, N>& list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// Both ends count, and a missing value is out of range, so callers may dereference the value once
// this returns true.
bool inRange(const std::optional<std::int64_t>& value, std::int64_t low, std::int64_t high) {
  return value && *value >= low && *value <= high;
}

// Day `day` of the month, held to the month's length.
CalendarDate heldDay(const YearMonth& month, std::int64_t day) {
  return {month.year, month.month,
          std::min(day, CalendarDate::daysInMonth(month.year, month.month))};
}

CalendarDate lastDayOfMonth(const CalendarDate& date) { return YearMonth::of(date).lastDay(); }

// The decimal number the ASCII digits of `word` spell together.
std::optional<std::int64_t> digitsOf(std::string_view word) {
  std::int64_t value = 0;
  bool any = false;
  for (char c : word) {
    if (c < '0' || c > '9') continue;
    any = true;
    if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c - '0', &value))
      return std::nullopt;
  }
  if (!any) return std::nullopt;
  return value;
}

}  // namespace

std::optional<PeriodWindows> periodWindows(const std::optional<AssistantReadingPeriod>& period,
                                           const CalendarDate& today) {
  // No period means this month. The copy is a named local because kind is a view into its text.
  const AssistantReadingPeriod read = period.value_or(AssistantReadingPeriod{"thisMonth"});
  const std::string_view kind = read.kind;
  const YearMonth current = YearMonth::of(today);

  if (kind == "thisMonth") {
    // The comparable window stops today, and the previous one stops at the same day a month
    // earlier, so a part month is not set against a full one. On 31 March 2025 that is 1 to 28
    // February.
    const YearMonth before = current.previous();
    return PeriodWindows{DateWindow::thisMonth(), DateWindow::between(current.firstDay(), today),
                         DateWindow::between(before.firstDay(), heldDay(before, today.day))};
  }
  if (kind == "lastMonth") {
    const YearMonth before = current.previous();
    return PeriodWindows{DateWindow::lastMonth(), DateWindow::month(before),
                         DateWindow::month(before.previous())};
  }
  if (kind == "month") {
    if (!read.month) return std::nullopt;
    const auto month = YearMonth::fromISOString(*read.month);
    if (!month) return std::nullopt;
    return PeriodWindows{DateWindow::month(*month), DateWindow::month(*month),
                         DateWindow::month(month->previous())};
  }
  if (kind == "year") {
    // Without a year, today's is used. The window still runs to 31 December, unlike yearToDate.
    const std::int64_t year = read.year.value_or(today.year);
    // The year and the one before must both be supported.
    if (year - 1 < CalendarDate::kFirstSupportedYear || year > CalendarDate::kLastSupportedYear)
      return std::nullopt;
    const DateWindow window =
        DateWindow::between(CalendarDate{year, 1, 1}, CalendarDate{year, 12, 31});
    return PeriodWindows{
        window, window,
        DateWindow::between(CalendarDate{year - 1, 1, 1}, CalendarDate{year - 1, 12, 31})};
  }
  if (kind == "yearToDate") {
    // 29 February 2024 has no match in 2023, so heldDay ends the previous window on 28 February.
    const YearMonth sameMonthBefore{today.year - 1, today.month};
    return PeriodWindows{DateWindow::yearToDate(), DateWindow::yearToDate(),
                         DateWindow::between(CalendarDate{today.year - 1, 1, 1},
                                             heldDay(sameMonthBefore, today.day))};
  }
  if (kind == "lastDays") {
    // Checked before the dereference below; a missing, zero or negative count is declined, not
    // adjusted.
    if (!inRange(read.days, 1, kMaximumDays)) return std::nullopt;
    const DateWindow window = DateWindow::lastDays(*read.days);
    return PeriodWindows{window, window, std::nullopt};
  }
  if (kind == "lastMonths") {
    if (!inRange(read.months, 1, kMaximumMonths)) return std::nullopt;
    const DateWindow window = DateWindow::lastMonths(*read.months);
    return PeriodWindows{window, window, std::nullopt};
  }
  if (kind == "between") {
    if (!read.from || !read.to) return std::nullopt;
    const auto from = CalendarDate::fromISOString(*read.from);
    const auto to = CalendarDate::fromISOString(*read.to);
    // Both ends belong to the window, so 3659 days apart makes 3660 days, the limit lastDays has.
    // Equal dates pass as one day; reversed dates are declined.
    if (!from || !to || *to < *from || from->days(*to) > kMaximumDays - 1) return std::nullopt;
    const DateWindow window = DateWindow::between(*from, *to);
    return PeriodWindows{window, window, std::nullopt};
  }
  if (kind == "allTime")
    return PeriodWindows{DateWindow::allTime(), DateWindow::allTime(), std::nullopt};
  // Other kinds end here, among them "nextDays" and "restOfMonth", which upcomingThrough reads.
  return std::nullopt;
}

// The first rule that matches decides, so the order of the checks is the precedence. A count out
// of range is ignored, not capped: "200 days" with nothing else to go by falls through to the
// default of 30 days.
CalendarDate upcomingThrough(const CalendarDate& today,
                             const std::optional<AssistantReadingPeriod>& period,
                             const std::optional<AssistantCues::Words>& words) {
  if (period && period->kind == "nextDays" && inRange(period->days, 1, kMaximumUpcomingDays))
    return today.addingDays(*period->days);
  if (!words || words->words.empty()) return today.addingDays(kDefaultUpcomingDays);

  const auto days = AssistantCues::countBeforeUnit(kWindowDayUnits, words->words);
  if (inRange(days, 1, kMaximumUpcomingDays)) return today.addingDays(*days);
  const auto weeks = AssistantCues::countBeforeUnit(kWindowWeekUnits, words->words);
  // Twelve weeks are 84 days, so this stays within the 90 allowed for a count of days.
  if (inRange(weeks, 1, kMaximumUpcomingWeeks)) return today.addingDays(7 * *weeks);

  // Runs to the end of the following month: asked on 15 March, the result is 30 April.
  if (holdsAny(*words, kNextMonthPhrases)) return YearMonth::of(today).next().lastDay();
  if (holdsAny(*words, kWindowWeekPhrases)) return today.addingDays(7);
  if (holdsAny(*words, kMonthEndPhrases)) return lastDayOfMonth(today);
  if (period && period->kind == "restOfMonth") return lastDayOfMonth(today);
  if (holdsAny(*words, kWindowTodayPhrases)) return today;
  if (holdsAny(*words, kTomorrowPhrases)) return today.addingDays(1);
  return today.addingDays(kDefaultUpcomingDays);
}

// Looks for three words in a row: one of kUntilWords, one of kDayWords, then a word with digits.
std::optional<CalendarDate> dayOfMonthNamed(const CalendarDate& today,
                                            const std::optional<AssistantCues::Words>& words) {
  if (!words) return std::nullopt;
  const auto& list = words->words;
  const std::int64_t monthDays = CalendarDate::daysInMonth(today.year, today.month);
  // Starts at 1 and stops one short of the end because each step reads both neighbours; i + 1 on
  // the left avoids wrapping below zero on an empty list.
  for (std::size_t i = 1; i + 1 < list.size(); ++i) {
    if (!isOneOf(list[i], kDayWords) || !isOneOf(list[i - 1], kUntilWords)) continue;
    const auto day = digitsOf(list[i + 1]);
    // A day already past is not moved to next month: on the 20th, "until the 15th" gives nothing.
    // Today itself passes, and a day that fails lets the search go on.
    if (day && *day >= 1 && *day <= monthDays && *day >= today.day)
      return CalendarDate{today.year, today.month, *day};
  }
  return std::nullopt;
}

}  // namespace coffer

// Takes in all three windows, so periods that share a window but differ in the previous one
// usually hash apart.
std::size_t std::hash<coffer::PeriodWindows>::operator()(
    const coffer::PeriodWindows& w) const noexcept {
  return coffer::hashing::of(w.window, w.comparable, w.previous);
}
