/*
 * Filters and orders the documents list: matches tests one entry against a search text, and
 * comesBefore ranks two entries for a given day.
 */
#include "core/receipts/document_entry.h"

#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// The end date of a document still running on `today`.
std::optional<CalendarDate> runningEnd(const DocumentEntry& entry, const CalendarDate& today) {
  const auto& details = entry.attachment.document;
  // A document ending today still counts as running, since only an earlier date is excluded.
  if (!details || !details->expiresOn || *details->expiresOn < today) return std::nullopt;
  return details->expiresOn;
}

}  // namespace

bool DocumentEntry::matches(std::string_view search) const {
  const std::string_view trimmed = text::trimmed(search);
  if (trimmed.empty()) return true;
  // Folded the same way as the fields below, otherwise the byte search would miss matches.
  const std::string needle = text::folded(trimmed);
  auto holds = [&](const std::optional<std::string>& field) {
    return field && text::folded(*field).find(needle) != std::string::npos;
  };
  const auto& details = attachment.document;
  return (details && holds(details->title)) || holds(payeeName) || holds(memo);
}

bool DocumentEntry::comesBefore(const DocumentEntry& a, const DocumentEntry& b,
                                const CalendarDate& today) {
  const auto endA = runningEnd(a, today);
  const auto endB = runningEnd(b, today);
  // Past this line both ends are present or both absent, so testing endA alone is enough before
  // reading the two.
  if (endA.has_value() != endB.has_value()) return endA.has_value();
  if (endA && *endA != *endB) return *endA < *endB;
  if (a.date != b.date) return a.date > b.date;
  return a.attachment.id < b.attachment.id;
}

}  // namespace coffer
