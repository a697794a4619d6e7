/*
 * Works out a commitment's due dates, status and amount from its fields, and converts it to and
 * from JSON. Recurrence turns an occurrence number into a date, and postedCount is the number of
 * the next one due. nextDueDate and upcomingDueDates both start there; status builds on the first,
 * dueDates and dueCount on the second, so pausing silences them all.
 */
#include "core/rules/scheduled_transaction.h"

#include <algorithm>

#include "core/support/checked_int.h"
#include "core/support/json_support.h"

namespace coffer {

std::optional<CalendarDate> ScheduledTransaction::nextDueDate() const {
  if (isPaused || postedCount < 0) return std::nullopt;
  return recurrence.existingOccurrenceDate(postedCount, startDate);
}

std::vector<CalendarDate> ScheduledTransaction::upcomingDueDates(
    const CalendarDate& through) const {
  std::vector<CalendarDate> dates;
  if (isPaused || postedCount < 0) return dates;
  for (std::int64_t i = 0; i < dueDateLimit; ++i) {
    // Ends the list instead of overflowing when postedCount lies close to the int64 limit.
    const std::optional<std::int64_t> n = checkedAdd(postedCount, i);
    if (!n) break;
    auto date = recurrence.existingOccurrenceDate(*n, startDate);
    // Stopping at the first date past `through` relies on occurrence dates never going backwards.
    // With postedCount 2 the first date tried is that of occurrence 2, the third from the start.
    if (!date || *date > through) break;
    dates.push_back(*date);
  }
  return dates;
}

std::vector<CalendarDate> ScheduledTransaction::dueDates(const CalendarDate& from,
                                                         const CalendarDate& through) const {
  std::vector<CalendarDate> dates = upcomingDueDates(through);
  std::erase_if(dates, [&](const CalendarDate& date) { return date < from; });
  return dates;
}

std::int64_t ScheduledTransaction::dueCount(const CalendarDate& through) const {
  return static_cast<std::int64_t>(upcomingDueDates(through).size());
}

CommitmentStatus ScheduledTransaction::status(const CalendarDate& today) const {
  if (isPaused) return CommitmentStatus::paused;
  auto next = nextDueDate();
  if (!next) return CommitmentStatus::finished;
  // The next due date is the earliest one not recorded, so this single comparison is enough to
  // find a commitment overdue.
  if (*next < today) return CommitmentStatus::overdue;
  if (*next == today) return CommitmentStatus::dueToday;
  return CommitmentStatus::scheduled;
}

std::optional<Money> ScheduledTransaction::amount() const {
  auto it = std::find_if(template_.entries.begin(), template_.entries.end(),
                         [](const Entry& entry) { return !entry.categoryID; });
  if (it == template_.entries.end()) return std::nullopt;
  return it->amount;
}

bool ScheduledTransaction::isIncome() const {
  if (template_.isTransfer()) return false;
  // Without an uncategorised entry there is no amount and the answer is false; zero is not income
  // either.
  auto money = amount();
  return money && money->minorUnits > 0;
}

nlohmann::json ScheduledTransaction::toJson() const {
  nlohmann::json j = {{"id", id},
                      {"name", name},
                      {"recurrence", recurrence},
                      {"startDate", startDate},
                      {"template", template_},
                      {"autoPost", autoPost},
                      {"postedCount", postedCount},
                      {"isPaused", isPaused}};
  json::putOptional(j, "remindDaysBefore", remindDaysBefore);
  return j;
}

ScheduledTransaction ScheduledTransaction::fromJson(const nlohmann::json& j) {
  // The values are matched to the members by position, so this order must follow the order of
  // declaration in the struct.
  return {json::required<Uuid>(j, "id"),
          json::required<std::string>(j, "name"),
          json::required<Recurrence>(j, "recurrence"),
          json::required<CalendarDate>(j, "startDate"),
          json::required<LedgerTransaction>(j, "template"),
          json::required<bool>(j, "autoPost"),
          json::required<std::int64_t>(j, "postedCount"),
          json::required<bool>(j, "isPaused"),
          json::optional<std::int64_t>(j, "remindDaysBefore")};
}

}  // namespace coffer
