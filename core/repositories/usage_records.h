// Counts that tell the user what a deletion or a merge touches, and amounts
// converted into one currency with the currencies that could not be. The
// repositories fill them; the screens word them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/dates/date_window.h"
#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

// What deleting one account does. Transaction counts leave out the trash.
struct AccountDeletionImpact {
  Uuid accountID;
  // Transactions that cannot stand without the account's entries.
  std::int64_t transactionsRemoved = 0;
  // Transactions that still balance without them and only lose them.
  std::int64_t transactionsTrimmed = 0;
  // Reconciled transactions among the removed and trimmed ones.
  std::int64_t reconciledAffected = 0;
  std::int64_t attachmentsRemoved = 0;
  std::int64_t reconciliationsRemoved = 0;
  std::int64_t schedulesRemoved = 0;
  std::int64_t rulesRemoved = 0;

  // Nothing removed or trimmed; reconciledAffected is not consulted.
  bool isEmpty() const;

  // Every field under its name; all required.
  nlohmann::json toJson() const;
  static AccountDeletionImpact fromJson(const nlohmann::json& j);

  friend bool operator==(const AccountDeletionImpact&, const AccountDeletionImpact&) = default;
};

// What moving one account's transactions into another did.
struct AccountMoveSummary {
  std::int64_t movedTransactions = 0;
  // Transactions that would have become transfers from the destination to
  // itself, removed before the move.
  std::int64_t removedTransfers = 0;
  std::int64_t movedSchedules = 0;
  std::int64_t removedSchedules = 0;
  std::int64_t movedRules = 0;

  // Every field under its name; all required.
  nlohmann::json toJson() const;
  static AccountMoveSummary fromJson(const nlohmann::json& j);

  friend bool operator==(const AccountMoveSummary&, const AccountMoveSummary&) = default;
};

struct AccountMoveErrorCases {
  // The source and the destination of a move are one account.
  struct SameAccount {
    static constexpr const char* description = "source and destination are the same account";
    Uuid accountID;
    bool operator==(const SameAccount&) const = default;
  };
};

class AccountMoveError final : public CaseError<AccountMoveErrorCases::SameAccount>,
                               public AccountMoveErrorCases {
 public:
  using CaseError::CaseError;
};

// The refusal of moving `source` into `destination`, checked before anything
// moves; nothing when the move may go ahead.
std::optional<AccountMoveError> accountMoveRefusal(const Uuid& source, const Uuid& destination);

struct CurrencyUsage {
  std::int64_t accounts = 0;
  // Distinct transactions with an entry in the currency.
  std::int64_t transactions = 0;
  // Exchange rates with the currency on either side.
  std::int64_t rates = 0;
  // Budget assignments, category targets, reconciliations, receipts and
  // commitments in the currency.
  std::int64_t planned = 0;

  // Rates are not consulted: they go with the currency.
  bool isUnused() const { return accounts == 0 && transactions == 0 && planned == 0; }

  friend bool operator==(const CurrencyUsage&, const CurrencyUsage&) = default;
};

struct PayeeUsage {
  std::int64_t transactions = 0;
  std::int64_t schedules = 0;
  std::int64_t rules = 0;

  bool isUnused() const { return transactions == 0 && schedules == 0 && rules == 0; }

  friend bool operator==(const PayeeUsage&, const PayeeUsage&) = default;
};

struct ProductUsage {
  // Receipt line items linked to the product, outside the trash.
  std::int64_t items = 0;
  // Printed names recorded for the product.
  std::int64_t aliases = 0;

  bool isUnused() const { return items == 0 && aliases == 0; }

  friend bool operator==(const ProductUsage&, const ProductUsage&) = default;
};

// A period's spending per category, converted into the budget's currency.
struct BudgetActivity {
  std::unordered_map<Uuid, Money> byCategory;
  // Currencies without a usable rate, left out of the sums.
  CurrencyCodeSet unconvertible;

  friend bool operator==(const BudgetActivity&, const BudgetActivity&) = default;
};

// One total converted into one currency.
struct ConvertedTotal {
  Money total;
  // Currencies without a usable rate, left out of the total.
  CurrencyCodeSet unconvertible;

  friend bool operator==(const ConvertedTotal&, const ConvertedTotal&) = default;
};

// What the pickers offer first: identifiers in the order their query gives.
struct RecentlyUsed {
  std::vector<Uuid> categories;
  std::vector<Uuid> accounts;
  std::vector<Uuid> payees;

  // All three lists empty.
  static const RecentlyUsed& empty();

  friend bool operator==(const RecentlyUsed&, const RecentlyUsed&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::AccountDeletionImpact> {
  std::size_t operator()(const coffer::AccountDeletionImpact& i) const noexcept {
    std::size_t h = coffer::hashing::of(i.accountID);
    for (std::int64_t count :
         {i.transactionsRemoved, i.transactionsTrimmed, i.reconciledAffected, i.attachmentsRemoved,
          i.reconciliationsRemoved, i.schedulesRemoved, i.rulesRemoved})
      coffer::hashing::mix(h, coffer::hashing::of(count));
    return h;
  }
};

template <>
struct std::hash<coffer::AccountMoveSummary> {
  std::size_t operator()(const coffer::AccountMoveSummary& s) const noexcept {
    std::size_t h = 0;
    for (std::int64_t count : {s.movedTransactions, s.removedTransfers, s.movedSchedules,
                               s.removedSchedules, s.movedRules})
      coffer::hashing::mix(h, coffer::hashing::of(count));
    return h;
  }
};
