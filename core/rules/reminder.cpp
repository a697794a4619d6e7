/*
 * Plans commitment reminders from schedules and stores the visibility setting as JSON. The planner
 * gathers commitments in a map keyed by fire date, due date and kind, sorts each group by name,
 * then passes the plans to keepSoonest, which orders them by fire date and id() and cuts them to
 * the limit.
 */
#include "core/rules/reminder.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

#include "core/rules/reminder_order_internal.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

nlohmann::json ReminderVisibility::toJson() const {
  return {{"showsName", showsName}, {"showsAmount", showsAmount}};
}

// The constructor has the last word: {"showsAmount": true} without a name flag comes back with
// both flags false.
ReminderVisibility ReminderVisibility::fromJson(const nlohmann::json& j) {
  bool name = json::optional<bool>(j, "showsName").value_or(false);
  bool amount = json::optional<bool>(j, "showsAmount").value_or(false);
  return {name, amount};
}

std::string ReminderPlan::id() const {
  return fireDate.isoString() + "|" + dueDate.isoString() + "|" + (isOnTheDay ? "true" : "false");
}

std::vector<ReminderPlan> ReminderPlanner::plans(const std::vector<ScheduledTransaction>& schedules,
                                                 const CalendarDate& today,
                                                 const CalendarDate& through, std::int64_t limit) {
  // Keyed by (fire, due, on the day); the map's order is not the result's.
  std::map<std::tuple<CalendarDate, CalendarDate, bool>, std::vector<ReminderPlan::Commitment>>
      grouped;
  for (const auto& schedule : schedules) {
    if (!schedule.remindDaysBefore || *schedule.remindDaysBefore < 0) continue;
    const std::int64_t daysBefore = *schedule.remindDaysBefore;
    for (const auto& due : schedule.dueDates(today, through)) {
      ReminderPlan::Commitment entry{schedule.id, schedule.name, schedule.amount()};
      // Zero days before would repeat the due date, so only the on-the-day entry below is made.
      if (daysBefore > 0) {
        CalendarDate fire = due.addingDays(-daysBefore);
        // With today 10 March, due 12 March and 3 days before, the fire date is 9 March and is
        // dropped; the due date keeps its own reminder.
        if (fire >= today) grouped[{fire, due, false}].push_back(entry);
      }
      grouped[{due, due, true}].push_back(entry);
    }
  }

  std::vector<ReminderPlan> result;
  for (auto& [key, commitments] : grouped) {
    // Names by code point after canonical composition; equal names keep
    // the order of the schedules.
    std::vector<std::pair<std::string, ReminderPlan::Commitment>> named;
    // std::move is only a cast here, so nfc still reads the whole name; the commitment moves
    // inside emplace_back, after both arguments are evaluated.
    for (auto& c : commitments) named.emplace_back(text::nfc(c.name), std::move(c));
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ReminderPlan plan{std::get<0>(key), std::get<1>(key), std::get<2>(key), {}};
    for (auto& [_, c] : named) plan.commitments.push_back(std::move(c));
    result.push_back(std::move(plan));
  }
  detail::keepSoonest(result, limit);
  return result;
}

}  // namespace coffer
