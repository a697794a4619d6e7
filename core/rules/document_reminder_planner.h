// Reminders that a document kept with a transaction is about to end: 30
// and 7 days before its expiry date.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/receipts/attachment.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

struct DocumentReminderPlan {
  // Notifications of documents have identifiers starting with this.
  static constexpr const char* identifierPrefix = "document-";

  // The attachment holding the document.
  Uuid documentID;
  DocumentKind kind = DocumentKind::other;
  std::optional<std::string> title;
  CalendarDate endsOn;
  CalendarDate fireDate;
  // 30 or 7.
  std::int64_t daysBefore = 0;

  // "document-<document UUID text>-<days before>".
  std::string id() const;

  friend bool operator==(const DocumentReminderPlan&, const DocumentReminderPlan&) = default;
};

struct DocumentReminderPlanner {
  DocumentReminderPlanner() = delete;

  static constexpr std::array<std::int64_t, 2> leadDays = {30, 7};
  static constexpr std::int64_t limit = 10;

  // A plan for each lead day of each document that has not ended, unless it
  // would fire before today; by fire date, then identifier text; the first
  // `limit` (none below 1).
  static std::vector<DocumentReminderPlan> plans(
      const std::vector<TransactionAttachment>& attachments, const CalendarDate& today,
      std::int64_t limit);
};

}  // namespace coffer

template <>
struct std::hash<coffer::DocumentReminderPlan> {
  std::size_t operator()(const coffer::DocumentReminderPlan& p) const noexcept {
    return coffer::hashing::of(p.documentID, p.kind, p.title, p.endsOn, p.fireDate, p.daysBefore);
  }
};
