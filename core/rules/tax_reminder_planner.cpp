/*
 * Turns the dated items of a tax outlook into a short list of reminders, soonest first.
 */
#include "core/rules/tax_reminder_planner.h"

#include <algorithm>

#include "core/rules/reminder_order_internal.h"

namespace coffer {

std::string TaxReminderPlan::id() const {
  return identifierPrefix + std::to_string(year) + "-" + std::to_string(firstMonth) + "-" +
         std::to_string(daysBefore);
}

std::vector<TaxReminderPlan> TaxReminderPlanner::plans(const TaxOutlook& outlook,
                                                       const CalendarDate& today,
                                                       std::int64_t limit) {
  std::vector<TaxReminderPlan> result;
  for (const auto& item : outlook.items) {
    if (!item.dueDate || *item.dueDate < today) continue;
    for (std::int64_t lead : leadDays) {
      CalendarDate fire = item.dueDate->addingDays(-lead);
      // Drops single leads, not the item: due on the 20th with today the 15th, the 7-day reminder
      // (13th) is skipped and the 1-day one (19th) kept.
      if (fire < today) continue;
      result.push_back({item.year, item.firstMonth, item.lastMonth, *item.dueDate, fire, lead});
    }
  }
  // Must come after the loops, since the limit applies across all items together.
  detail::keepSoonest(result, limit);
  return result;
}

}  // namespace coffer
