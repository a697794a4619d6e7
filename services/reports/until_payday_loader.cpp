/*
 * Finds the earliest coming scheduled income in the given currency, projects the money left up to
 * the day before it and divides that by the days it must last.
 */
#include "services/reports/until_payday_loader.h"

#include <optional>
#include <vector>

#include "db/repositories/sql_schedule_repository.h"
#include "services/reports/month_so_far_loader.h"

namespace coffer {

UntilPayday UntilPaydayLoader::load(const CalendarDate& today, const CurrencyCode& currency) const {
  std::vector<ScheduledTransaction> schedules = SqlScheduleRepository(database).schedules();
  CalendarDate tomorrow = today.addingDays(1);
  CalendarDate horizon = today.addingDays(lookAheadDays);
  std::optional<CalendarDate> payday;
  for (const ScheduledTransaction& s : schedules) {
    std::optional<Money> amount = s.amount();
    if (s.isPaused || s.template_.isTransfer() || !amount || amount->minorUnits < 1 ||
        amount->currency != currency)
      continue;
    // The search starts tomorrow, so an income due today is not the pay day. Taking the front
    // relies on the due dates being in ascending order.
    std::vector<CalendarDate> due = s.dueDates(tomorrow, horizon);
    if (!due.empty() && (!payday || due.front() < *payday)) payday = due.front();
  }
  CalendarDate end = payday ? payday->addingDays(-1) : YearMonth::of(today).lastDay();
  // Today counts in both cases. On 10 March a pay day on the 25th gives 15 days, the 10th through
  // the 24th; without one, 31 March gives 21 + 1 = 22.
  std::int64_t days = payday ? today.days(*payday) : today.days(end) + 1;

  AggregateOutcome<AssistantProjection> projection = MonthEndProjection{database, reports}.project(
      today, end, currency, std::nullopt, false, schedules);
  const Money& available = projection.value.projected;
  std::optional<Money> perDay;
  if (available.minorUnits >= 1 && days >= 1) perDay = available.multiplied(1, days);
  return {available, projection.value.committedOut,      days, payday,
          perDay,    std::move(projection.unconvertible)};
}

}  // namespace coffer
