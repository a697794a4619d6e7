#include "core/rules/document_reminder_planner.h"

#include <algorithm>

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
      if (fire < today) continue;
      result.push_back({attachment.id, attachment.document->kind, attachment.document->title,
                        endsOn, fire, lead});
    }
  }
  std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
    if (a.fireDate != b.fireDate) return a.fireDate < b.fireDate;
    return a.id() < b.id();
  });
  result.resize(
      std::min(result.size(), static_cast<std::size_t>(std::max<std::int64_t>(limit, 0))));
  return result;
}

}  // namespace coffer
