// The arithmetic of reconciling an account against a statement: what the
// ticks do to the cleared balance, the difference left, and the transaction
// that closes it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/entry.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

// One transaction listed for the account being reconciled.
struct ReconcilableMovement {
  Uuid transactionID;
  // Its status before this reconciliation.
  TransactionStatus status = TransactionStatus::pending;
  // Its net effect on the account: positive when money comes in.
  Money movement;

  friend bool operator==(const ReconcilableMovement&, const ReconcilableMovement&) = default;
};

struct ReconciliationEngine {
  ReconciliationEngine() = delete;

  // In movement order: a ticked pending movement adds itself, an unticked
  // cleared one its negation; nothing else changes. Throws MoneyError
  // AmountOutOfBounds for an unticked cleared movement of INT64_MIN, which
  // has no negation.
  static std::vector<Money> clearedChanges(const std::vector<ReconcilableMovement>& movements,
                                           const std::unordered_set<Uuid>& ticked);

  // start plus the changes. Throws MoneyError CurrencyMismatch (start's
  // currency, the other) or AmountOutOfBounds.
  static Money balance(const Money& start, const std::vector<Money>& changes);

  // statement minus cleared; positive when the statement shows more. Throws
  // MoneyError CurrencyMismatch (statement's, cleared's) or AmountOutOfBounds.
  static Money difference(const Money& statement, const Money& cleared);

  // A reconciled income (positive amount) or expense (negative amount) on
  // the account in the category, under a new identifier; nothing for zero.
  // Throws MoneyError AmountOutOfBounds for INT64_MIN.
  static std::optional<LedgerTransaction> adjustment(const Uuid& accountID, const Uuid& categoryID,
                                                     const Money& amount, const CalendarDate& date,
                                                     const std::string& memo);
};

}  // namespace coffer

template <>
struct std::hash<coffer::ReconcilableMovement> {
  std::size_t operator()(const coffer::ReconcilableMovement& m) const noexcept {
    return coffer::hashing::of(m.transactionID, coffer::toText(m.status), m.movement);
  }
};
