// One document of the documents list: the attachment with what lets a
// person recognise it (its transaction's date, payee, memo and amount).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/receipts/attachment.h"
#include "core/support/hashing.h"

namespace coffer {

struct DocumentEntry {
  // A document attachment, with its details.
  TransactionAttachment attachment;
  // The date of the transaction that carries the document.
  CalendarDate date;
  std::optional<std::string> payeeName;
  std::optional<std::string> memo;
  // The negated sum of the transaction's categorised entries (an expense is
  // negative); none without such entries or when they mix currencies.
  std::optional<Money> amount;

  // The attachment's id: one transaction with two documents gives two entries.
  const Uuid& id() const { return attachment.id; }

  // Whether the title, the payee's name or the memo holds the search text,
  // ignoring letter case and diacritics. A text that is blank once trimmed
  // matches every entry. File name, kind, dates and amount are not searched.
  bool matches(std::string_view search) const;

  // The list's order on `today`: documents still running with an end date
  // come first, soonest end first; then the rest (ended, or without end).
  // Equal standing puts the later transaction first, then the lower
  // attachment id, so the order is total.
  static bool comesBefore(const DocumentEntry& a, const DocumentEntry& b,
                          const CalendarDate& today);

  friend bool operator==(const DocumentEntry&, const DocumentEntry&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::DocumentEntry> {
  std::size_t operator()(const coffer::DocumentEntry& e) const noexcept {
    return coffer::hashing::of(e.attachment, e.date, e.payeeName, e.memo, e.amount);
  }
};
