/*
 * Turns each document's expiry date into up to two reminders, drops those whose day has passed and
 * hands the rest to detail::keepSoonest with the limit.
 */
#include "core/rules/document_reminder_planner.h"

#include <algorithm>

#include "core/rules/reminder_order_internal.h"

namespace coffer {

std::string DocumentReminderPlan::id() const {
  return identifierPrefix + documentID.uuidString() + "-" + std::to_string(daysBefore);
}

std::vector<DocumentReminderPlan> DocumentReminderPlanner::plans(
    const std::vector<TransactionAttachment>& attachments, const CalendarDate& today,
    std::int64_t limit) {
  std::vector<DocumentReminderPlan> result;
  for (const auto& attachment : attachments) {
    if (!attachment.document || !attachment.document->expiresOn) continue;
    const CalendarDate endsOn = *attachment.document->expiresOn;
    if (endsOn < today) continue;
    for (std::int64_t lead : leadDays) {
      CalendarDate fire = endsOn.addingDays(-lead);
      // With today 10 March and an expiry on 20 March, the 30-day reminder would fall in February
      // and is dropped, while the 7-day one fires on 13 March.
      if (fire < today) continue;
      result.push_back({attachment.id, attachment.document->kind, attachment.document->title,
                        endsOn, fire, lead});
    }
  }
  detail::keepSoonest(result, limit);
  return result;
}

}  // namespace coffer
