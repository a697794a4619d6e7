// Why a transaction is refused. Never stored or encoded.
#pragma once

#include <cstdint>

#include "core/money/currency_code.h"
#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

struct LedgerErrorCases {
  // Fewer than two entries; `count` is how many there are.
  struct TooFewEntries {
    static constexpr const char* description = "too few entries";
    std::int64_t count;
    bool operator==(const TooFewEntries&) const = default;
  };
  // The amounts of `currency` sum to `residual` minor units, not zero.
  struct Unbalanced {
    static constexpr const char* description = "unbalanced";
    CurrencyCode currency;
    std::int64_t residual;
    bool operator==(const Unbalanced&) const = default;
  };
  // `account` is given amounts in `expected` (its currency) and in `found`.
  struct AccountCurrencyMismatch {
    static constexpr const char* description = "account currency mismatch";
    Uuid account;
    CurrencyCode expected;
    CurrencyCode found;
    bool operator==(const AccountCurrencyMismatch&) const = default;
  };
  // Magnitudes in minor units: the total and the sum of the parts.
  struct SplitDoesNotSumToTotal {
    static constexpr const char* description = "split does not sum to total";
    std::int64_t expected;
    std::int64_t found;
    bool operator==(const SplitDoesNotSumToTotal&) const = default;
  };
  struct TransferToSameAccount {
    static constexpr const char* description = "transfer to same account";
    Uuid account;
    bool operator==(const TransferToSameAccount&) const = default;
  };
  // The transaction's own identifier.
  struct RefundsItself {
    static constexpr const char* description = "refunds itself";
    Uuid transactionID;
    bool operator==(const RefundsItself&) const = default;
  };
};

class LedgerError final
    : public CaseError<LedgerErrorCases::TooFewEntries, LedgerErrorCases::Unbalanced,
                       LedgerErrorCases::AccountCurrencyMismatch,
                       LedgerErrorCases::SplitDoesNotSumToTotal,
                       LedgerErrorCases::TransferToSameAccount, LedgerErrorCases::RefundsItself>,
      public LedgerErrorCases {
 public:
  using CaseError::CaseError;
};

}  // namespace coffer
