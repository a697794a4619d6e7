/*
 * Maps each report preset to its stored name, its title and the calendar months it covers. The
 * names and titles are plain switches, and months() does the date work from the `today` it is
 * given, so the result is the same for the same day. The current month is included whole, even
 * when it has just begun.
 */
#include "core/dates/date_range_preset.h"

#include "core/support/closed_set.h"
#include "core/support/interface_texts.h"

namespace coffer {

std::string_view toText(DateRangePreset preset) {
  switch (preset) {
    case DateRangePreset::lastWeek:
      return "lastWeek";
    case DateRangePreset::thisMonth:
      return "thisMonth";
    case DateRangePreset::lastMonth:
      return "lastMonth";
    case DateRangePreset::last3Months:
      return "last3Months";
    case DateRangePreset::yearToDate:
      return "yearToDate";
    case DateRangePreset::last12Months:
      return "last12Months";
  }
  return "thisMonth";
}

std::optional<DateRangePreset> dateRangePresetFromText(std::string_view text) {
  return caseFromText<DateRangePreset>(dateRangePresetAllCases, text);
}

std::string_view titleKey(DateRangePreset preset) {
  switch (preset) {
    case DateRangePreset::lastWeek:
      return "Last week";
    case DateRangePreset::thisMonth:
      return "This month";
    case DateRangePreset::lastMonth:
      return "Last month";
    case DateRangePreset::last3Months:
      return "Last 3 months";
    case DateRangePreset::yearToDate:
      return "Year to date";
    case DateRangePreset::last12Months:
      return "Last 12 months";
  }
  return "This month";
}

std::string title(DateRangePreset preset) { return localizedInAppLanguage(titleKey(preset)); }

std::vector<YearMonth> months(DateRangePreset preset, const CalendarDate& today) {
  const YearMonth month = YearMonth::of(today);
  switch (preset) {
    case DateRangePreset::lastWeek: {
      // For Wednesday 2026-03-04 the week starts on 2026-03-02, so last week runs from 2026-02-23
      // to 2026-03-01 and the result is February and March.
      const CalendarDate first = today.startOfWeek().addingDays(-7);
      const CalendarDate last = first.addingDays(6);
      return YearMonth::of(first).monthsThrough(YearMonth::of(last));
    }
    case DateRangePreset::thisMonth:
      return {month};
    case DateRangePreset::lastMonth:
      return {month.previous()};
    case DateRangePreset::last3Months:
      // The current month is one of the three, hence -2: in March this gives January, February and
      // March.
      return month.addingMonths(-2).monthsThrough(month);
    case DateRangePreset::yearToDate:
      return YearMonth{today.year, 1}.monthsThrough(month);
    case DateRangePreset::last12Months:
      // Eleven months back plus the current one makes twelve: March 2026 starts at April 2025.
      return month.addingMonths(-11).monthsThrough(month);
  }
  return {month};
}

}  // namespace coffer
