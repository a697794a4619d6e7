// Commitments: a transaction that comes back on a rhythm (rent, salary, a
// subscription), and the status derived from its dates on a given day.
//
// Nothing here is stored apart from the fields: the next due date, the due
// lists and the status are computed each time from the start date, the
// recurrence and the count of occurrences already recorded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/rules/recurrence.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

enum class CommitmentStatus { overdue, dueToday, scheduled, paused, finished };

inline constexpr std::array<CommitmentStatus, 5> commitmentStatusAllCases = {
    CommitmentStatus::overdue, CommitmentStatus::dueToday, CommitmentStatus::scheduled,
    CommitmentStatus::paused, CommitmentStatus::finished};

// Overdue and due today.
constexpr bool isDue(CommitmentStatus status) {
  return status == CommitmentStatus::overdue || status == CommitmentStatus::dueToday;
}

struct ScheduledTransaction {
  // The most dates that one listing produces.
  static constexpr std::int64_t dueDateLimit = 512;

  Uuid id;
  std::string name;
  Recurrence recurrence;
  // The date of occurrence 0.
  CalendarDate startDate;
  // The transaction every occurrence stands for (JSON key "template").
  LedgerTransaction template_;
  // Occurrences are recorded on their due date without asking.
  bool autoPost = false;
  // Occurrences already recorded; the next due one is numbered postedCount.
  std::int64_t postedCount = 0;
  // Set aside: no next due date, no due dates.
  bool isPaused = false;
  // Days before each due date for a reminder; absent for none.
  std::optional<std::int64_t> remindDaysBefore;

  // Absent when paused, when postedCount is negative, or when occurrence
  // postedCount does not exist under the end rule.
  std::optional<CalendarDate> nextDueDate() const;
  // Dates of the unrecorded occurrences up to and including `through`, from
  // the next due one on, at most dueDateLimit of them.
  std::vector<CalendarDate> upcomingDueDates(const CalendarDate& through) const;
  // Those of upcomingDueDates(through) on or after `from`; the cap applies
  // before this filter.
  std::vector<CalendarDate> dueDates(const CalendarDate& from, const CalendarDate& through) const;
  std::int64_t dueCount(const CalendarDate& through) const;
  // Paused, else finished without a next due date, else by the next due
  // date against today.
  CommitmentStatus status(const CalendarDate& today) const;

  // The template's first entry without a category, signed as it is; absent
  // when every entry carries a category.
  std::optional<Money> amount() const;
  // Not a transfer, and an amount above zero.
  bool isIncome() const;

  // {"id", "name", "recurrence", "startDate", "template", "autoPost",
  // "isPaused", "postedCount", "remindDaysBefore" (left out when absent)};
  // reading checks shape only.
  nlohmann::json toJson() const;
  static ScheduledTransaction fromJson(const nlohmann::json& j);

  friend bool operator==(const ScheduledTransaction&, const ScheduledTransaction&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::ScheduledTransaction> {
  std::size_t operator()(const coffer::ScheduledTransaction& s) const noexcept {
    return coffer::hashing::of(s.id, s.name, s.recurrence, s.startDate, s.template_, s.autoPost,
                               s.postedCount, s.isPaused, s.remindDaysBefore);
  }
};
