/*
 * Supplies the text forms of the confidence levels and the figures derived from a candidate;
 * monthlyCost goes through recurrence, so cost and rhythm use the same interval.
 */
#include "core/rules/subscription_candidate.h"

#include "core/support/checked_int.h"
#include "core/support/closed_set.h"

namespace coffer {

std::string_view toText(RecurrenceConfidence confidence) {
  switch (confidence) {
    case RecurrenceConfidence::strong:
      return "strong";
    case RecurrenceConfidence::likely:
      return "likely";
  }
  return "likely";
}

std::optional<RecurrenceConfidence> recurrenceConfidenceFromText(std::string_view text) {
  return caseFromText<RecurrenceConfidence>(recurrenceConfidenceAllCases, text);
}

Money PriceChange::magnitude() const {
  // Widened before subtracting, because the gap between two int64 values may not fit in one: the
  // largest value minus -1 already overflows.
  const __int128 difference =
      static_cast<__int128>(current.minorUnits) - static_cast<__int128>(previous.minorUnits);
  return {saturatedInt64(difference < 0 ? -difference : difference), current.currency};
}

Money SubscriptionCandidate::monthlyCost() const { return recurrence().monthlyEquivalent(amount); }

Recurrence SubscriptionCandidate::recurrence() const {
  // The constructor raises an interval below 1 to 1.
  return Recurrence(frequency, interval, Recurrence::End::never());
}

}  // namespace coffer
