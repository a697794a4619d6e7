// The facts of answers about money that repeats: commitments coming up,
// overdue or what they cost, and subscriptions. Plain values compared and
// hashed over every field in order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/assistant_request.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/rules/recurrence.h"
#include "core/support/uuid.h"

namespace coffer {

// How many list items an answer shows: the plan's `top`, but at least 10.
std::int64_t assistantListedCount(std::int64_t top);

// One commitment falling due.
struct AssistantCommitmentItem {
  enum class Source { scheduled, detected };

  // A money amount as the magnitude an item carries; throws MoneyError
  // AmountOutOfBounds for the one amount that has no positive counterpart.
  static Money magnitude(const Money& amount);

  // Absent for a detected payment.
  std::optional<Uuid> scheduleID;
  std::optional<Uuid> payeeID;
  std::string name;
  CalendarDate date;
  // A magnitude; absent when the commitment has no amount.
  std::optional<Money> amount;
  // Always false for a transfer.
  bool isIncome = false;
  Source source = Source::scheduled;
  // Due occurrences not recorded.
  std::int64_t overdue = 0;

  // The first of schedule, payee (as UUID text) and name, "|", the date.
  std::string identity() const;

  friend bool operator==(const AssistantCommitmentItem&, const AssistantCommitmentItem&) = default;
};

inline constexpr std::array<AssistantCommitmentItem::Source, 2> assistantCommitmentSourceAllCases =
    {AssistantCommitmentItem::Source::scheduled, AssistantCommitmentItem::Source::detected};

std::string_view toText(AssistantCommitmentItem::Source source);
// Exact texts only.
std::optional<AssistantCommitmentItem::Source> assistantCommitmentSourceFromText(
    std::string_view text);

struct AssistantCommitments {
  using Kind = AssistantCommitmentsKind;

  Kind kind = Kind::upcoming;
  std::vector<AssistantCommitmentItem> items;
  // The last day looked at.
  CalendarDate through;
  Money totalOut;
  Money totalIn;
  // Cost per month; absent when it cannot be worked out.
  std::optional<Money> monthly;
  std::int64_t counted = 0;

  friend bool operator==(const AssistantCommitments&, const AssistantCommitments&) = default;
};

// One recurring payee; identity: `payeeID`.
struct AssistantSubscription {
  Uuid payeeID;
  std::optional<std::string> name;
  Recurrence::Frequency frequency = Recurrence::Frequency::monthly;
  std::int64_t interval = 1;
  // The usual charge.
  Money amount;
  CalendarDate nextExpected;
  CalendarDate lastDate;
  // The expected charge did not come.
  bool isDormant = false;
  std::int64_t occurrences = 0;
  // The charges before and at the last, when a price change is reported.
  std::optional<Money> previous;
  std::optional<Money> current;
  std::optional<Money> yearly;

  friend bool operator==(const AssistantSubscription&, const AssistantSubscription&) = default;
};

struct AssistantSubscriptions {
  using Kind = AssistantSubscriptionsKind;

  Kind kind = Kind::list;
  std::vector<AssistantSubscription> rows;
  std::optional<Money> yearly;

  friend bool operator==(const AssistantSubscriptions&, const AssistantSubscriptions&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantCommitmentItem> {
  std::size_t operator()(const coffer::AssistantCommitmentItem& value) const;
};
template <>
struct std::hash<coffer::AssistantCommitments> {
  std::size_t operator()(const coffer::AssistantCommitments& value) const;
};
template <>
struct std::hash<coffer::AssistantSubscription> {
  std::size_t operator()(const coffer::AssistantSubscription& value) const;
};
template <>
struct std::hash<coffer::AssistantSubscriptions> {
  std::size_t operator()(const coffer::AssistantSubscriptions& value) const;
};
