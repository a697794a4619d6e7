// The commitments sorted by what they need today: due, outgoing soon or
// later, income, and inactive.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/rules/scheduled_transaction.h"

namespace coffer::CommitmentLists {

// How far "later" starts: outgoing commitments due past today plus this.
inline constexpr std::int64_t kLaterHorizonDays = 30;

// Each list but the inactive one goes by next due date (none counts as
// today), keeping the order of `schedules` within a day. Transfers count as
// outgoing, and so does anything that brings nothing in.
std::vector<ScheduledTransaction> due(const std::vector<ScheduledTransaction>& schedules,
                                      const CalendarDate& today);
// Scheduled, outgoing, due no later than today plus `days`.
std::vector<ScheduledTransaction> upcoming(const std::vector<ScheduledTransaction>& schedules,
                                           const CalendarDate& today, std::int64_t days);
// Scheduled, outgoing, due later than today plus kLaterHorizonDays.
std::vector<ScheduledTransaction> later(const std::vector<ScheduledTransaction>& schedules,
                                        const CalendarDate& today);
// Scheduled with a next due date and bringing money in.
std::vector<ScheduledTransaction> income(const std::vector<ScheduledTransaction>& schedules,
                                         const CalendarDate& today);
// Paused or finished, in the order of `schedules`.
std::vector<ScheduledTransaction> inactive(const std::vector<ScheduledTransaction>& schedules,
                                           const CalendarDate& today);

}  // namespace coffer::CommitmentLists
