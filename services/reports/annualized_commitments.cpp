/*
 * Turns each commitment's template into a yearly amount by summing its category entries, scaling
 * the sum to one month and multiplying by 12. Amounts that cannot be worked out travel as empty
 * optionals and drop only their own commitment.
 */
#include "services/reports/annualized_commitments.h"

#include <cstdint>

#include "core/support/checked_int.h"

namespace coffer {

std::optional<Money> monthlyEquivalent(const Money& perOccurrence, const Recurrence& recurrence) {
  // A stored interval below 1 has no rhythm; a negative one would turn the
  // sign of the amount.
  if (recurrence.interval < 1) return std::nullopt;
  // The month's amount is the occurrence's times numerator over denominator: 1200 minor units
  // every 2 weeks give 1200 × 52 / 24 = 2600.
  std::int64_t numerator = 1;
  std::optional<std::int64_t> denominator = recurrence.interval;
  switch (recurrence.frequency) {
    case Recurrence::Frequency::daily:
      numerator = 365;
      denominator = checkedMultiply(12, recurrence.interval);
      break;
    case Recurrence::Frequency::weekly:
      numerator = 52;
      denominator = checkedMultiply(12, recurrence.interval);
      break;
    case Recurrence::Frequency::monthly:
      break;
    case Recurrence::Frequency::yearly:
      denominator = checkedMultiply(12, recurrence.interval);
      break;
  }
  // Empty when 12 times a huge interval overflowed.
  if (!denominator) return std::nullopt;
  try {
    return perOccurrence.multiplied(numerator, *denominator);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

namespace {

// The sum of the template's category side, or nothing when it has none,
// mixes currencies or leaves the int64 range.
std::optional<Money> categorySide(const ScheduledTransaction& commitment) {
  std::vector<Money> amounts;
  for (const Entry& entry : commitment.template_.entries)
    if (entry.categoryID) amounts.push_back(entry.amount);
  // Has to precede the sum, which takes its currency from the first amount.
  if (amounts.empty()) return std::nullopt;
  try {
    return Money::sum(amounts, amounts.front().currency);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

}  // namespace

AnnualizedCommitments annualizedCommitments(const std::vector<ScheduledTransaction>& commitments,
                                            const CurrencyCode& currency) {
  AnnualizedCommitments result;
  for (const ScheduledTransaction& commitment : commitments) {
    std::optional<Money> amount = categorySide(commitment);
    if (!amount) continue;
    // Checked before the rhythm, so a foreign currency is listed even when the commitment has no
    // monthly equivalent.
    if (amount->currency != currency) {
      result.unconvertible.insert(amount->currency);
      continue;
    }
    std::optional<Money> monthly = monthlyEquivalent(*amount, commitment.recurrence);
    if (!monthly) continue;
    // Rounding happens at the month, not the year: 1000 a year gives 83 a month and so 996 here. A
    // repeated id keeps its last amount.
    result.amounts.insert_or_assign(commitment.id.uuidString(), monthly->multiplied(12, 1));
  }
  return result;
}

}  // namespace coffer
