// What the reconcile sheet and the reconciliation history work out without
// a widget: the statement balance as typed, the cleared balance as the
// ticks would make it, the difference left, the first problem that keeps
// Finish from recording, the ticks kept over a reload of the list, and the
// words of a past reconciliation.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/kit/transaction_row_item.h"
#include "core/accounts/account.h"
#include "core/accounts/reconciliation.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

namespace coffer {

// The fields Finish can send the user back to.
enum class ReconcileField { statement, adjustment };

struct ReconcileProblem {
  ReconcileField field = ReconcileField::statement;
  std::string message;  // in the interface language
  bool operator==(const ReconcileProblem&) const = default;
};

namespace ReconcileFigures {

// The typed statement balance in the account's currency, either decimal
// separator, rounded to the currency; none when it does not read.
std::optional<Money> statementBalance(const std::string& text, const CurrencyCode& currency);

// The account's cleared balance as it would be with exactly the ticked rows
// cleared: a ticked pending row adds its movement on the account, an
// unticked cleared one takes it away, a row without a movement on the
// account changes nothing. None without a balance for the account, with a
// movement in another currency or beyond the range of an amount.
std::optional<Money> balanceAsTicked(const std::vector<AccountBalance>& balances,
                                     const Uuid& accountID,
                                     const std::vector<TransactionRowItem>& rows,
                                     const std::unordered_set<Uuid>& ticked);

// Statement minus balance as ticked; none when either is missing or their
// currencies differ.
std::optional<Money> difference(const std::optional<Money>& statement,
                                const std::optional<Money>& asTicked);

// The first problem that stops Finish, in this order: a statement that does
// not read; a difference that cannot be worked out; a difference left
// with no category for it, unless the user chose to record none.
std::optional<ReconcileProblem> problem(const std::string& statementText,
                                        const std::optional<Money>& statement,
                                        const std::optional<Money>& difference,
                                        const std::optional<Uuid>& adjustmentCategory,
                                        bool declinesAdjustment);

// The ticks after the list was read again: a row listed before keeps its
// tick, a new row starts ticked when it is cleared, a row gone loses it.
std::unordered_set<Uuid> ticksAfterReload(const std::vector<TransactionRowItem>& before,
                                          const std::unordered_set<Uuid>& ticked,
                                          const std::vector<TransactionRowItem>& after);

// The ticks a freshly read list starts with: its cleared rows.
std::unordered_set<Uuid> clearedRows(const std::vector<TransactionRowItem>& rows);

// The second line of a past reconciliation: why it cannot be undone, or
// how many transactions it locked, with an adjustment when it moved money.
std::string historyCountText(const ReconciliationSummary& summary);

// The message of the undo confirmation.
std::string undoMessage(const ReconciliationSummary& summary);

}  // namespace ReconcileFigures

}  // namespace coffer
