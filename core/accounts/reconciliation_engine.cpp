/*
 * Reconciles in steps that a caller chains: ticks become signed changes, these are added to a
 * starting balance, and the gap to the statement can become a transaction. No state is kept
 * between the calls.
 */
#include "core/accounts/reconciliation_engine.h"

#include "core/support/checked_int.h"

namespace coffer {

std::vector<Money> ReconciliationEngine::clearedChanges(
    const std::vector<ReconcilableMovement>& movements, const std::unordered_set<Uuid>& ticked) {
  std::vector<Money> changes;
  for (const auto& m : movements) {
    bool isTicked = ticked.contains(m.transactionID);
    // A movement whose tick agrees with its status matches neither branch, because the starting
    // balance is taken to count the cleared ones. From 10000, an unticked cleared 3000 and a
    // ticked pending -2000 give -3000 and -2000, and balance then returns 5000.
    if (m.status == TransactionStatus::pending && isTicked) {
      changes.push_back(m.movement);
    } else if (m.status == TransactionStatus::cleared && !isTicked) {
      auto negated = checkedNegate(m.movement.minorUnits);
      if (!negated)
        throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(m.movement.minorUnits)});
      changes.emplace_back(*negated, m.movement.currency);
    }
  }
  return changes;
}

Money ReconciliationEngine::balance(const Money& start, const std::vector<Money>& changes) {
  std::vector<Money> all;
  all.reserve(changes.size() + 1);
  // With no changes the sum is of start alone.
  all.push_back(start);
  all.insert(all.end(), changes.begin(), changes.end());
  return Money::sum(all, start.currency);
}

Money ReconciliationEngine::difference(const Money& statement, const Money& cleared) {
  return statement.subtracting(cleared);
}

std::optional<LedgerTransaction> ReconciliationEngine::adjustment(const Uuid& accountID,
                                                                  const Uuid& categoryID,
                                                                  const Money& amount,
                                                                  const CalendarDate& date,
                                                                  const std::string& memo) {
  if (amount.minorUnits == 0) return std::nullopt;
  // The builders count by magnitude and refuse INT64_MIN.
  if (amount.minorUnits > 0)
    return LedgerTransaction::income(Uuid::timeOrdered(), date, accountID, categoryID, amount,
                                     std::nullopt, memo, TransactionStatus::reconciled);
  // Being reconciled from the start, the adjustment gives no change if it is later passed through
  // clearedChanges, which acts on pending and cleared only.
  return LedgerTransaction::expense(Uuid::timeOrdered(), date, accountID, categoryID, amount,
                                    std::nullopt, memo, TransactionStatus::reconciled);
}

}  // namespace coffer
