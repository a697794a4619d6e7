/*
 * Turns the typed statement, the loaded balances, the listed rows and the ticks into optional
 * figures, and keeps nothing between calls. Results chain: statementBalance and balanceAsTicked
 * feed difference, and problem judges the outcome together with the raw text and the adjustment
 * choice. A MoneyError ends here as an empty optional, so a caller needs no catch for it. The tick
 * functions carry a selection over a reload by comparing row ids.
 */
#include "app/reconcile/reconcile_figures.h"

#include "core/accounts/reconciliation_engine.h"
#include "core/money/amount_text.h"
#include "core/support/interface_texts.h"

namespace coffer::ReconcileFigures {

std::optional<Money> statementBalance(const std::string& text, const CurrencyCode& currency) {
  try {
    return parsingMoney(text, currency, std::nullopt, false);
  } catch (const MoneyError&) {
    // Blank and malformed text both end as none; problem() goes back to the text to tell them
    // apart.
    return std::nullopt;
  }
}

std::optional<Money> balanceAsTicked(const std::vector<AccountBalance>& balances,
                                     const Uuid& accountID,
                                     const std::vector<TransactionRowItem>& rows,
                                     const std::unordered_set<Uuid>& ticked) {
  const AccountBalance* balance = nullptr;
  for (const AccountBalance& candidate : balances) {
    if (candidate.account.id == accountID) balance = &candidate;
  }
  if (balance == nullptr) return std::nullopt;
  std::vector<ReconcilableMovement> movements;
  movements.reserve(rows.size());
  for (const TransactionRowItem& row : rows) {
    const auto movement = row.accountMovement.find(accountID);
    // A row that does not touch this account has no entry in the map, so it is left out rather
    // than counted as zero.
    if (movement == row.accountMovement.end()) continue;
    movements.push_back({row.id, row.status, movement->second});
  }
  try {
    // The cleared balance already counts the cleared rows, so just the changes are applied. From
    // 10000 minor units, a ticked pending row of -2500 and an unticked cleared row of 1000 give
    // 10000 - 2500 - 1000 = 6500.
    return ReconciliationEngine::balance(balance->cleared,
                                         ReconciliationEngine::clearedChanges(movements, ticked));
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

std::optional<Money> difference(const std::optional<Money>& statement,
                                const std::optional<Money>& asTicked) {
  // The currencies are compared before any subtraction, since minor units of two currencies do not
  // make a difference.
  if (!statement || !asTicked || statement->currency != asTicked->currency) return std::nullopt;
  try {
    return ReconciliationEngine::difference(*statement, *asTicked);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

std::optional<ReconcileProblem> problem(const std::string& statementText,
                                        const std::optional<Money>& statement,
                                        const std::optional<Money>& difference,
                                        const std::optional<Uuid>& adjustmentCategory,
                                        bool declinesAdjustment) {
  if (!statement) {
    const bool blank = statementText.find_first_not_of(" \t\r\n") == std::string::npos;
    return ReconcileProblem{
        ReconcileField::statement,
        localizedInAppLanguage(blank ? "Type the balance the statement shows."
                                     : "Check the amount: use digits and one decimal separator.")};
  }
  if (!difference) {
    return ReconcileProblem{
        ReconcileField::statement,
        localizedInAppLanguage("The difference cannot be worked out yet: this account's balance "
                               "is not loaded, or some of its amounts are in another currency.")};
  }
  // Zero needs no decision. Otherwise a category or an explicit refusal is enough to pass.
  if (difference->minorUnits != 0 && !adjustmentCategory && !declinesAdjustment) {
    return ReconcileProblem{
        ReconcileField::adjustment,
        localizedInAppLanguage("The statement and the app still differ. Tick the transactions on "
                               "your statement, or choose a category for the difference.")};
  }
  return std::nullopt;
}

std::unordered_set<Uuid> ticksAfterReload(const std::vector<TransactionRowItem>& before,
                                          const std::unordered_set<Uuid>& ticked,
                                          const std::vector<TransactionRowItem>& after) {
  std::unordered_set<Uuid> known;
  known.reserve(before.size());
  for (const TransactionRowItem& row : before) known.insert(row.id);
  std::unordered_set<Uuid> kept;
  for (const TransactionRowItem& row : after) {
    const bool wasListed = known.contains(row.id);
    // With A ticked and B unticked before, and B and a cleared C after, the result is C: A is
    // gone, B keeps its empty tick although it may be cleared, and C is new.
    if (wasListed ? ticked.contains(row.id) : row.status == TransactionStatus::cleared) {
      kept.insert(row.id);
    }
  }
  return kept;
}

std::unordered_set<Uuid> clearedRows(const std::vector<TransactionRowItem>& rows) {
  // With no earlier rows each row counts as new, so its status alone decides.
  return ticksAfterReload({}, {}, rows);
}

std::string historyCountText(const ReconciliationSummary& summary) {
  if (!summary.isRecorded) {
    return localizedInAppLanguage(
        "Made before Tallyfern recorded its transactions, so it cannot be undone.");
  }
  // An adjustment of zero is worded as a plain count.
  if (summary.adjustment && summary.adjustment->minorUnits != 0) {
    return localizedInAppLanguage(
        "{count, plural, one {# transaction, with an adjustment} other {# transactions, with an "
        "adjustment}}",
        {{"count", summary.transactions}});
  }
  return localizedInAppLanguage("{count, plural, one {# transaction} other {# transactions}}",
                                {{"count", summary.transactions}});
}

std::string undoMessage(const ReconciliationSummary& summary) {
  return localizedInAppLanguage(
      summary.adjustment
          ? "Its transactions go back to the status they had, and its adjustment is deleted."
          : "Its transactions go back to the status they had.");
}

}  // namespace coffer::ReconcileFigures
