// Commitments for the commitment screens' tests: plain values made in one
// call, stored or not.
#pragma once

#include <optional>
#include <string>

#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/rules/recurrence.h"
#include "core/rules/scheduled_transaction.h"
#include "core/support/uuid.h"

namespace coffer::testing {

// A field left out keeps the plainest commitment: monthly, no end, nothing recorded yet, not
// paused, not recorded automatically. Designated initialisers must follow the order of these
// fields, so moving one breaks callers such as `{.end = ..., .postedCount = 3}`.
struct CommitmentShape {
  Recurrence::Frequency frequency = Recurrence::Frequency::monthly;
  std::int64_t interval = 1;
  Recurrence::End end = Recurrence::End::never();
  std::int64_t postedCount = 0;
  bool isPaused = false;
  bool autoPost = false;
};

// An expense (a negative `minor`: income with a positive one) from
// `account` to `category`.
inline ScheduledTransaction makeCommitment(std::string name, CalendarDate start, std::int64_t minor,
                                           const Uuid& account, const Uuid& category,
                                           CommitmentShape shape = {},
                                           const char* currency = "EUR") {
  // The amount holds the size alone; the sign of `minor` picks the template below. So -95000
  // becomes 95000 in an expense, and zero falls to the income side.
  const Money amount(minor < 0 ? -minor : minor, CurrencyCode(currency));
  LedgerTransaction template_ =
      minor < 0 ? LedgerTransaction::expense(Uuid::random(), start, account, category, amount,
                                             std::nullopt, std::nullopt, TransactionStatus::pending)
                : LedgerTransaction::income(Uuid::random(), start, account, category, amount,
                                            std::nullopt, std::nullopt, TransactionStatus::pending);
  // The schedule and its template each get a new random id, so two calls with equal arguments make
  // two different commitments. The value is only returned; a test that needs it in a store must
  // save it itself.
  return ScheduledTransaction{.id = Uuid::random(),
                              .name = std::move(name),
                              .recurrence = Recurrence(shape.frequency, shape.interval, shape.end),
                              .startDate = start,
                              .template_ = std::move(template_),
                              .autoPost = shape.autoPost,
                              .postedCount = shape.postedCount,
                              .isPaused = shape.isPaused,
                              .remindDaysBefore = std::nullopt};
}

}  // namespace coffer::testing
