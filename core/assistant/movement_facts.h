// The facts of answers about amounts and single movements: a share of a
// total, a daily rate, a typical month, what changed, places, movements and
// the first or last time something happened. Plain values compared and
// hashed over every field in order; list items name their identity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/assistant/assistant_request.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/reports/grouped_query.h"
#include "core/statistics/evidence.h"
#include "core/support/uuid.h"

namespace coffer {

// One movement of the ledger; identity: `id`.
struct AssistantMovement {
  Uuid id;
  CalendarDate date;
  std::optional<Uuid> payeeID;
  std::optional<std::string> payeeName;
  Money amount;

  friend bool operator==(const AssistantMovement&, const AssistantMovement&) = default;
};

struct AssistantShare {
  Measured<Money> part;
  // Negated when it is the income the part is compared with.
  Measured<Money> whole;
  // part × 10000 / whole, truncated; nothing when the whole is 0.
  std::optional<std::int64_t> basisPoints;
  bool ofIncome = false;

  friend bool operator==(const AssistantShare&, const AssistantShare&) = default;
};

// One named amount; identity: `id`, the group key's identifier.
struct AssistantAmountRow {
  std::string id;
  std::optional<std::string> name;
  Money amount;
  std::int64_t n = 0;

  friend bool operator==(const AssistantAmountRow&, const AssistantAmountRow&) = default;
};

struct AssistantRate {
  Measured<Money> total;
  // Calendar days the total is spread over, at least 1.
  std::int64_t days = 1;
  Money perDay;
  std::optional<CalendarDate> first;
  std::optional<CalendarDate> last;
  std::vector<AssistantAmountRow> byCategory;

  friend bool operator==(const AssistantRate&, const AssistantRate&) = default;
};

// Identity: the month's text "YYYY-MM".
struct AssistantMonthAmount {
  YearMonth month;
  Money amount;

  std::string identity() const { return month.isoString(); }

  friend bool operator==(const AssistantMonthAmount&, const AssistantMonthAmount&) = default;
};

struct AssistantTypicalMonth {
  // Nothing when fewer than three months are looked at.
  std::optional<Measured<Money>> median;
  // Oldest first.
  std::vector<AssistantMonthAmount> months;

  friend bool operator==(const AssistantTypicalMonth&, const AssistantTypicalMonth&) = default;
};

// One group's change; identity: its key's `id`.
struct AssistantDelta {
  GroupKey key;
  Money current;
  // In the window compared with, or the usual level.
  Money previous;
  Money delta;
  std::int64_t n = 0;

  const std::string& identity() const { return key.id; }

  friend bool operator==(const AssistantDelta&, const AssistantDelta&) = default;
};

struct AssistantChanges {
  using Kind = AssistantChangesKind;

  // Months a usual level is taken from: the months asked but at least 3, for
  // aboveUsual only.
  static std::optional<std::int64_t> usualMonthsFor(Kind kind, std::int64_t months);

  Kind kind = Kind::up;
  GroupDimension dimension = GroupDimension::none;
  std::optional<CalendarDate> previousEarliest;
  std::optional<CalendarDate> previousLatest;
  std::optional<std::int64_t> usualMonths;
  std::vector<AssistantDelta> rows;

  friend bool operator==(const AssistantChanges&, const AssistantChanges&) = default;
};

// A shop or place; identity: `payeeID`.
struct AssistantPlace {
  Uuid payeeID;
  std::optional<std::string> name;
  // The first visit for new places, the last one otherwise.
  CalendarDate date;
  // Visits.
  std::int64_t n = 0;
  Money total;

  friend bool operator==(const AssistantPlace&, const AssistantPlace&) = default;
};

struct AssistantPlaces {
  // Places first visited in the window; clear for places no longer visited.
  bool isNew = false;
  std::vector<AssistantPlace> rows;

  friend bool operator==(const AssistantPlaces&, const AssistantPlaces&) = default;
};

struct AssistantMovements {
  std::vector<AssistantMovement> movements;
  // Movements that matched in all.
  std::int64_t n = 0;
  // The text searched for, in search answers.
  std::optional<std::string> text;

  friend bool operator==(const AssistantMovements&, const AssistantMovements&) = default;
};

struct AssistantWhen {
  // The first time asked for; clear for the last time.
  bool first = false;
  std::optional<CalendarDate> date;
  std::int64_t n = 0;
  std::optional<AssistantMovement> movement;

  friend bool operator==(const AssistantWhen&, const AssistantWhen&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantMovement> {
  std::size_t operator()(const coffer::AssistantMovement& value) const;
};
template <>
struct std::hash<coffer::AssistantShare> {
  std::size_t operator()(const coffer::AssistantShare& value) const;
};
template <>
struct std::hash<coffer::AssistantAmountRow> {
  std::size_t operator()(const coffer::AssistantAmountRow& value) const;
};
template <>
struct std::hash<coffer::AssistantRate> {
  std::size_t operator()(const coffer::AssistantRate& value) const;
};
template <>
struct std::hash<coffer::AssistantMonthAmount> {
  std::size_t operator()(const coffer::AssistantMonthAmount& value) const;
};
template <>
struct std::hash<coffer::AssistantTypicalMonth> {
  std::size_t operator()(const coffer::AssistantTypicalMonth& value) const;
};
template <>
struct std::hash<coffer::AssistantDelta> {
  std::size_t operator()(const coffer::AssistantDelta& value) const;
};
template <>
struct std::hash<coffer::AssistantChanges> {
  std::size_t operator()(const coffer::AssistantChanges& value) const;
};
template <>
struct std::hash<coffer::AssistantPlace> {
  std::size_t operator()(const coffer::AssistantPlace& value) const;
};
template <>
struct std::hash<coffer::AssistantPlaces> {
  std::size_t operator()(const coffer::AssistantPlaces& value) const;
};
template <>
struct std::hash<coffer::AssistantMovements> {
  std::size_t operator()(const coffer::AssistantMovements& value) const;
};
template <>
struct std::hash<coffer::AssistantWhen> {
  std::size_t operator()(const coffer::AssistantWhen& value) const;
};
