// The fixed report periods (last week, this month, …): their identities,
// titles in the interface language and the calendar months each covers,
// counted from today.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"

namespace coffer {

enum class DateRangePreset {
  lastWeek,
  thisMonth,
  lastMonth,
  last3Months,
  yearToDate,
  last12Months
};

inline constexpr std::array<DateRangePreset, 6> dateRangePresetAllCases = {
    DateRangePreset::lastWeek,    DateRangePreset::thisMonth,  DateRangePreset::lastMonth,
    DateRangePreset::last3Months, DateRangePreset::yearToDate, DateRangePreset::last12Months};

// The raw value, also the preset's identity: the case name.
std::string_view toText(DateRangePreset preset);
// The preset of a raw value; exact, letter case included.
std::optional<DateRangePreset> dateRangePresetFromText(std::string_view text);

// The English title, the catalogue key of the title.
std::string_view titleKey(DateRangePreset preset);
// The title in the interface language.
std::string title(DateRangePreset preset);

// The whole calendar months the preset covers for `today`, first to last.
// Weeks start on Monday: `lastWeek` is the Monday-to-Sunday week before the
// week of `today`, one month or the two it crosses.
std::vector<YearMonth> months(DateRangePreset preset, const CalendarDate& today);

}  // namespace coffer
