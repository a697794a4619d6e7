// A recurring payment found in the ledger's history that no commitment
// covers: what is paid, to whom, how often, how sure the finding is, and
// whether the price changed or the payments stopped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/rules/recurrence.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

enum class RecurrenceConfidence {
  // At least four charges, all of the same amount.
  strong,
  // Any other rhythm found.
  likely,
};

inline constexpr std::array<RecurrenceConfidence, 2> recurrenceConfidenceAllCases = {
    RecurrenceConfidence::strong, RecurrenceConfidence::likely};

// "strong" or "likely".
std::string_view toText(RecurrenceConfidence confidence);
// Exact texts only, letter case included.
std::optional<RecurrenceConfidence> recurrenceConfidenceFromText(std::string_view text);

// The latest charge against the one before it.
struct PriceChange {
  Money previous;
  Money current;

  // Fewer minor units before than now; currencies are not compared.
  bool isIncrease() const { return previous.minorUnits < current.minorUnits; }
  // |current − previous| in the currency of `current`. A difference beyond
  // int64 is held at its limit.
  Money magnitude() const;

  friend bool operator==(const PriceChange&, const PriceChange&) = default;
};

struct SubscriptionCandidate {
  Uuid payeeID;
  // The account and category of the latest charge.
  Uuid accountID;
  std::optional<Uuid> categoryID;
  Recurrence::Frequency frequency = Recurrence::Frequency::monthly;
  // Frequency units between charges.
  std::int64_t interval = 1;
  // The latest charge, positive.
  Money amount;
  // Charges seen, at most one per day.
  std::int64_t occurrenceCount = 0;
  CalendarDate firstDate;
  CalendarDate lastDate;
  // lastDate plus one period; may lie before today.
  CalendarDate nextExpected;
  RecurrenceConfidence confidence = RecurrenceConfidence::likely;
  std::optional<PriceChange> priceChange;
  // lastDate plus two periods lay before the day of detection.
  bool isDormant = false;

  // The amount per month, half to even, with an interval below 1 taken as 1.
  // Throws MoneyError AmountOutOfBounds when it does not fit in int64.
  [[nodiscard]] Money monthlyCost() const;
  // For a commitment made from the candidate: the same rhythm, never ending.
  Recurrence recurrence() const;

  friend bool operator==(const SubscriptionCandidate&, const SubscriptionCandidate&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::PriceChange> {
  std::size_t operator()(const coffer::PriceChange& p) const noexcept {
    return coffer::hashing::of(p.previous, p.current);
  }
};

template <>
struct std::hash<coffer::SubscriptionCandidate> {
  std::size_t operator()(const coffer::SubscriptionCandidate& c) const noexcept {
    return coffer::hashing::of(c.payeeID, c.accountID, c.categoryID, c.frequency, c.interval,
                               c.amount, c.occurrenceCount, c.firstDate, c.lastDate, c.nextExpected,
                               c.confidence, c.priceChange, c.isDormant);
  }
};
