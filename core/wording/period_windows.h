// The date windows of a plan's period, and the two readers of future days
// that upcoming questions use. Pure functions of their arguments and today.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/wording/assistant_reading.h"
#include "core/wording/question_words.h"

namespace coffer {

struct PeriodWindows {
  // The period asked about.
  DateWindow window;
  // The part of it set against the previous period: this month stops at
  // today, last month is named as its month.
  DateWindow comparable;
  // The period of the same kind just before, where there is a natural one.
  std::optional<DateWindow> previous;

  friend bool operator==(const PeriodWindows&, const PeriodWindows&) = default;
};

// The windows of a reading's period; an absent period is this month. Nothing
// for a kind outside the table or values out of range.
std::optional<PeriodWindows> periodWindows(const std::optional<AssistantReadingPeriod>& period,
                                           const CalendarDate& today);

// The last day an upcoming question covers; 30 days ahead unless the period
// or the question's words say otherwise.
CalendarDate upcomingThrough(const CalendarDate& today,
                             const std::optional<AssistantReadingPeriod>& period,
                             const std::optional<AssistantCues::Words>& words);

// A day of the current month named after "hasta el", "until the" and the
// like, not before today; nothing when the question names none.
std::optional<CalendarDate> dayOfMonthNamed(const CalendarDate& today,
                                            const std::optional<AssistantCues::Words>& words);

}  // namespace coffer

template <>
struct std::hash<coffer::PeriodWindows> {
  std::size_t operator()(const coffer::PeriodWindows& w) const noexcept;
};
