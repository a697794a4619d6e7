// What each commitment costs or brings in over a year, worked out from its
// template and its recurrence rather than from the payments observed.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/rules/recurrence.h"
#include "core/rules/scheduled_transaction.h"

namespace coffer {

struct AnnualizedCommitments {
  // By the commitment's identifier text (upper-case, hyphenated); positive
  // for an expense, negative for an income.
  std::unordered_map<std::string, Money> amounts;
  // Currencies of the commitments kept in another currency than the one asked.
  CurrencyCodeSet unconvertible;

  friend bool operator==(const AnnualizedCommitments&, const AnnualizedCommitments&) = default;
};

// The amount once a month for an amount per occurrence: daily × 365 / (12 ×
// interval), weekly × 52 / (12 × interval), monthly ÷ interval, yearly ÷ (12
// × interval), half to even. Nothing for an interval below 1 or a result
// outside the int64 range.
std::optional<Money> monthlyEquivalent(const Money& perOccurrence, const Recurrence& recurrence);

// For every commitment, paused and finished ones included: the sum of the
// template's category entries, as a monthly equivalent, times 12 (so always
// a multiple of 12 minor units). A commitment without category entries, with
// entries in several currencies or without a monthly equivalent gets no
// amount; one in another currency than `currency` gets none either and its
// currency is listed. Throws MoneyError AmountOutOfBounds when an annual
// amount leaves the int64 range.
AnnualizedCommitments annualizedCommitments(const std::vector<ScheduledTransaction>& commitments,
                                            const CurrencyCode& currency);

}  // namespace coffer
